/*
 * Takes an hours entry from the texts of its form to a stored row and back, for operators
 * (ORE_OPERATORI) and contractors (LAVORAZIONI), and reads the list and totals of the stored rows.
 * Saving goes through a fixed order: figures and times are brought to their stored form, the day
 * is computed from them, the checks and questions run, and only then is the row written inside one
 * unit. A refused step ends the save with a default SaveResult. The entry keeps figures and times
 * as text, which become Decimal and QTime when the row is filled. The list and the totals take
 * their conditions from the same function, so a new filter belongs there.
 */
#include "HoursEntry.h"
#include "toolkit/sql/PlaceOfList.h"
#include "HoursTimes.h"

#include "workforce/records/WorkWriter.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/ShownFigure.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/options/Options.h"
#include "toolkit/sql/SqlHelpers.h"

namespace orv::workforce {

// Any text other than "TERZISTI" selects the operators.
HoursMode hoursModeOf(const QString& fromFORM) {
    return fromFORM == QLatin1String("TERZISTI") ? HoursMode::Contractors : HoursMode::Operators;
}

StandardDay readStandardDay() {
    using namespace standard_day;
    // The values are matched to the fields of StandardDay by position, so this order must follow
    // the struct: morning in, out and hours, then the same for the afternoon. A swap would still
    // compile, since all six are texts.
    return {Option(eINMattSTD).text(), Option(eOUTMattSDR).text(), Option(eOreMatSTD).text(),
            Option(eINPomSTD).text(),  Option(eOUTPomSDR).text(),  Option(eOrePomSTD).text()};
}

void writeStandardDay(const StandardDay& d) {
    using namespace standard_day;
    // The texts are stored as they come, without a check, and readStandardDay gives them back
    // through the same six options.
    Option(eINMattSTD).set(d.inMatt);
    Option(eOUTMattSDR).set(d.outMatt);
    Option(eOreMatSTD).set(d.oreMatt);
    Option(eINPomSTD).set(d.inPom);
    Option(eOUTPomSDR).set(d.outPom);
    Option(eOrePomSTD).set(d.orePom);
}

namespace {

// Gives the span of one in/out pair, or an empty text when either time cannot be read or the exit
// comes before the entry. A pair therefore cannot cross midnight: 08:00 to 12:30 is 270 minutes,
// while 22:00 to 02:00 gives nothing.
QString pairHours(const QString& in, const QString& out) {
    const auto a = timeTextMinutes(in), b = timeTextMinutes(out);
    return a && b && *b >= *a ? hhmm(*b - *a) : QString();
}

QString money(const Decimal& d) { return ftos(d); }

// The day's money of one person at a rate shown in its field: a rate the
// program cannot compute with (a stored one past its range, shown whole)
// gives no day's money rather than 0.
QString dayMoneyText(int minutes, const QString& rate, Decimal* day) {
    bool ok = false;
    const Decimal r = stoDecimal(rate, &ok);
    // Only a text that is there but cannot be read is reported, and a blank rate goes on to the
    // computation. When this returns early, the caller's Decimal is left as it was.
    if (!ok && !rate.trimmed().isEmpty())
        return QStringLiteral("non calcolabile");
    *day = registries::rateDayValue(minutes, r);
    return money(*day);
}

} // namespace

// Computes the hours and money of one day for one person from the entry's texts. The first two
// in/out pairs make up the day, and the number of persons plays no part: saveEntry applies it
// later.
DayTotals calcola(const HoursEntry& e) {
    DayTotals t;
    t.ore = pairHours(e.in, e.out);
    t.ore2 = pairHours(e.in2, e.out2);
    // The minutes are read back from the two span texts, and a pair without a span counts as 0.
    // For 08:00 to 12:00 and 13:00 to 17:30 that is 240 + 270 = 510 minutes.
    t.minutes = timeTextMinutes(t.ore).value_or(0) + timeTextMinutes(t.ore2).value_or(0);
    t.oreTotGG = hhmm(t.minutes);
    if (e.mode == HoursMode::Operators) {
        // A rate of exactly "0" means that none was given, and its money text stays empty instead
        // of showing a zero. The test is on the text, which is why figuresTaken writes an empty
        // rate as "0".
        if (e.costoOra.trimmed() != QLatin1String("0"))
            t.costoTotGG = dayMoneyText(t.minutes, e.costoOra, &t.costo);
        if (e.retriOra.trimmed() != QLatin1String("0"))
            t.retriTotGG = dayMoneyText(t.minutes, e.retriOra, &t.retri);
        // The caption needs both rates. With only one of them the single text is filled, but lbTOT
        // stays empty.
        if (e.costoOra.trimmed() != QLatin1String("0") && e.retriOra.trimmed() != QLatin1String("0"))
            t.lbTOT = QStringLiteral("Costo GG ") + t.costoTotGG + QStringLiteral("  Retrib. GG ") + t.retriTotGG;
    } else if (e.prezzoTerzista.trimmed() != QLatin1String("0")) {
        // A contractor has one hourly price, so there is a cost and no pay.
        t.costoTotGG = dayMoneyText(t.minutes, e.prezzoTerzista, &t.costo);
        t.lbTOT = QStringLiteral("Costo GG ") + t.costoTotGG;
    }
    return t;
}

// Looks for the hourly price in two places: the contractor's price list first, then the work
// type's own price. The answer holds the message, its colour and the price as text, with "0" when
// there is no usable price.
PriceLookup cercaPrezzoTerzista(qint64 contractor, int workType) {
    if (workType <= 0)
        return {QStringLiteral("..."), QStringLiteral("lime"), QStringLiteral("0")};
    const QVariantMap acc{{QStringLiteral("ACCOUNT"), accountUtente()},
                          {QStringLiteral("AZ"), contractor},
                          {QStringLiteral("TL"), workType}};
    // The price list knows the contractor by code and not by id, so AZIENDA is joined to turn one
    // into the other.
    const QList<QVariantMap> rows = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT l.UM, l.PREZZO FROM LISTINI_LAVO_CLI l, AZIENDA az WHERE l.ACCOUNT = :ACCOUNT "
                       "AND az.ACCOUNT = :ACCOUNT AND az.ID = :AZ AND l.COD_AZI_CLI = az.CODICE AND l.TIPO_LAVO = :TL"),
        acc);
    // The first row returned decides, also when several match.
    if (!rows.isEmpty()) {
        const QString um = rows.first().value(QStringLiteral("UM")).toString().trimmed();
        // Only a price per hour fits an hours entry. A list in another unit gives 0 in red and
        // does not fall back on the work type's price, so the user sees that a list exists but
        // cannot be used here.
        if (um == QLatin1String("ORA"))
            return {QStringLiteral("UM (ORA) LISTINO OK"), QStringLiteral("lime"),
                    db::shownOrZero(rows.first().value(QStringLiteral("PREZZO")))};
        return {QStringLiteral("LISTINO A ") + um + QStringLiteral(" NON OK"), QStringLiteral("red"), QStringLiteral("0")};
    }
    // Reached when the price list has no row for this contractor and work type.
    const QVariant price = DBData::instance().scalar(
        DbRole::Main, QStringLiteral("SELECT PREZZO_ORA FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT AND ID = :TL"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("TL"), workType}});
    return {QStringLiteral("NO LISTINO - USO € TL"), QStringLiteral("yellow"),
            db::shownOrZero(price)};
}

