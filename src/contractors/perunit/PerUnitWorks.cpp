/*
 * Turns one contractor job priced by quantity into LAVORAZIONI rows, one for a place on a day, and
 * reads those rows back as one grouping under NUMERO_DOC_INTERNO. PerUnitEntry holds the job being
 * typed, with quantity, price and total kept as text and recomputed from each other as plots, unit
 * or price change. store() checks everything first, spreads the totals with spreadPerUnit(), then
 * replaces the grouping's rows in one unit of work. load() and groupingRows() get the totals back
 * by summing, so the shares must add up to what was entered. Per-unit rows are those with
 * ORE_GIORNO_TOT null, and a grouping with a billed row can be neither corrected nor deleted here.
 */
#include "PerUnitWorks.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "contractors/IdList.h"
#include "data/ShownFigure.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/hours/HoursRows.h"
#include "workforce/records/WorkWriter.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace orv::contractors {

using workforce::readFirstRows;

namespace {

// Square metres in a hectare.
const Decimal kTenThousand(10000);

QString keyColumn() { return QStringLiteral("NUMERO_DOC_INTERNO"); }

// A list of a work row (alias a), read and matched on its copy in the row
// (data/ListMatch.h).
db::TableList worksList(const char* column) {
    return {QStringLiteral("LAVORAZIONI"), QStringLiteral("a"), QLatin1String(column)};
}

// Rows of the grouping (per-unit and hourly alike), optionally only billed ones.
Where groupingWhere(const QString& key) { return Where().eq(keyColumn(), key); }

// One row with NDOC_INT_TER filled is enough to make the whole grouping count as billed. store()
// and deleteGrouping() ask this inside the same unit as their delete, so the answer belongs to the
// rows about to go.
bool groupingBilled(const QString& key) {
    Where w = groupingWhere(key);
    w.notNull(QStringLiteral("NDOC_INT_TER"));
    return getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("LAVORAZIONI"), w) >
           Decimal();
}

// The day the grouping's per-unit rows were marked paid (the console marks
// them all alike); none when they were not.
QDate groupingPaidOn(const QString& key) {
    // MAX without GROUP BY gives one row even when nothing matches, with a null that becomes an
    // invalid date. store() has to call this before it deletes the rows, since the payment day is
    // kept nowhere else.
    const QList<QVariantMap> r = readFirstRows(
        QStringLiteral("SELECT MAX(DATA_PAGAMENTO) AS PAGATA FROM LAVORAZIONI WHERE ACCOUNT = :ACCOUNT "
                       "AND NUMERO_DOC_INTERNO = :K AND ORE_GIORNO_TOT IS NULL"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("K"), key}}, 1);
    return r.isEmpty() ? QDate() : r.first().value(QStringLiteral("PAGATA")).toDate();
}

// A plot as the spread needs it: farm is its PODERE, place is the LUOGO of that farm, and m2 is
// the planted surface in square metres.
struct PlotInfo {
    qint64 id = 0, farm = 0, place = 0;
    Decimal m2;
};

// The plots of the account among ids, with their farm's place, in one statement.
QList<PlotInfo> plotInfos(const QList<qint64>& ids) {
    // The result can be shorter than ids: a plot of another account, or one whose farm is not
    // found, drops out of the join. Callers must not pair the two lists by position.
    QList<PlotInfo> out;
    if (ids.isEmpty())
        return out;
    QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
    Where w;
    w.inIds(QStringLiteral("a.ID"), ids);
    const QString sql = QStringLiteral("SELECT a.ID, a.PODERE, p.LUOGO, a.SUPERFICIE_VITATA FROM APPEZZAMENTO a "
                                       "JOIN PODERE p ON p.ID = a.PODERE AND p.ACCOUNT = a.ACCOUNT "
                                       "WHERE a.ACCOUNT = :ACCOUNT") +
                        w.sql(b) + QStringLiteral(" ORDER BY a.ID");
    for (const QVariantMap& r : readFirstRows(sql, b, -1))
        out.append({r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("PODERE")).toLongLong(),
                    r.value(QStringLiteral("LUOGO")).toLongLong(),
                    db::figureFor(r.value(QStringLiteral("SUPERFICIE_VITATA")),
                                  QStringLiteral("«Superficie vitata» dell'appezzamento ") +
                                      r.value(QStringLiteral("ID")).toString())});
    return out;
}

} // namespace

// ---- Price look-up -----------------------------------------------------------------

