#pragma once
// What the treatment editor reads and writes, each a statement of the current
// account with every value bound (statement text in TreatmentEditorQueries.cpp).
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace orv::notebook::editordata {

// An item of a picker: id and text.
struct Item {
    qint64 id = 0;
    QString text;
    bool operator==(const Item&) const = default;
};

// The treatment models (TIPO_TRATTAMENTO) by name.
struct Model {
    qint64 id = 0;
    QString name;
    std::optional<qint64> crop;
    QString surfaceKind;   // TIPO_SUPERFICIE
    bool sqnpi = false, bio = false;
    QList<qint64> farms, plots;   // PODERI_IDS, APPEZZAMENTI_IDS
    bool hasLand = false;         // LUOGHI_IDS not empty
};
QList<Model> models();
// Crop types of the account's plots that take treatments (ids above 999).
QList<Item> treatedCrops();

// The authorisations of the products (FITO_COLTURA joined to FITOFARMACI), by name.
struct FitoOffer {
    qint64 idFitoTc = 0, idFito = 0;
    QString description, um, note, pest, sidePests, ingredients;
    QVariant registration;
    std::optional<qint64> crop;
    Decimal cost, doseMin, doseMax;
    bool doseMinSet = false;
    bool bio = false, sqnpi = false;
    QString label;   // ETICHETTA
    Decimal cuPer100g, cuPer100ml;
    bool cuGSet = false, cuMlSet = false;
};
QList<FitoOffer> fitoOffers();
struct FertiOffer {
    qint64 id = 0;
    QString description, npk, micro, um;
    Decimal cost, doseMin, doseMax;
    bool doseMinSet = false;
    bool bio = false;
    Decimal cuPer100g, cuPer100ml;
    bool cuGSet = false, cuMlSet = false;
};
QList<FertiOffer> fertiOffers();

struct Company {
    qint64 id = 0;
    QString shortName, name, kind;
    bool bio = false, sqnpi = false;
};
// Every company but "GENERICA".
QList<Company> companies();

// Land at a date for a crop (none: any crop): plots in use (not sold before
// the date, activated on or before it).
QList<Item> companiesWithCrop(std::optional<qint64> crop, const QDate& day);
QList<Item> farmsOfCompanies(const QList<qint64>& companies, std::optional<qint64> crop, const QDate& day);
struct PlotItem {
    qint64 id = 0, farm = 0;
    QString name;
    Decimal planted, buffer;
};
// Plots of the farms for the crop; "BUFFER" keeps only plots with a buffer.
QList<PlotItem> plotsOfFarms(const QList<qint64>& farms, std::optional<qint64> crop, const QString& kind,
                             const QDate& day);
// The farms of some plots (distinct).
QList<qint64> farmsOfPlots(const QList<qint64>& plots);
QList<qint64> companiesOfFarms(const QList<qint64>& farms);
QList<qint64> plotsOfPlaces(const QList<qint64>& places, std::optional<qint64> crop);

// The plots a line is written on.
struct PlotRow {
    qint64 id = 0, farm = 0, place = 0, company = 0;
    QString name;
    std::optional<qint64> crop;
    Decimal planted, buffer;
};
QList<PlotRow> plotRows(const QList<qint64>& ids);
struct FarmInfo {
    qint64 id = 0, place = 0, company = 0;
    QString name, placeShort, companyShort;
};
QMap<qint64, FarmInfo> farmInfo(const QList<qint64>& farms);
// The short names of places.
QMap<qint64, QString> placeNames(const QList<qint64>& places);
// Plots in use per farm at the day (of the crop when given).
QMap<qint64, int> activePlotCounts(const QList<qint64>& farms, const QDate& day, std::optional<qint64> crop);
// Surface of plots per place: place short name and square metres of the
// given plots of the crop in use at the day.
struct PlaceSurface {
    QString place;
    Decimal squareMetres;
};
QList<PlaceSurface> surfacesByPlace(const QList<qint64>& plots, std::optional<qint64> crop, const QDate& day);

// Operators of a company with a valid licence and employment at the day:
// "name  surname".
QList<Item> licensedOperators(qint64 company, const QDate& day);
// Every operator of the app users, and every operator with a licence date
// still employed at the day, with the licence mark; the operators of the
// users come first.
struct OperatorItem {
    qint64 id = 0;
    QString text;
    qint64 company = 0;
    qint64 appUser = 0;
};
QList<OperatorItem> appOperators(const QList<qint64>& users, const QDate& day, const QDate& today);
// Sprayer-type equipment not sold: description.
QList<Item> sprayers();

// The first row of a treatment (nullopt: not there).
QVariantMap treatmentHead(bool planned, qint64 treatment);
// Distinct AZIENDA_ID, PODERI_IDS, APPEZZAMENTI_IDS of the treatment's rows.
struct TreatmentLand {
    QList<qint64> companies, farms, plots;
    QString surfaceKind;
};
TreatmentLand treatmentLand(bool planned, qint64 treatment);

// The days a recorded treatment's rows stand under, by farm: the rows of
// the product line (fito or ferti) where it has one on the farm, else any
// row of the treatment there.
struct StoredDays {
    QDate data, dataQdc;
};
QMap<qint64, StoredDays> storedDays(qint64 treatment, const QVariant& fito, const QVariant& ferti);

// Whether the crop has phenological phases.
bool cropHasPhases(qint64 crop);

// The ids of the treatment's calibrations (TARATURA_ATR).
QList<qint64> calibrationIds(qint64 treatment);
// The calibrations of a treatment by machine description: each row's
// columns with SUPERFICIE_PREVISTA_HA, NOME_ATR and CAPACITA_LT in values.
struct Calibration {
    qint64 id = 0, sprayer = 0;
    QString sprayerName;
    QVariantMap values;
};
QList<Calibration> calibrations(qint64 treatment);
// The first authorisation (FITO_COLTURA) of a registration number:
// TIPO_COLTURA_ID_COMUNE and TIPO_COLTURA; empty when there is none.
QVariantMap authorisationOf(const QVariant& registration);

// Copper grams per 100 of product of the registry: per 100 ml, or when 0
// per 100 g.
Decimal copperPer100(bool fertiliser, qint64 product);

// One row of a treatment table, the columns named by the writer. An id list
// (a column ending in _IDS) longer than its column refuses the row, naming
// the treatment and the list: DbError, nothing written.
QString treatmentListRefusal(bool planned, const QList<QPair<QString, QVariant>>& columns);
void insertTreatmentRow(bool planned, const QList<QPair<QString, QVariant>>& columns);

// The product lines of a treatment, grouped as the list shows them.
struct LineRow {
    qint64 productId = 0;
    QString name, um, kind;   // kind: "FITO" / "FERTI"
    Decimal doseMax, doseMin, perc, qtaHa, costUm, qtaTot, costTot, areaHa;
    QString magChk, ctrlChk, qtaChk;
    QVariant registration, crop, pest, ingredients, label, idFitoColtura;
};
QList<LineRow> lines(bool planned, qint64 treatment);
// A product of the registry as a line of the treatment (a plant-protection
// product with its authorisation for the crop when it has one); nullopt when
// the account has no such product.
std::optional<LineRow> registryLine(bool fertiliser, qint64 product, std::optional<qint64> crop);

} // namespace orv::notebook::editordata