// Collects all the gaps in one text, so the user sees them together. An empty result means the
// entry is complete for this purpose.
QString missingForStandard(const HoursEntry& e) {
    QString lines;
    if (e.operatore <= 0)
        lines += QStringLiteral("- Operatore\r\n");
    if (e.tipoLavo <= 0)
        lines += QStringLiteral("- Tipo Lavoro\r\n");
    if (e.aziendaDove <= 0)
        lines += QStringLiteral("- Azienda Dove hanno Lavorato\r\n");
    if (e.appezzamenti.isEmpty())
        lines += QStringLiteral("- Luogo Podere Appezzamento\r\n");
    return lines.isEmpty() ? QString() : QStringLiteral("Ci sono delle informazioni mancanti \r\n") + lines;
}

// An empty answer means the unit has no caption of its own, and figureCaption then uses the
// general "Quantità".
QString quantityCaption(const QString& um) {
    const QString u = um.trimmed().toUpper();
    if (u == QLatin1String("NR"))
        return QStringLiteral("Quantità NR");
    if (u == QLatin1String("KM"))
        return QStringLiteral("Quantità KM");
    if (u == QLatin1String("QLI"))
        return QStringLiteral("Peso in Q.li");
    if (u == QLatin1String("HA"))
        return QStringLiteral("Mq.Lavorati");
    return {};
}

namespace {

// Tells the units whose amount goes to QUANTITA from the rest, whose amount goes to SUPERFICIE.
// saveEntry repeats the same three units when it fills the row, so a new one must be added in both
// places, or a figure would be checked against one column and written to the other.
bool countedUnit(const QString& um) {
    const QString u = um.trimmed().toUpper();
    return u == QLatin1String("NR") || u == QLatin1String("KM") || u == QLatin1String("QLI");
}

// Gives the entry's field as a member pointer, so that figuresTaken can read and write each figure
// in one loop.
QString HoursEntry::*figureField(HoursFigure f) {
    switch (f) {
    case HoursFigure::CostoOra: return &HoursEntry::costoOra;
    case HoursFigure::RetriOra: return &HoursEntry::retriOra;
    case HoursFigure::PrezzoTerzista: return &HoursEntry::prezzoTerzista;
    case HoursFigure::Quantita: return &HoursEntry::quantita;
    }
    // Reached only by a value outside the four enumerators.
    return &HoursEntry::quantita;
}

} // namespace

QString figureCaption(HoursFigure f, const QString& um) {
    switch (f) {
    case HoursFigure::CostoOra: return QStringLiteral("Costo h");
    case HoursFigure::RetriOra: return QStringLiteral("Retri h");
    case HoursFigure::PrezzoTerzista: return QStringLiteral("€/Ora");
    case HoursFigure::Quantita: {
        const QString c = quantityCaption(um);
        return c.isEmpty() ? QStringLiteral("Quantità") : c;
    }
    }
    return {};
}

// Names the column that stores a figure, from which takeHoursFigure takes the number of decimals.
// The mode matters only for the quantity: operators have two possible columns, while contractors
// keep it in SUPERFICIE whatever the unit.
ColumnRef hoursFigureColumn(HoursMode m, HoursFigure f, const QString& um) {
    const bool ru = m == HoursMode::Operators;
    const QString table = ru ? QStringLiteral("ORE_OPERATORI") : QStringLiteral("LAVORAZIONI");
    switch (f) {
    case HoursFigure::CostoOra: return {DbRole::Main, QStringLiteral("ORE_OPERATORI"), QStringLiteral("COSTO_ORA")};
    case HoursFigure::RetriOra:
        return {DbRole::Main, QStringLiteral("ORE_OPERATORI"), QStringLiteral("RETRIBUZIONE_ORA")};
    case HoursFigure::PrezzoTerzista: return {DbRole::Main, QStringLiteral("LAVORAZIONI"), QStringLiteral("COSTO")};
    case HoursFigure::Quantita:
        return {DbRole::Main, table, ru && countedUnit(um) ? QStringLiteral("QUANTITA") : QStringLiteral("SUPERFICIE")};
    }
    return {};
}

// Adds the limits of the column to a figure already read. A figure that is refused or empty passes
// through unchanged, so the first refusal is the one the user reads.
TakenFigure checkedHoursFigure(HoursMode m, HoursFigure f, const QString& um, TakenFigure t) {
    if (!t.ok() || t.empty)
        return t;
    const QString caption = figureCaption(f, um);
    // The quantity's columns are narrow: a figure they cannot hold is refused
    // here, naming the field, rather than by the writer.
    if (f == HoursFigure::Quantita) {
        const bool counted = m == HoursMode::Operators && countedUnit(um);
        // The limit follows the column the figure will go to: QUANTITA has its own, and SUPERFICIE
        // has that of an amount.
        const Decimal limit = counted ? maxQuantity() : maxAmount();
        // The size is compared without its sign, so a large negative number is refused as too
        // large and not as negative.
        const Decimal mag = t.value.sign() < 0 ? -t.value : t.value;
        if (mag > limit)
            t.refusal = QStringLiteral("Numero troppo grande in «%1»: al massimo %2. Nulla è stato registrato.")
                            .arg(caption, limit.toItalian(2, true));
    }
    // The ok() test comes first so that this message does not replace the one about size.
    if (t.ok() && t.value.sign() < 0)
        t.refusal = QStringLiteral("Numero non valido in «%1»: \"%2\" è negativo. Nulla è stato registrato.")
                        .arg(caption, t.text);
    return t;
}