PriceLookup priceLookupFor(bool noWork, const std::optional<PriceListHit>& hit) {
    // The tests go from no work chosen, to no price found, to an hourly price, to a usable one,
    // and the first that fits decides. The hit is read only after the check that there is one.
    static const QColor lime(0x00, 0xff, 0x00), red(Qt::red), yellow(Qt::yellow);
    if (noWork)
        return {QStringLiteral("..."), lime, QStringLiteral("HA"), QStringLiteral("0")};
    if (!hit)
        return {QStringLiteral("NON VALORIZZATA A LISTINO"), yellow, QStringLiteral("HA"), QStringLiteral("0")};
    // An hourly price cannot be multiplied by a quantity, so the unit is left empty and the price
    // is 0 although the list has an entry.
    if (hit->um == QLatin1String("ORA"))
        return {QStringLiteral("LISTINO VALORIZZATO A ORA"), red, QString(), QStringLiteral("0")};
    return {QStringLiteral("UM (") + hit->um + QStringLiteral(") LISTINO OK"), lime, hit->um,
            db::shownOrZero(hit->prezzo.stored())};
}

// The newest entry by date wins, and the higher ID breaks a tie, so the ORDER BY is what makes the
// one-row limit right. The price list refers to companies by CODICE and not by ID, hence the join.
std::optional<PriceListHit> findContractorPrice(qint64 contractor, qint64 tipoLavo) {
    if (contractor <= 0 || tipoLavo <= 0)
        return std::nullopt;
    const QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()},
                        {QStringLiteral("AZ"), contractor},
                        {QStringLiteral("TL"), tipoLavo}};
    const QList<QVariantMap> rows =
        readFirstRows(QStringLiteral("SELECT l.UM, l.PREZZO FROM LISTINI_LAVO_CLI l "
                                     "JOIN AZIENDA az ON az.CODICE = l.COD_AZI_CLI AND az.ACCOUNT = l.ACCOUNT "
                                     "WHERE l.ACCOUNT = :ACCOUNT AND az.ID = :AZ AND l.TIPO_LAVO = :TL "
                                     "ORDER BY l.DATA DESC, l.ID DESC"),
                      b, 1);
    if (rows.isEmpty())
        return std::nullopt;
    // Trimmed because priceLookupFor() and the entry compare the unit with exact texts such as ORA
    // and HA; a padded value would miss them.
    return PriceListHit{rows.first().value(QStringLiteral("UM")).toString().trimmed(),
                        db::figure(rows.first().value(QStringLiteral("PREZZO")))};
}

// Crops come from the plots of the company, so a company without plots gives an empty list.
// DISTINCT keeps a crop grown on several plots from being offered several times.
QList<std::pair<qint64, QString>> cropTypesOf(qint64 company) {
    QList<std::pair<qint64, QString>> out;
    if (company <= 0)
        return out;
    for (const QVariantMap& r : readFirstRows(
             QStringLiteral("SELECT DISTINCT a.TIPO_COLTURA, tc.NOME FROM APPEZZAMENTO a "
                            "JOIN TIPO_COLTURA tc ON tc.ID = a.TIPO_COLTURA AND tc.ACCOUNT = a.ACCOUNT "
                            "WHERE a.ACCOUNT = :ACCOUNT AND a.AZIENDA = :AZ ORDER BY tc.NOME"),
             {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("AZ"), company}}, -1))
        out.append({r.value(QStringLiteral("TIPO_COLTURA")).toLongLong(), r.value(QStringLiteral("NOME")).toString()});
    return out;
}

// ---- The entry ---------------------------------------------------------------------

void PerUnitEntry::startNew(const QDate& today) {
    // The key is drawn here, before anything is stored, so store() can use the same delete and
    // insert for a new grouping as for an old one.
    frmSTATO = QStringLiteral("INSERIMENTO");
    from = to = today;
    days = 1;
    key = QString::number(getUniqueID());
    const QList<QVariantMap> own =
        readFirstRows(QStringLiteral("SELECT ID FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND TIPO_AZIENDA = 'PROPRIA'"),
                      {{QStringLiteral("ACCOUNT"), accountUtente()}}, 2);
    // The charged company is filled in when there is exactly one candidate. Reading two rows is
    // enough to tell one from several, and with several the choice is left to the user.
    if (own.size() == 1)
        addebitare = own.first().value(QStringLiteral("ID")).toLongLong();
}

// Keeps companies, dates, plots and figures so that a similar job can follow. The new key is what
// makes the next store() add a grouping; with the old key it would replace the one just saved.
void PerUnitEntry::nuovo() {
    frmSTATO = QStringLiteral("INSERIMENTO");
    note.clear();
    info.clear();
    key = QString::number(getUniqueID());
}

