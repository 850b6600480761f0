#pragma once
// The estate of an account, built area by area: each area's builder file
// (LandEstate, RegistriesEstate, ...) writes its own records and may use
// what the lower areas made. Three sizes share the builders: the demo
// installation's small, believable wine estate, the tests' fixtures (which
// call the areas' record functions with exactly the rows they need) and
// the benchmarks' large generated estate of ten years.
#include "EstateWriter.h"

#include "base/Decimal.h"

#include <QDate>
#include <QHash>
#include <QList>

namespace orv::estate {

enum class EstateSize {
    Demo,   // two own companies, a few places, farms and plots, one season
    Large   // ten years of a big farm: thousands of plots, tens of thousands of rows
};

// A plot of the demo estate as the builders above the land need it.
struct PlotInfo {
    qint64 id = 0, company = 0, place = 0, farm = 0, variety = 0;
    Decimal surface;                    // square metres of crop
    bool vine = false;
};

// A product of the demo as the notebook uses it.
struct ProductInfo {
    qint64 id = 0;
    int registration = 0;               // 0 for a fertiliser
    QString name, ingredient, pest, unit;
    Decimal dosePerHa, unitCost, copperPer100;
    int coverageDays = 0;
};

// What the areas built so far, for the areas above them.
struct Estate {
    Estate(Writer& writer, EstateSize s, const QDate& t) : w(writer), size(s), today(t) {}

    Writer& w;
    EstateSize size;
    QDate today;

    // Land.
    QList<qint64> companies;            // own companies, the main one first
    QList<qint64> places;
    QList<qint64> farms;
    QList<qint64> plots;
    qint64 vineCrop = 0;                // the vine crop type
    QList<PlotInfo> plotInfo;           // the demo's plots
    QHash<qint64, QString> companyNames;   // short names
    QHash<qint64, QString> placeNames;     // short names
    QHash<qint64, QString> farmNames;
    QHash<QString, qint64> varieties;   // by variety name
    // Registries.
    QList<qint64> operators;
    QList<qint64> appUsers;
    QList<qint64> machines;             // tractors first
    QHash<QString, qint64> workTypes;   // by code
    QList<qint64> suppliers;
    QList<qint64> customers;
    // Products.
    QHash<QString, ProductInfo> products;   // the demo's, by a short key
    // Harvest.
    QList<qint64> rules;
};

// An area's part of the estate: the demo's or the large one, as the size asks.
using AreaBuilder = void (*)(Estate&);
inline void buildBySize(Estate& e, AreaBuilder demo, AreaBuilder large) {
    (e.size == EstateSize::Demo ? demo : large)(e);
}

// Writes the whole estate of the writer's account, every area in order,
// dated around today. The demo writes in the caller's transaction when one
// is open on the main database.
void buildEstate(Writer& w, EstateSize size, const QDate& today);

// The season whose harvest is the latest one done by today: this year's
// from 20 September, last year's before.
int lastHarvestYear(const QDate& today);
// The last harvest's year and, when it is another one, this year.
QList<int> seasonYears(const QDate& today);
// The code of the demo's work type of the month in the vineyard (pruning in
// winter, tying in March, ... harvest in September and October).
QString vineyardWorkOfMonth(int month);

} // namespace orv::estate