// The day's money of a row past what its columns hold, named by the field
// of the rate typed; empty when the row's money fits.
QString tooMuchForTheDay(HoursFigure f) {
    return QStringLiteral("Numero troppo grande in «%1»: con le ore e le persone della riga il costo del giorno "
                          "passerebbe %2. Nulla è stato registrato.")
        .arg(figureCaption(f, {}), maxAmount().toItalian(2, true));
}
QString dayMoneyRefusal(const HoursRow& r) {
    // Measures the day's money of all persons together, since that is the larger figure the row
    // stores. Cost is tested before pay, so when both are too large the message names the cost. A
    // rate that is not set is skipped.
    for (const auto& [rate, f] : {std::pair{r.costoOra, HoursFigure::CostoOra}, std::pair{r.retribuzioneOra, HoursFigure::RetriOra}})
        if (rate && dayMoney(r.minutes(), *rate, r.operatori).allPersons > maxAmount())
            return tooMuchForTheDay(f);
    return {};
}
QString dayMoneyRefusal(const ContractorWorkRow& r) {
    // The price alone is tested as well as the row's total, because a short day could bring a
    // price that is too large back under the limit.
    return r.costo > maxAmount() || r.total() > maxAmount() ? tooMuchForTheDay(HoursFigure::PrezzoTerzista) : QString();
}

TakenFigure takeHoursFigure(HoursMode m, HoursFigure f, const QString& um, const QString& typed) {
    // A negative number of decimals from columnDecimals means no usable answer, and two decimals
    // are used then.
    const int decimals = columnDecimals(hoursFigureColumn(m, f, um));
    return checkedHoursFigure(m, f, um, takeFigure(figureCaption(f, um), typed, decimals >= 0 ? decimals : 2));
}

// Brings the entry's figures to their stored form, all or none: the changes are made on a copy,
// and at the first refusal the original entry is returned untouched with the reason in refusal.
// The refusal pointer may be null.
HoursEntry figuresTaken(const HoursEntry& e, QString* refusal) {
    HoursEntry out = e;
    // Prepending builds the order in which fields are checked and so which refusal comes first:
    // cost, pay, quantity for operators, and price, quantity for contractors.
    QList<HoursFigure> fields{HoursFigure::Quantita};
    fields.prepend(e.mode == HoursMode::Operators ? HoursFigure::RetriOra : HoursFigure::PrezzoTerzista);
    if (e.mode == HoursMode::Operators)
        fields.prepend(HoursFigure::CostoOra);
    for (HoursFigure f : fields) {
        QString HoursEntry::*field = figureField(f);
        const TakenFigure t = takeHoursFigure(e.mode, f, e.umSecondaria, e.*field);
        if (!t.ok()) {
            if (refusal)
                *refusal = t.refusal;
            return e;
        }
        // An empty rate becomes "0", the text calcola reads as no rate. An empty quantity stays
        // empty, because saveEntry must still be able to tell that it was not declared.
        out.*field = t.empty ? (f == HoursFigure::Quantita ? QString() : QStringLiteral("0")) : t.text;
    }
    // Cleared on success, since saveEntry takes an empty refusal as the sign that it may go on.
    if (refusal)
        refusal->clear();
    return out;
}

namespace {

// Reads only the hh:mm form and gives an invalid time for other text. saveEntry passes its times
// through timesTaken before they get here.
QTime timeOf(const QString& t) { return t.isEmpty() ? QTime() : QTime::fromString(t, QStringLiteral("hh:mm")); }

// The distinct places of the checked farms.
QList<qint64> placesOf(const QList<qint64>& farms) {
    QList<qint64> out;
    // With no farm checked there is no place, and the query is not run.
    if (farms.isEmpty())
        return out;
    QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
    const QString sql = QStringLiteral("SELECT DISTINCT LUOGO FROM PODERE WHERE ACCOUNT = :ACCOUNT") +
                        Where().inIds(QStringLiteral("ID"), farms).sql(b);
    for (const QVariantMap& r : readFirstRows(sql, b, -1))
        out << r.value(QStringLiteral("LUOGO")).toLongLong();
    return out;
}

// Joins the short names of the places with commas, in order of id. When exactly one plot is
// chosen, its name follows in brackets, cut to 20 characters.
QString placeNames(const QList<qint64>& places, const QList<qint64>& plots) {
    QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
    QStringList names;
    const QString sql = QStringLiteral("SELECT NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT") +
                        Where().inIds(QStringLiteral("ID"), places).orderBy(QStringLiteral("ID")).sql(b);
    for (const QVariantMap& r : readFirstRows(sql, b, -1))
        names << r.value(QStringLiteral("NOME_BREVE")).toString();
    QString text = names.join(QLatin1Char(','));
    if (plots.size() == 1) {
        const QString plot = getFieldsWhere(QStringLiteral("NOME"), QStringLiteral("APPEZZAMENTO"),
                                            Where().eq(QStringLiteral("ID"), plots.first()));
        text += QStringLiteral(" (") + plot.left(20) + QLatin1Char(')');
    }
    return text;
}

// Looks for a stored row of the same doer, day and first in/out pair. The second pair is not
// compared, so entries that differ only in the afternoon count as the same.
bool duplicateExists(const HoursEntry& e) {
    if (e.mode == HoursMode::Operators) {
        HoursRow r;
        r.aziendaCheEsegue = e.aziendaCheEsegue;
        r.operatore = e.operatore;
        r.data = e.data;
        r.oraIn = timeOf(e.in);
        r.oraOut = timeOf(e.out);
        return hoursRowExists(r);
    }
    Where w;
    // LAVORAZIONI also holds works without hours, and this condition leaves them out, as the
    // contractor list does.
    w.notNull(QStringLiteral("ORE_GIORNO_TOT"))
        .eq(QStringLiteral("AZIENDA_CHE_ESEGUE"), e.aziendaCheEsegue)
        .eq(QStringLiteral("DATA_LAVORAZIONE"), e.data)
        .eq(QStringLiteral("ORA_IN"), timeOf(e.in))
        .eq(QStringLiteral("ORA_OUT"), timeOf(e.out));
    // Squad 1 is the value copyBack gives to a row without a squad, so it does not narrow the
    // search: any squad's row at the same times then counts as a duplicate. Another squad is
    // compared with its own rows only. The variety below likewise narrows the search only when one
    // was chosen.
    if (e.squadra != 1)
        w.eq(QStringLiteral("ID_SQUADRA"), e.squadra);
    if (e.varietaScelta > 0)
        w.eq(QStringLiteral("VARIETA_COLTURA"), e.varietaScelta);
    return getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("LAVORAZIONI"), w) >
           Decimal();
}