bool PerUnitEntry::load(const QString& groupingKey) {
    key = groupingKey;
    frmSTATO = QStringLiteral("MODIFICA");
    const QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("K"), groupingKey}};
    // store() writes the same head values on every row of a grouping, so grouping by them gives
    // one line whose sums are the totals entered. Hourly rows under the same number are left out
    // by the ORE_GIORNO_TOT test.
    const QList<QVariantMap> head = readFirstRows(
        QStringLiteral("SELECT a.TIPOLAVO, a.DATA_INIZIO, a.DATA_FINE, a.GG_DI_LAVO, a.UM, a.AZIENDA_CHE_ESEGUE, "
                       "a.AZIENDA_DA_ADDEBITARE, a.AZIENDA, a.TIPO_COLTURA, a.COSTO, a.NOTE, "
                       "SUM(a.QUANTITA) AS QUANTITA_TOTALE, SUM(a.COSTO_TOTALE) AS COSTO_TOTALE_LAVORO, ") +
            db::listsOfGroup(worksList("APPEZZAMENTI_IDS"), QStringLiteral("APZ")) + QStringLiteral(", ") +
            db::listsOfGroup(worksList("PODERI_IDS"), QStringLiteral("POD")) +
            QStringLiteral(" FROM LAVORAZIONI a "
                       "WHERE a.ACCOUNT = :ACCOUNT AND a.NUMERO_DOC_INTERNO = :K AND a.ORE_GIORNO_TOT IS NULL "
                       "GROUP BY a.TIPOLAVO, a.DATA_INIZIO, a.DATA_FINE, a.GG_DI_LAVO, a.UM, a.AZIENDA_CHE_ESEGUE, "
                       "a.AZIENDA_DA_ADDEBITARE, a.AZIENDA, a.TIPO_COLTURA, a.COSTO, a.NOTE"),
        b, 1);
    if (head.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Lavorazione NON Trovata"), Prompter::Kind::Warning);
        return false;
    }
    const QVariantMap& r = head.first();
    tipoLavo = r.value(QStringLiteral("TIPOLAVO")).toLongLong();
    from = r.value(QStringLiteral("DATA_INIZIO")).toDate();
    to = r.value(QStringLiteral("DATA_FINE")).toDate();
    // A null or zero day count becomes 1, the least that the spread works with.
    days = std::max(1, r.value(QStringLiteral("GG_DI_LAVO")).toInt());
    um = r.value(QStringLiteral("UM")).toString().trimmed();
    contractor = r.value(QStringLiteral("AZIENDA_CHE_ESEGUE")).toLongLong();
    addebitare = r.value(QStringLiteral("AZIENDA_DA_ADDEBITARE")).toLongLong();
    dove = r.value(QStringLiteral("AZIENDA")).toLongLong();
    coltura = r.value(QStringLiteral("TIPO_COLTURA")).toLongLong();
    // The stored figures whole: one past what the program computes with is
    // refused by the field's rule when stored again, never taken as 0.
    prezzo = db::shownOrZero(r.value(QStringLiteral("COSTO")));
    note = r.value(QStringLiteral("NOTE")).toString();
    farmsText = workforce::idListText(positiveIdsOfList(r.value(QStringLiteral("POD"))));
    // Unit and price are already set at this point, because setPlots() recomputes quantity and
    // total from them.
    setPlots(positiveIdsOfList(r.value(QStringLiteral("APZ"))));
    // These two lines must stay after setPlots(), so that the stored sums replace the recomputed
    // ones. With a price of 100 and 5 units stored at a total of 480, the recalculation gives 500
    // and this puts 480 back.
    qta = db::shownOrZero(r.value(QStringLiteral("QUANTITA_TOTALE")));
    totale = db::shownOrZero(r.value(QStringLiteral("COSTO_TOTALE_LAVORO")));
    return true;
}

// A missing date or a start after the end resets the range to the single day today; the previous
// range is not kept.
bool PerUnitEntry::setRange(const QDate& start, const QDate& end, const QDate& today) {
    if (!start.isValid() || !end.isValid() || start > end) {
        Prompter::instance().message(QStringLiteral("Data incongruente"), Prompter::Kind::Warning);
        from = to = today;
        days = 1;
        return false;
    }
    from = start;
    to = end;
    // Both ends count as working days: from 3 to 5 March, daysTo() gives 2 and days becomes 3.
    days = int(start.daysTo(end)) + 1;
    return true;
}

// plots keeps the ids as given, while surface sums the plots that plotInfos() finds. Each call may
// change quantity and total through surfaceChanged(), so values that must survive are set after
// it.
void PerUnitEntry::setPlots(const QList<qint64>& ids) {
    plots = ids;
    surface = Decimal();
    for (const PlotInfo& p : plotInfos(ids))
        surface += p.m2;
    surfaceChanged();
}

// With unit HA the quantity follows the surface: 25000 square metres give 2.5. For other units the
// typed quantity stays, and just the total is computed again.
void PerUnitEntry::surfaceChanged() {
    if (um == QLatin1String("HA"))
        qta = ftos(surface / kTenThousand);
    calcolaCostoTotale();
}

// An empty price or a quantity of exactly 0 gives a total of 0. Otherwise a price of 120 and a
// quantity of 2.5 give 300, and a total typed by hand is overwritten.
void PerUnitEntry::calcolaCostoTotale() {
    if (prezzo.trimmed().isEmpty() || qta == QLatin1String("0")) {
        totale = QStringLiteral("0");
        return;
    }
    totale = ftos(stoDecimal(prezzo) * stoDecimal(qta));
}

