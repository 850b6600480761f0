#pragma once
// The "Lavorazioni Effettuate" tab of the operations window: the works
// register's grid with its filters, period chooser, views, totals, the
// refresh reminder, the print menu, the CSV export and the two openers of
// the hours entry dialog. The statement and the lists are WorksRegister's.
#include "WorksRegister.h"

#include <QWidget>
#include "toolkit/window/StatusLine.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QMenu;
class QRadioButton;
class QSpinBox;
class QTableView;
class QToolButton;

namespace orv {
class RowsModel;
}

namespace orv::workforce::ops {

class WorksTab : public QWidget {
    Q_OBJECT
public:
    explicit WorksTab(QWidget* parent = nullptr);
    // The grid is emptied first: its cells read this window's rows.
    ~WorksTab() override;

    // Show-time set-up: the year's period, the lists, the view.
    void prepare();
    // The filter as the controls stand.
    WorksFilter filter() const;
    // imgRefreshLAVClick: the grid from the filter.
    void refresh();
    // ResetLavo.
    void reset();
    // The period from year, month and year kind.
    void applyPeriod();
    // Lists: work types, companies (with crops and farms), crops, farms, area.
    void fillWorkTypes();
    void fillCompanies();
    void fillCrops();
    void fillFarms();
    void updateArea();
    // rbDataSTClick: the date column and the print items follow the view.
    void applyView();
    // The refresh reminder.
    void remind(bool on);
    bool reminding() const { return m_reminding; }
    // The grouping choices of the work-type tab.
    void setGroupings(const QStringList& items);

    // The prints and the export.
    void printSummary(const QString& layout, WorksOrder order);
    void printRegister();
    void exportCsv();
    // The hours entry dialog for own operators or contractors.
    void openHours(bool contractors);

    const QList<QVariantMap>& rows() const { return m_rows; }

    QTableView* dbgLavo = nullptr;
    QListWidget *clbAziendeST = nullptr, *clbColtureST = nullptr, *clbPoderiST = nullptr, *clbLavorazioniST = nullptr;
    QLabel *lbAreaST = nullptr, *lbTotLav = nullptr, *lbAlertFiltraTER = nullptr;
    StatusLine* lbInfo = nullptr;
    QComboBox *cbAziendaCHElav = nullptr, *cbMeseST = nullptr, *cbRaggruppamentoTER = nullptr;
    QDateEdit *dtpDaDataST = nullptr, *dtpADataST = nullptr;
    QSpinBox* seAnnoST = nullptr;
    QCheckBox *tsAnnoST = nullptr, *tsTuttiOReg = nullptr, *tsDaImportareAPPST = nullptr, *tsDipOTerzi = nullptr;
    QRadioButton *rbSinteticaST = nullptr, *rbNoTerreniST = nullptr, *rbDataST = nullptr;
    QToolButton *imgRefreshLAV = nullptr, *imgResetST = nullptr, *imgStampaST = nullptr, *imgEXCST = nullptr;
    QToolButton *imgRisorseU = nullptr, *imgTerzisti = nullptr;
    QMenu* pmStampaLavo = nullptr;
    QAction *miRegistroST = nullptr, *miDettagliGiornoST = nullptr, *miLavorazioniDettaglioGiornoPerlavorazione = nullptr,
            *miSinteticaST = nullptr, *LavorazioniSintetico21 = nullptr, *miLavorazioniRaggruppamentoST = nullptr;

signals:
    // The period changed (the statistics tab reads it).
    void periodChanged(const QDate& from, const QDate& to);

private:
    void showRows();
    RowsModel* m_model = nullptr;
    QList<QVariantMap> m_rows;
    bool m_reminding = false;
    bool m_filling = false;
    class QTimer* m_blink = nullptr;
};

} // namespace orv::workforce::ops