QString summaryOf(const QString& name, const QDate& day, const QString& in, const QString& out, const QString& in2,
                  const QString& out2, QString* longForm) {
    // Returns the short form and writes the long one to longForm, which must not be null. They
    // differ only when there is a second pair: the long form spells it out, and the short one ends
    // in dots.
    QString s = name.left(8) + QStringLiteral(" - ") + dtos(day) + QLatin1Char(' ') + in.left(5) + QLatin1Char('-') +
                out.left(5);
    *longForm = s;
    if (!in2.isEmpty()) {
        *longForm += QStringLiteral("   ") + in2.left(5) + QLatin1Char('-') + out2.left(5);
        s += QStringLiteral(" ...");
    }
    return s;
}

} // namespace

// Works like figuresTaken for the eight times: a copy is changed, the first refused time gives
// back the original entry, and an empty refusal means success.
HoursEntry timesTaken(const HoursEntry& e, QString* refusal) {
    HoursEntry out = e;
    // The caption beside each field is the name the refusal shows, and the order of the table
    // decides which wrong time is reported first.
    const std::pair<QString HoursEntry::*, const char*> times[] = {
        {&HoursEntry::in, "IN"},     {&HoursEntry::out, "OUT"},   {&HoursEntry::in2, "IN 2"},
        {&HoursEntry::out2, "OUT 2"}, {&HoursEntry::in3, "IN 3"},  {&HoursEntry::out3, "OUT 3"},
        {&HoursEntry::in4, "IN 4"},  {&HoursEntry::out4, "OUT 4"}};
    for (const auto& [field, caption] : times) {
        const TakenTime t = takeClockTime(QString::fromLatin1(caption), e.*field);
        if (!t.ok()) {
            if (refusal)
                *refusal = t.refusal;
            return e;
        }
        out.*field = t.text;
    }
    if (refusal)
        refusal->clear();
    return out;
}

