// Statement text of the capacity and delivery-document prints. Table and
// column names are constants of this file; the account and every value are
// bound.
#include "harvest/window/HarvestPrints.h"

#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "reports/ReportModule.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"

#include "base/Prompter.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <tuple>

namespace orv::harvest {

namespace {

// A figure of a row computed with, refused naming its column when the
// program cannot compute with it.
Decimal pd(const QVariantMap& m, const char* name) {
    const QString column = QString::fromLatin1(name);
    return db::figureFor(m.value(column), QStringLiteral("«%1»").arg(db::columnWords(column)));
}

// The whole elements of a comma-separated id list; anything that is not a
// number is left out.
QList<qint64> printIdList(const QString& text) {
    QList<qint64> out;
    // Order of first appearance is kept. "12, 7,,12,x" gives 12 and 7: the empty part is skipped
    // before parsing, the blank before 7 is trimmed, the second 12 is a repeat and x does not
    // parse.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        // Zero and negative ids are dropped too. Repeats are normal here, because the document
        // statement joins the lists of several records into one.
        if (ok && id > 0 && !out.contains(id))
            out << id;
    }
    return out;
}

// id -> name of the account's rows of a table, for the given ids, in one read.
QHash<qint64, QString> printNames(const QString& table, const QString& nameColumn, const QList<qint64>& ids) {
    QHash<qint64, QString> out;
    // With no ids no statement is run at all.
    if (ids.isEmpty())
        return out;
    // An id without a row of its own gets no entry in the result; printNameList then passes over
    // it.
    for (const QVariantList& r : ListSource(table)
                                     .columns(QStringLiteral("ID"), nameColumn)
                                     .where(Where().inIds(QStringLiteral("ID"), ids))
                                     .rows())
        out.insert(r.value(0).toLongLong(), r.value(1).toString().trimmed());
    return out;
}

// The distinct names of the ids, sorted, one a line, all of them.
QString printNameList(const QList<qint64>& ids, const QHash<qint64, QString>& names) {
    QStringList list;
    for (qint64 id : ids) {
        const QString n = names.value(id);
        // Two different ids with the same name print one line; an id whose name is unknown or
        // blank prints none.
        if (!n.isEmpty() && !list.contains(n))
            list << n;
    }
    // The plain string comparison puts capital letters before small ones, whatever the language.
    std::sort(list.begin(), list.end());
    return list.join(QStringLiteral("\r\n"));
}

// The columns of the GROUP BY, written without aliases. Each plain column that capacitySql selects
// from here on must stand in this list as well, since SQL accepts no selected column that is
// neither grouped nor aggregated. A column added to one must be added to the other.
const char* const kCapacityHeader =
    "r.NOME, r.ANNO_DISCIPLINARE, r.DENOMINAZIONE, co.DESCRIZIONE, r.RESA_QLI_HA_ANNO, r.RESA_QLI_HA_ANNO1, "
    "r.QLI_HA_VERBALE, r.EURO_QLE, r.DENOMINAZIONE_SUPERO, cs.DESCRIZIONE, r.RESA_QLI_HA_ANNO_SUPERO, "
    "r.RESA_QLI_HA_ANNO1_SUPERO, r.QLI_HA_VERBALE_SUPERO, r.EURO_QLE_SUPERO, r.RESA_QLI_HA_TOTALE, "
    "r.RESA_QLI_HA_TOTALE_ANNO1, r.EURO_AVG_QLE_HA, r.ID_RAGGRUPPAMENTO, vc.NOME_VARIETA, tc.NOME, r.NOTE";

} // namespace

// ---- Productive capacity ----

