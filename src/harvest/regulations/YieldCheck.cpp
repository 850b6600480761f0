// Statement text of the yield check. Table and column names are constants of
// this file; the account and every value are bound.
#include "harvest/regulations/YieldCheck.h"

#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "reports/ReportModule.h"
#include "toolkit/Conversions.h"

#include "base/Prompter.h"

#include <QHash>
#include <QPair>
#include <QSqlQuery>
#include <tuple>

namespace orv::harvest {

namespace {

// A figure of a row computed with, refused naming its column when the
// program cannot compute with it.
Decimal yd(const QVariantMap& m, const QString& column) {
    return db::figureFor(m.value(column), QStringLiteral("«%1»").arg(db::columnWords(column)));
}
// Lets the calls below pass plain literals, so the column name used for the lookup is also the one
// a refusal shows.
Decimal yd(const QVariantMap& m, const char* name) { return yd(m, QString::fromLatin1(name)); }

// SUM / COUNT of a column as AVG reads it (nulls left out), exactly.
Decimal yieldAverage(const QVariantMap& m, const char* column) {
    // Relies on the S_ and N_ pairs that yieldCheckSql selects: S_EURO_QLE = 300 with N_EURO_QLE =
    // 3 gives 100. A count of 0, where the column was null in every row, gives 0 instead of a
    // division by zero.
    const QString c = QString::fromLatin1(column);
    const qint64 n = m.value(QStringLiteral("N_") + c).toLongLong();
    return n > 0 ? yd(m, QStringLiteral("S_") + c) / Decimal(n) : Decimal();
}

// The label rule's whole percentage: delivered × 100 ÷ allowed, rounded,
// minus 100; 0 when nothing is allowed.
qint64 yieldLabelPercent(const Decimal& delivered, const Decimal& allowed) {
    // Must come before the division below.
    if (allowed.isZero())
        return 0;
    // Rounding to no decimals comes first, so dividing raw() by the scale factor leaves no
    // fraction to cut off. Delivered 150 of 180 allowed is 83.33, rounded to 83, and the result is
    // -17; 207 of 180 gives 15.
    const Decimal share = (delivered * Decimal(100) / allowed).rounded(0);
    return qint64(share.raw() / Decimal::kFactor) - 100;
}

} // namespace

// The order of the tests is the rule: a chosen company is looked at first, so "STAMPA APZ" with a
// company still yields farm lines. Both statement builders and yieldCheckRows call this with the
// same mode and filter, which keeps LINK_ID the same kind of id on both sides of the match.
YieldGrouping yieldGrouping(const QString& mode, const YieldCheckFilter& f) {
    if (f.company > 0)
        return YieldGrouping::Farm;
    if (mode == kYieldPrintByPlot || (mode == kYieldChart && f.byPlot))
        return YieldGrouping::Plot;
    return YieldGrouping::Place;
}

QString yieldCheckSql(const QString& mode, const YieldCheckFilter& f, QVariantMap& params) {
    const YieldGrouping g = yieldGrouping(mode, f);
    const bool chart = mode == kYieldChart;
    params.insert(QStringLiteral("ACCOUNT"), accountUtente());
    // The column that identifies a line. It is one of three constants, so splicing it into the
    // text with arg brings no outside value into the statement.
    const char* link = g == YieldGrouping::Farm ? "PODERE" : g == YieldGrouping::Plot ? "APPEZZAMENTO" : "LUOGO";

    // Each S_ and N_ pair is a SUM and a COUNT of one column, and both leave nulls out;
    // yieldAverage divides them later. SUPERFICIE_2_MQ counts a null surface as 1, so it can
    // differ from SUPERFICIE and serves only the yield per hectare. Every JOIN repeats the
    // account, so a line appears only when its place, farm, company and variety belong to the same
    // account.
    QString lines = QStringLiteral(
        "SELECT r.ANNO_DISCIPLINARE, r.NOME AS NOME_DISCIPLINARE, vc.NOME_VARIETA AS NOME_VARIETA_INTERO, r.LUOGO, "
        "lu.NOME_BREVE AS NOME_BREVE_LUOGO, r.ID_RAGGRUPPAMENTO, ");
    if (g == YieldGrouping::Farm)
        lines += QStringLiteral("az.NOME_BREVE AS NOME_AZIENDA, r.PODERE, ");
    if (g == YieldGrouping::Plot)
        lines += QStringLiteral("ap.NOME AS NOME_APZ, r.APPEZZAMENTO, r.SUPERFICIE AS SUPERFICIE_APZ, ");
    // yieldCheckRows pairs this id with the LINK_ID of yieldDeliveredSql, so both statements have
    // to take it from the same column.
    lines += QStringLiteral("r.%1 AS LINK_ID, ").arg(QLatin1String(link));
    lines += QStringLiteral(
        "SUM(r.SUPERFICIE) AS SUPERFICIE, SUM(r.EURO_TOT) AS EURO_TOT, SUM(r.QLI_TOT) AS QLI_TOT, "
        "SUM(COALESCE(r.SUPERFICIE, 1)) AS SUPERFICIE_2_MQ, "
        "SUM(r.QLI_HA_VERBALE) AS S_QLI_HA_VERBALE, COUNT(r.QLI_HA_VERBALE) AS N_QLI_HA_VERBALE, "
        "SUM(r.QLI_HA_VERBALE_SUPERO) AS S_QLI_HA_VERBALE_SUPERO, "
        "COUNT(r.QLI_HA_VERBALE_SUPERO) AS N_QLI_HA_VERBALE_SUPERO, "
        "SUM(r.EURO_QLE) AS S_EURO_QLE, COUNT(r.EURO_QLE) AS N_EURO_QLE, "
        "SUM(r.EURO_QLE_SUPERO) AS S_EURO_QLE_SUPERO, COUNT(r.EURO_QLE_SUPERO) AS N_EURO_QLE_SUPERO, "
        "SUM(r.EURO_AVG_QLE_HA) AS S_EURO_AVG_QLE_HA, COUNT(r.EURO_AVG_QLE_HA) AS N_EURO_AVG_QLE_HA "
        "FROM DISCIPLINARE r "
        "JOIN LUOGO lu ON lu.ID = r.LUOGO AND lu.ACCOUNT = :ACCOUNT "
        "JOIN PODERE po ON po.ID = r.PODERE AND po.ACCOUNT = :ACCOUNT "
        "JOIN AZIENDA az ON az.ID = po.AZIENDA AND az.ACCOUNT = :ACCOUNT "
        "JOIN VARIETA_COLTURA vc ON vc.ID = r.VARIETA_COLTURA AND vc.ACCOUNT = :ACCOUNT ");
    if (g == YieldGrouping::Plot)
        lines += QStringLiteral("JOIN APPEZZAMENTO ap ON ap.ID = r.APPEZZAMENTO AND ap.ACCOUNT = :ACCOUNT ");
    // Regulation rows without a plot are left out in every grouping, not just in the plot one.
    lines += QStringLiteral("WHERE r.ACCOUNT = :ACCOUNT AND r.APPEZZAMENTO IS NOT NULL");

    if (f.company > 0) {
        lines += QStringLiteral(" AND po.AZIENDA = :AZIENDA");
        params.insert(QStringLiteral("AZIENDA"), f.company);
    }
    // The place narrows the chart only; the print modes ignore it even when it is set.
    if (chart && f.place > 0) {
        lines += QStringLiteral(" AND po.LUOGO = :LUOGO");
        params.insert(QStringLiteral("LUOGO"), f.place);
    }
    // A range needs the chart mode and both years. With 2020 to 2022 the chart reads three years,
    // while a print mode with the same filter reads 2020 alone. A last year without a first one
    // sets no condition. yieldDeliveredSql repeats this choice, so change the two together.
    if (f.fromYear && chart && f.toYear) {
        lines += QStringLiteral(" AND r.ANNO_DISCIPLINARE >= :DA_ANNO AND r.ANNO_DISCIPLINARE <= :A_ANNO");
        params.insert(QStringLiteral("DA_ANNO"), *f.fromYear);
        params.insert(QStringLiteral("A_ANNO"), *f.toYear);
    } else if (f.fromYear) {
        lines += QStringLiteral(" AND r.ANNO_DISCIPLINARE = :DA_ANNO");
        params.insert(QStringLiteral("DA_ANNO"), *f.fromYear);
    }
    // Condition and bind name stand side by side because a value goes into params only when its
    // placeholder is in the text; an id of 0 adds neither.
    const QList<std::tuple<qint64, const char*, const char*>> ids{
        {f.crop, " AND r.TIPO_COLTURA = :COLTURA", "COLTURA"},
        {f.variety, " AND r.VARIETA_COLTURA = :VARIETA", "VARIETA"},
        {f.group, " AND r.ID_RAGGRUPPAMENTO = :GRUPPO", "GRUPPO"}};
    for (const auto& [id, cond, name] : ids) {
        if (id <= 0)
            continue;
        lines += QString::fromLatin1(cond);
        params.insert(QString::fromLatin1(name), id);
    }
    // Every selected column that is not summed has to be grouped, so the farm and plot additions
    // here mirror those of the select list. A column added above needs its counterpart here.
    lines += QStringLiteral(" GROUP BY r.ANNO_DISCIPLINARE, r.NOME, vc.NOME_VARIETA, r.LUOGO");
    if (g == YieldGrouping::Farm)
        lines += QStringLiteral(", az.NOME_BREVE, r.PODERE");
    lines += QStringLiteral(", lu.NOME_BREVE, r.ID_RAGGRUPPAMENTO");
    if (g == YieldGrouping::Plot)
        lines += QStringLiteral(", ap.NOME, r.APPEZZAMENTO, r.SUPERFICIE");

    // The chart follows the years upwards, by place first if asked; the print modes go by place
    // and regulation with the newest year first.
    if (chart && f.orderByPlace)
        lines += QStringLiteral(" ORDER BY lu.NOME_BREVE, r.NOME, r.ANNO_DISCIPLINARE") +
                 (g == YieldGrouping::Plot ? QStringLiteral(", ap.NOME") : QString());
    else if (chart)
        lines += QStringLiteral(" ORDER BY r.ANNO_DISCIPLINARE, lu.NOME_BREVE") +
                 (g == YieldGrouping::Plot ? QStringLiteral(", ap.NOME") : QString()) + QStringLiteral(", r.NOME");
    else
        lines += QStringLiteral(" ORDER BY lu.NOME_BREVE") +
                 (g == YieldGrouping::Plot ? QStringLiteral(", ap.NOME") : QString()) +
                 QStringLiteral(", r.NOME, r.ANNO_DISCIPLINARE DESC");
    // Lines of the same order keys keep one order from run to run.
    lines += QStringLiteral(", r.ID_RAGGRUPPAMENTO, r.%1").arg(QLatin1String(link));
    return lines;
}

// Company, place, crop and variety are not applied here. The sums they would exclude do no harm,
// because yieldCheckRows looks sums up by key and one without a line is never read.
QString yieldDeliveredSql(const QString& mode, const YieldCheckFilter& f, QVariantMap& params) {
    const YieldGrouping g = yieldGrouping(mode, f);
    const bool chart = mode == kYieldChart;
    const char* link = g == YieldGrouping::Farm ? "PODERE" : g == YieldGrouping::Plot ? "APPEZZAMENTO" : "LUOGO";
    params.insert(QStringLiteral("ACCOUNT"), accountUtente());
    QString sql = QStringLiteral("SELECT ra.DISCIPLINARE, ra.%1 AS LINK_ID, SUM(ra.QLI_CONSEGNATI) AS QLI "
                                 "FROM RACCOLTA ra WHERE ra.ACCOUNT = :ACCOUNT AND ra.DISCIPLINARE IS NOT NULL")
                      .arg(QLatin1String(link));
    // One group is already narrow enough, so the years are not tested as well; the statement of
    // the lines still applies both.
    if (f.group > 0) {
        sql += QStringLiteral(" AND ra.DISCIPLINARE = :GRUPPO");
        params.insert(QStringLiteral("GRUPPO"), f.group);
    } else if (f.fromYear) {
        // Only the groups of the years asked for (by the groups' index).
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM DISCIPLINARE g WHERE g.ACCOUNT = :ACCOUNT "
                              "AND g.ID_RAGGRUPPAMENTO = ra.DISCIPLINARE");
        // Either branch has to close the bracket that EXISTS opened. EXISTS is used instead of a
        // join because a group can have several DISCIPLINARE rows, and a join would add each
        // delivery once per row.
        if (chart && f.toYear) {
            sql += QStringLiteral(" AND g.ANNO_DISCIPLINARE >= :DA_ANNO AND g.ANNO_DISCIPLINARE <= :A_ANNO)");
            params.insert(QStringLiteral("DA_ANNO"), *f.fromYear);
            params.insert(QStringLiteral("A_ANNO"), *f.toYear);
        } else {
            sql += QStringLiteral(" AND g.ANNO_DISCIPLINARE = :DA_ANNO)");
            params.insert(QStringLiteral("DA_ANNO"), *f.fromYear);
        }
    }
    sql += QStringLiteral(" GROUP BY ra.DISCIPLINARE, ra.%1").arg(QLatin1String(link));
    return sql;
}