// The reverse of calcolaCostoTotale(): a total of 300 over 2.5 units gives a price of 120. The
// isZero() test covers a zero written in another way, which the text comparison misses and which
// would end in a division by zero. The total is not recomputed, so it stays as typed even when the
// division is not even.
void PerUnitEntry::ricavaPrezzo() {
    if (totale.trimmed().isEmpty() || qta == QLatin1String("0") || stoDecimal(qta).isZero())
        return;
    prezzo = ftos(stoDecimal(totale) / stoDecimal(qta));
}

// Overwrites unit and price with the result of the look-up, also when nothing usable was found,
// and then brings the total into line. The quantity is left as it is; surfaceChanged() is what
// ties it to the plots.
PriceLookup PerUnitEntry::cercaPrezzo() {
    const PriceLookup l = priceLookupFor(tipoLavo <= 0, tipoLavo > 0 ? findContractorPrice(contractor, tipoLavo)
                                                                     : std::nullopt);
    um = l.um;
    prezzo = l.price;
    calcolaCostoTotale();
    return l;
}

// An empty result means that nothing is missing, which is how store() reads it. A total of zero
// counts as missing, so a job without cost cannot be stored.
QString PerUnitEntry::missingItems() const {
    QString m;
    auto add = [&](const char* item) { m += QString::fromUtf8(item) + QStringLiteral("\r\n"); };
    if (contractor <= 0)
        add("- Azienda CHE ESEGUE i Lavori");
    if (dove <= 0)
        add("- Azienda DOVE VENGONO eseguiti i Lavori");
    if (addebitare <= 0)
        add("- Azienda A CUI ADDEBITARE i Lavori");
    if (coltura <= 0)
        add("- Coltura soggetta a Lavorazione");
    if (tipoLavo <= 0)
        add("- Tipo Lavorazione");
    if (qta == QLatin1String("0"))
        add("- Quantità");
    if (totale.trimmed().isEmpty() || stoDecimal(totale).isZero())
        add("- Costo Totale del Lavoro");
    return m;
}

namespace {

ColumnRef worksColumn(const char* column) {
    return ColumnRef{DbRole::Main, QStringLiteral("LAVORAZIONI"), QString::fromLatin1(column)};
}
struct EntryFigure {
    const char* caption;
    const char* column;
};
// Ties each figure to its caption and its LAVORAZIONI column, so checks, messages and limits name
// the same field. Total leaves the switch and uses the return below.
EntryFigure entryFigure(PerUnitEntry::Figure f) {
    switch (f) {
    case PerUnitEntry::Figure::Quantity: return {"Quantità", "QUANTITA"};
    case PerUnitEntry::Figure::Price: return {"€ per UM", "COSTO"};
    case PerUnitEntry::Figure::Total: break;
    }
    return {"Costo Totale €", "COSTO_TOTALE"};
}
int entryDecimals(PerUnitEntry::Figure f) {
    const int d = columnDecimals(worksColumn(entryFigure(f).column));
    // A negative answer means there is no number of decimals to use, and the checks then work with
    // 2.
    return d >= 0 ? d : 2;
}

} // namespace

ColumnRef PerUnitEntry::figureColumn(Figure f) { return worksColumn(entryFigure(f).column); }
QString PerUnitEntry::figureCaption(Figure f) { return QString::fromUtf8(entryFigure(f).caption); }

// Returns the message for the first figure that is too large, or an empty text when the spread can
// be stored. The limits hold for a single row and not for the job: 2 places over 3 days make 6
// rows, so a total above the limit can still pass if every share is below it.
QString PerUnitEntry::spreadRefusal(const QList<SpreadRow>& spread, const Decimal& price, int places, int days) {
    const auto tooLarge = [&](Figure f, const Decimal& limit, const Decimal& share) {
        return QStringLiteral("Numero troppo grande in «%1»: ogni riga della lavorazione (un luogo in un giorno; qui %2 "
                              "luoghi per %3 giorni) ne tiene al massimo %4, la sua parte sarebbe %5. "
                              "Nulla è stato registrato.")
            .arg(figureCaption(f))
            .arg(places)
            .arg(std::max(1, days))
            .arg(limit.toItalian(2, true), share.toItalian(2, true));
    };
    // The price is tested once, outside the loop, because it is not shared out: each row carries
    // it whole.
    if (price > workforce::maxAmount())
        return QStringLiteral("Numero troppo grande in «%1»: al massimo %2. Nulla è stato registrato.")
            .arg(figureCaption(Figure::Price), workforce::maxAmount().toItalian(2, true));
    for (const SpreadRow& s : spread) {
        if (s.quantita > workforce::maxQuantity())
            return tooLarge(Figure::Quantity, workforce::maxQuantity(), s.quantita);
        if (s.costoTotale > workforce::maxAmount())
            return tooLarge(Figure::Total, workforce::maxAmount(), s.costoTotale);
    }
    return {};
}

