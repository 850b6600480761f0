/*
 * Decides which plots, farms, places and companies are active at a date, and adds up the figures
 * of the land records. Each date rule exists twice, as a test on QDate values and as an SQL
 * condition on a table alias, and the two must give the same answer. The total routines bind the
 * account and their other values through SqlText, place the placeholders in the text and read the
 * result by column position.
 */
#include "LandRules.h"

#include "LandSql.h"
#include "base/Clock.h"
#include "data/StoredFigure.h"
#include "data/Session.h"
#include "queries/QueryKit.h"
#include "toolkit/sql/SqlHelpers.h"

namespace orv::land {

// There is no default case, so compilers can warn when a new CodeKind has no prefix. A value
// outside the enumeration gives an empty prefix, and newCode then returns the bare number.
QString codePrefix(CodeKind kind) {
    switch (kind) {
    case CodeKind::Company: return QStringLiteral("AZ");
    case CodeKind::Farm: return QStringLiteral("PO");
    case CodeKind::Place: return QStringLiteral("LU");
    case CodeKind::Plot: return QStringLiteral("AP");
    case CodeKind::Automatic: return QStringLiteral("AU");
    }
    return {};
}

// With 1234 from the generator a new plot gets "AP1234". Each call takes a number of its own, so
// call it once per record.
QString newCode(CodeKind kind) { return codePrefix(kind) + QString::number(getUniqueID()); }

// A plot activated on 2024-03-01 and sold on 2024-05-10 counts from 1 March up to and including 9
// May; on the day of the sale it no longer counts.
bool plotCountsOn(const QDate& vendita, const QDate& attivazione, const QDate& d) {
    return attivazione.isValid() && attivazione <= d && (!vendita.isValid() || vendita > d);
}

bool plotFlagOn(const QDate& vendita, const QDate& attivazione, const QDate& d) {
    return (!vendita.isValid() || vendita > d) && (!attivazione.isValid() || attivazione <= d);
}

bool farmActiveOn(const QDate& vendita, const QDate& d) { return !vendita.isValid() || vendita > d; }

bool placeActiveOn(const QDate& dismissione, const QDate& d) { return !dismissione.isValid() || dismissione > d; }

// Only the upper-case text counts, once the blanks around it are removed: a null value, "true" or
// "1" reads as inactive.
bool companyActive(const QVariant& attiva) { return attiva.toString().trimmed() == QLatin1String("TRUE"); }

QString flagText(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// The statement forms are the named queries' own, so that every list and
// total of the land and the dashboard read one rule.
QString plotCountsSql(const QString& a, const QString& d) { return queries::plotCountsOn(a, d); }

QString plotFlagSql(const QString& a, const QString& d) {
    return QLatin1Char('(') + queries::plotActiveOn(a, d) + QLatin1Char(')');
}

QString farmActiveSql(const QString& a, const QString& d) {
    // The two-argument arg() fills both markers in one pass. d goes in as plain text, so it must
    // be a placeholder such as ":L3" and not a date.
    return QStringLiteral("(%1.DATA_VENDITA IS NULL OR %1.DATA_VENDITA > %2)").arg(a, d);
}

QString placeActiveSql(const QString& a, const QString& d) {
    return QStringLiteral("(%1.DATA_DISMISSIONE IS NULL OR %1.DATA_DISMISSIONE > %2)").arg(a, d);
}

QString markedName(const QString& nome, const QDate& vendita, const QDate& attivazione, const QDate& d) {
    // Both comparisons are strict, so a sale or an activation dated d itself leaves the name
    // plain. With d at 2024-05-10, a sale on 2024-05-09 gives "Nord ** (DIS 2024-05-09)".
    if (vendita.isValid() && vendita < d)
        return nome + QStringLiteral(" ** (DIS ") + vendita.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')');
    if (attivazione.isValid() && attivazione > d)
        return nome + QStringLiteral(" ** (NAT ") + attivazione.toString(QStringLiteral("yyyy-MM-dd")) +
               QLatin1Char(')');
    return nome;
}

// The two texts must stay in step with the marks that markedName writes.
bool hasInactiveMark(const QString& text) {
    return text.contains(QLatin1String("** (DIS")) || text.contains(QLatin1String("** (NAT"));
}

namespace {

// These are the column names of APPEZZAMENTO, where the plot's own key is ID. SUBFILARE refers to
// its plot by APPEZZAMENTO, so vineRows replaces the Plot case.
QString levelColumn(Level level) {
    switch (level) {
    case Level::Company: return QStringLiteral("AZIENDA");
    case Level::Place: return QStringLiteral("LUOGO");
    case Level::Farm: return QStringLiteral("PODERE");
    case Level::Plot: return QStringLiteral("ID");
    }
    return QStringLiteral("ID");
}

// A count or a sum of counts, refused naming its column when the program
// cannot compute with it.
qint64 toInt(const QSqlQuery& q, int column) { return db::figureFor(q, column).toInteger(); }

} // namespace

LandTotals totalsOn(Level level, qint64 id, const QDate& d) {
    SqlText s;
    const QString acc = s.bind(accountUtente());
    const QString key = s.bind(id);
    const QString date = s.bind(d);
    // SUM over no plots gives NULL, which COALESCE turns into 0, so an id without counting plots
    // yields zeros. COUNT(DISTINCT p.LUOGO) leaves out plots that have no place.
    s << QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT p.LUOGO), COALESCE(SUM(p.SUPERFICIE_VITATA), 0) AS SUPERFICIE_VITATA, "
                        "COALESCE(SUM(p.SUPERFICIE_CAT), 0) AS SUPERFICIE_CAT, COALESCE(SUM(p.N_CEPPI), 0) AS N_CEPPI, "
                        "COALESCE(SUM(p.N_FILARI), 0) AS N_FILARI, "
                        "COALESCE(SUM(CASE WHEN p.TIPO_POSSESSO = 'AFFITTO' THEN p.IMPORTO_A_PAGARE ELSE 0 END), 0) AS AFFITTO "
                        "FROM APPEZZAMENTO p WHERE p.ACCOUNT = ")
      << acc << QStringLiteral(" AND p.") << levelColumn(level) << QStringLiteral(" = ") << key
      << QStringLiteral(" AND ") << plotCountsSql(QStringLiteral("p"), date);
    QSqlQuery q = s.run();
    LandTotals t;
    if (q.next()) {
        // The positions follow the SELECT list above; a column added in the middle shifts the
        // indexes after it.
        t.plots = int(toInt(q, 0));
        t.places = int(toInt(q, 1));
        t.superficieVitata = db::figureFor(q, 2);
        t.superficieCat = db::figureFor(q, 3);
        t.nCeppi = toInt(q, 4);
        t.nFilari = toInt(q, 5);
        t.affitto = db::figureFor(q, 6);
    }
    return t;
}

