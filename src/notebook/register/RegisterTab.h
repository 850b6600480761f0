#pragma once
// The register tab ("QDC") of the notebook window: the summary and the
// detailed lists over the same period and filter, their totals, the switch
// between them, the deletions and the treatment editor. RegisterTabLogic
// holds what the tab does over the two lists; RegisterTab wires controls to it.
#include "notebook/prints/NotebookPrint.h"
#include "notebook/checks/RegisterChecks.h"
#include "notebook/register/TreatmentRegister.h"

#include "base/Decimal.h"

#include <QWidget>

#include <optional>
#include "toolkit/window/StatusLine.h"

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace orv {
class NamedQuery;
class RegisterView;
}

namespace orv::notebook {

class RegisterTabLogic {
public:
    RegisterTabLogic(NamedQuery& summary, NamedQuery& detail);

    RegisterFilter filter;
    RegisterMode mode = RegisterMode::Summary;
    bool fgVerificaQDCAttiva = false;
    // The lists of the last register check (slVerificaQDC, slVerificaQDCInfo).
    CheckLists checks;

    // "LIMITAZIONE PRODOTTI": the rows of the detailed list for the period
    // and the filter, its product rows checked; the message to show. In the
    // detailed view the list itself is read again and checked; in the
    // summary view its rows are read for the check alone. Missing crop or
    // company: their message and nothing else. Throws DbError.
    QString limitationCheck(const std::function<void(const QString&)>& progress = {});
    // "MAGAZZINO PRODOTTI" over the filter. Throws DbError.
    QString stockCheck(const std::function<void(const QString&)>& progress = {});
    // Whether a row of a view shows the mark of a faulty row.
    bool rowMarked(RegisterMode m, const QSqlRecord& row) const;
    // The notebook print's filter (the lookups' texts for the file name).
    QdcFilter qdcFilter(const QString& companyText, const QString& cropText) const;

    NamedQuery& summary() { return m_summary; }
    NamedQuery& detail() { return m_detail; }
    // The grids show the lists through these proxies.
    RegisterFilterProxy& proxy(RegisterMode m) { return m == RegisterMode::Summary ? m_summaryProxy : m_detailProxy; }
    // The rows of a view that pass its filter, and its current one (a row of
    // the proxy; -1 none).
    int visibleCount(RegisterMode m) const;
    QSqlRecord visibleRecord(RegisterMode m, int row) const;
    int current(RegisterMode m) const { return m_current[int(m)]; }
    void setCurrent(RegisterMode m, int row);
    QSqlRecord currentRecord(RegisterMode m) const;
    // The first row of the view whose column holds id; -1 none.
    int rowOf(RegisterMode m, const char* column, qint64 id) const;

    // The detailed list reopened for the period and filtered; with dettaglio
    // restricted to the current summary row's treatment and company.
    // whole: every row read at once (for a pass over all of them).
    void FiltraTrattamenti(bool dettaglio = false, bool whole = false);
    // The summary reopened for the period and filtered.
    void FiltraTrattaSINT();
    // Show: the whole current year, no filter, both lists loaded.
    void start(const QDate& today);
    // "ATTIVA": the visible view filtered again, check marks off.
    void applyFilter();
    // "RESET FILTRO": the whole current year and nothing chosen.
    void resetFilter(const QDate& today);
    // "PIU' DETTAGLI": summary <-> detailed.
    void switchView();

    QString costLabel();
    QString surfaceLabel();

    // The navigator's delete for the view shown; the lists are read again
    // after a deletion. True when deleted.
    bool deleteCurrent();
    // NOME_ATR of a summary row, by the machines read when the summary opened.
    QString machineNames(const QSqlRecord& summaryRow) const;
    // The editor's request for the visible list's current row.
    TreatmentEditorRequest request(bool insert) const;
    // After the editor: both lists read again, the visible one positioned
    // on the treatment (the first row when it is gone). Errors are ignored.
    void afterEditor(qint64 repositionId);

private:
    void open(NamedQuery& q, bool whole = false);
    QList<QSqlRecord> limitationRows() const;
    // Whether the detailed list holds, read whole, every row of the
    // statement and values the filter in force gives.
    bool detailedListIsCurrent() const;
    db::FigureTotal total(const char* column, const char* aggregate) const;
    bool filtering(RegisterMode m) const;
    NamedQuery& m_summary;
    NamedQuery& m_detail;
    // The detailed list's own statement; with a company and a crop chosen
    // the list reads only their rows (companyAndCropRows).
    QString m_detailSql;
    RegisterFilterProxy m_summaryProxy{RegisterMode::Summary};
    RegisterFilterProxy m_detailProxy{RegisterMode::Detailed};
    int m_current[2] = {-1, -1};
    QHash<qint64, QString> m_machines;
    // The summary's totals, read once per opening of the summary.
    mutable std::optional<SummaryTotals> m_summaryTotals;
};

class RegisterTab : public QWidget {
    Q_OBJECT
public:
    explicit RegisterTab(QWidget* parent = nullptr);
    ~RegisterTab() override;

    RegisterTabLogic& logic() { return *m_logic; }
    // As the window shows.
    void start();
    void refreshTotals();
    void showMode();

    RegisterView* dbgTrattaSINT = nullptr;
    RegisterView* dbgTrattamenti = nullptr;
    QDateEdit* dtpDaDataTratt = nullptr;
    QDateEdit* dtpADataTrat = nullptr;
    QComboBox* cbFilterByAziendaTratt = nullptr;
    QComboBox* cbLuogoTratt = nullptr;
    QComboBox* cbColturaTrat = nullptr;
    QComboBox* cbOperatoreTrat = nullptr;
    QComboBox* cbAvversitaTrat = nullptr;
    QComboBox* cbPrincipioAttTrat = nullptr;
    QComboBox* cbFitoFertiTratta = nullptr;
    QLabel* lbPrincipioAttTrat = nullptr;
    QLabel* lbTotEuroTrattaQDC = nullptr;
    QLabel* lbAreaTotTratta = nullptr;
    QLabel* lbRefreshQDC = nullptr;
    QLabel* lbVerificaMAG = nullptr;
    QPushButton* imgRefreshQDC = nullptr;
    QPushButton* imgResetTR = nullptr;
    QPushButton* imgDettSintTratta = nullptr;
    QPushButton* imgEvidenziaQDC = nullptr;
    QWidget* pnlTrattaSINT = nullptr;
    // "CONTROLLA": LIMITAZIONE PRODOTTI and MAGAZZINO PRODOTTI; the print menu.
    QPushButton* Image19 = nullptr;
    QPushButton* Image20 = nullptr;
    QPushButton* imgStampaTratta = nullptr;
    QMenu* pmStampaTratta = nullptr;
    StatusLine* lbInfoStQDC = nullptr;

    // The print menu's routines (what its items call).
    void stampaQDC(const QString& modo);
    void stampaCosti(CostKind kind);
    // A click in the first column of a grid: the day's details.
    void QDCCellClick(RegisterMode m, int gridRow);
    // Shows or hides the "Mag." columns as the logic says.
    void showMarks(int width);

private:
    void readControls();
    void syncCurrent();
    void writeControls();
    void openEditor(bool insert);
    void fillLookups();
    void buildChecksAndPrints(QHBoxLayout* buttons);
    std::unique_ptr<RegisterTabLogic> m_logic;
};

} // namespace orv::notebook
