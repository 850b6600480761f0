#pragma once
#include "base/Decimal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// What the treatment rule checks read, each a statement of the current
// account with every value bound (statement text in TreatmentCheckQueries.cpp).
namespace orv::notebook::checkdata {

// One row of the registry by its id, column by column; an id that is not
// there gives an empty map (every column reads as null).
QVariantMap product(qint64 id);        // FITOFARMACI
QVariantMap authorisation(qint64 id);  // FITO_COLTURA
QVariantMap fertiliser(qint64 id);     // FERTILIZZANTI
// The registry rows of these products and the lowest authorisation
// (FITO_COLTURA) of each one's registration number on each of the crops, with
// its row, in one statement for all of them: the (product, crop) pairs that
// have one, with its id. While a ReadReuse lives, product() and
// authorisation() of any of them then read nothing.
QHash<QPair<qint64, qint64>, qint64> readRuleDataOnce(const QList<qint64>& products, const QList<qint64>& crops);
// The account's product of a registration number (the lowest id).
std::optional<qint64> productOfRegistration(const QVariant& registration);

// DA_GG_MESE and A_GG_MESE of the first phase of this name of a crop.
std::optional<QPair<QString, QString>> phaseDays(qint64 cropType, const QString& phase);

// The farm's name; empty when there is no such farm.
QString farmName(qint64 farm);

struct Municipality {
    QString code, locality, province;
};
// The distinct municipalities of the plots (code not null), in order.
QList<Municipality> plotMunicipalities(const QList<qint64>& plots);
// The hazard statements a municipality bans (reference database).
QStringList bannedStatements(const QString& municipalityCode);

struct FarmDistance {
    QString name, locality, province;
    qint64 metres = 0;
};
// The distinct farms of the list whose distance from water is above 0.
QList<FarmDistance> farmDistances(const QList<qint64>& farms);

// Rows of a treatment table.
enum class Table { Recorded, Planned };
// "TRATTAMENTI" or "TRATTAMENTI_PROG"; any other name throws DbError.
Table tableFrom(const QString& name);

struct TreatmentFilter {
    Table table = Table::Recorded;
    qint64 companyId = 0;         // above 0: AZIENDA_ID, otherwise AZIENDA = companyName
    QString companyName;
    std::optional<qint64> crop;   // TIPO_COLTURA
    std::optional<qint64> farm;   // a whole element of PODERI_IDS
    QDate from, to;               // DATA from .. to, both included (null: open)
    std::optional<QDate> after;   // DATA after this day
    std::optional<QDate> day;     // DATA on this day
    std::optional<qint64> product;   // FITOFARMACO
    bool anyProduct = false;      // FITOFARMACO not null
    QStringList ingredientsLike;  // PRINCIPIO_ATTIVO holds one of these texts
};

int countRows(const TreatmentFilter& f);
// The distinct dates of the rows, ascending.
QList<QDate> dates(const TreatmentFilter& f);
// PRINCIPIO_ATTIVO of every row (one entry per row, nulls as empty).
QStringList activeIngredients(const TreatmentFilter& f);
struct ProductOfRow {
    QString ingredients, producer, name;
};
// The registry's active ingredients, producer and name of the product of
// every row (one entry per row), in that order.
QList<ProductOfRow> productsOfRows(const TreatmentFilter& f);
// Grams of copper of the rows (GR_RAME), exact.
Decimal copperGrams(const TreatmentFilter& f);
// The same by year of the rows' DATA, in one grouped read (rows without a
// date under kNoYear); years without copper rows are missing.
inline constexpr int kNoYear = -1;
QMap<int, Decimal> copperGramsByYear(const TreatmentFilter& f);
// While a ReadReuse lives: the copper by year of these companies (by id) of
// the table is read in one grouped statement for all of them, at the first
// copperGramsByYear of one of them that has no other condition; without a
// ReadReuse, or when no such call comes, nothing is read.
void readCopperOnce(Table table, const QList<qint64>& companies);

// Square metres of the company's plots of the crop (a crop type id as text)
// in use on the day, as land's getArea gives them (0 when none). Within a
// ReadReuse the plots of a crop and company are read once for every day.
Decimal cropArea(const QString& crop, qint64 company, const QDate& day);

// While one lives, every read of this file (registry rows, land and
// reference rows, the counts and sums of the treatment rows, the crop's area)
// answers a repeated call (same statement, same values, same account) with
// the first answer instead of reading again. Only for a pass whose own
// writes cannot change what it reads: the register's limitation check, which
// writes nothing, and the treatment editor's check-all pass, which between
// two products writes only their check flags (the copper rule sums the same
// years of the same company for every row and product). One made while
// another lives shares the outer one's answers.
class ReadReuse {
public:
    ReadReuse();
    ~ReadReuse();
    ReadReuse(const ReadReuse&) = delete;
    ReadReuse& operator=(const ReadReuse&) = delete;

private:
    bool m_owner = false;
};

} // namespace orv::notebook::checkdata
