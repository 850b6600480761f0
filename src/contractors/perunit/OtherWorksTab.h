#pragma once
// The contractors console's "ALTRE Lavorazioni" tab: the per-unit groupings
// of a period under its filters, one line each with its places and totals,
// the side panel of the current grouping, the navigator that opens the
// entry form or deletes a grouping, the payment marks and the highlight of
// the groupings.
#include "PerUnitWorks.h"
#include "toolkit/grids/ColumnSort.h"

#include <QColor>
#include <QHash>
#include <QWidget>
#include "toolkit/window/StatusLine.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace orv {
class RowsModel;
}

namespace orv::contractors {

class OtherWorksTab : public QWidget {
    Q_OBJECT
public:
    explicit OtherWorksTab(QWidget* parent);
    // The grid is emptied first: its cells read this window's rows.
    ~OtherWorksTab() override;

    QDateEdit *dtpDaDataHAF = nullptr, *dtpADataHAF = nullptr, *dtpDataPagamentoALTRE = nullptr;
    QComboBox *cbMeseHAF = nullptr, *cbAnnoHAF = nullptr, *cbAziendaTerziHAF = nullptr, *cbAziendaDoveHAF = nullptr,
              *cbAziendaAddebitataHAF = nullptr, *cbLuogoHAF = nullptr, *cbTipoLavoHAF = nullptr;
    QLabel *lbMeseAnnoHAF = nullptr, *lbDettaglioHA = nullptr;
    StatusLine* lbInfoTER = nullptr;
    QLineEdit* eCostoTotHAF = nullptr;
    QToolButton *imgRefreshHAF = nullptr, *imgResetHAF = nullptr, *imgEvidenziaTP = nullptr;
    // The per-unit prints; the console hangs their menu on it.
    QToolButton* imfStampaHA = nullptr;
    QPushButton *btPagata = nullptr, *btNonPagata = nullptr;
    QPushButton *navFirst = nullptr, *navPrior = nullptr, *navNext = nullptr, *navLast = nullptr, *navInsert = nullptr,
                *navDelete = nullptr, *navEdit = nullptr, *navRefresh = nullptr;
    QTableView* dbgTerziHA = nullptr;
    RowsModel* mTerziHA = nullptr;

    void FormShow();
    GroupingFilter filter() const;
    void filtraHA();
    void resetFiltro();
    void meseAnnoSelect();
    void pagamento(bool paid);
    void elimina();
    // Opens the entry form: a new grouping, or the current one.
    void apriScheda(bool edit);
    void evidenziaRaggruppamenti();
    const QList<QVariantMap>& rows() const { return m_rows; }
    QVariantMap currentRow() const;

    // A title click: the lines by that column, a second click the other way.
    void sortBy(int column);
    // The rows in the order a heading's click chose.
    void sortRows(const ColumnSort& order);

private:
    void render();
    void paint();
    void showDetail();
    QList<QVariantMap> m_rows;
    QHash<QString, QColor> m_colours;   // slEvTerziHA with AColors
    ColumnSort m_sort;   // the column clicked and its way
};

} // namespace orv::contractors
