#pragma once
#include <QDate>
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// The filter panel of the land browser as data: what is chosen, and the
// predicates that narrow the register lists of places, farms, plots and
// companies on the client (the lists stay loaded for the whole account;
// only a change of the reference date reads them again).
namespace orv::land {

// The tabs the filter panel lays itself out for.
enum class LandTab { Companies, Plots, Farms, Places, Statistics, CropPlan };

struct BrowserFilter {
    std::optional<qint64> company, place, farm, plot, crop, variety;
    QString municipality;   // national code of the municipality (COD_NAZIONALE_COMUNE)
    QString search;         // "Cerca per Descrizione", matched literally
    enum class Activity { All, Active, Inactive } activity = Activity::All;
    bool unused = false;    // "Non Assegnati" (plots) / "Non in USO" (places, farms)

    bool operator==(const BrowserFilter&) const = default;
};

using RowPredicate = std::function<bool(const QSqlRecord&)>;

// What the "Non in USO" / "Non Assegnati" box and a chosen plot need from
// the database, read once per filtering (account-scoped statements).
struct FilterLookups {
    QSet<qint64> unusedPlaces;          // places that no plot names
    QSet<qint64> unusedFarms;           // farms that no plot names
    std::optional<qint64> farmOfPlot;   // the chosen plot's farm
};
FilterLookups loadFilterLookups(const BrowserFilter& f);

// The predicates of the register filter; null when the list is unfiltered.
RowPredicate placesPredicate(const BrowserFilter& f, const FilterLookups& l);
RowPredicate farmsPredicate(const BrowserFilter& f, const FilterLookups& l);
RowPredicate plotsPredicate(const BrowserFilter& f, const FilterLookups& l);
// The companies list: only the search text narrows it.
RowPredicate companiesPredicate(const BrowserFilter& f);

// Whether text holds needle, both compared without case, literally.
bool containsText(const QVariant& text, const QString& needle);

// The controls of the filter panel shown on a tab.
struct FilterLayout {
    bool date = false, company = false, place = false, farm = false, plot = false, crop = false, variety = false,
         municipality = false;
    QString checkBox;   // caption of the check box, empty: hidden
    bool keepDate = false;   // the crop-plan tab leaves the date as it is
};
FilterLayout filterLayout(LandTab tab);

// The statement of the panel's municipality list on a tab: the crop plan's
// municipalities on the crop-plan tab, the plots' elsewhere; both give
// COD_ISTAT (key) and NOME_COMUNE (shown).
QString municipalitiesSql(LandTab tab);

// The summary title of a register tab ("RIEPILOGO ... COME DA FILTRO");
// empty for the other tabs.
QString summaryTitle(LandTab tab);

// The companies summary switch of the companies tab.
inline QString companiesTodayTitle() { return QStringLiteral("RIEPILOGO AZIENDE ALLA DATA ODIERNA"); }
inline QString companiesByMunicipalityTitle() { return QStringLiteral("SUP.CE AZIENDALE PER COMUNE OGGI"); }

} // namespace orv::land