QString capacitySql(const QString& kind, const RegulationFilter& f, QVariantMap& params) {
    // The plot kind differs in three places that must agree: the selected plot columns, the join
    // of APPEZZAMENTO and the grouping. The other kinds sum the plots of a farm into one line.
    const bool plots = kind == QLatin1String("APPEZZAMENTO");
    params.insert(QStringLiteral("ACCOUNT"), accountUtente());
    QString sql = QStringLiteral("SELECT az.NOME_BREVE AS NOME_AZIENDA, r.PODERE, po.NOME AS NOME_PODERE, ");
    if (plots)
        sql += QStringLiteral("r.APPEZZAMENTO, ap.NOME AS NOME_APZ, ap.ANNO_IMPIANTO, ");
    // The second consortium is optional, hence its LEFT JOIN: a regulation without one keeps its
    // line with an empty name. The other joins are inner, so a row whose crop, variety, farm or
    // company is not found under the account drops out.
    sql += QStringLiteral(
        "r.NOME AS NOME_DISCIPLINARE, r.ANNO_DISCIPLINARE, r.DENOMINAZIONE, co.DESCRIZIONE AS NOME_CONSORZIO, "
        "r.RESA_QLI_HA_ANNO, r.RESA_QLI_HA_ANNO1, r.QLI_HA_VERBALE, r.EURO_QLE, r.DENOMINAZIONE_SUPERO, "
        "cs.DESCRIZIONE AS NOME_CONSORZIO_SUPERO, r.RESA_QLI_HA_ANNO_SUPERO, r.RESA_QLI_HA_ANNO1_SUPERO, "
        "r.QLI_HA_VERBALE_SUPERO, r.EURO_QLE_SUPERO, r.RESA_QLI_HA_TOTALE, r.RESA_QLI_HA_TOTALE_ANNO1, "
        "r.EURO_AVG_QLE_HA, r.ID_RAGGRUPPAMENTO, vc.NOME_VARIETA, tc.NOME AS NOME_COLTURA, r.NOTE, "
        "SUM(r.SUPERFICIE) AS SUPERFICIE, SUM(r.EURO_TOT) AS EURO_TOT, SUM(r.QLI_TOT) AS QLI_TOT, "
        "COUNT(DISTINCT r.PODERE) AS N_POD, COUNT(DISTINCT r.APPEZZAMENTO) AS N_APZ "
        "FROM DISCIPLINARE r "
        "JOIN CONSORZIO co ON co.ID = r.ID_CONSORZIO "
        "LEFT JOIN CONSORZIO cs ON cs.ID = r.ID_CONSORZIO_SUPERO "
        "JOIN TIPO_COLTURA tc ON tc.ID = r.TIPO_COLTURA AND tc.ACCOUNT = :ACCOUNT "
        "JOIN VARIETA_COLTURA vc ON vc.ID = r.VARIETA_COLTURA AND vc.ACCOUNT = :ACCOUNT "
        "JOIN PODERE po ON po.ID = r.PODERE AND po.ACCOUNT = :ACCOUNT "
        "JOIN AZIENDA az ON az.ID = po.AZIENDA AND az.ACCOUNT = :ACCOUNT ");
    if (plots)
        sql += QStringLiteral("JOIN APPEZZAMENTO ap ON ap.ID = r.APPEZZAMENTO AND ap.ACCOUNT = :ACCOUNT ");
    // This opens the WHERE unconditionally, so that each filter below can begin with AND.
    sql += QStringLiteral("WHERE r.ACCOUNT = :ACCOUNT AND r.ID_RAGGRUPPAMENTO IS NOT NULL");
    if (f.year) {
        sql += QStringLiteral(" AND r.ANNO_DISCIPLINARE = :ANNO");
        params.insert(QStringLiteral("ANNO"), *f.year);
    }
    // Condition, parameter name and value travel together, so a placeholder enters the text just
    // when its value is bound. An id of zero or less means no restriction.
    const QList<std::tuple<qint64, const char*, const char*>> ids{
        {f.crop, " AND r.TIPO_COLTURA = :COLTURA", "COLTURA"},
        {f.variety, " AND r.VARIETA_COLTURA = :VARIETA", "VARIETA"},
        {f.consortium, " AND r.ID_CONSORZIO = :CONSORZIO", "CONSORZIO"},
        {f.group, " AND r.ID_RAGGRUPPAMENTO = :GRUPPO", "GRUPPO"},
        {f.company, " AND po.AZIENDA = :AZIENDA", "AZIENDA"}};
    for (const auto& [id, cond, name] : ids) {
        if (id <= 0)
            continue;
        sql += QString::fromLatin1(cond);
        params.insert(QString::fromLatin1(name), id);
    }
    // RIEPILOGO and PODERE share this grouping, one line per farm and set of regulation figures;
    // they part in the sort order and in the layout.
    sql += QStringLiteral(" GROUP BY az.NOME_BREVE, r.PODERE, po.NOME, ");
    if (plots)
        sql += QStringLiteral("r.APPEZZAMENTO, ap.NOME, ap.ANNO_IMPIANTO, ");
    sql += QString::fromLatin1(kCapacityHeader);
    // Group and year lead in each order, which keeps the lines of one regulation together.
    // RIEPILOGO then sorts the farms by id, the others by name with the id last, so that farms or
    // plots of the same name do not mix.
    if (kind == QLatin1String("RIEPILOGO"))
        sql += QStringLiteral(" ORDER BY r.ID_RAGGRUPPAMENTO, r.ANNO_DISCIPLINARE, az.NOME_BREVE, r.PODERE");
    else if (plots)
        sql += QStringLiteral(" ORDER BY r.ID_RAGGRUPPAMENTO, r.ANNO_DISCIPLINARE, az.NOME_BREVE, po.NOME, ap.NOME, "
                              "r.APPEZZAMENTO");
    else
        sql += QStringLiteral(" ORDER BY r.ID_RAGGRUPPAMENTO, r.ANNO_DISCIPLINARE, az.NOME_BREVE, po.NOME, r.PODERE");
    return sql;
}

