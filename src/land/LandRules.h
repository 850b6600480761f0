#pragma once
#include "base/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// The rules of the land records that every land form, picker, look-up and
// other area follows when it reads companies, places, farms, plots and vine
// rows.
namespace orv::land {

// Seed rows of every account.
constexpr int kGenericCompany = 999;   // "Azienda Generica": plots not yet assigned
constexpr int kGenericVariety = 999;   // "VARIETA GENERICA"
// Id of the vine in the central list of crop types.
constexpr int kVineCommonCropId = 1169;

// Codes of the records the editors create, and of those the system creates
// by itself (crop-plan import, plot cloning).
enum class CodeKind { Company, Farm, Place, Plot, Automatic };
QString codePrefix(CodeKind kind);   // "AZ", "PO", "LU", "AP", "AU"
// The prefix followed by the next number of the unique-id generator.
QString newCode(CodeKind kind);

// ---- Activity at a reference date d ------------------------------------------

// A plot counts at d (totals, pickers, look-ups): activated on or before d
// and not sold on or before d. A plot without activation never counts.
bool plotCountsOn(const QDate& dataVendita, const QDate& dataAttivazione, const QDate& d);
// The row flag ATTIVO of the plot list: as above, but a plot without an
// activation date reads as active.
bool plotFlagOn(const QDate& dataVendita, const QDate& dataAttivazione, const QDate& d);
// A farm is active while it is not sold on or before d.
bool farmActiveOn(const QDate& dataVendita, const QDate& d);
// A place is active while it is not dismissed on or before d.
bool placeActiveOn(const QDate& dataDismissione, const QDate& d);
// A company has no dates: its ATTIVA flag.
bool companyActive(const QVariant& attiva);
QString flagText(bool value);   // "TRUE" / "FALSE"

// The same rules as statement conditions on a table alias, the date being a
// placeholder already bound by the caller (":D").
QString plotCountsSql(const QString& alias, const QString& datePlaceholder);
QString plotFlagSql(const QString& alias, const QString& datePlaceholder);
QString farmActiveSql(const QString& alias, const QString& datePlaceholder);
QString placeActiveSql(const QString& alias, const QString& datePlaceholder);

// The name of a unit as the pickers list it at d: a sale (or dismissal)
// before d adds " ** (DIS yyyy-mm-dd)", else an activation after d adds
// " ** (NAT yyyy-mm-dd)". The sale mark wins.
QString markedName(const QString& nome, const QDate& dataVendita, const QDate& dataAttivazione, const QDate& d);
bool hasInactiveMark(const QString& text);   // "** (DIS" or "** (NAT"

// ---- Totals -------------------------------------------------------------------

enum class Level { Company, Place, Farm, Plot };

// Sums over the plots that count at d.
struct LandTotals {
    int plots = 0;
    int places = 0;            // distinct places of those plots
    Decimal superficieVitata;  // m²
    Decimal superficieCat;     // m²
    qint64 nCeppi = 0;
    qint64 nFilari = 0;
    Decimal affitto;           // instalments of the plots held as "AFFITTO"
};
LandTotals totalsOn(Level level, qint64 id, const QDate& d);
// A company's figures are always taken at today, whatever date a form uses.
LandTotals companyTotals(qint64 companyId);
// Farms of a company not sold at today.
int companyFarmCount(qint64 companyId);

// Vine rows: a place-wide row counts once (sum of MASTER over its pieces);
// plants, length, heads, posts and rods add up over every piece.
struct RowTotals {
    qint64 rows = 0;
    qint64 pieces = 0;
    qint64 piante = 0;
    Decimal lunghezza;
    qint64 testate = 0;
    qint64 pali = 0;
    qint64 tondini = 0;
};
RowTotals vineRows(Level level, qint64 id);

// The account's vine crop type (ID_TIPO_COLTURA_COMUNE 1169), if any.
std::optional<qint64> vineCropId();

// Start of a phenological phase "dd/mm" as a day of a leap year, so that
// 29/02 sorts between 28/02 and 01/03; an invalid text gives a null date.
QDate phaseStart(const QString& ddmm);

} // namespace orv::land
