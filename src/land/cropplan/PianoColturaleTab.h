#pragma once
#include "land/browser/LandFilters.h"

#include "toolkit/grids/GridRules.h"
#include "toolkit/grids/RegisterView.h"

#include <QColor>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The "PIANO COLTURALE" tab of the land browser: the crop-plan rows with
// their group colours, the import of the official file, the filters, the
// selection summary, and the commands that make land from the rows, link
// rows to plots and reset what was made.
namespace orv::land {

class TfrmMainMenuTerreni;

// ---- What the tab decides, without a screen ---------------------------------------

// The tab's own filter combos ("FILTRA").
struct PcTabFilter {
    std::optional<qint64> foglio, anno, irrigazione;
    QString particella;   // as listed: a whole number, or the stored text
};

// FiltraPC: the rows that pass the panel's choices (company, place, farm,
// plot, crop type, variety, municipality by statistical code) and the tab's;
// null when nothing is chosen. A parcel is compared as a number when both
// sides are numbers ("00123" is 123).
RowPredicate pcPredicate(const BrowserFilter& f, const PcTabFilter& t);

// The group colours of the highlight: the sorted distinct group keys and a
// random light colour each.
struct PcGroupColours {
    QStringList keys;
    QVector<QColor> colours;
    QColor of(const QString& key) const;   // invalid when not highlighted
};
PcGroupColours pcGroupColours(const QStringList& groupKeys);

// The colours of a cell of the crop-plan grid (text white unless a rule
// says otherwise).
struct PcCellLook {
    QColor text, background;
};
PcCellLook pcCellLook(const QString& title, const RowValues& row, const PcGroupColours& groups);

// The lists of the tab's filter combos: distinct sheets, parcels, planting
// years and irrigation codes of the account's crop plan.
struct PcFilterLists {
    QStringList fogli, particelle, anni, irrigazioni;
};
PcFilterLists loadPcFilterLists();

// The totals of the rows shown: "(11) Catastale mq 44.050  -  Coltivata mq
// 39.050  -  N. Ceppi 13.800".
QString pcRowsSummary(int rows, const QVariant& catastale, const QVariant& coltivata, const QVariant& ceppi);

// The grid's definition.
ListDef cropPlanList();

// ---- The tab ----------------------------------------------------------------------------

class PianoColturaleTab : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<BrowserFilter()> filter;                   // the browser's filter panel
        std::function<QString()> companyName;                    // the panel's chosen company
        std::function<void()> landChanged;                       // places, farms, plots changed
        std::function<QString(QWidget*)> chooseFile;             // the open dialog; empty: cancelled
        std::function<void(const QString&)> summary;             // the totals of the rows shown
    };
    explicit PianoColturaleTab(Hooks hooks, QWidget* parent = nullptr);

    // tsPianoColturaleShow: reads the rows (first time) and the filter lists.
    void tabShown();
    // The rows again, with the filters applied.
    void refresh();
    // FiltraPC.
    void filtraPC();
    // caricaFogliParticelle.
    void caricaFogliParticelle();
    // imgEvidenziaPCClick.
    void evidenziaRaggruppamenti();
    // calcolaSuperficiPC.
    void calcolaSuperfici();
    // UpdateImgPC and the edits above the grid.
    void updateCurrent();
    // imgImportaPCClick with a chosen file (empty: cancelled).
    void importa(const QString& file);
    void creaAppezzamenti();
    void associa(bool dissocia);
    void azzera();
    // The ids and the surface sum of the selected rows.
    QList<qint64> selectedIds() const;

    const PcGroupColours& groups() const { return m_groups; }
    RegisterView* reg() const { return m_reg; }

    QPushButton* imgImportaPC = nullptr;
    QPushButton* imgEvidenziaPC = nullptr;
    QPushButton* btCreaAppezzamentiPC = nullptr;
    QPushButton* imgAzzeraPCeAPZ_PO_LU = nullptr;
    QLineEdit* eApzPC = nullptr;
    QLineEdit* eAziendaPC = nullptr;
    QLineEdit* eComunePC = nullptr;
    QLabel* imgAziendaPC = nullptr;
    QLabel* imgColturaPC = nullptr;
    QGroupBox* gbFiltra = nullptr;
    QComboBox* cbFoglio = nullptr;
    QComboBox* cbParticella = nullptr;
    QComboBox* cbAnnoPC = nullptr;
    QComboBox* cbIrrigazionePC = nullptr;
    QPushButton* Button1 = nullptr;   // "TUTTI"
    QPushButton* Button2 = nullptr;   // "NESSUNO"
    QLabel* eRiepilogoPC = nullptr;
    QComboBox* cbAssociaApz = nullptr;
    QPushButton* btAssociaAPZ = nullptr;
    QPushButton* btDissociaAPZTutti = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fillPlots();
    void afterLandChange();
    PcTabFilter tabFilter() const;
    Hooks m_hooks;
    RegisterView* m_reg = nullptr;
    PcGroupColours m_groups;
    bool m_loaded = false;
};

// The tab as the browser installs it: it hears the filter panel and the
// browser's tab changes by itself.
QWidget* createCropPlanTab(TfrmMainMenuTerreni& browser, QWidget* parent);

} // namespace orv::land
