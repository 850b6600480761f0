/*
 * Takes the filter panel's choices in one LandStatsFilter and turns them into the chart's
 * statement, the two summary filters and the filter of the surface prints. For the chart,
 * refresh() builds the subtitle and the statement, reads the result into m_rows and sets the
 * status text. Paging, series values and tips then work on those rows in memory, so changing the
 * page or a series needs no new read. Page numbers start at 0 inside and at 1 in the text shown.
 */
#include "land/statistics/LandStats.h"

#include "land/browser/LandFilters.h"
#include "land/LandRules.h"
#include "land/lookups/SurfaceLookups.h"

#include "base/Clock.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "reports/ReportModule.h"
#include "toolkit/Conversions.h"

#include <QSqlQuery>

namespace orv::land {

namespace {

// The statement must use both :ACCOUNT and :K, and its first column is the name. A null or blank
// name and a DbError both give the key as text, so id 42 without a name shows as "42" and a failed
// lookup does not stop the caller.
QString nameOf(const char* sql, const QVariant& key) {
    try {
        const QVariant v = DBData::instance().scalar(
            DbRole::Main, QString::fromLatin1(sql),
            {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("K"), key}});
        if (!v.isNull() && !v.toString().trimmed().isEmpty())
            return v.toString().trimmed();
    } catch (const DbError&) {
        // The description falls back on the key.
    }
    return key.toString();
}

} // namespace

// The reference date is passed in separately and kept even when it is invalid; statement()
// replaces an invalid one with today.
LandStatsFilter statsFilter(const BrowserFilter& f, const QDate& dataRif) {
    LandStatsFilter s;
    s.company = f.company;
    s.place = f.place;
    s.farm = f.farm;
    s.plot = f.plot;
    s.crop = f.crop;
    s.variety = f.variety;
    s.municipality = f.municipality;
    s.activity = f.activity == BrowserFilter::Activity::Active     ? LandStatsFilter::Activity::Active
                 : f.activity == BrowserFilter::Activity::Inactive ? LandStatsFilter::Activity::Inactive
                                                                   : LandStatsFilter::Activity::All;
    s.dataRif = dataRif;
    return s;
}

// Place, farm, plot and variety are dropped here on purpose of the narrower summary: only company,
// municipality, crop, activity and date pass. Without a chosen company the list stays as
// LandFilter creates it.
LandFilter companiesSummaryFilter(const LandStatsFilter& f) {
    LandFilter l;
    if (f.company)
        l.aziende << *f.company;
    l.codComune = f.municipality;
    l.coltura = f.crop;
    l.stato = f.activity == LandStatsFilter::Activity::Active     ? LandFilter::State::Active
              : f.activity == LandStatsFilter::Activity::Inactive ? LandFilter::State::Inactive
                                                                  : LandFilter::State::All;
    l.dataRif = f.dataRif;
    return l;
}

// Starts from companiesSummaryFilter() so that both summaries agree on their common conditions,
// then adds place, farm, plot and variety. A field added to the common part reaches both.
LandFilter summaryFilter(const LandStatsFilter& f) {
    LandFilter l = companiesSummaryFilter(f);
    if (f.place)
        l.luoghi << *f.place;
    if (f.farm)
        l.poderi << *f.farm;
    if (f.plot)
        l.appezzamenti << *f.plot;
    l.varieta = f.variety;
    return l;
}

reports::SuperficiFilter superficiFilter(const LandStatsFilter& f, const QString& description) {
    reports::SuperficiFilter r;
    // No choice becomes a null QVariant and not 0, so the report can tell "all" from an id.
    auto id = [](const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); };
    r.luogo = id(f.place);
    r.azienda = id(f.company);
    r.podere = id(f.farm);
    r.appezzamento = id(f.plot);
    r.tipoColtura = id(f.crop);
    r.varieta = id(f.variety);
    r.comune = f.municipality;
    r.stato = f.activity == LandStatsFilter::Activity::Active     ? reports::SuperficiFilter::Stato::Attivi
              : f.activity == LandStatsFilter::Activity::Inactive ? reports::SuperficiFilter::Stato::NonAttivi
                                                                  : reports::SuperficiFilter::Stato::Tutti;
    r.dataRif = f.dataRif;
    r.descrizione = description;
    return r;
}

// ---- Chart ----------------------------------------------------------------------------