// Reports one problem at a time, looking at the note first, then quantity, price and total. An
// empty text means that all of them fit their columns.
QString PerUnitEntry::unstorable() const {
    QString no = overlongForColumn(QStringLiteral("Note"), note, worksColumn("NOTE"));
    const QList<QPair<Figure, QString>> typed{{Figure::Quantity, qta}, {Figure::Price, prezzo}, {Figure::Total, totale}};
    for (const auto& [f, given] : typed) {
        // Skips the remaining figures once a problem is known, so the first message is not
        // overwritten. Empty figures are left to missingItems().
        if (!no.isEmpty() || given.trimmed().isEmpty())
            continue;
        const QString caption = QString::fromUtf8(entryFigure(f).caption);
        no = unstorableFigure(caption, given, entryDecimals(f));
        // What the column's type holds, told by the field's caption before
        // anything is written.
        if (no.isEmpty())
            try {
                DBData::instance().exactFigure(DbRole::Main, QStringLiteral("LAVORAZIONI"),
                                               QString::fromLatin1(entryFigure(f).column),
                                               takeFigure(caption, given, entryDecimals(f)).value.toVariant(), caption);
            } catch (const DbError& e) {
                no = e.text();
            }
    }
    return no;
}

// All refusals that depend on the entry come before the unit of work, so they leave the stored
// rows untouched. False means the user has been told why; an error without a message of its own is
// thrown on to the caller.
bool PerUnitEntry::store() {
    const QString missing = missingItems();
    if (!missing.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n") + missing,
                                     Prompter::Kind::Error);
        return false;
    }
    // A figure or the note its column cannot keep as given: nothing is written.
    if (const QString no = unstorable(); !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    // Plots are read again at saving time, so their present surfaces decide the shares. An empty
    // result has to stop here: the spread would have no rows, and the delete below would remove
    // the grouping without putting anything back.
    const QList<PlotInfo> chosen = plotInfos(plots);
    if (chosen.isEmpty()) {
        Prompter::instance().message(kNoPlot(), Prompter::Kind::Error);
        return false;
    }
    // Places in id order, each with its plots and farms.
    QMap<qint64, QList<PlotInfo>> byPlace;
    for (const PlotInfo& p : chosen)
        byPlace[p.place].append(p);
    QList<PlaceSurface> places;
    // QMap runs through its keys in ascending order, so the place with the highest id comes last,
    // and its last day takes what rounding left over.
    for (auto it = byPlace.cbegin(); it != byPlace.cend(); ++it) {
        PlaceSurface ps{it.key(), {}};
        for (const PlotInfo& p : it.value())
            ps.m2 += p.m2;
        places << ps;
    }
    // A total of 100 for one place over 3 days becomes 33.33, 33.33 and 33.34. Two places of 10000
    // and 30000 square metres get 25 and 75 of it before the split by days.
    const QList<SpreadRow> spread =
        spreadPerUnit(places, from, days, um, stoDecimal(qta), stoDecimal(totale));
    // Each row (a place on a day) keeps its share within what a row holds:
    // a share past it is refused naming the field typed, before anything is
    // written.
    if (const QString no = spreadRefusal(spread, stoDecimal(prezzo), int(byPlace.size()), days); !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }

    // Both are set inside the unit and read after it, so that no message box is open while the
    // unit is running.
    QString failure;
    bool billed = false;
    try {
        runInUnit([&] {
            AreaRegistry::notifyStoredAfterCommit(kStoredContractorWorks);
            // Returning here leaves the unit before the delete, so a billed grouping keeps its
            // rows.
            if (groupingBilled(key)) {
                billed = true;
                return;
            }
            // A correction keeps the payment the grouping was marked with.
            const QDate paid = groupingPaidOn(key);
            // Rows are replaced and not updated, because a change of days or plots changes how
            // many there are. The delete takes every row under this number, hourly ones included;
            // for a new key it finds nothing.
            deleteWhere(QStringLiteral("LAVORAZIONI"), groupingWhere(key));
            for (const SpreadRow& s : spread) {
                // Companies, work, crop, range, unit, price, note and payment day are the same on
                // every row. load() and groupingRows() group by them, so a value that differed
                // from row to row would split the grouping into several lines.
                workforce::ContractorWorkRow r;
                r.hourly = false;
                r.aziendaCheEsegue = contractor;
                r.azienda = dove;
                r.aziendaDaAddebitare = addebitare;
                r.tipoLavo = int(tipoLavo);
                r.tipoColtura = coltura;
                // The row's own day; the two dates after it hold the range of the whole job.
                r.data = s.day;
                r.dataInizio = from;
                r.dataFine = to;
                r.ggDiLavo = days;
                r.um = um;
                // Quantity, total cost and surface are the row's shares and are summed when read
                // back, while the price above the total is the full unit price.
                r.quantita = s.quantita;
                r.costo = stoDecimal(prezzo);
                r.costoTotale = s.costoTotale;
                r.superficie = s.superficie;
                // Proportional to the row's surface and rounded to a whole number: 5000 square
                // metres give 5000 x 3100 / 10000 = 1550.
                r.lunghezzaFilari = roundHalfEven(s.superficie * Decimal(3100) / kTenThousand);
                r.luoghi = {s.luogo};
                // Each day of a place carries all of that place's chosen plots. Several plots can
                // belong to one farm, so the farm is added once.
                for (const PlotInfo& p : byPlace.value(s.luogo)) {
                    r.appezzamenti << p.id;
                    if (!r.poderi.contains(p.farm))
                        r.poderi << p.farm;
                }
                r.note = note;
                r.numeroDocInterno = key;
                r.dataPagamento = paid;
                try {
                    // An optional hook that sees the row just before it is written. It is called
                    // inside the try, so an exception from it is reported like a failed insert.
                    if (beforeRowInsert)
                        beforeRowInsert(r);
                    workforce::insertContractorWork(r);
                } catch (const std::exception&) {
                    // The place is noted for the message, then the exception is thrown on.
                    // Swallowed here, it would let the unit end normally with only part of the
                    // rows.
                    failure = QStringLiteral("Errore inserimento Lavorazioni luogo ") + QString::number(s.luogo);
                    throw;
                }
            }
        });
    } catch (const std::exception&) {
        // Without a failure text the exception did not come from a row insert, for example from
        // the billed check or the delete, and the caller has to deal with it.
        if (failure.isEmpty())
            throw;
        Prompter::instance().message(failure, Prompter::Kind::Error);
        return false;
    }
    if (billed) {
        Prompter::instance().message(QString::fromUtf8(workforce::kBilledRow), Prompter::Kind::Warning);
        return false;
    }
    // The mode affects just the wording, as the write above is the same for both. After an
    // insertion it becomes MODIFICA, because another store() with this key replaces the rows just
    // written.
    if (frmSTATO == QLatin1String("INSERIMENTO")) {
        info = QStringLiteral("Ultimo INSERIMENTO ") + key;
        frmSTATO = QStringLiteral("MODIFICA");
        Prompter::instance().message(QStringLiteral("INSERITA la Lavorazione  ") + key +
                                     QStringLiteral("\r\nInserimento Concluso"));
    } else {
        info = QStringLiteral("Ultima MODIFICA ") + key;
        Prompter::instance().message(QStringLiteral("MODIFICATA la Lavorazione  ") + key +
                                     QStringLiteral("\r\nModifica Concluso"));
    }
    return true;
}

