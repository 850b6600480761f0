#pragma once
// The "Trattamenti Programmati" tab of the notebook window: one line per
// planned treatment with its costs, filters, app visibility, date change,
// deletions and the treatment editor in its planned mode. PlannedTabLogic
// holds what the tab reads, decides and writes; PlannedTab wires controls.
#include "notebook/planned/PlannedQueries.h"

#include <QColor>
#include <QStringList>
#include <QWidget>
#include "toolkit/window/StatusLine.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTextEdit;

namespace orv::notebook {

class CalibrationsGroup;

class PlannedTabLogic {
public:
    plannedq::PlannedFilter filter;
    // "TP Selezionato" (true) or "Come Filtro".
    bool selectedOnly = true;
    QList<QVariantMap> rows;
    int current = -1;
    QString lbInfoTP = QStringLiteral("...");

    // FiltraTrattProg: the list and its totals.
    void FiltraTrattProg();
    QVariantMap currentRow() const;
    qint64 currentPlan() const;
    // Reset: no product, pest, ingredient, crop, model or month; this year.
    void reset(const QDate& today);

    // The busy test: tells and answers true when the plan has live events.
    bool isBusyTrattamentoProgrammato() const;
    static QString busyText(const QString& name);
    // The navigator's delete: the plan's rows (its events stay).
    bool deleteCurrent(const QDate& today);
    // "- Modifica la DATA del Trattamento".
    bool changeDate();
    // "- Elimina TUTTO il Trattamento": the group's rows and the finished or
    // annulled events of its plans, together.
    bool deleteAll();
    // "VEDI SU APP" ("TRUE") and "NASCONDI SU APP" ("FALSE").
    bool modificaStatoSuAPP(const QString& value);
    // The cost breakdown's lines; empty after "Nessun record Trovato".
    QStringList breakdownLines() const;
    // The treatment editor in its planned mode; after it the list is read
    // again and put back on the plan.
    int openEditor(bool insert, QWidget* owner);
    // The maintenance routines on the planned rows.
    bool prices(const char* modo, bool selected, const QDate& today);
    bool realign(const QDate& today);

    // The model's name of the current plan.
    QString modelName() const;
    // Background of a cell of the list (invalid: none).
    static QColor cellColor(const QString& column, const QVariantMap& row);

private:
    void selectPlan(qint64 plan);
};

class PlannedTab : public QWidget {
    Q_OBJECT
public:
    explicit PlannedTab(QWidget* parent = nullptr);
    PlannedTabLogic& logic() { return m_logic; }
    void onShow();
    void refresh();

    QTableWidget* dbgTrattProgram;
    QComboBox *cbMeseTP, *cbAnnoTP, *cbFitoFertiTP, *cbAvversitaTP, *cbPrincipioAttTP, *cbColturaTP, *cbModelloTP;
    QLabel *lbRefreshTP, *lbNomeTP, *lbDataTP, *lbCostoTP;
    StatusLine* lbInfoTP;
    StatusLine* lbInfoLuoghiTP;
    QTextEdit *reProdotti, *reLuoghi, *reApz, *reNote, *reAvversita;
    QCheckBox* tsTuttiOSel;
    QPushButton *btNuovo, *btModifica, *btElimina, *imgUtTP, *imgResetTP, *imgEvidenziaTP, *imgRefreshTP, *Image23,
        *Image25, *imgInserisciTRdaProgrammato, *Image24;
    CalibrationsGroup* gbAttrezzatura = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void readControls();
    void writeControls();
    void showSummary();
    void fillLookups();
    PlannedTabLogic m_logic;
    bool m_filling = false;
};

QWidget* makePlannedTab(QWidget* parent);

} // namespace orv::notebook