QString LandStatsLogic::statement(const LandStatsFilter& f, QVariantMap& binds) {
    // The inner join leaves out places without plots. SUM over nothing but nulls is null, hence
    // the COALESCE to 0. refresh() reads these columns by position, so their order must change in
    // both places. The text ends inside the WHERE so that each condition below can be added with
    // AND.
    QString sql = QStringLiteral(
        "SELECT lu.NOME_BREVE, COALESCE(SUM(a.SUPERFICIE_VITATA), 0) AS MQ_VITATI,"
        " COALESCE(SUM(a.SUPERFICIE_CAT), 0) AS MQ_CATASTALE, COALESCE(SUM(a.N_CEPPI), 0) AS N_CEPPI,"
        " COUNT(DISTINCT a.VARIETA_COLTURA) AS N_VARIETA"
        " FROM APPEZZAMENTO a JOIN LUOGO lu ON lu.ACCOUNT = a.ACCOUNT AND lu.ID = a.LUOGO"
        " WHERE a.ACCOUNT = :ACCOUNT");
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    // With All neither the condition nor DATARIF is added, which keeps the binds in step with the
    // placeholders in the text.
    if (f.activity != LandStatsFilter::Activity::All) {
        // The plot's flag ATTIVO at the reference date.
        binds.insert(QStringLiteral("DATARIF"), f.dataRif.isValid() ? f.dataRif : Clock::today());
        const QString flag = plotFlagSql(QStringLiteral("a"), QStringLiteral(":DATARIF"));
        sql += f.activity == LandStatsFilter::Activity::Active ? QStringLiteral(" AND ") + flag
                                                                : QStringLiteral(" AND NOT ") + flag;
    }
    // Adds the condition and its bind together, so no placeholder is left without a value. Place 7
    // adds " AND a.LUOGO = :F_LUOGO" and binds F_LUOGO to 7. Column and parameter names go into
    // the text itself and must stay literals.
    auto cond = [&](const std::optional<qint64>& v, const char* column, const char* param) {
        if (!v)
            return;
        sql += QStringLiteral(" AND a.%1 = :%2").arg(QLatin1String(column), QLatin1String(param));
        binds.insert(QLatin1String(param), *v);
    };
    cond(f.place, "LUOGO", "F_LUOGO");
    cond(f.company, "AZIENDA", "F_AZIENDA");
    cond(f.farm, "PODERE", "F_PODERE");
    cond(f.plot, "ID", "F_APZ");
    cond(f.crop, "TIPO_COLTURA", "F_COLTURA");
    cond(f.variety, "VARIETA_COLTURA", "F_VARIETA");
    // The code is text, with empty meaning no choice, so it cannot go through cond(), which takes
    // optional ids.
    if (!f.municipality.isEmpty()) {
        sql += QStringLiteral(" AND a.COD_NAZIONALE_COMUNE = :F_COMUNE");
        binds.insert(QStringLiteral("F_COMUNE"), f.municipality);
    }
    // One bar group per place, also for two places of one short name.
    sql += QStringLiteral(" GROUP BY lu.NOME_BREVE, lu.ID ORDER BY lu.NOME_BREVE, lu.ID");
    return sql;
}

// Each part shows either the chosen record's name, at the cost of one read, or the fixed wording
// for all.
QString LandStatsLogic::subtitle(const LandStatsFilter& f) {
    QString s = QStringLiteral("RIEPILOGO SUPERFICI MQ");
    auto part = [&](const std::optional<qint64>& v, const char* label, const char* none, const char* sql) {
        s += v ? QString::fromLatin1(label) + nameOf(sql, *v) : QString::fromLatin1(none);
    };
    part(f.place, "   LUOGO :   ", "   LUOGO :   TUTTI",
         "SELECT NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT AND ID = :K");
    part(f.company, "   AZIENDA :   ", "   AZIENDE :   TUTTE",
         "SELECT NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :K");
    part(f.farm, "   PODERE :   ", "   PODERE :   TUTTI",
         "SELECT NOME FROM PODERE WHERE ACCOUNT = :ACCOUNT AND ID = :K");
    part(f.plot, "   APPEZZAMENTO :   ", "   APPEZZAMENTO :   TUTTI",
         "SELECT NOME FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND ID = :K");
    part(f.crop, "   COLTURA :   ", "   COLTURA :   TUTTE",
         "SELECT NOME FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :K");
    part(f.variety, "   VARIETA :   ", "   VARIETA :   TUTTE",
         "SELECT NOME_VARIETA FROM VARIETA_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :K");
    // The municipality's name is taken from a plot that carries the code and has a LOCALITA. If no
    // plot has one, the code itself is shown.
    s += f.municipality.isEmpty()
             ? QStringLiteral("   COMUNE :   TUTTE")
             : QStringLiteral("   COMUNE :   ") +
                   nameOf("SELECT FIRST 1 LOCALITA FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT "
                          "AND COD_NAZIONALE_COMUNE = :K AND LOCALITA > ''",
                          f.municipality);
    return s;
}