// Expects a row of yieldCheckSql into which yieldCheckRows has already put QLI_PRODOTTI. The row
// is copied and extended, so the original columns stay available to the report and the chart.
QVariantMap yieldLine(const QVariantMap& raw, YieldGrouping g, int id) {
    QVariantMap m = raw;
    const Decimal delivered = yd(raw, "QLI_PRODOTTI");
    const Decimal surface = yd(raw, "SUPERFICIE");
    // From square metres to hectares, as the allowed figures are per hectare.
    const Decimal ha = surface / Decimal(10000);
    const Decimal verbale = yieldAverage(raw, "QLI_HA_VERBALE");
    const Decimal verbaleSupero = yieldAverage(raw, "QLI_HA_VERBALE_SUPERO");
    // Any positive QLI_HA_VERBALE in the line switches both the quantity and the euro from the
    // stored totals to averages times hectares. With 20000 m², 80 and 10 quintals per hectare, 2 ×
    // 80 + 2 × 10 = 180 quintals are allowed, and QLI_TOT is not used.
    const bool reduced = yd(raw, "S_QLI_HA_VERBALE") > Decimal();
    const Decimal allowed = reduced ? verbale * ha + verbaleSupero * ha : yd(raw, "QLI_TOT");
    // Each part is valued at its own average price: 160 quintals at 50 and 20 at 30 give 8600.
    const Decimal allowedEuro = reduced ? verbale * ha * yieldAverage(raw, "EURO_QLE") +
                                              verbaleSupero * ha * yieldAverage(raw, "EURO_QLE_SUPERO")
                                        : yd(raw, "EURO_TOT");
    const Decimal deliveredEuro = delivered * yieldAverage(raw, "EURO_AVG_QLE_HA");
    // Kept unrounded, since both percentages below derive from it and round at the end: 150 of 180
    // gives 83.33 and -16.67.
    const Decimal share = allowed.isZero() ? Decimal() : delivered * Decimal(100) / allowed;

    m.insert(QStringLiteral("ID"), id);
    m.insert(QStringLiteral("NOME_VARIETA"), raw.value(QStringLiteral("NOME_VARIETA_INTERO")).toString().left(8));
    m.insert(QStringLiteral("QLI_HA_VERBALE"), verbale.toVariant());
    m.insert(QStringLiteral("QLI_HA_VERBALE_SUPERO"), verbaleSupero.toVariant());
    m.insert(QStringLiteral("QLI_PRODOTTI"), delivered.toVariant());
    m.insert(QStringLiteral("QLI_PRODUCIBILI"), allowed.rounded(2).toVariant());
    // Differences are taken before rounding, so they may be 0.01 away from the difference of the
    // rounded columns: 10.004 - 5.006 shows 5.00, although 10.00 - 5.01 would be 4.99.
    m.insert(QStringLiteral("DELTA_QLI"), (delivered - allowed).rounded(2).toVariant());
    m.insert(QStringLiteral("EURO_PRODUCIBILI_ANNO"), allowedEuro.rounded(2).toVariant());
    m.insert(QStringLiteral("EURO_PRODOTTI_ANNO"), deliveredEuro.rounded(2).toVariant());
    m.insert(QStringLiteral("DELTA_EURO"), (deliveredEuro - allowedEuro).rounded(2).toVariant());
    m.insert(QStringLiteral("PRODOTTO_PERC"), (delivered.isZero() ? Decimal() : share).rounded(2).toVariant());
    m.insert(QStringLiteral("NON_PRODOTTO_PERC"),
             (allowed.isZero()    ? Decimal()
              : delivered.isZero() ? Decimal(-100)
                                   : share - Decimal(100))
                 .rounded(2)
                 .toVariant());
    const Decimal surface2 = yd(raw, "SUPERFICIE_2_MQ") / Decimal(10000);
    // The divisor is the line's hectares, except for a plot with a surface of 10 or less, which is
    // divided by a fixed 100. On 10 m² a delivery of 50 quintals would come out as 50000 per
    // hectare; with the fixed divisor it is 0.50.
    Decimal divisor = surface2;
    if (g == YieldGrouping::Plot && !(yd(raw, "SUPERFICIE_APZ") > Decimal(10)))
        divisor = Decimal(100);
    m.insert(QStringLiteral("RESA_QLI_HA"), (delivered / divisor).rounded(2).toVariant());
    m.insert(QStringLiteral("SUPERFICIE_2"), surface2.toVariant());

    QString label = g == YieldGrouping::Plot ? raw.value(QStringLiteral("NOME_APZ")).toString().trimmed()
                                             : raw.value(QStringLiteral("NOME_BREVE_LUOGO")).toString().trimmed();
    // A place line reads like "Colle 2023 Merlot (-17%)", and "(RID)" comes before the year when
    // the allowed quantity was built from QLI_HA_VERBALE. The variety is the one cut to 8
    // characters above, so it must be in m by now.
    label += reduced ? QStringLiteral(" (RID)  ") : QStringLiteral(" ");
    label += raw.value(QStringLiteral("ANNO_DISCIPLINARE")).toString();
    if (g == YieldGrouping::Farm)
        label += QLatin1Char(' ') + raw.value(QStringLiteral("NOME_AZIENDA")).toString().trimmed();
    else if (g == YieldGrouping::Place)
        label += QLatin1Char(' ') + m.value(QStringLiteral("NOME_VARIETA")).toString();
    // arg works on this suffix alone, so a percent sign inside a name is left as it is.
    label += QStringLiteral(" (%1%)").arg(yieldLabelPercent(delivered, allowed));
    m.insert(QStringLiteral("NOME_LUOGO"), label);
    return m;
}