// Works on a copy: the columns read stay as they are and the computed ones are added beside them.
QVariantMap capacityLine(const QVariantMap& raw) {
    QVariantMap m = raw;
    // From square metres to hectares: 25000 becomes 2.5.
    const Decimal ha = pd(raw, "SUPERFICIE") / Decimal(10000);
    const Decimal verbale = pd(raw, "QLI_HA_VERBALE"), verbaleSupero = pd(raw, "QLI_HA_VERBALE_SUPERO");
    // A positive QLI_HA_VERBALE switches the line to the reduced figures. Otherwise the stored
    // totals are passed on and both deltas are zero.
    const bool reduced = verbale > Decimal();
    const Decimal qliTot = pd(raw, "QLI_TOT"), euroTot = pd(raw, "EURO_TOT");
    // With 80 and 20 quintals per hectare on 2.5 ha the line can produce (80 + 20) × 2.5 = 250
    // quintals. Against a stored total of 300 the delta below is -50.
    const Decimal qli = reduced ? ((verbale + verbaleSupero) * ha).rounded(2) : qliTot;
    // Each part of the yield has its own price, so the value cannot be taken from the summed
    // quintals. At 50 and 30 euro: 80 × 2.5 × 50 + 20 × 2.5 × 30 = 11500. Rounding comes once,
    // after the sum. The two prices are read for a reduced line alone.
    const Decimal euro = reduced ? (verbale * ha * pd(raw, "EURO_QLE") + verbaleSupero * ha * pd(raw, "EURO_QLE_SUPERO"))
                                       .rounded(2)
                                 : euroTot;
    // Filled in for lines without a reduction too.
    m.insert(QStringLiteral("RESA_QLI_HA_TOTALE_VERBALE"), (verbale + verbaleSupero).toVariant());
    m.insert(QStringLiteral("QLI_PRODUCIBILI_TOT"), qli.toVariant());
    m.insert(QStringLiteral("QLI_RIDUZIONE_A_DELTA"), (reduced ? qli - qliTot : Decimal()).toVariant());
    m.insert(QStringLiteral("EURO_PRODUCIBILI_TOT"), euro.toVariant());
    m.insert(QStringLiteral("EURO_RIDUZIONE_A_DELTA"), (reduced ? euro - euroTot : Decimal()).toVariant());
    return m;
}

QList<QVariantMap> capacityRows(const QString& kind, const RegulationFilter& f) {
    QVariantMap params;
    const QString sql = capacitySql(kind, f, params);
    QList<QVariantMap> out;
    // The order of the statement is kept; nothing sorts the lines again later.
    for (const QVariantMap& r : DBData::instance().readRows(DbRole::Main, sql, params))
        out << capacityLine(r);
    return out;
}

