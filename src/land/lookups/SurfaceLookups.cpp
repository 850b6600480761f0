/*
 * Turns selections of plots into sums over APPEZZAMENTO, or over SUBFILARE for row lengths, and
 * into coloured text summaries. The area functions parse their id texts, build a statement, and
 * read the sums back through dec(), with ResHA_0 as the fallback figure. For the summaries,
 * addFilter() turns a LandFilter into SQL, a builder turns the rows into SummaryLine values and
 * writeSummary() puts these into the edit. Reading and line building stay apart from the widgets,
 * so figures and lines can be used alone. CompanySummary::refused must be tested before the
 * figures beside it are used.
 */
#include "land/lookups/SurfaceLookups.h"

#include "land/LandRules.h"
#include "land/LandSql.h"
#include "base/Clock.h"
#include "data/ExactValues.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/window/OwnGround.h"

#include <QLabel>
#include <QListWidget>
#include <QTextEdit>

namespace orv::land {

namespace {

Decimal defaultValue(const QString& ResHA_0) {
    return ResHA_0.trimmed().isEmpty() ? Decimal() : Decimal::fromString(ResHA_0);
}

// A single id argument: empty, or "0" where the caller says so, means none.
std::optional<qint64> optionalId(const QString& v, bool zeroIsNone) {
    // With zeroIsNone, "0" gives no filter; without it, "0" is an id like the others and the
    // statement looks for id 0. More than one id throws, because the callers compare the result
    // with a single "=".
    const QList<qint64> ids = parseIds(v);
    if (ids.isEmpty() || (zeroIsNone && ids.size() == 1 && ids.first() == 0))
        return std::nullopt;
    if (ids.size() > 1)
        throw DbError(QStringLiteral("Identificativo non valido: ") + v.left(40));
    return ids.first();
}

// The count get_N_IDS_OBJ() fills in is not needed here: callers test whether the parsed list is
// empty.
QList<qint64> checkedObjectIds(const QListWidget* clb) {
    int n = 0;
    QString ids;
    get_N_IDS_OBJ(clb, n, ids);
    return parseIds(ids);
}

// A surface or a count of a query's row, refused naming its column when the
// program cannot compute with it: no sum leaves it out without a word.
Decimal dec(const QSqlQuery& q, int column) { return db::figureFor(q, column); }
qint64 whole(const QSqlQuery& q, int column) { return db::figureFor(q, column).toInteger(); }

const QColor kHeading(31, 193, 150);
const QColor kCream(255, 251, 240);
const QColor kYellowSurfaceLookups(255, 255, 0);
const QColor kLime(0, 255, 0);
const QColor kOverall(127, 255, 0);

// Counts are turned into a Decimal first, so they get the same layout as the surfaces.
QString value(const Decimal& v) { return TMCFP::FormatSx(ftosNdec(v, 0), 10); }
QString value(qint64 v) { return value(Decimal(v)); }

// Appends to a statement that already has its WHERE and names the plots table "ap": each part
// starts with AND, and an empty part adds nothing.
void addFilter(SqlText& s, const LandFilter& f) {
    if (!f.aziende.isEmpty())
        s << QStringLiteral(" AND ") << s.inIds(QStringLiteral("ap.AZIENDA"), f.aziende);
    if (!f.luoghi.isEmpty())
        s << QStringLiteral(" AND ") << s.inIds(QStringLiteral("ap.LUOGO"), f.luoghi);
    if (!f.poderi.isEmpty())
        s << QStringLiteral(" AND ") << s.inIds(QStringLiteral("ap.PODERE"), f.poderi);
    if (!f.appezzamenti.isEmpty())
        s << QStringLiteral(" AND ") << s.inIds(QStringLiteral("ap.ID"), f.appezzamenti);
    if (!f.comune.isEmpty())
        s << QStringLiteral(" AND ap.LOCALITA = ") << s.bind(f.comune);
    if (!f.codComune.isEmpty())
        s << QStringLiteral(" AND ap.COD_NAZIONALE_COMUNE = ") << s.bind(f.codComune);
    if (f.coltura)
        s << QStringLiteral(" AND ap.TIPO_COLTURA = ") << s.bind(*f.coltura);
    if (f.varieta)
        s << QStringLiteral(" AND ap.VARIETA_COLTURA = ") << s.bind(*f.varieta);
    if (f.stato != LandFilter::State::All) {
        // One bound day serves both states. It is today when the filter has no valid date, and
        // State::All does not look at dataRif. With a day of 10 May, a plot sold on 10 May is
        // already inactive, while one activated on 10 May is not.
        const QString d = s.bind(f.dataRif.isValid() ? f.dataRif : Clock::today());
        if (f.stato == LandFilter::State::Active)
            s << QStringLiteral(" AND ") << plotCountsSql(QStringLiteral("ap"), d);
        else   // sold by the date or activated after it; a plot without activation is not inactive
            s << QStringLiteral(" AND (ap.DATA_VENDITA <= %1 OR ap.DATA_ATTIVAZIONE > %1)").arg(d);
    }
}

} // namespace

Decimal getArea_OBJ(const QString& idColtura, const QString& idAzienda, const QString& ResHA_0,
                    const QListWidget* clb, const QString& idsAppezzaList, const QString& tipoSuperficie) {
    const Decimal none = defaultValue(ResHA_0);
    // A list widget takes precedence: idsAppezzaList is read only when clb is null.
    const QList<qint64> ids = clb ? checkedObjectIds(clb) : parseIds(idsAppezzaList);
    const QList<qint64> companies = parseIds(idAzienda);
    // Parsed before the empty-selection test, so a text with several crop ids throws even when no
    // plot is chosen.
    const auto crop = optionalId(idColtura, false);
    if (ids.isEmpty())
        return none;
    const QString kind = tipoSuperficie.isEmpty() ? QStringLiteral("TUTTE") : tipoSuperficie;
    if (kind != QLatin1String("TUTTE") && kind != QLatin1String("BUFFER") && kind != QLatin1String("NO BUFFER"))
        return none;
    // Both sums are read whatever the kind, so one statement serves the three cases. COALESCE
    // makes a selection without matching plots sum to 0; ResHA_0 is for an empty selection or an
    // unknown kind.
    SqlText s(QStringLiteral("SELECT COALESCE(SUM(ap.SUPERFICIE_VITATA), 0) AS SUPERFICIE_VITATA, "
                             "COALESCE(SUM(ap.SUPERFICIE_BUFFER), 0) AS SUPERFICIE_BUFFER "
                             "FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = "));
    s << s.bind(accountUtente()) << QStringLiteral(" AND ") << s.inIds(QStringLiteral("ap.ID"), ids);
    if (!companies.isEmpty())
        s << QStringLiteral(" AND ") << s.inIds(QStringLiteral("ap.AZIENDA"), companies);
    if (crop)
        s << QStringLiteral(" AND ap.TIPO_COLTURA = ") << s.bind(*crop);
    QSqlQuery q = s.run();
    if (!q.next())
        return none;
    const Decimal tot = dec(q, 0), buffer = dec(q, 1);
    // With 12,000 planted and 1,500 buffer, "BUFFER" gives 1,500, "NO BUFFER" 10,500 and "TUTTE"
    // 12,000.
    if (kind == QLatin1String("BUFFER"))
        return buffer;
    if (kind == QLatin1String("NO BUFFER"))
        return tot - buffer;
    return tot;
}

Decimal getArea_0_1_2_TOT_OBJ(const QString& idColtura, const QString& idVarieta, const QString& idAzienda,
                              const QString& ResHA_0, const QString& AnnoRif, const QListWidget* clb, Decimal& Mq0,
                              Decimal& Mq1, Decimal& Mq2, Decimal& MqT) {
    // The outputs are zeroed before anything can return or throw, so the caller finds no figures
    // of an earlier call in them.
    Mq0 = Mq1 = Mq2 = MqT = Decimal();
    const Decimal result = defaultValue(ResHA_0);
    int year = Clock::today().year();
    if (!AnnoRif.trimmed().isEmpty()) {
        bool ok = false;
        // A year that is not a whole number is refused instead of falling back to the current one.
        year = AnnoRif.trimmed().toInt(&ok);
        if (!ok)
            throw DbError(QStringLiteral("Anno di riferimento non valido: ") + AnnoRif.left(10));
    }
    // Without a list there are no ids, so the four outputs stay at zero and no statement is run.
    const QList<qint64> ids = clb ? checkedObjectIds(clb) : QList<qint64>();
    const auto crop = optionalId(idColtura, false);
    const auto variety = optionalId(idVarieta, false);
    // One company at most: optionalId() throws on several, where getArea_OBJ() takes a list.
    const auto company = optionalId(idAzienda, false);
    if (ids.isEmpty())
        return result;
    SqlText s;
    // Bound once, before the text is put together, so the same placeholder can stand at every %1
    // below.
    const QString y = s.bind(year);
    // The WHERE drops later planting years, so the difference is not negative and the three cases
    // split the total without overlap. For 2024, a plot of 2024 gives 0 and goes to the first sum,
    // one of 2023 gives 1 and goes to the second, one of 2020 gives 4 and goes to the third.
    s << QStringLiteral("SELECT SUM(ap.SUPERFICIE_VITATA) AS SUPERFICIE_VITATA, "
                        "SUM(CASE WHEN %1 - ap.ANNO_IMPIANTO < 1 THEN ap.SUPERFICIE_VITATA END) AS SUPERFICIE_VITATA_ANNO_0, "
                        "SUM(CASE WHEN %1 - ap.ANNO_IMPIANTO = 1 THEN ap.SUPERFICIE_VITATA END) AS SUPERFICIE_VITATA_ANNO_1, "
                        "SUM(CASE WHEN %1 - ap.ANNO_IMPIANTO > 1 THEN ap.SUPERFICIE_VITATA END) AS SUPERFICIE_VITATA_ANNO_2 "
                        "FROM APPEZZAMENTO ap WHERE ap.ANNO_IMPIANTO <= %1 AND ap.ACCOUNT = ")
             .arg(y)
      << s.bind(accountUtente()) << QStringLiteral(" AND ") << s.inIds(QStringLiteral("ap.ID"), ids);
    if (company)
        s << QStringLiteral(" AND ap.AZIENDA = ") << s.bind(*company);
    if (crop)
        s << QStringLiteral(" AND ap.TIPO_COLTURA = ") << s.bind(*crop);
    if (variety)
        s << QStringLiteral(" AND ap.VARIETA_COLTURA = ") << s.bind(*variety);
    QSqlQuery q = s.run();
    if (q.next()) {
        MqT = dec(q, 0);
        Mq0 = dec(q, 1);
        Mq1 = dec(q, 2);
        Mq2 = dec(q, 3);
    }
    return result;
}

// Settles the plots first, then which surface column the crop calls for, then sums it over the
// plots counting on the day. Without clb, the plots are those of the given companies and crop, or
// of the whole account when both are empty.
Decimal getArea(const QString& TipoColtura, const QString& Azienda, const QString& ResHA_0, const QListWidget* clb,
                const QString& tipoSuperficie, const QDate& datadiRif) {
    const Decimal none = defaultValue(ResHA_0);
    QList<qint64> ids;
    if (clb) {
        int n = 0;
        QString text;
        get_N_IDS(true, clb, nullptr, n, text);
        ids = parseIds(text);
        // A list with nothing checked has to stop here: the id condition below is added whenever
        // clb is given and needs at least one id.
        if (ids.isEmpty())
            return none;
    }
    const auto crop = optionalId(TipoColtura, true);
    const QList<qint64> companies = parseIds(Azienda);

    // Stays in force when no crop is given or the crop has no row, so the planted surface is then
    // summed.
    QString kind = QStringLiteral("COLTIVATA");
    if (crop) {
        SqlText k(QStringLiteral("SELECT t.SUPERFICIE_CAT_VIT_NO FROM TIPO_COLTURA t WHERE t.ACCOUNT = "));
        k << k.bind(accountUtente()) << QStringLiteral(" AND t.ID = ") << k.bind(*crop);
        QSqlQuery kq = k.run();
        if (kq.next())
            kind = kq.value(0).toString();
    }
    const bool cadastral = kind == QLatin1String("CATASTALE");
    SqlText s;
    // The cadastral case is tested first, so "BUFFER" has no effect for such a crop. Each variant
    // selects two columns, with a literal 0 where no buffer is needed, so that column 1 exists in
    // each of them.
    if (cadastral)
        s << QStringLiteral("SELECT SUM(ap.SUPERFICIE_CAT) AS SUPERFICIE_CAT, 0");
    else if (tipoSuperficie == QLatin1String("BUFFER"))
        s << QStringLiteral("SELECT COALESCE(SUM(ap.SUPERFICIE_BUFFER), 0) AS SUPERFICIE_BUFFER, 0");
    else
        s << QStringLiteral("SELECT SUM(ap.SUPERFICIE_VITATA) AS SUPERFICIE_VITATA, "
                            "COALESCE(SUM(ap.SUPERFICIE_BUFFER), 0) AS SUPERFICIE_BUFFER");
    const QString d = s.bind(datadiRif.isValid() ? datadiRif : Clock::today());
    s << QStringLiteral(" FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = ") << s.bind(accountUtente())
      << QStringLiteral(" AND ") << plotCountsSql(QStringLiteral("ap"), d);
    if (!companies.isEmpty())
        s << QStringLiteral(" AND ") << s.inIds(QStringLiteral("ap.AZIENDA"), companies);
    if (clb)
        s << QStringLiteral(" AND ") << s.inIds(QStringLiteral("ap.ID"), ids);
    if (crop)
        s << QStringLiteral(" AND ap.TIPO_COLTURA = ") << s.bind(*crop);
    QSqlQuery q = s.run();
    if (!q.next())
        return none;
    const Decimal first = dec(q, 0);
    // Tested on the first sum, before the buffer is taken off. With 5,000 planted and 5,000
    // buffer, "NO BUFFER" therefore gives 0 and not ResHA_0, while a planted sum of 0 gives
    // ResHA_0.
    if (first.toInteger() <= 0)
        return none;
    if (!cadastral && tipoSuperficie == QLatin1String("NO BUFFER"))
        return first - dec(q, 1);
    return first;
}

// Runs the two statements getArea() would need, but without its date condition: the plots are kept
// with their dates and on() applies the day in memory. Later changes to the plots are not seen by
// an object already built.
CropAreaOnDays::CropAreaOnDays(qint64 crop, qint64 company) {
    QString kind = QStringLiteral("COLTIVATA");
    SqlText k(QStringLiteral("SELECT t.SUPERFICIE_CAT_VIT_NO FROM TIPO_COLTURA t WHERE t.ACCOUNT = "));
    k << k.bind(accountUtente()) << QStringLiteral(" AND t.ID = ") << k.bind(crop);
    QSqlQuery kq = k.run();
    if (kq.next())
        kind = kq.value(0).toString();
    // The crop's row has been read, so its result set is released before the next statement runs.
    kq.finish();
    SqlText s(kind == QLatin1String("CATASTALE") ? QStringLiteral("SELECT ap.DATA_ATTIVAZIONE, ap.DATA_VENDITA, ap.SUPERFICIE_CAT")
                                                 : QStringLiteral("SELECT ap.DATA_ATTIVAZIONE, ap.DATA_VENDITA, ap.SUPERFICIE_VITATA"));
    s << QStringLiteral(" FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = ") << s.bind(accountUtente())
      << QStringLiteral(" AND ap.AZIENDA = ") << s.bind(company) << QStringLiteral(" AND ap.TIPO_COLTURA = ")
      << s.bind(crop);
    QSqlQuery q = s.run();
    // The surface is kept as the raw value. One that cannot be read as a figure is therefore
    // raised by on(), and only for a day on which its plot counts.
    while (q.next())
        m_plots << Plot{q.value(0).toDate(), q.value(1).toDate(), q.value(2)};
}

// Adds up the stored plots without touching the database, so it can be called for many days. The
// day is used as given: an invalid one is not replaced by today, as getArea() does.
Decimal CropAreaOnDays::on(const QDate& day, const QString& ResHA_0) const {
    // The plots counting on the day, as plotCountsSql() says; a sum of no
    // value is no surface.
    Decimal sum;
    // The activation day is included and the sale day is not: from 1 March to 15 September, a plot
    // counts on 1 March and on 14 September but no longer on 15 September. No sale date means
    // still held, no activation date means not counted. Null surfaces are skipped, as SQL's SUM
    // does.
    for (const Plot& p : m_plots)
        if (p.from.isValid() && p.from <= day && (!p.to.isValid() || p.to > day) && !p.m2.isNull())
            sum += db::figureFor(p.m2, QStringLiteral("«Superficie vitata» di un appezzamento"));
    // The same threshold as in getArea(), so both fall back to ResHA_0 in the same cases.
    if (sum.toInteger() <= 0)
        return defaultValue(ResHA_0);
    return sum;
}

Decimal getFilariLength(const QString& TipoColtura, const QString& Azienda, const QString& ResHA_0,
                        const QListWidget*, const Decimal& AreaSel) {
    const Decimal none = defaultValue(ResHA_0);
    const auto crop = optionalId(TipoColtura, true);
    const QList<qint64> companies = parseIds(Azienda);
    // Length and area are summed over the same rows, so their quotient is the average metres of
    // row per square metre.
    SqlText s(QStringLiteral("SELECT COALESCE(SUM(f.LUNGHEZZA), 0) AS LUNGHEZZA, COALESCE(SUM(f.AREA), 0) AS AREA FROM SUBFILARE f "
                             "WHERE f.ACCOUNT = "));
    s << s.bind(accountUtente());
    if (!companies.isEmpty())
        s << QStringLiteral(" AND ") << s.inIds(QStringLiteral("f.AZIENDA"), companies);
    if (crop)
        s << QStringLiteral(" AND f.TIPO_COLTURA = ") << s.bind(*crop);
    QSqlQuery q = s.run();
    if (!q.next())
        return none;
    const Decimal length = dec(q, 0), area = dec(q, 1);
    // Also keeps the division below from dividing by zero, which is what the COALESCE gives when
    // no row matches.
    if (area.sign() <= 0)
        return none;
    // Rows of 4,000 m over 10,000 square metres give 1,000 m for an AreaSel of 2,500. Multiplying
    // first avoids scaling up a ratio that has already been rounded.
    const Decimal result = length * AreaSel / area;
    return result.sign() > 0 ? result : none;
}

// ---- Summaries ------------------------------------------------------------------

CompanySummary companySummary(const LandFilter& filtro) {
    // Reads the whole summary in one aggregate row. The columns are fetched by position below, so
    // the SELECT list and the indexes 0 to 11 must be changed together. COUNT(DISTINCT) leaves out
    // nulls, so plots without a variety do not add one.
    SqlText s(QStringLiteral(
        "SELECT COUNT(DISTINCT ap.AZIENDA), COUNT(DISTINCT ap.LUOGO), COUNT(DISTINCT ap.PODERE), "
        "COUNT(DISTINCT ap.ID), COUNT(DISTINCT ap.VARIETA_COLTURA), COUNT(DISTINCT ap.VARIETA_SPECIFICA), "
        "COALESCE(SUM(ap.N_FILARI), 0) AS N_FILARI, COALESCE(SUM(ap.N_CEPPI), 0) AS N_CEPPI, "
        "COALESCE(SUM(ap.SUPERFICIE_CAT), 0), COALESCE(SUM(ap.SUPERFICIE_VITATA), 0), "
        "COALESCE(SUM(ap.DISTANZA_VITI), 0), COUNT(ap.DISTANZA_VITI) "
        "FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = "));
    s << s.bind(accountUtente());
    addFilter(s, filtro);
    QSqlQuery q = s.run();
    CompanySummary r;
    if (q.next()) {
        r.aziende = whole(q, 0);
        r.luoghi = whole(q, 1);
        r.poderi = whole(q, 2);
        r.appezzamenti = whole(q, 3);
        r.varietaDisc = whole(q, 4);
        r.varietaSpec = whole(q, 5);
        r.nFilari = whole(q, 6);
        r.nCeppi = whole(q, 7);
        // From here on, a figure that cannot be read becomes the text in refused. The counts above
        // are outside the try, so a failure there goes to the caller.
        try {
            // These sums have no alias in the SELECT, so a label from the summary is passed for
            // the refusal to name.
            r.mqCatastale = db::figureFor(db::value(q, 8), QStringLiteral("Riepilogo: «Catastale»"));
            r.mqColtivati = db::figureFor(db::value(q, 9), QStringLiteral("Riepilogo: «SI Coltivata»"));
            const Decimal spacing = db::figureFor(db::value(q, 10), QStringLiteral("Riepilogo: «M. Filari»"));
            r.mqNonColtivati = r.mqCatastale - r.mqColtivati;
            // Counts the plots that have a spacing, the same ones SUM added up, so that the
            // quotient is a true average. With none, the metres stay at their initial value and
            // nothing is divided.
            const qint64 spacings = whole(q, 11);
            // The metres of rows worked out exactly: the spacings' sum by the
            // vines over the spacings counted, in centimetres.
            if (spacings > 0) {
                // Spacings of 80, 90 and 100 cm sum to 270 over 3 plots. With 2,000 vines that is
                // 270 * 2,000 / (3 * 100) = 1,800 m, the average of 90 cm times the vines.
                r.mlFilari = Decimal::mulDiv(spacing, Decimal(r.nCeppi), Decimal(1), Decimal(spacings) * Decimal(100), 0);
                // A result that reaches the top of Decimal's range, in either direction, is
                // refused instead of being shown as a length.
                if (r.mlFilari.abs() >= Decimal::max() - Decimal(1))
                    r.refused = QStringLiteral("Riepilogo: «M. Filari» è oltre quanto il programma può calcolare "
                                               "(al massimo 922.337.203.685.477,5807). Operazione non eseguita.");
            }
        } catch (const db::FigureNotRead& e) {
            // Figures read before the failure stay in r, which is why refused has to be tested
            // first.
            r.refused = e.text();
        }
    }
    return r;
}

// Works from the summary alone, without the database or a widget.
QList<SummaryLine> riepilogoAziendeLines(const CompanySummary& s) {
    QList<SummaryLine> out;
    auto heading = [&](const QString& t) {
        out << SummaryLine{t, kHeading, true} << SummaryLine{QString(), kCream, false};
    };
    auto line = [&](const QString& t, const QString& v) { out << SummaryLine{t + v, kCream, false}; };
    auto gap = [&] { out << SummaryLine{QString(), kCream, false}; };
    // A refused summary gives its reason as the single line, so no partial figure is shown.
    if (!s.refused.isEmpty()) {
        out << SummaryLine{s.refused, kCream, false};
        return out;
    }
    heading(QStringLiteral("GENERALE"));
    line(QStringLiteral("  Aziende        : "), value(s.aziende));
    line(QStringLiteral("  Luoghi         : "), value(s.luoghi));
    line(QStringLiteral("  Poderi         : "), value(s.poderi));
    line(QStringLiteral("  Appezzamenti   : "), value(s.appezzamenti));
    line(QStringLiteral("  Varietà Discip.: "), value(s.varietaDisc));
    line(QStringLiteral("  Varietà Specif.: "), value(s.varietaSpec));
    gap();
    heading(QStringLiteral("SUPERFICI"));
    line(QStringLiteral("  Catastale     : "), value(s.mqCatastale));
    line(QStringLiteral("  SI Coltivata  : "), value(s.mqColtivati));
    line(QStringLiteral("  NO Coltivata  : "), value(s.mqNonColtivati));
    gap();
    heading(QStringLiteral("FILARI"));
    line(QStringLiteral("  M. Filari     : "), value(s.mlFilari));
    line(QStringLiteral("  N. Filari     : "), value(s.nFilari));
    line(QStringLiteral("  N. Ceppi      : "), value(s.nCeppi));
    return out;
}

// The uncultivated part is worked out here: 50,000 cadastral and 42,000 cultivated give 8,000.
// Nothing is refused here, so the caller tests CompanySummary::refused before asking for the
// caption.
QString totalCaption(const Decimal& catastale, const Decimal& coltivata, qint64 ceppi) {
    return QStringLiteral("Catastale mq ") + ftosNdec(catastale, 0) + QStringLiteral("  -  Coltivata mq ") +
           ftosNdec(coltivata, 0) + QStringLiteral("  -  NON Coltivata mq ") + ftosNdec(catastale - coltivata, 0) +
           QStringLiteral("  -  N. Ceppi ") + ftosNdec(Decimal(ceppi), 0);
}

void writeSummary(QTextEdit* edit, const QList<SummaryLine>& lines) {
    if (!edit)
        return;
    // The summary's colours are made for a dark ground: the edit takes one
    // whatever the style, and each colour is kept readable on it.
    const QColor ground(0x1F, 0x25, 0x2B);
    // The mark is kept on the edit itself, so the ground is set once per edit however many
    // summaries are written into it.
    if (!edit->property("orvSummaryGround").toBool()) {
        setOwnGround(edit, ground);
        edit->setProperty("orvSummaryGround", true);
    }
    edit->clear();
    QTextCursor c(edit->document());
    bool first = true;
    for (const SummaryLine& l : lines) {
        QTextCharFormat f;
        f.setForeground(readableOn(l.color, ground));
        f.setFontWeight(l.bold ? QFont::Bold : QFont::Normal);
        // A cleared document already holds one empty block, which takes the first line. A block
        // inserted before it would leave a blank line at the top.
        if (!first)
            c.insertBlock();
        first = false;
        c.insertText(l.text, f);
    }
}

// One reading feeds both the edit and the label, so the two cannot disagree. On a refusal both
// show the reason.
void riepilogoAziende(QTextEdit* reAziendaTutte, const LandFilter& Filtro, QLabel* eRiepilogo) {
    const CompanySummary s = companySummary(Filtro);
    writeSummary(reAziendaTutte, riepilogoAziendeLines(s));
    if (eRiepilogo)
        eRiepilogo->setText(s.refused.isEmpty() ? totalCaption(s.mqCatastale, s.mqColtivati, s.nCeppi) : s.refused);
}

// Reads the sums by company, farm, municipality and crop, then walks the ordered rows once,
// closing a block with its totals when the company or the municipality changes. The joins are
// inner ones, so a plot counts here only if its farm, crop type and company are found.
SupComunaleResult superficiPerComuneLines(const LandFilter& filtro) {
    SqlText s(QStringLiteral(
        "SELECT ap.LOCALITA, az.NOME_BREVE, po.NOME, tc.NOME, COALESCE(SUM(ap.SUPERFICIE_CAT), 0) AS SUPERFICIE_CAT, "
        "COALESCE(SUM(ap.SUPERFICIE_VITATA), 0) AS SUPERFICIE_VITATA, COALESCE(SUM(ap.N_CEPPI), 0) AS N_CEPPI "
        "FROM APPEZZAMENTO ap "
        "JOIN PODERE po ON po.ACCOUNT = ap.ACCOUNT AND po.ID = ap.PODERE "
        "JOIN TIPO_COLTURA tc ON tc.ACCOUNT = ap.ACCOUNT AND tc.ID = ap.TIPO_COLTURA "
        "JOIN AZIENDA az ON az.ACCOUNT = ap.ACCOUNT AND az.ID = ap.AZIENDA "
        "WHERE ap.ACCOUNT = "));
    s << s.bind(accountUtente());
    addFilter(s, filtro);
    // Company and then municipality must lead the ORDER BY: the loop detects a new block by
    // comparing with the previous row, and an unordered result would split one block into several.
    // Farm and crop give finer rows, which the loop adds together.
    s << QStringLiteral(" GROUP BY az.NOME_BREVE, po.NOME, ap.LOCALITA, ap.TIPO_COLTURA, tc.NOME "
                        "ORDER BY az.NOME_BREVE, ap.LOCALITA, po.NOME, ap.TIPO_COLTURA, tc.NOME");
    QSqlQuery q = s.run();

    SupComunaleResult r;
    auto& out = r.lines;
    // Three running totals with different lifetimes: comune restarts with each municipality block,
    // azienda with each company block, tot runs to the end.
    struct Sums {
        Decimal cat, vit;
        qint64 ceppi = 0;
    } comune, azienda, tot;
    const QString rule = QStringLiteral("____________________________");
    auto block = [&](const Sums& x, const QColor& color) {
        out << SummaryLine{QStringLiteral("  Catastale    : ") + value(x.cat), color, false}
            << SummaryLine{QStringLiteral("  Coltivata    : ") + value(x.vit), color, false}
            << SummaryLine{QStringLiteral("  Numero Ceppi : ") + value(x.ceppi), color, false};
    };
    auto companyHead = [&](const QString& name) {
        out << SummaryLine{name.toUpper(), kYellowSurfaceLookups, false} << SummaryLine{rule, kYellowSurfaceLookups, false};
    };
    auto comuneHead = [&](const QString& name) { out << SummaryLine{QStringLiteral(" ") + name, kLime, true}; };
    // Reads azienda at the moment of the call, so it has to run before that total is reset.
    auto companyTotals = [&](const QString& name) {
        out << SummaryLine{QStringLiteral("TOTALI ") + name.toUpper(), kYellowSurfaceLookups, false}
            << SummaryLine{rule, kYellowSurfaceLookups, false};
        block(azienda, kCream);
    };

    bool any = false;
    QString curAzienda, curComune;
    while (q.next()) {
        const QString com = q.value(0).toString(), az = q.value(1).toString();
        // The first row opens its blocks without closing any, as there are no totals yet.
        if (!any) {
            companyHead(az);
            comuneHead(com);
        } else if (az != curAzienda) {
            // Tested before the municipality, since the next company may start with the same one.
            // The old blocks are closed under the previous names, the new heads written, and then
            // both totals reset.
            block(comune, kCream);
            companyTotals(curAzienda);
            out << SummaryLine{QString(), kCream, false};
            companyHead(az);
            comuneHead(com);
            comune = azienda = Sums{};
        } else if (com != curComune) {
            block(comune, kCream);
            comuneHead(com);
            comune = Sums{};
        }
        any = true;
        curAzienda = az;
        curComune = com;
        const Decimal cat = dec(q, 4), vit = dec(q, 5);
        const qint64 ceppi = whole(q, 6);
        // Added after any reset, so the row falls into the block just opened. If company A has 100
        // in X and 50 in Y, and B has 70 in X, the blocks show 100, 50, A 150, 70, B 70, and the
        // overall total is 220.
        for (Sums* x : {&comune, &azienda, &tot}) {
            x->cat += cat;
            x->vit += vit;
            x->ceppi += ceppi;
        }
    }
    // The last municipality and company have no following row to close them. With no rows at all,
    // there is nothing to close and just the overall totals, at zero, follow.
    if (any) {
        block(comune, kCream);
        companyTotals(curAzienda);
    }
    for (int i = 0; i < 3; ++i)
        out << SummaryLine{QString(), kCream, false};
    out << SummaryLine{QStringLiteral("_______TOTALI AZIENDE_______"), kOverall, false}
        << SummaryLine{QString(), kOverall, false};
    block(tot, kOverall);
    r.catastale = tot.cat;
    r.coltivata = tot.vit;
    r.ceppi = tot.ceppi;
    return r;
}

// The lines are complete before the edit is touched, so a failed reading leaves its former text in
// place.
void supericiPerComune(QTextEdit* reAziendaTutte, const LandFilter& Filtro, QLabel* eRiepilogo) {
    const SupComunaleResult r = superficiPerComuneLines(Filtro);
    writeSummary(reAziendaTutte, r.lines);
    if (eRiepilogo)
        eRiepilogo->setText(totalCaption(r.catastale, r.coltivata, r.ceppi));
}

} // namespace orv::land