QList<QVariantMap> yieldCheckRows(const QString& mode, const YieldCheckFilter& f) {
    // Two maps, because the statements do not use the same placeholders and each is run with its
    // own binds.
    QVariantMap params, deliveredParams;
    const QString sql = yieldCheckSql(mode, f, params);
    const QString deliveredSql = yieldDeliveredSql(mode, f, deliveredParams);
    const YieldGrouping g = yieldGrouping(mode, f);
    const DBData& db = DBData::instance();
    // The deliveries by group and place (farm, plot), read once for every line.
    QHash<QPair<qint64, qint64>, Decimal> delivered;
    QSqlQuery d = db.read(DbRole::Main, deliveredSql, deliveredParams);
    while (d.next())
        delivered.insert(qMakePair(d.value(0).toLongLong(), d.value(1).toLongLong()), db::figureFor(d, 2));
    QList<QVariantMap> out;
    const QList<QVariantMap> raw = db.readRows(DbRole::Main, sql, params);
    out.reserve(raw.size());
    for (QVariantMap r : raw) {
        // The order, group first and LINK_ID second, has to match columns 0 and 1 of the delivered
        // statement.
        const auto key = qMakePair(r.value(QStringLiteral("ID_RAGGRUPPAMENTO")).toLongLong(),
                                   r.value(QStringLiteral("LINK_ID")).toLongLong());
        // A key without deliveries yields a default Decimal, that is 0. This must happen before
        // yieldLine, which reads the column.
        r.insert(QStringLiteral("QLI_PRODOTTI"), delivered.value(key).toVariant());
        out << yieldLine(r, g, int(out.size()) + 1);
    }
    return out;
}