LandTotals companyTotals(qint64 companyId) { return totalsOn(Level::Company, companyId, Clock::today()); }

int companyFarmCount(qint64 companyId) {
    SqlText s;
    const QString acc = s.bind(accountUtente());
    const QString key = s.bind(companyId);
    const QString date = s.bind(Clock::today());
    s << QStringLiteral("SELECT COUNT(*) FROM PODERE po WHERE po.ACCOUNT = ") << acc
      << QStringLiteral(" AND po.AZIENDA = ") << key << QStringLiteral(" AND ")
      << farmActiveSql(QStringLiteral("po"), date);
    QSqlQuery q = s.run();
    return q.next() ? int(toInt(q, 0)) : 0;
}

RowTotals vineRows(Level level, qint64 id) {
    SqlText s;
    const QString acc = s.bind(accountUtente());
    const QString key = s.bind(id);
    // No date condition applies here, so the sums take in every piece under the id, whatever the
    // dates of its plot. A row in three pieces with MASTER 1, 0 and 0 gives rows 1 and pieces 3.
    s << QStringLiteral("SELECT COALESCE(SUM(f.MASTER), 0) AS MASTER, COUNT(*), COALESCE(SUM(f.PIANTE), 0) AS PIANTE, "
                        "COALESCE(SUM(f.LUNGHEZZA), 0) AS LUNGHEZZA, COALESCE(SUM(f.TESTATE), 0) AS TESTATE, "
                        "COALESCE(SUM(f.PALI), 0) AS PALI, COALESCE(SUM(f.TONDINI), 0) AS TONDINI "
                        "FROM SUBFILARE f WHERE f.ACCOUNT = ")
      << acc << QStringLiteral(" AND f.")
      << (level == Level::Plot ? QStringLiteral("APPEZZAMENTO") : levelColumn(level)) << QStringLiteral(" = ")
      << key;
    QSqlQuery q = s.run();
    RowTotals t;
    if (q.next()) {
        t.rows = toInt(q, 0);
        t.pieces = toInt(q, 1);
        t.piante = toInt(q, 2);
        t.lunghezza = db::figureFor(q, 3);
        t.testate = toInt(q, 4);
        t.pali = toInt(q, 5);
        t.tondini = toInt(q, 6);
    }
    return t;
}

std::optional<qint64> vineCropId() {
    SqlText s;
    const QString acc = s.bind(accountUtente());
    const QString vine = s.bind(kVineCommonCropId);
    s << QStringLiteral("SELECT MIN(t.ID) FROM TIPO_COLTURA t WHERE t.ACCOUNT = ") << acc
      << QStringLiteral(" AND t.ID_TIPO_COLTURA_COMUNE = ") << vine;
    QSqlQuery q = s.run();
    // MIN over no matching rows still returns one row, holding NULL, so next() alone does not show
    // that a crop type exists. If several match, the lowest ID is taken.
    if (q.next() && !q.value(0).isNull())
        return toInt(q, 0);
    return std::nullopt;
}

QDate phaseStart(const QString& ddmm) {
    const QString t = ddmm.trimmed();
    // Two digits are needed on each side: "01/03" becomes 1 March 2000, "1/3" is refused. A day
    // the month does not have, such as "31/04", ends as an invalid QDate.
    if (t.size() != 5 || t.at(2) != QLatin1Char('/'))
        return {};
    bool okD = false, okM = false;
    const int day = t.left(2).toInt(&okD), month = t.mid(3, 2).toInt(&okM);
    if (!okD || !okM)
        return {};
    return QDate(2000, month, day);   // a leap year
}

} // namespace orv::land