// Drops the old rows, page and error before reading, so a failure cannot leave the previous chart
// standing. The visible series are not touched.
void LandStatsLogic::refresh(const LandStatsFilter& f) {
    m_rows.clear();
    m_page = 0;
    m_failed = false;
    try {
        // Set before the chart's statement runs, so the subtitle already matches the new filter if
        // that statement fails.
        m_subtitle = subtitle(f);
        QVariantMap binds;
        const QString sql = statement(f, binds);
        QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
        // Counts through the whole result and does not restart on each page: the first row of the
        // second page has 13. This makes it unique, and the chart uses it to tell equal names
        // apart.
        int prog = 0;
        while (q.next()) {
            StatRow r;
            r.nomeBreve = q.value(0).toString().trimmed();
            r.prog = ++prog;
            r.mqVitati = db::figureFor(q, 1);
            r.mqCatastale = db::figureFor(q, 2);
            // Free surface is derived, not read: 1000 cadastral and 800 cultivated give 200. It
            // goes below zero when the cultivated surface is the larger.
            r.mqLiberi = r.mqCatastale - r.mqVitati;
            r.nCeppi = q.value(3).toLongLong();
            r.nVarieta = q.value(4).toLongLong();
            m_rows << r;
        }
        m_status = m_rows.isEmpty() ? noRecords() : QStringLiteral("...");
    } catch (const DbError& e) {
        // Rows read before the error go too, so a partial result is not shown as a full one.
        m_rows.clear();
        m_failed = true;
        m_status = QStringLiteral("Impossibile leggere le statistiche dei terreni: ") + e.text();
    }
}

int LandStatsLogic::pageCount() const {
    // Rounds up: 12 rows give (12 + 11) / 12 = 1 page, 13 rows give 24 / 12 = 2.
    return m_rows.isEmpty() ? 0 : int((m_rows.size() + kBarsPerPage - 1) / kBarsPerPage);
}

// Callers may pass the page before the first or after the last. The inner max keeps the upper
// bound at 0 when there are no pages, because std::clamp needs it not to be below the lower one.
void LandStatsLogic::setPage(int page) { m_page = std::clamp(page, 0, std::max(0, pageCount() - 1)); }

// mid() cuts at the end of the list: with 13 rows the second page holds one, and without rows the
// result is empty.
QList<StatRow> LandStatsLogic::pageRows() const { return m_rows.mid(m_page * kBarsPerPage, kBarsPerPage); }

QString LandStatsLogic::pageText() const {
    return pageCount() == 0 ? QString() : QStringLiteral("Pagina %1 di %2").arg(m_page + 1).arg(pageCount());
}

// An index outside 0 to 2 is ignored, just as seriesVisible() answers false for it.
void LandStatsLogic::setSeriesVisible(int series, bool on) {
    if (series >= 0 && series < 3)
        m_visible[series] = on;
}

// The index follows the order of seriesNames(), and the tab's switches and colours rely on the
// same order. Any index other than 0 and 1 gives the vines.
Decimal LandStatsLogic::seriesValue(const StatRow& r, int series) {
    switch (series) {
    case 0: return r.mqVitati;
    case 1: return r.mqLiberi;
    default: return Decimal(r.nCeppi);
    }
}

QString LandStatsLogic::valueTip(const StatRow& r, int series) {
    return r.nomeBreve + QStringLiteral(" - ") + seriesNames().value(series) + QStringLiteral(": ") +
           ftosNdec(seriesValue(r, series), 0);
}

// ---- Summary line ------------------------------------------------------------------------

QString riepilogoLine(const QString& summaryTitle, int luoghi, int poderi, int appezzamenti,
                      const Decimal& catastale, const Decimal& coltivata, qint64 ceppi) {
    // The title decides which counts appear, matched in capitals, but their order is fixed. A
    // title with LUOGHI and PODERI, for 3 and 5 rows, starts the line with "(3) (5) "; a title
    // with none of the words leaves the totals alone.
    QString s;
    if (summaryTitle.contains(QLatin1String("LUOGHI")))
        s += QStringLiteral("(%1) ").arg(luoghi);
    if (summaryTitle.contains(QLatin1String("PODERI")))
        s += QStringLiteral("(%1) ").arg(poderi);
    if (summaryTitle.contains(QLatin1String("APPEZZAMENTI")))
        s += QStringLiteral("(%1) ").arg(appezzamenti);
    return s + totalCaption(catastale, coltivata, ceppi);
}

} // namespace orv::land