// Adds the figures as yieldLine left them, the rounded ones after rounding, so a total agrees with
// the lines shown above it.
YieldTotals yieldTotals(const QList<QVariantMap>& lines) {
    YieldTotals t;
    for (const QVariantMap& l : lines) {
        t.qliProducibili += yd(l, "QLI_PRODUCIBILI");
        t.qliProdotti += yd(l, "QLI_PRODOTTI");
        t.deltaQli += yd(l, "DELTA_QLI");
        t.euroProducibili += yd(l, "EURO_PRODUCIBILI_ANNO");
        t.euroProdotti += yd(l, "EURO_PRODOTTI_ANNO");
        t.deltaEuro += yd(l, "DELTA_EURO");
    }
    return t;
}

// The percentage comes from the summed quintals, not from the lines' percentages: 50 of 100 and
// 900 of 900 make 950 of 1000, so -5, where averaging -50 and 0 would give -25.
QString yieldSubtitle(const YieldTotals& t) {
    const Decimal pct =
        t.qliProducibili.isZero() ? Decimal() : t.qliProdotti * Decimal(100) / t.qliProducibili - Decimal(100);
    return QStringLiteral("QUINTALI --> Producibili ") + ftos(t.qliProducibili) + QStringLiteral("  Prodotti ") +
           ftos(t.qliProdotti) + QStringLiteral("  DELTA ") + ftos(t.deltaQli) +
           QStringLiteral("    *****    EURO € --> Producibili ") + ftos(t.euroProducibili) +
           QStringLiteral("  Prodotti ") + ftos(t.euroProdotti) + QStringLiteral("  DELTA ") + ftos(t.deltaEuro) +
           QStringLiteral("    ( ") + ftos(pct) + QStringLiteral(" %)");
}