// Checks an entry and then inserts it, or updates the row selectedId when modify is set. Each
// refusal shows its message and returns a default SaveResult. Missing data, questions and lookups
// all come before the unit is opened.
SaveResult saveEntry(const HoursEntry& typed, bool modify, qint64 selectedId) {
    Prompter& p = Prompter::instance();
    // Each figure as its field keeps it and each time as a time of day, or
    // nothing is written; the day's cost is computed from the figures stored.
    QString refused;
    // The times are taken only if the figures passed. Both calls share one text, and running the
    // second after a refusal would clear the first one's reason.
    HoursEntry e = figuresTaken(typed, &refused);
    if (refused.isEmpty())
        e = timesTaken(e, &refused);
    if (!refused.isEmpty()) {
        p.message(refused, Prompter::Kind::Warning);
        return {};
    }
    const bool ru = e.mode == HoursMode::Operators;
    // Must follow the two steps above, since it reads the texts in their stored form.
    const DayTotals t = calcola(e);
    // 1. What is missing.
    QString missing;
    // One test serves both modes, because for a contractor the field operatore holds the
    // contractor's company, as copyBack fills it.
    if (e.operatore <= 0 || e.tipoLavo <= 0)
        missing += QStringLiteral("Manca Chi ha Lavorato o il Tipo Lavoro\r\n");
    if (e.in.isEmpty() || e.out.isEmpty())
        missing += QStringLiteral("Non sono state inserite ORE\r\n");
    // Fewer than one person counts as one, here and in the rows below, so an empty number of
    // persons does not bring the value to zero.
    const Decimal persons(std::max(1, e.persone));
    // An operator's row is valued by the day's cost, so hours and rate both matter. A contractor's
    // is valued by the hourly price alone.
    const Decimal valued = ru ? stoDecimal(t.costoTotGG) * persons : stoDecimal(e.prezzoTerzista) * persons;
    if (valued == Decimal())
        missing += QStringLiteral("Lavorazione NON Valorizzata.\r\n");
    const QString um = e.umSecondaria.trimmed().toUpper();
    // The quantity is required only for NR, QLI and KM. With other units, HA included, it may stay
    // blank.
    if (e.quantita.trimmed().isEmpty()) {
        if (um == QLatin1String("NR"))
            missing += QStringLiteral("QUANTITA non Dichiarata \r\n");
        else if (um == QLatin1String("QLI"))
            missing += QStringLiteral("PESO non Dichiarato \r\n");
        else if (um == QLatin1String("KM"))
            missing += QStringLiteral("KM non Dichiarati \r\n");
    }
    // All the gaps found so far are shown in one message.
    if (!missing.isEmpty()) {
        p.message(missing + QStringLiteral("Inserimento Impossibile"), Prompter::Kind::Warning);
        return {};
    }
    // A note longer than its column is refused before any question.
    if (const QString note = workNoteError(e.note); !note.isEmpty()) {
        p.message(note, Prompter::Kind::Warning);
        return {};
    }
    // 2. Rates that look wrong.
    if (ru) {
        // The question is asked only above 50 an hour: exactly 50 passes without it, and 50,01
        // does not. The user may confirm and go on, so this is a warning and not a limit.
        const Decimal fifty(50);
        const bool pay = stoDecimal(e.retriOra) > fifty, cost = stoDecimal(e.costoOra) > fifty;
        if (pay || cost) {
            QString q = QStringLiteral("La Retribuzione o il Costo Ora non mi sembrano Corretti\r\n\r\n");
            if (pay)
                q += QStringLiteral("- Retribuzione ORA € \t") + e.retriOra + QStringLiteral("\r\n");
            if (cost)
                q += QStringLiteral("- Costo ORA € \t\t") + e.costoOra + QStringLiteral("\r\n");
            q += QStringLiteral("\r\nVuoi Inserirlo Comunque?");
            if (!p.question(q))
                return {};
        }
    }
    // 4-6. The land.
    const QList<qint64> places = placesOf(e.poderi);
    // The places are found through the farms, so the list is also empty when none of the checked
    // farms is found in the account.
    if (places.isEmpty() || e.poderi.isEmpty() || e.appezzamenti.isEmpty()) {
        p.message(QStringLiteral("Non è stato selezionato nessun APPEZZAMENTO\n\rInserimento Impossibile."),
                  Prompter::Kind::Warning);
        return {};
    }
    {
        // Plots with a sale date are named in a question and not refused, so hours on them can
        // still be entered after a confirmation.
        QStringList sold;
        getFieldsWhereToSL(QStringLiteral("NOME"), QStringLiteral("APPEZZAMENTO"),
                           Where().inIds(QStringLiteral("ID"), e.appezzamenti).notNull(QStringLiteral("DATA_VENDITA")),
                           sold);
        if (!sold.isEmpty() &&
            !p.question(QStringLiteral("Stai lavorando con degli APPEZZAMENTI DISMESSI \r\n") + sold.join(QStringLiteral("\r\n")) +
                        QStringLiteral("\r\nVuoi continuare lo stesso?")))
            return {};
    }
    const HoursTable table = tableOf(e.mode);
    // A new row carries the dialog's origin code. A modified one replaces it further down with a
    // code derived from the one stored.
    QString code = QString::fromLatin1(kOriginDialog);
    const QString action = modify ? QStringLiteral("MODIFICA: ") : QStringLiteral("INSERIMENTO: ");
    if (modify) {
        // The stored row is read again at this point, because it may have been billed or deleted
        // since the list was loaded.
        const QVariantMap acc{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), selectedId}};
        const QList<QVariantMap> rows = DBData::instance().readRows(
            DbRole::Main,
            table == HoursTable::Operator
                ? QStringLiteral("SELECT TIPO_EU, NDOC_INT_TER FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT AND ID = :ID")
                : QStringLiteral("SELECT TIPO_EU, NDOC_INT_TER FROM LAVORAZIONI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
            acc);
        if (selectedId <= 0 || rows.isEmpty()) {
            p.message(QString::fromUtf8(kNoRecord));
            return {};
        }
        // A document number here means the row is already billed, and a billed row is not changed.
        if (!rows.first().value(QStringLiteral("NDOC_INT_TER")).isNull()) {
            p.message(QString::fromUtf8(kBilledRow));
            return {};
        }
        code = editedOriginCode(rows.first().value(QStringLiteral("TIPO_EU")).toString());
    } else if (duplicateExists(e)) {
        // Only new rows are tested for duplicates: a row being modified with its times unchanged
        // would find itself.
        p.message(QStringLiteral("Orario già Inserito, sei vuoi modificarlo usa il pulsante 'Modifica Ore Inserite'"));
        return {};
    }
    // Read before the unit, so the write below has the text ready in both modes.
    const QString nomeLuoghi = placeNames(places, e.appezzamenti);
    SaveResult result;
    // Set inside the unit and shown after it. The lambda returns before writing when it is filled,
    // so no message box waits for the user while the unit is open.
    QString tooMuch;
    try {
        runInUnit([&] {
            if (ru) {
                HoursRow r;
                r.aziendaCheEsegue = e.aziendaCheEsegue;
                r.azienda = e.aziendaDove;
                r.operatore = e.operatore;
                r.data = e.data;
                r.oraIn = timeOf(e.in);
                r.oraOut = timeOf(e.out);
                r.oraIn2 = timeOf(e.in2);
                r.oraOut2 = timeOf(e.out2);
                r.tipoLavo = e.tipoLavo;
                r.raggruppamento = e.raggruppa.isEmpty() ? QString::fromLatin1(kGroupDialog) : e.raggruppa;
                r.luoghi = places;
                r.poderi = e.poderi;
                r.appezzamenti = e.appezzamenti;
                r.nomeLuoghi = nomeLuoghi;
                r.note = e.note;
                r.operatori = std::max(1, e.persone);
                r.costoOra = stoDecimal(e.costoOra);
                r.retribuzioneOra = stoDecimal(e.retriOra);
                r.tipoEu = code;
                r.attrezzature = e.attrezzature;
                if (!e.quantita.trimmed().isEmpty()) {
                    // The amount goes to one of two columns by unit: 12 with KM fills quantita, 12
                    // with HA fills superficie.
                    const Decimal q = stoDecimal(e.quantita);
                    if (um == QLatin1String("NR") || um == QLatin1String("KM") || um == QLatin1String("QLI"))
                        r.secondary.quantita = q.rounded(2).toString(2);
                    else
                        r.secondary.superficie = q.rounded(2).toString(2);
                }
                // Needs the times, persons and rates already set on the row, so it must stay below
                // them.
                tooMuch = dayMoneyRefusal(r);
                if (!tooMuch.isEmpty())
                    return;
                if (!modify) {
                    result.id = insertHours(r);
                    return;
                }
                // insertHours is not used for an update, so the row is checked here. Throwing
                // leaves the unit before anything is updated.
                const QString error = hoursRowError(r);
                if (!error.isEmpty())
                    throw WorkRowRefused(error);
                QVariantMap cols = hoursColumns(r);
                // This dialog does not fill these columns in the row. Left in the set, they would
                // overwrite the stored values with blanks, so they are taken out and keep what
                // they had.
                for (const char* keep : {"DA_APP", "ORA_IN3", "ORA_OUT3"})
                    cols.remove(QLatin1String(keep));
                Assignments set;
                for (auto it = cols.cbegin(); it != cols.cend(); ++it)
                    set.append({it.key(), it.value()});
                updateKeyed(QStringLiteral("ORE_OPERATORI"), set, selectedId);
                result.id = selectedId;
                return;
            }
            ContractorWorkRow r;
            r.hourly = true;
            r.aziendaCheEsegue = e.aziendaCheEsegue;
            r.azienda = e.aziendaDove;
            r.aziendaDaAddebitare = e.addebitareA;
            r.tipoLavo = e.tipoLavo;
            // Varieties are taken only when varietaPanel is set. Otherwise the row's list stays as
            // it was made, and the update below leaves the stored one alone.
            if (e.varietaPanel)
                r.varieta = e.varieta;
            r.data = e.data;
            r.oraIn = timeOf(e.in);
            r.oraOut = timeOf(e.out);
            r.oraIn2 = timeOf(e.in2);
            r.oraOut2 = timeOf(e.out2);
            r.operatori = std::max(1, e.persone);
            r.costo = stoDecimal(e.prezzoTerzista);
            // The unit is not looked at here: a contractor's quantity has one column, the same
            // that hoursFigureColumn gives for this mode.
            if (!e.quantita.trimmed().isEmpty())
                r.superficie = stoDecimal(e.quantita);
            r.luoghi = places;
            r.poderi = e.poderi;
            r.appezzamenti = e.appezzamenti;
            r.nomeLuoghi = nomeLuoghi;
            r.note = e.note;
            r.tipoEu = code;
            r.squadra = e.squadra;
            r.numeroDocInterno = e.raggruppa;
            // Placed after price, times and persons are set, because the row's total depends on
            // them.
            tooMuch = dayMoneyRefusal(r);
            if (!tooMuch.isEmpty())
                return;
            if (!modify) {
                result.id = insertContractorWork(r);
                return;
            }
            const QString error = contractorWorkError(r);
            if (!error.isEmpty())
                throw WorkRowRefused(error);
            QVariantMap cols = contractorWorkColumns(r);
            // Columns that the entry does not fill keep their stored values, as in the operators'
            // branch.
            for (const char* keep : {"DA_APP", "TIPO_COLTURA", "VARIETA_COLTURA", "LUNGHEZZA_FILARI"})
                cols.remove(QLatin1String(keep));
            // Without the panel the user has not seen the varieties, so an update must not empty
            // the stored list.
            if (!e.varietaPanel)
                cols.remove(QStringLiteral("VARIETA_IDS"));
            Assignments set;
            for (auto it = cols.cbegin(); it != cols.cend(); ++it)
                set.append({it.key(), it.value()});
            updateKeyed(QStringLiteral("LAVORAZIONI"), set, selectedId);
            result.id = selectedId;
        });
    } catch (const DbError& err) {
        p.message(action + QStringLiteral("Errore Q inserimento ORE 2 ") + QStringLiteral("\r\n") + err.text(),
                  Prompter::Kind::Error);
        return {};
    }
    // Nothing was written in this case, because the lambda returned before the insert or the
    // update.
    if (!tooMuch.isEmpty()) {
        p.message(tooMuch, Prompter::Kind::Warning);
        return {};
    }
    QString longForm;
    const QString summary = summaryOf(e.operatoreName, e.data, e.in, e.out, e.in2, e.out2, &longForm);
    // The caption takes the short summary and the hint the long one, so the second in/out pair can
    // be read in full in the hint.
    result.caption = (modify ? QStringLiteral("MOD. ") : QStringLiteral("INS. ")) + summary;
    result.hint = (modify ? QStringLiteral("ULTIMA MODIFICA ") : QStringLiteral("ULTIMO INSERIMENTO ")) + longForm;
    return result;
}