// The rows of this key one by one, latest day first, without the sums that groupingRows() makes.
// LEFT JOINs keep a row whose company, work, crop or place is no longer found; its name is then
// null.
QList<QVariantMap> PerUnitEntry::storedRows() const {
    const QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("K"), key}};
    return readFirstRows(
        QStringLiteral("SELECT a.ID, az.NOME_BREVE AS NOME_TERZISTA, a.DATA_LAVORAZIONE, azDove.NOME_BREVE AS NOME_AZ_DOVE, "
                       "azAdd.NOME_BREVE AS NOME_AZ_ADD, tl.NOME AS NOME_LAVO, tc.NOME AS NOME_COLTURA, a.SUPERFICIE, "
                       "a.UM, a.QUANTITA, a.COSTO_TOTALE, lu.NOME_BREVE AS NOME_LUOGO FROM LAVORAZIONI a "
                       "LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA_CHE_ESEGUE AND az.ACCOUNT = a.ACCOUNT "
                       "LEFT JOIN AZIENDA azDove ON azDove.ID = a.AZIENDA AND azDove.ACCOUNT = a.ACCOUNT "
                       "LEFT JOIN AZIENDA azAdd ON azAdd.ID = a.AZIENDA_DA_ADDEBITARE AND azAdd.ACCOUNT = a.ACCOUNT "
                       "LEFT JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT "
                       "LEFT JOIN TIPO_COLTURA tc ON tc.ID = a.TIPO_COLTURA AND tc.ACCOUNT = a.ACCOUNT "
                       "LEFT JOIN LUOGO lu ON lu.ACCOUNT = a.ACCOUNT AND ") +
            db::listIsId(worksList("LUOGHI_IDS"), QStringLiteral("lu.ID")) +
            QStringLiteral(" WHERE a.ACCOUNT = :ACCOUNT AND a.NUMERO_DOC_INTERNO = :K AND a.ORE_GIORNO_TOT IS NULL "
                       "ORDER BY a.DATA_LAVORAZIONE DESC, a.AZIENDA_CHE_ESEGUE, a.ID"),
        b, -1);
}

// ---- The groupings list ------------------------------------------------------------

