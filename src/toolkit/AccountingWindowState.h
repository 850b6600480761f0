#pragma once
// The state that the tabs of the accounting window (TfrmMainContabilita)
// share, handed to every tab's hook (AreaRegistry::addTab with
// kAccountingWindow): the highlight lists and their colours, the billing
// selection, the export lock, the print-or-file switch, the recalculation
// switch of the loans tab and the statistics' marks. It lives as long as
// the window; the window emits shown() once its own show-time set-up is
// done, and each tab does its own set-up then, in the order the tabs were
// made.
#include <QColor>
#include <algorithm>
#include <functional>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace orv {

// The window's id for AreaRegistry::addTab.
inline constexpr const char* kAccountingWindow = "accounting.window";

class AccountingWindowState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Keys of the documents highlighted in the due-dates grid and of the
    // rows highlighted in the cash-flow table (kept sorted, see addSorted).
    QStringList TPListPAG;
    QStringList TPListPFT;
    // Rows checked in the work-billing grid (unsorted).
    QStringList slConteggioCheck;
    // One background per entry of the highlight list last filled.
    QList<QColor> AColorsOR;
    // Print or file output of the contractor reports.
    QString stampaOFileTER = QStringLiteral("STAMPA");
    // Export of the billing grid refused after the user re-sorted it.
    bool bloccaEsportazioni = false;
    // Recalculation switch of the loans tab.
    bool fgRicalcolaML = true;
    // State of the statistics and billing tabs.
    QString markCostiST;
    QString idsAziDove;
    // While false the payment-term description is not recomposed.
    bool PuoiCreareDescrizione = false;

    // Inserts a key into a sorted list, once.
    static void addSorted(QStringList& list, const QString& key) {
        auto it = std::lower_bound(list.begin(), list.end(), key);
        if (it == list.end() || *it != key)
            list.insert(it, key);
    }

    // The window's own show-time set-up (steps of the shared state) then
    // this signal: each tab's set-up.
    void announceShown() { emit shown(); }

    // A tab's own set-up (its lists read), at the window's showing: at once
    // for the tab the window shows then (and for a tab built without a
    // window on screen), else when the tab is first shown, so that the
    // window opens without reading the lists of tabs nobody looks at.
    void prepareTab(QWidget* tab, std::function<void()> prepare);

signals:
    void shown();
    // A document's payments or due dates changed: the documents register
    // reads again.
    void documentsChanged();
};

} // namespace orv