// ---- The list -------------------------------------------------------------------

namespace {

// The lists' columns of the list's rows, read on their copies in the row
// (data/ListColumns.h); the place a list names is found in memory
// (PlaceOfList).
QString listColumnsOf(const char* table) {
    // The names are the same for both tables, so the set is built once and reused by later calls.
    static const QStringList lists{QStringLiteral("LUOGHI_IDS"), QStringLiteral("PODERI_IDS"),
                                   QStringLiteral("APPEZZAMENTI_IDS"), QStringLiteral("NOME_LUOGHI")};
    // Ends with a comma because the fixed list that follows continues the same SELECT. The pieces
    // make a statement only in the order in which listStatement joins them.
    return QStringLiteral("SELECT ") +
           db::columnsWithLists(DBData::instance().main(), QLatin1String(table), QStringLiteral("a"), lists) +
           QStringLiteral(", ");
}

// Both lists give their columns the same aliases, so copyBack and the colour functions read either
// kind of row by the same names. An operator has no squad, hence the typed null. The joins are
// strict: a row whose operator, company or work type is not found in the account does not appear.
const char* const kOperatorList =
    "b.COGNOME || ' ' || SUBSTRING(b.NOME FROM 1 FOR 5) AS NOME_OPE, azChe.NOME_BREVE AS AZ_CHE_NOME_BREVE, "
    "azDove.NOME_BREVE AS NOME_AZ_DOVE, azDove.NOME_BREVE AS NOME_AZ_DA_ADD, tl.NOME AS NOMELAVO, tl.UM_SECONDARIA, "
    "EXTRACT(MONTH FROM a.DATA) AS MESE, EXTRACT(YEAR FROM a.DATA) AS ANNO, "
    "CAST(CASE a.TIPOLAVO WHEN 950 THEN 'CAS' WHEN 951 THEN 'MAL' WHEN 952 THEN 'FER' ELSE 'LAV' END AS VARCHAR(3)) "
    "AS TIPO_ORE, CAST(NULL AS INTEGER) AS ID_SQUADRA, a.COSTO_ORA AS COSTO, a.COSTO_GG_ALL_TOT AS COSTO_TOTALE "
    "FROM ORE_OPERATORI a JOIN OPERATORI b ON a.OPERATORE = b.ID AND b.ACCOUNT = :ACCOUNT "
    "JOIN AZIENDA azChe ON a.AZIENDA_CHE_ESEGUE = azChe.ID AND azChe.ACCOUNT = :ACCOUNT "
    "JOIN AZIENDA azDove ON a.AZIENDA = azDove.ID AND azDove.ACCOUNT = :ACCOUNT "
    "JOIN TIPOLAVO tl ON a.TIPOLAVO = tl.ID AND tl.ACCOUNT = :ACCOUNT ";
const char* const kOperatorWhere = "WHERE a.ACCOUNT = :ACCOUNT";

// The contractor's company stands where the operators' list has the person, and the work date is
// renamed DATA. The company to charge is a left join because a row may have none. TIPO_ORE is
// fixed to LAV, as absences belong to operators only.
const char* const kContractorList =
    "azChe.NOME_BREVE AS NOME_OPE, azChe.NOME_BREVE AS AZ_CHE_NOME_BREVE, azDove.NOME_BREVE AS NOME_AZ_DOVE, "
    "azAdd.NOME_BREVE AS NOME_AZ_DA_ADD, tl.NOME AS NOMELAVO, tl.UM_SECONDARIA, "
    "EXTRACT(MONTH FROM a.DATA_LAVORAZIONE) AS MESE, EXTRACT(YEAR FROM a.DATA_LAVORAZIONE) AS ANNO, "
    "a.DATA_LAVORAZIONE AS DATA, CAST('LAV' AS VARCHAR(3)) AS TIPO_ORE "
    "FROM LAVORAZIONI a JOIN AZIENDA azChe ON a.AZIENDA_CHE_ESEGUE = azChe.ID AND azChe.ACCOUNT = :ACCOUNT "
    "JOIN AZIENDA azDove ON a.AZIENDA = azDove.ID AND azDove.ACCOUNT = :ACCOUNT "
    "JOIN TIPOLAVO tl ON a.TIPOLAVO = tl.ID AND tl.ACCOUNT = :ACCOUNT "
    "LEFT JOIN AZIENDA azAdd ON azAdd.ID = a.AZIENDA_DA_ADDEBITARE AND azAdd.ACCOUNT = :ACCOUNT ";
const char* const kContractorWhere = "WHERE a.ACCOUNT = :ACCOUNT AND a.ORE_GIORNO_TOT IS NOT NULL";

// Builds the conditions shared by the list and its totals. The argument a is the table prefix with
// its dot. The period is always applied with both ends included, while an id of 0 or less means no
// filter.
Where listWhere(HoursMode m, const ListFilter& f, const QString& a) {
    const bool ru = m == HoursMode::Operators;
    const QString day = a + (ru ? QStringLiteral("DATA") : QStringLiteral("DATA_LAVORAZIONE"));
    Where w;
    w.ge(day, f.from).le(day, f.to);
    if (f.who > 0)
        w.eq(a + (ru ? QStringLiteral("OPERATORE") : QStringLiteral("AZIENDA_CHE_ESEGUE")), f.who);
    if (f.aziendaDove > 0)
        w.eq(a + QStringLiteral("AZIENDA"), f.aziendaDove);
    if (f.tipoLavo > 0)
        w.eq(a + QStringLiteral("TIPOLAVO"), f.tipoLavo);
    const QString tl = a + QStringLiteral("TIPOLAVO");
    // The kind is ignored for contractors, whose rows are all treated as work.
    switch (ru ? f.kind : HoursKind::All) {
    case HoursKind::Worked: w.notIn(tl, {kWorkTypeWageFund, kWorkTypeSickness, kWorkTypeHolidays}); break;
    case HoursKind::WageFund: w.eq(tl, kWorkTypeWageFund); break;
    case HoursKind::Sickness: w.eq(tl, kWorkTypeSickness); break;
    case HoursKind::Holidays: w.eq(tl, kWorkTypeHolidays); break;
    case HoursKind::All: break;
    }
    return w;
}

} // namespace