QList<QVariantMap> groupingRows(const GroupingFilter& f) {
    QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
    const Where w = worksFilterWhere(f, false);
    // Every column that is not summed has to be in the GROUP BY too. Rows of one number that
    // differ in any of them, such as the note or the payment day, appear as separate lines with
    // the same number.
    const QString sql =
        QStringLiteral(
            "SELECT a.NUMERO_DOC_INTERNO, a.AZIENDA_CHE_ESEGUE, az.NOME_BREVE AS NOME_TERZISTA, a.AZIENDA, "
            "azDove.NOME_BREVE AS NOME_AZIENDA_DOVE, a.AZIENDA_DA_ADDEBITARE, azAdd.NOME_BREVE AS NOME_AZIENDA_DA_ADD, "
            "a.DATA_INIZIO, a.DATA_FINE, a.GG_DI_LAVO, a.UM, a.COSTO, a.NOTE, a.TIPO_COLTURA, a.TIPOLAVO, "
            "tl.NOME AS NOME_LAVO, tc.NOME AS NOME_COLTURA, a.DATA_PAGAMENTO, ") +
        workforce::flagPagatoColumn(QStringLiteral("a")) +
        QStringLiteral(
            ", SUM(a.SUPERFICIE) AS SUPERFICIE, SUM(a.QUANTITA) AS QUANTITA_TOTALE, "
            "SUM(a.COSTO_TOTALE) AS COSTO_TOTALE_LAVORO, ") +
        db::listsOfGroup(worksList("LUOGHI_IDS"), QStringLiteral("LUOGHI_LIST")) +
        QStringLiteral(
            " FROM LAVORAZIONI a "
            "LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA_CHE_ESEGUE AND az.ACCOUNT = a.ACCOUNT "
            "LEFT JOIN AZIENDA azDove ON azDove.ID = a.AZIENDA AND azDove.ACCOUNT = a.ACCOUNT "
            "LEFT JOIN AZIENDA azAdd ON azAdd.ID = a.AZIENDA_DA_ADDEBITARE AND azAdd.ACCOUNT = a.ACCOUNT "
            "LEFT JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT "
            "LEFT JOIN TIPO_COLTURA tc ON tc.ID = a.TIPO_COLTURA AND tc.ACCOUNT = a.ACCOUNT "
            "WHERE a.ACCOUNT = :ACCOUNT") +
        w.sql(b) +
        QStringLiteral(" GROUP BY a.NUMERO_DOC_INTERNO, a.AZIENDA_CHE_ESEGUE, az.NOME_BREVE, a.AZIENDA, azDove.NOME_BREVE, "
                       "a.AZIENDA_DA_ADDEBITARE, azAdd.NOME_BREVE, a.DATA_INIZIO, a.DATA_FINE, a.GG_DI_LAVO, a.UM, "
                       "a.COSTO, a.NOTE, a.TIPO_COLTURA, a.TIPOLAVO, tl.NOME, tc.NOME, a.DATA_PAGAMENTO "
                       "ORDER BY a.DATA_INIZIO DESC, a.AZIENDA_CHE_ESEGUE, a.NUMERO_DOC_INTERNO");
    QList<QVariantMap> rows = readFirstRows(sql, b, -1);

    // NOME_LUOGHI: all places of the company where, or the grouping's places'
    // names; read in two grouped statements for the whole list.
    QSet<qint64> placeIds, companies;
    // Ids are collected over the whole list first, so the names and the counts need one statement
    // each and not one for every line.
    for (const QVariantMap& r : rows) {
        for (qint64 id : positiveIdsOfList(r.value(QStringLiteral("LUOGHI_LIST"))))
            placeIds.insert(id);
        companies.insert(r.value(QStringLiteral("AZIENDA")).toLongLong());
    }
    QHash<qint64, QString> placeName;
    if (!placeIds.isEmpty()) {
        QVariantMap pb{{QStringLiteral("ACCOUNT"), accountUtente()}};
        Where pw;
        pw.inIds(QStringLiteral("ID"), QList<qint64>(placeIds.cbegin(), placeIds.cend()));
        for (const QVariantMap& r :
             readFirstRows(QStringLiteral("SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT") + pw.sql(pb), pb, -1))
            placeName.insert(r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("NOME_BREVE")).toString());
    }
    QHash<qint64, int> placesOfCompany;
    if (!companies.isEmpty()) {
        QVariantMap cb{{QStringLiteral("ACCOUNT"), accountUtente()}};
        Where cw;
        cw.inIds(QStringLiteral("a.AZIENDA"), QList<qint64>(companies.cbegin(), companies.cend()));
        // Counts the places a company has through its plots and their farms; several plots in one
        // place count once.
        for (const QVariantMap& r : readFirstRows(
                 QStringLiteral("SELECT a.AZIENDA, COUNT(DISTINCT p.LUOGO) AS N FROM APPEZZAMENTO a "
                                "JOIN PODERE p ON p.ID = a.PODERE AND p.ACCOUNT = a.ACCOUNT WHERE a.ACCOUNT = :ACCOUNT") +
                     cw.sql(cb) + QStringLiteral(" GROUP BY a.AZIENDA"),
                 cb, -1))
            placesOfCompany.insert(r.value(QStringLiteral("AZIENDA")).toLongLong(), r.value(QStringLiteral("N")).toInt());
    }
    for (QVariantMap& r : rows) {
        const QList<qint64> own = positiveIdsOfList(r.value(QStringLiteral("LUOGHI_LIST")));
        QStringList names;
        for (qint64 id : own)
            names << placeName.value(id);
        // Compares numbers and not the ids themselves: 3 places in the grouping and 3 for the
        // company give TUTTI I LUOGHI. The test for an empty list is needed because a company
        // without plots counts 0, which would otherwise match a grouping without places.
        const bool all = !own.isEmpty() && own.size() == placesOfCompany.value(r.value(QStringLiteral("AZIENDA")).toLongLong());
        r.insert(QStringLiteral("NOME_LUOGHI"), all ? QStringLiteral("TUTTI I LUOGHI") : names.join(QLatin1Char('\r')));
    }
    return rows;
}