QString capacityTemplate(const QString& kind) {
    if (kind == QLatin1String("PODERE"))
        return QStringLiteral("ReseDisciplinarePodere.rtm");
    if (kind == QLatin1String("APPEZZAMENTO"))
        return QStringLiteral("ReseDaDisciplinareApz.rtm");
    // RIEPILOGO, and any kind not named above.
    return QStringLiteral("ReseDaDisciplinare.rtm");
}

bool stampaDisciplinare(const QString& kind, const RegulationFilter& f, QWidget* parent) {
    QList<QVariantMap> lines;
    // All lines are read and computed before the report is touched, so a failed read leaves the
    // report's rows and parameters as they were. The user has been told by the time false is
    // returned.
    try {
        lines = capacityRows(kind, f);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    auto rows = std::make_shared<reports::MemoryRows>();
    for (const QVariantMap& l : lines)
        rows->addRow(l);
    reports::ReportModule& m = reports::MDBReport();
    m.query(QStringLiteral("SQLDisciplinareAppo")).setRows(rows);
    reports::Report& r = m.report(QStringLiteral("ppDisciplinare"));
    // The letterhead replaces the whole parameter set, so it has to come before FILTRO is added;
    // the other way round FILTRO would be lost.
    r.parameters = reports::letterhead();
    r.parameters.insert(QStringLiteral("FILTRO"), f.year ? QStringLiteral("Anno %1").arg(*f.year)
                                                         : QStringLiteral("Tutti gli anni"));
    r.loadFromFile(capacityTemplate(kind));
    return r.print(parent);
}

// ---- Delivery documents ----

QString documentsPrintSql(const HarvestRegisterFilter& f, QVariantMap& params) {
    params.insert(QStringLiteral("ACCOUNT"), accountUtente());
    // The regulation's name comes from a subquery limited to one row, because several DISCIPLINARE
    // rows can share a group id and a join would then multiply the sums. LIST strings the stored
    // id lists together with the same comma they use inside, so "1,2" and "2,3" become "1,2,2,3",
    // which printIdList reduces to 1, 2, 3.
    QString sql = QStringLiteral(
        "SELECT a.DESTINATARIO_PRODOTTO, b.NOME_BREVE, a.DISCIPLINARE, "
        "(SELECT FIRST 1 TRIM(di.NOME) || ' ' || di.ANNO_DISCIPLINARE FROM DISCIPLINARE di "
        "WHERE di.ACCOUNT = :ACCOUNT AND di.ID_RAGGRUPPAMENTO = a.DISCIPLINARE) AS NOME_DISCIPLINARE, "
        "a.NUMERO_DOC, a.DATA_DOC, a.ORA_DOC, a.GRADI_BABO, a.NOTE, a.UM_CONTENITORI, "
        "SUM(a.QTA_CONTENITORI) AS QTA_CONTENITORI, SUM(a.RESA_LT) AS RESA_LT, "
        "SUM(a.QLI_CONSEGNATI) AS PESO_QLI, "
        "LIST(a.APPEZZAMENTI_IDS, ',') AS APZ_IDS, LIST(a.PODERI_IDS, ',') AS POD_IDS "
        "FROM RACCOLTA a JOIN ANACLIFOR b ON b.ID = a.DESTINATARIO_PRODOTTO AND b.ACCOUNT = :ACCOUNT "
        "WHERE a.ACCOUNT = :ACCOUNT");
    // The filter has to go in here, after the WHERE and before the GROUP BY, so that it restricts
    // the records before they are summed. The alias is the one given to RACCOLTA above.
    appendRegisterFilter(sql, params, f, QStringLiteral("a"), false);
    // The sort goes by position in the SELECT: recipient, regulation name, date with the newest
    // first, then time. A column inserted before the seventh shifts these numbers. The name
    // subquery needs no grouping of its own, as it depends on the grouped DISCIPLINARE.
    sql += QStringLiteral(
        " GROUP BY a.DESTINATARIO_PRODOTTO, a.DISCIPLINARE, b.NOME_BREVE, a.NUMERO_DOC, a.DATA_DOC, a.ORA_DOC, "
        "a.UM_CONTENITORI, a.GRADI_BABO, a.NOTE "
        "ORDER BY 1, 4, 6 DESC, 7");
    return sql;
}

QList<QVariantMap> documentsPrintRows(const HarvestRegisterFilter& f) {
    QVariantMap params;
    const QString sql = documentsPrintSql(f, params);
    QList<QVariantMap> rows = DBData::instance().readRows(DbRole::Main, sql, params);
    // Ids are gathered over all lines first, so that the names take one read per table instead of
    // one per line.
    QList<qint64> plotIds, farmIds;
    QList<QList<qint64>> linePlots, lineFarms;
    // Each line adds exactly one entry to both lists, even an empty one. The second loop relies on
    // this when it pairs them with the rows by index.
    for (const QVariantMap& r : rows) {
        linePlots << printIdList(r.value(QStringLiteral("APZ_IDS")).toString());
        lineFarms << printIdList(r.value(QStringLiteral("POD_IDS")).toString());
        for (qint64 id : linePlots.last())
            if (!plotIds.contains(id))
                plotIds << id;
        for (qint64 id : lineFarms.last())
            if (!farmIds.contains(id))
                farmIds << id;
    }
    const QHash<qint64, QString> plots = printNames(QStringLiteral("APPEZZAMENTO"), QStringLiteral("NOME"), plotIds);
    const QHash<qint64, QString> farms = printNames(QStringLiteral("PODERE"), QStringLiteral("NOME"), farmIds);
    for (int i = 0; i < rows.size(); ++i) {
        QVariantMap& r = rows[i];
        // The raw id lists have served their purpose; the report gets the names instead.
        r.remove(QStringLiteral("APZ_IDS"));
        r.remove(QStringLiteral("POD_IDS"));
        // The yield is worked out from the summed quintals and litres of the line, not averaged
        // over its records.
        r.insert(QStringLiteral("RESA_PERC"),
                 deliveryYieldShown(r.value(QStringLiteral("PESO_QLI")), r.value(QStringLiteral("RESA_LT"))));
        r.insert(QStringLiteral("NOME_APZ"), printNameList(linePlots[i], plots));
        r.insert(QStringLiteral("NOME_POD"), printNameList(lineFarms[i], farms));
    }
    return rows;
}

QString documentsTemplate(const QString& kind) {
    if (kind == QLatin1String("SOLO DOC"))
        return QStringLiteral("DocumentiRaccolta.rtm");
    if (kind == QLatin1String("CON DISCIPLINARE"))
        return QStringLiteral("DocumentiRaccoltaConDisciplinare.rtm");
    // "CON NOTE", and any kind not named above.
    return QStringLiteral("DocRaccoltaConDisciplinareeNote.rtm");
}

bool StampaDocRaccolto(const QString& kind, const HarvestRegisterFilter& f, QWidget* parent) {
    QList<QVariantMap> lines;
    try {
        lines = documentsPrintRows(f);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    // Unlike the capacity print, an empty selection stops here, before the report is set up.
    if (lines.isEmpty()) {
        Prompter::instance().message(documentsNoRowsText(), Prompter::Kind::Information);
        return false;
    }
    auto rows = std::make_shared<reports::MemoryRows>();
    for (const QVariantMap& l : lines)
        rows->addRow(l);
    reports::ReportModule& m = reports::MDBReport();
    m.query(QStringLiteral("SQLDocRaccolto")).setRows(rows);
    reports::Report& r = m.report(QStringLiteral("ppDocRaccolto"));
    // As in stampaDisciplinare, the letterhead overwrites the parameters and must precede FILTRO.
    r.parameters = reports::letterhead();
    r.parameters.insert(QStringLiteral("FILTRO"),
                        QStringLiteral("Dal %1 al %2")
                            .arg(f.from.toString(QStringLiteral("dd/MM/yyyy")), f.to.toString(QStringLiteral("dd/MM/yyyy"))));
    r.loadFromFile(documentsTemplate(kind));
    return r.print(parent);
}

} // namespace orv::harvest
