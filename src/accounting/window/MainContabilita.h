#pragma once
// TfrmMainContabilita: the accounting window behind the main menu's
// accounting tile. Under the title "CONTABILITA' AZIENDALE" twelve tabs in
// their fixed order, opening on "TERZISTI"; each tab is made by the hook its
// owning area registered (AreaRegistry::addTab with kAccountingWindow), and a
// tab nobody registered stays empty and disabled, saying it is not yet
// available. The window owns the state the tabs share
// (AccountingWindowState), keeps the shared window state (FormSize) and
// scales the columns of its grids when they change width by more than 5
// pixels.
#include <QDialog>
#include <QHash>
#include <QPointer>

class QLabel;
class QTabWidget;
class QTableView;
class QToolButton;

namespace orv {
class AccountingWindowState;
}

namespace orv::accounting {

class TfrmMainContabilita : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMainContabilita(QWidget* owner);

    static QString notReadyText() {
        return QStringLiteral("Questa sezione non è ancora disponibile in questa versione del programma.");
    }
    // The tab captions, in their order, and the tab sheets' object names.
    static QStringList tabCaptions();
    static QStringList tabNames();
    // The grids whose columns follow their width, in the order of the
    // window's state.
    static QStringList gridNames();
    static constexpr int kTerzistiTab = 7;

    QLabel* Panel1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    AccountingWindowState* state = nullptr;
    // "Terzisti": opens the contractors console; beside the tabs while the
    // "TERZISTI" tab is the current one.
    QToolButton* Image8 = nullptr;

    void Image8Click();

    // The last known width of each grid (oldPagSize ... oldPFTSize).
    int oldSize(const QString& grid) const { return m_oldSizes.value(grid); }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* pendingTab(const QString& name, const QString& caption);
    bool m_shown = false;
    QHash<QString, int> m_oldSizes;
    QHash<QObject*, QString> m_grids;
};

} // namespace orv::accounting