// Sums the rows it is given, so the figure follows the filter the list was read with.
QString groupingsTotal(const QList<QVariantMap>& rows) {
    db::FigureTotal t;
    for (const QVariantMap& r : rows)
        t.add(db::figure(r.value(QStringLiteral("COSTO_TOTALE_LAVORO"))));
    return t.shown(2);
}

// Without a day the payment mark is removed. Hourly rows under the same number are left alone, and
// true says that the update ran, not that it found rows.
bool setGroupingPaid(const QString& key, const std::optional<QDate>& day) {
    if (key.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Nessun Record Presente."), Prompter::Kind::Warning);
        return false;
    }
    runInUnit([&] {
        Where w = groupingWhere(key);
        w.isNull(QStringLiteral("ORE_GIORNO_TOT"));
        // The empty case is a null that still has the date type, so the column is set to null.
        updateWhere(QStringLiteral("LAVORAZIONI"),
                    {{QStringLiteral("DATA_PAGAMENTO"), day ? QVariant(*day) : QVariant(QMetaType(QMetaType::QDate))}}, w);
    });
    return true;
}

// Only builds the text, from the line as it was loaded; deleteGrouping() does the asking.
QString deleteGroupingQuestion(const QVariantMap& row) {
    const QString nl = QStringLiteral("\r\n"), tab = QStringLiteral("\t");
    const QString work = row.value(QStringLiteral("NOME_LAVO")).toString();
    return QStringLiteral("SEI SICURO DI VOLER CANCELLARELE LAVORAZIONI DI") + nl + nl + tab + QStringLiteral("- Lavorazione ") +
           tab + work + nl + tab + QStringLiteral("- Azienda CHE ") + tab + row.value(QStringLiteral("NOME_TERZISTA")).toString() +
           nl + tab + QStringLiteral("- Azienda DOVE") + tab + row.value(QStringLiteral("NOME_AZIENDA_DOVE")).toString() + nl +
           tab + QStringLiteral("- Lavorazione ") + tab + work + nl + tab + QStringLiteral("- Data Inizio ") + tab +
           row.value(QStringLiteral("DATA_INIZIO")).toDate().toString(QStringLiteral("dd/MM/yyyy")) + nl + tab +
           QStringLiteral("- Data Fine   ") + tab +
           row.value(QStringLiteral("DATA_FINE")).toDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ?");
}

// Returns true only when the delete ran, which tells the tab to read its list again. A line
// without a number, a no from the user and a billed grouping all give false.
bool deleteGrouping(const QVariantMap& row) {
    const QString key = row.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString();
    if (key.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Nessun Record Presente."), Prompter::Kind::Warning);
        return false;
    }
    // Asked before the unit starts, so nothing is held open while the user decides. The billed
    // check comes afterwards, inside the unit, as the grouping may have been billed in the
    // meantime.
    if (!askYesNo(deleteGroupingQuestion(row)))
        return false;
    bool billed = false;
    runInUnit([&] {
        AreaRegistry::notifyStoredAfterCommit(kStoredContractorWorks);
        if (groupingBilled(key)) {
            billed = true;
            return;
        }
        deleteWhere(QStringLiteral("LAVORAZIONI"), groupingWhere(key));
    });
    if (billed) {
        Prompter::instance().message(QString::fromUtf8(workforce::kBilledRow), Prompter::Kind::Warning);
        return false;
    }
    return true;
}

// Gives one colour to each different number, however many lines share it, and leaves out lines
// without a number.
QList<std::pair<QString, QColor>> highlightColours(const QList<QVariantMap>& rows) {
    QStringList keys;
    for (const QVariantMap& r : rows) {
        const QVariant k = r.value(QStringLiteral("NUMERO_DOC_INTERNO"));
        if (!k.isNull() && !k.toString().isEmpty() && !keys.contains(k.toString()))
            keys << k.toString();
    }
    // Colours are handed out in the text order of the numbers, so 10 comes before 9, and the way
    // the grid is sorted has no influence on that order.
    keys.sort();
    QList<std::pair<QString, QColor>> out;
    for (const QString& k : keys)
        out.append({k, getcolor()});
    return out;
}

} // namespace orv::contractors