QString yieldTemplate(const QString& mode) {
    return mode.contains(QLatin1String("APZ")) ? QStringLiteral("ReseVerificaApz.rtm") : QStringLiteral("ReseVerifica.rtm");
}

bool ReseSuDisciplinare(const QString& mode, const YieldCheckFilter& f, QWidget* parent) {
    QList<QVariantMap> lines;
    // Only the reading can raise DbError here; it is shown to the user and ends the print before
    // the shared report is touched.
    try {
        lines = yieldCheckRows(mode, f);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    if (lines.isEmpty()) {
        Prompter::instance().message(yieldNoDataText(), Prompter::Kind::Information);
        return false;
    }
    auto rows = std::make_shared<reports::MemoryRows>();
    for (const QVariantMap& l : lines)
        rows->addRow(l);
    reports::ReportModule& m = reports::MDBReport();
    m.query(QStringLiteral("SQLRese")).setRows(rows);
    reports::Report& r = m.report(QStringLiteral("ppRese"));
    // This assignment replaces the whole parameter map, so PERC_TOTALE and FILTRO have to be
    // inserted after it.
    r.parameters = reports::letterhead();
    const YieldTotals t = yieldTotals(lines);
    // The same percentage as in yieldSubtitle, here rounded to two decimals.
    r.parameters.insert(QStringLiteral("PERC_TOTALE"),
                        t.qliProducibili.isZero()
                            ? QVariant(0)
                            : (t.qliProdotti * Decimal(100) / t.qliProducibili - Decimal(100)).rounded(2).toVariant());
    // Naming the first year is enough, since the print modes read no range.
    r.parameters.insert(QStringLiteral("FILTRO"), f.fromYear ? QStringLiteral("Anno %1").arg(*f.fromYear)
                                                             : QStringLiteral("Tutti gli anni"));
    r.loadFromFile(yieldTemplate(mode));
    return r.print(parent);
}

} // namespace orv::harvest
