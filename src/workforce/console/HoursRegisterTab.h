#pragma once
// The hours register of the workforce console ("Entrate Uscite"): filters,
// the list of operator hours with its colours and detail panel, the totals
// and their bar chart, the in-grid time edit, the deletions and the hours
// entry dialog. The period, company and operator pickers are the console's
// own (shared with the import of the app's clock events).
#include "workforce/hours/HoursRegister.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QToolButton;
class QChartView;
class QBarSet;

namespace orv {
class RowsModel;
}

namespace orv::workforce {

struct RegisterPickers {
    QComboBox *cbMese, *cbAnno;
    QDateEdit *dtpDaData, *dtpAData;
    QComboBox *cbAzienda, *cbOperatore;
    QRadioButton *rbDipendente, *rbDove;
    QCheckBox* tsFiltraOpAttiviEU;   // checked: "ATTIVI"
    QLabel* lbMeseAnno;
    std::function<void()> importFromApp;
};

class HoursRegisterTab : public QWidget {
    Q_OBJECT
public:
    HoursRegisterTab(QWidget* parent, RegisterPickers pickers);
    // The grid is emptied first: its cells read this window's rows.
    ~HoursRegisterTab() override;

    RegisterFilter filter() const;
    void filtraOre();
    QVariantMap currentRow() const;
    void editTime(int row, const QString& title);
    bool deleteSelected();
    bool deleteByFilter(const QString& mode);
    void prepare();   // the lists, once the console shows
    // The company list of the chosen radio button, then the operators.
    void fillCompanies();
    // The operators of the chosen company (when it employs them), only the
    // active ones with "ATTIVI"; clearChoice drops the chosen operator.
    void fillOperators(bool clearChoice = false);
    // A click on a column title.
    void OrderColumn(int column);
    // The rows the list holds, in its order.
    const QList<QVariantMap>& rows() const { return m_rows; }
    // The rows in the order a heading's click chose.
    void sortRows(const ColumnSort& order);
    // "EVIDENZIA DATE": rows coloured by their date, off every second click.
    void evidenziaDate();
    bool datesHighlighted() const { return m_dateBands; }

    QComboBox *cbLuogo = nullptr, *cbTipoLavoro = nullptr;
    QRadioButton *rbTutte = nullptr, *rbLAV = nullptr, *rbFER = nullptr, *rbCAS = nullptr, *rbMAL = nullptr;
    QSpinBox *seOreMin = nullptr, *seOreMax = nullptr;
    QCheckBox* chkApzAtr = nullptr;   // "APZ e ATR "
    QToolButton *imgRefresh = nullptr, *imgUtilityAPP = nullptr, *imgResetInOut = nullptr, *imgDaApp = nullptr,
                *imgEvidenziaDate = nullptr;
    QPushButton *btInsOre = nullptr, *Button11 = nullptr, *btDettagli = nullptr;
    QLabel* lbTotOre = nullptr;
    QLineEdit *eOreMese = nullptr, *eCostoTotMese = nullptr, *eRetriMese = nullptr;
    QTableView* dbg1 = nullptr;
    RowsModel* model = nullptr;
    QChartView* dbcTotali = nullptr;
    QLabel *lbApz = nullptr, *lbAtr = nullptr, *lbDettaglio = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void paint();
    void showDetail();
    void showTotals(const RegisterTotals& t);
    void load();          // the rows of the filter, sorted, with their date colours
    RegisterPickers m_p;
    QList<QVariantMap> m_rows;
    bool m_details = false;
    int m_limit = kFirstScreenRows;
    QBarSet* m_bars = nullptr;
    QString m_hoursText;   // the hours over their bar, as the totals show them
    ColumnSort m_sort;
    bool m_dateBands = false;
    bool m_read = false;   // filtraOre has run: stored hours read again
    int m_dateClicks = 1;
};

} // namespace orv::workforce