// Fills binds as it builds the text, so the two must be used together. The id closes the sort, so
// rows equal in date, doer and entry time come out in the same order at each load.
QString listStatement(HoursMode m, const ListFilter& f, QVariantMap& binds) {
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    const bool ru = m == HoursMode::Operators;
    const char* table = ru ? "ORE_OPERATORI" : "LAVORAZIONI";
    return listColumnsOf(table) + QLatin1String(ru ? kOperatorList : kContractorList) +
           QLatin1String(ru ? kOperatorWhere : kContractorWhere) + listWhere(m, f, QStringLiteral("a.")).sql(binds) +
           (ru ? QStringLiteral(" ORDER BY a.DATA DESC, a.OPERATORE, a.ORA_IN DESC, a.ID")
               : QStringLiteral(" ORDER BY a.DATA_LAVORAZIONE DESC, a.AZIENDA_CHE_ESEGUE, a.ORA_IN DESC, a.ID"));
}

QList<QVariantMap> loadList(HoursMode m, const ListFilter& f, int maxRows) {
    QVariantMap binds;
    const QString sql = listStatement(m, f, binds);
    // The origin is filtered in memory, so the row limit is lifted when one is set. With a limit
    // of 100, matching rows beyond the first 100 would otherwise be missing. The result can then
    // be longer than maxRows.
    QList<QVariantMap> rows = readFirstRows(sql, binds, f.origin.isEmpty() ? maxRows : -1);
    if (!f.origin.isEmpty())   // the origin buttons filter the loaded rows
        rows.removeIf([&](const QVariantMap& r) { return !r.value(QStringLiteral("TIPO_EU")).toString().contains(f.origin); });
    // The place a row's list names, from one read of the places.
    const PlaceOfList places = PlaceOfList::read();
    for (QVariantMap& r : rows) {
        // The column is added to each row, with a null value when the list names no place that was
        // found.
        const auto p = places.of(r.value(QStringLiteral("LUOGHI_IDS")).toString());
        r.insert(QStringLiteral("NOME_LUOGO"), p ? QVariant(p->name) : QVariant());
    }
    return rows;
}

// Totals hours and money over the conditions of listWhere, without a row limit. The origin of the
// filter is not among those conditions. For contractors cost and pay are the same sum, since their
// rows have one amount.
ListTotals listTotals(HoursMode m, const ListFilter& f) {
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    const bool ru = m == HoursMode::Operators;
    // Summed by the engine, grouped on the hours' text; each text's minutes
    // counted here as often as it comes.
    const QString sql =
        (ru ? QStringLiteral("SELECT a.ORE_GIORNO_ALL_TOT_DT AS ORE_ALL, COUNT(*) AS N, SUM(a.COSTO_GG_ALL_TOT) AS COSTO_ALL, "
                             "SUM(a.RETRIBUZIONE_GG_ALL_TOT) AS RETRI_ALL FROM ORE_OPERATORI a WHERE a.ACCOUNT = :ACCOUNT")
            : QStringLiteral("SELECT a.ORE_GIORNO_ALL_TOT_DT AS ORE_ALL, COUNT(*) AS N, SUM(a.COSTO_TOTALE) AS COSTO_ALL, "
                             "SUM(a.COSTO_TOTALE) AS RETRI_ALL FROM LAVORAZIONI a WHERE a.ACCOUNT = :ACCOUNT "
                             "AND a.ORE_GIORNO_TOT IS NOT NULL")) +
        listWhere(m, f, QStringLiteral("a.")).sql(binds) + QStringLiteral(" GROUP BY a.ORE_GIORNO_ALL_TOT_DT");
    ListTotals t;
    for (const QVariantMap& r : readFirstRows(sql, binds, -1)) {
        // A text worth 480 minutes found on 3 rows adds 1440, so the number of groups stays small
        // however many rows are counted.
        t.minutes += spanMinutes(r.value(QStringLiteral("ORE_ALL")).toString()) * r.value(QStringLiteral("N")).toInt();
        t.cost += db::figureFor(r.value(QStringLiteral("COSTO_ALL")), QStringLiteral("Il totale «Costo» delle ore elencate"));
        t.pay += db::figureFor(r.value(QStringLiteral("RETRI_ALL")), QStringLiteral("Il totale «Retribuzione» delle ore elencate"));
    }
    return t;
}

// Chooses the colour of the day's hours. What the hours say comes before the origin: zero is red,
// a day outside the limits is yellow, and the origin's colour remains for the rest.
QString oreGGColour(const QVariantMap& row, const HoursLook& look) {
    QString colour;
    if (look.details) {
        const QString code = row.value(QStringLiteral("TIPO_EU")).toString();
        // The loop does not stop at the first match, so the last mark in this order wins: a code
        // holding both AP and XXX is red.
        for (const auto& [mark, c] : {std::pair{"AP", "aqua"}, std::pair{"UF", "lime"}, std::pair{"MA", "silver"},
                                      std::pair{"UX", "fuchsia"}, std::pair{"XXX", "red"}})
            if (code.contains(QLatin1String(mark)))
                colour = QLatin1String(c);
    }
    const QVariant v = row.value(QStringLiteral("ORE_GIORNO_TOT"));
    // With no hours stored there is nothing to judge, and the origin's colour stands.
    if (v.isNull())
        return colour;
    const int minutes = minutesOf(v.toTime());
    if (minutes == 0)
        return QStringLiteral("red");
    // The limits are whole hours and belong to the normal range. With 4 and 10, 240 and 600
    // minutes are fine, while 239 and 601 turn yellow.
    if (minutes < look.minHours * 60 || minutes > look.maxHours * 60)
        return QStringLiteral("yellow");
    return colour;
}

