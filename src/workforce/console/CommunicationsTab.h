#pragma once
// The tab "Comunicazioni" of the workforce console: the filters, the grid of
// the app's communications with their colours and title sort, the utility
// menu of the clock-event list on the current communication, and the CSV.
#include "CommunicationsLogic.h"
#include "toolkit/grids/ColumnSort.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;

namespace orv {
class RowsModel;
}

namespace orv::workforce {

class CommunicationsTab : public QWidget {
    Q_OBJECT
public:
    // The month, year and range pickers belong to the console's period row.
    CommunicationsTab(QWidget* parent, QComboBox* cbMeseSE, QComboBox* cbAnnoSE, QDateEdit* dtpDaDataSE,
                      QDateEdit* dtpaDataSE);
    // The grid is emptied first: its cells read this window's rows.
    ~CommunicationsTab() override;

    CommunicationFilter filter() const;
    void filtraComunicazioni();
    // "RESET FILTRO": the range of the month and year shown, choices cleared.
    void resetFilter();
    void prepare();
    void fillOperators();
    void OrderColumn(int column);
    // The rows in the order a heading's click chose.
    void sortRows(const ColumnSort& order);
    QVariantMap currentRow() const;
    const QList<QVariantMap>& rows() const { return m_rows; }
    void exportCsv();
    void openFormEventi(const QString& mode);
    void ModificaSingoloEventoAPP(const QString& mode);

    QComboBox *cbTipoComunicazioneSE = nullptr, *cbOperatoreSE = nullptr, *cbLuogoSE = nullptr,
              *cbArticoloSE = nullptr, *cbAttrezzaSE = nullptr;
    QRadioButton *rbTutti = nullptr, *rbValidi = nullptr, *rbAnnullati = nullptr;
    QCheckBox* tsFiltraOpAttiviSE = nullptr;   // checked: "ATTIVI"
    QToolButton *imgFiltraSE = nullptr, *imgResetSE = nullptr, *imgUtilitySE = nullptr, *Image1 = nullptr;
    QMenu* pmUtilityTimbra = nullptr;
    QTableView* dbgComunicazioni = nullptr;
    RowsModel* model = nullptr;
    QLabel* lbComunica = nullptr;

private:
    void paint();
    void goTo(qint64 id);
    QComboBox *m_mese, *m_anno;
    QDateEdit *m_from, *m_to;
    QList<QVariantMap> m_rows;
    ColumnSort m_sort;
};

} // namespace orv::workforce