// Takes the labels made by the list statements. Another label gets an empty text, meaning no
// colour.
QString kindColour(const QString& tipoOre) {
    if (tipoOre == QLatin1String("LAV"))
        return QStringLiteral("lime");
    if (tipoOre == QLatin1String("CAS"))
        return QStringLiteral("aqua");
    if (tipoOre == QLatin1String("MAL"))
        return QStringLiteral("red");
    if (tipoOre == QLatin1String("FER"))
        return QStringLiteral("yellow");
    return {};
}

QString personsColour(const QVariantMap& row) {
    return row.value(QStringLiteral("OPERATORI")).toInt() > 1 ? QStringLiteral("yellow") : QString();
}

// Compares the note with the stored surface: 21 when the note mentions "ha" but no surface is
// stored, 20 when a surface is stored but the note does not mention it, 19 when the two agree, and
// -1 for no icon when there is no note.
int noteIcon(const QVariantMap& row) {
    const QString note = row.value(QStringLiteral("NOTE")).toString().trimmed();
    if (note.isEmpty())
        return -1;
    const bool ha = note.contains(QLatin1String("ha"));
    const bool surface = !row.value(QStringLiteral("SUPERFICIE")).isNull();
    if (ha && !surface)
        return 21;
    if (!ha && surface)
        return 20;
    return 19;
}

// Fills an entry from a row of loadList, the reverse of what saveEntry writes. It reads the
// aliases of the list statements, so a column renamed there would come back empty here without an
// error.
HoursEntry copyBack(HoursMode m, const QVariantMap& row) {
    HoursEntry e;
    e.mode = m;
    auto v = [&](const char* c) { return row.value(QLatin1String(c)); };
    // A null time becomes an empty text, and others take the hh:mm form that timeOf reads back.
    auto t = [&](const char* c) { return v(c).isNull() ? QString() : v(c).toTime().toString(QStringLiteral("hh:mm")); };
    // Splits a stored list of ids at its commas and skips empty pieces, so "3,,5" gives 3 and 5,
    // and a null column gives an empty list.
    auto ids = [&](const char* c) {
        QList<qint64> out;
        for (const QString& s : v(c).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
            out << s.trimmed().toLongLong();
        return out;
    };
    e.aziendaCheEsegue = v("AZIENDA_CHE_ESEGUE").toLongLong();
    e.tipoLavo = v("TIPOLAVO").toInt();
    e.umSecondaria = v("UM_SECONDARIA").toString();
    e.aziendaDove = v("AZIENDA").toLongLong();
    e.data = v("DATA").toDate();
    e.in = t("ORA_IN");
    e.out = t("ORA_OUT");
    e.in2 = t("ORA_IN2");
    e.out2 = t("ORA_OUT2");
    // At least one person, the same floor that saveEntry applies.
    e.persone = std::max(1, v("OPERATORI").toInt());
    e.note = v("NOTE").toString();
    e.poderi = ids("PODERI_IDS");
    e.appezzamenti = ids("APPEZZAMENTI_IDS");
    e.operatoreName = v("NOME_OPE").toString();
    if (m == HoursMode::Operators) {
        e.operatore = v("OPERATORE").toLongLong();
        // A null rate comes back as "0", which calcola takes as no rate.
        e.costoOra = v("COSTO_ORA").isNull() ? QStringLiteral("0") : db::figure(v("COSTO_ORA")).shown(2);
        e.retriOra = v("RETRIBUZIONE_ORA").isNull() ? QStringLiteral("0") : db::figure(v("RETRIBUZIONE_ORA")).shown(2);
        e.raggruppa = v("LAVO_RAGGRUPPAMENTO").toString();
        e.attrezzature = ids("ATR_IDS");
        e.in3 = t("ORA_IN3");
        e.out3 = t("ORA_OUT3");
        e.in4 = t("ORA_IN4");
        e.out4 = t("ORA_OUT4");
        const QString um = e.umSecondaria.trimmed().toUpper();
        // The hectares are read from SUPERFICIE and other units from QUANTITA. For work measured
        // in ORA the quantity is left blank, and so it is when the column is null.
        const QVariant q = um == QLatin1String("HA") ? v("SUPERFICIE") : v("QUANTITA");
        if (!q.isNull() && um != QLatin1String("ORA"))
            e.quantita = db::figure(q).shown(2);
    } else {
        // The contractor is also put in operatore, which is the field saveEntry tests for who did
        // the work.
        e.operatore = e.aziendaCheEsegue;
        // A row without a squad becomes squad 1, the value that duplicateExists does not filter
        // on.
        e.squadra = v("ID_SQUADRA").isNull() ? 1 : v("ID_SQUADRA").toInt();
        e.addebitareA = v("AZIENDA_DA_ADDEBITARE").toLongLong();
        e.prezzoTerzista = db::shownOrZero(v("COSTO"));
        // For contractors the group field holds the internal document number, the same pairing
        // saveEntry uses when it writes.
        e.raggruppa = v("NUMERO_DOC_INTERNO").toString();
        e.varieta = ids("VARIETA_IDS");
    }
    return e;
}

// Only makes the texts for a deleted row and deletes nothing. It needs the row's values, so the
// row must be at hand after its deletion. The id is 0 because no row is left to select.
SaveResult deletionLabel(const QVariantMap& row) {
    auto t = [&](const char* c) {
        const QVariant x = row.value(QLatin1String(c));
        return x.isNull() ? QString() : x.toTime().toString(QStringLiteral("hh:mm"));
    };
    QString longForm;
    const QString s = summaryOf(row.value(QStringLiteral("NOME_OPE")).toString(), row.value(QStringLiteral("DATA")).toDate(),
                                t("ORA_IN"), t("ORA_OUT"), t("ORA_IN2"), t("ORA_OUT2"), &longForm);
    return {0, QStringLiteral("CANC. ") + s, QStringLiteral("CANCELLATO ") + longForm};
}

} // namespace orv::workforce
