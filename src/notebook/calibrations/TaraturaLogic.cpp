/*
 * Works out and stores a sprayer's calibration for one treatment: the litres per hectare, the
 * hectares one tank covers and the tanks the planned surface needs. open() must run first, because
 * it loads the sprayer's record that the later sums read, then fills the fields from that record
 * or from a stored row. getErogazioneHA() sets the litres and hands over to calcola(), which
 * derives the two tank figures. The fields are text, so m_ltHaComputed remembers which litres text
 * the window made and so how to parse it. save() refuses bad input, rounds, recomputes and only
 * then writes.
 */
#include "notebook/calibrations/TaraturaATR.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/ComputedFigures.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/window/StatusLine.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv::notebook {

namespace {

QString f(const char* name) { return QString::fromLatin1(name); }

// A number as the window's edits show it (Italian form, thousands points).
Decimal italian(const QString& text, bool* ok = nullptr) {
    QString t = text.trimmed();
    // Points go before the comma becomes one: "1.234,5" turns into "1234,5" and then "1234.5". In
    // the other order the decimal point would be removed too, giving 12345.
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    const Decimal d = Decimal::fromString(t, &good);
    if (ok)
        *ok = good && !t.isEmpty();
    // Unreadable text comes back as zero, so a caller that must tell it from a real 0 has to pass
    // ok.
    return good ? d : Decimal();
}


// A figure typed into a field, as its column keeps it (a field without a
// column keeps four decimals): what the field shows, what is computed and
// what is stored are one figure.
TakenFigure typedFigure(const QString& text, const char* column) {
    // An empty column name means the field has no column. That case, and a column for which
    // columnDecimals() gives a negative count, both fall back to Decimal::kScale.
    const int kept = *column ? columnDecimals(TaraturaLogic::column(column)) : -1;
    return takeFigure(QString(), text, kept >= 0 ? kept : Decimal::kScale);
}

Decimal typed(const QString& text, const char* column, bool* ok = nullptr) {
    const TakenFigure t = typedFigure(text, column);
    // An empty field counts as not ok here, although takeFigure() does not refuse it. The litres
    // sums rely on this to treat a blank field as an input still to come.
    if (ok)
        *ok = t.ok() && !t.empty;
    return t.ok() ? t.value : Decimal();
}

// The field's text as it will be stored (rounded to its column): a text
// that is no figure stays as typed, for the save to refuse.
void keepFigure(QString& text, const char* column) {
    const TakenFigure t = typedFigure(text, column);
    if (t.ok() && !t.empty)
        text = t.text;
}

// A typed figure, or null for an empty field.
QVariant decimalOrNull(const QString& text) {
    // Rounds to Decimal::kScale and not to the column, so save() calls keepFigures() first to have
    // the text already at the column's decimals.
    const TakenFigure t = takeFigure(QString(), text, Decimal::kScale);
    return t.ok() && !t.empty ? t.value.toVariant() : QVariant();
}

// A figure the window computed (Italian form, thousands points), or null.
QVariant computedOrNull(const QString& text) {
    bool ok = false;
    const Decimal d = italian(text, &ok);
    return ok ? d.toVariant() : QVariant();
}

// A whole number typed into a field of its column, or null.
QVariant integerOrNull(const QString& text, const char* column) {
    const TakenFigure t = typedFigure(text, column);
    // Empty or refused text becomes null, not 0, and a figure with decimals is rounded to a whole
    // number before it is converted.
    return t.ok() && !t.empty ? QVariant(qlonglong(t.value.rounded(0).toInteger())) : QVariant();
}

// Text made only of spaces is stored as null. Other text keeps its leading and trailing spaces,
// since the trim serves the test alone.
QVariant textOrNull(const QString& text) { return text.trimmed().isEmpty() ? QVariant() : QVariant(text); }

} // namespace

ColumnRef TaraturaLogic::column(const char* name) {
    return ColumnRef{DbRole::Main, QStringLiteral("TARATURA_ATR"), QString::fromLatin1(name)};
}

QString TaraturaLogic::shown(const QVariant& v, int decimals) {
    // A negative decimals asks for the value's own text, used for notes and whole counts. Zero or
    // more formats it as a figure with that many decimals.
    if (v.isNull())
        return {};
    // A figure the program cannot compute with shows whole.
    return decimals < 0 ? v.toString().trimmed() : db::figure(v).shown(decimals, false);
}

db::StoredFigure TaraturaLogic::capacity() const { return db::figure(sprayer.value(f("CAPACITA_LT"))); }

QString TaraturaLogic::pressureText(const QVariant& v) {
    const db::StoredFigure p = db::figure(v);
    if (p.isNull())
        return {};
    // A readable pressure is shown as a whole number, so that it can match the entries of
    // pressures(). One that cannot be read keeps its stored form instead of turning into 0.
    return p.isRead() ? QString::number(p.value().toInteger()) : p.machine();
}

// The litres per hectare stored, whole ("0" where none is stored).
QString TaraturaLogic::litresText(const QVariant& v) {
    return v.isNull() ? QStringLiteral("0") : db::figure(v).shown(0);
}

QStringList TaraturaLogic::nozzleColours() {
    return {QStringLiteral("BIANCO (AL)"), QStringLiteral("LILLA (AL)"), QStringLiteral("MARRONE (AL)"),
            QStringLiteral("GIALLO (AL)"), QStringLiteral("ARANCIO (AL)"), QStringLiteral("ROSSO (AL)"),
            QStringLiteral("GRIGIO (AL)"), QStringLiteral("VERDE (AL)"), QStringLiteral("NERO (AL)"),
            QStringLiteral("BLU (AL)"), QStringLiteral("VIOLA (AL)"), QStringLiteral("IKEUCHI"),
            QStringLiteral("ALTRO")};
}

// open() compares a sprayer's default pressure with these exact texts and clears one that is not
// among them.
QStringList TaraturaLogic::pressures() { return {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11")}; }

QString TaraturaLogic::sprayerName() const { return sprayer.value(f("DESCRIZIONE")).toString(); }

// Loads the sprayer, then either proposes its defaults for a new calibration (frmSTATO
// "INSERIMENTO") or shows the row idTaratura names. The identifiers and frmSTATO must be set
// before the call, and so must larghezzaFilari, which is not filled here and without which a new
// calibration starts at "0" litres.
void TaraturaLogic::open() {
    DBData& d = DBData::instance();
    // Keeps getErogazioneHA() from doing anything while the fields are only partly filled. Each
    // branch switches it on again once its values are in.
    m_compute = false;
    sprayer.clear();
    QSqlQuery q = d.read(DbRole::Main,
                         QStringLiteral("SELECT DESCRIZIONE, CAPACITA_LT, VOLUME_ACQUA_LT_HA, TIPO_UGELLI, "
                                        "PERC_CORREZIONE_FITO, N_UGELLI_TOT, N_UGELLI_PER_LATO, N_COLONNE, PRESSIONE, "
                                        "GIRI_CARDANO, MINUTI_PREPARAZIONE, VELOCITA, SUPERFICIE_PREVISTA "
                                        "FROM ATTREZZATURE WHERE ID = :ID AND ACCOUNT = :ACCOUNT"),
                         {{QStringLiteral("ID"), idAtr}, {QStringLiteral("ACCOUNT"), accountUtente()}});
    // With no matching row the map stays empty, and the defaults below come out blank apart from
    // the nozzle layout.
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            sprayer.insert(r.fieldName(i), r.value(i));
    }
    if (frmSTATO == QLatin1String("INSERIMENTO")) {
        const QVariant perSide = sprayer.value(f("N_UGELLI_PER_LATO"));
        ugelliAperti = perSide.isNull() ? QString() : QString::number(perSide.toLongLong());
        // One "X " for each nozzle on a side, at most 18: 5 nozzles give five marks, 25 give 18. A
        // missing, zero or negative count gives the fixed row of eight.
        disposizione = perSide.isNull() || perSide.toLongLong() <= 0
                           ? QStringLiteral("X X X X X X X X")
                           : QStringLiteral("X ").repeated(int(qMin<qlonglong>(perSide.toLongLong(), 18)));
        percCorrezione = shown(sprayer.value(f("PERC_CORREZIONE_FITO")), 2);
        const QVariant pr = sprayer.value(f("PRESSIONE"));
        pressione = pressureText(pr);
        // A pressure outside the list is dropped, which leaves the litres at "0" until one is
        // chosen.
        if (!pressures().contains(pressione))
            pressione.clear();
        giriCardano = shown(sprayer.value(f("GIRI_CARDANO")), -1);
        tipoUgelli = sprayer.value(f("TIPO_UGELLI")).toString().trimmed();
        kmOra = shown(sprayer.value(f("VELOCITA")), 2);
        // Must come before the next call, which returns at once while the flag is off.
        m_compute = true;
        getErogazioneHA();
    } else {
        QSqlQuery t = d.read(DbRole::Main,
                             QStringLiteral("SELECT * FROM TARATURA_ATR WHERE ID = :ID AND ACCOUNT = :ACCOUNT"),
                             {{QStringLiteral("ID"), idTaratura}, {QStringLiteral("ACCOUNT"), accountUtente()}});
        if (t.next()) {
            showSettings([&t](const char* column) { return t.value(f(column)); });
            // The note, the litres per place and the surface are taken from the row only when
            // still empty, so values set before open() win over the stored ones.
            if (note.isEmpty())
                note = shown(t.value(f("NOTE")), -1);
            if (poderiErogazione.isEmpty())
                poderiErogazione = shown(t.value(f("PODERI_EROGAZIONE")), -1);
            if (mqPrev.isEmpty())
                mqPrev = shown(t.value(f("SUPERFICIE_PREVISTA")), 2);
            haXBotte = t.value(f("HA_PER_BOTTE")).isNull() ? QStringLiteral("0") : ftos(t.value(f("HA_PER_BOTTE")));
            bottiXSuperficie = t.value(f("BOTTI_PER_SUPERFICIE")).isNull()
                                   ? QStringLiteral("0")
                                   : ftos(t.value(f("BOTTI_PER_SUPERFICIE")));
        }
        // Computing is allowed from here on, but getErogazioneHA() is not called: the stored
        // litres stay on show until something asks for them to be worked out again.
        m_compute = true;
    }
    calcola();
}

// Looks up the flow of one nozzle by colour and pressure within the account. The colour is matched
// as given, and when several rows fit, the one with the lowest ID is used. An unreadable pressure
// gives zero without a query. Both callers that make litres from the result catch DbError around
// this call.
Decimal TaraturaLogic::nozzleFlow(const QString& colour, const QString& pressure) {
    bool ok = false;
    const Decimal p = italian(pressure, &ok);
    if (!ok)
        return Decimal();
    const QVariant v = DBData::instance().scalar(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 EROGAZIONE FROM UGELLI WHERE ACCOUNT = :ACCOUNT AND COLORE_UGELLO = :C "
                       "AND PRESSIONE = :P ORDER BY ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("C"), colour},
         {QStringLiteral("P"), p.toVariant()}});
    // A flow the program cannot compute with refuses the litres it would make.
    return db::figureFor(v, QStringLiteral("«Erogazione» dell'ugello %1 a %2 bar").arg(colour.trimmed(), pressure));
}

// Litres per hectare are nozzles x flow x 600 / (width x speed). With 16 nozzles, flow 1.5, width
// 4 and speed 6 that is 14400 / 24 = 600. In raw units the flow is 15000 and the divisor 40000 x
// 60000 = 2.4 x 10^9. The factor 10^8 cancels the two scales in the divisor, leaving 6000000,
// which is 600 in ten-thousandths.
Decimal TaraturaLogic::litresPerHectare(std::int64_t nozzles, const Decimal& flow, const Decimal& width,
                                        const Decimal& speed) {
    // In ten-thousandths: n x F x 600 x 10^8 / (W x S), in 128 bits.
    const __int128 divisor = __int128(width.raw()) * speed.raw();
    // A width or speed of zero gives zero litres instead of a division by zero.
    if (divisor == 0)
        return Decimal();
    __int128 n = 0;
    if (__builtin_mul_overflow(__int128(nozzles), __int128(flow.raw()), &n) ||
        __builtin_mul_overflow(n, __int128(600) * 100000000, &n))
        return (n < 0) != (divisor < 0) ? Decimal::min() : Decimal::max();
    const __int128 raw = detail::divRound(n, divisor);
    // The quotient is held to Decimal's range before it is narrowed to 64 bits, where it would
    // otherwise wrap into a plausible but wrong figure. A figure held at the limit still goes
    // through the callers' column check.
    if (raw > Decimal::max().raw() || raw < Decimal::min().raw())
        return raw < 0 ? Decimal::min() : Decimal::max();
    return Decimal::fromRaw(std::int64_t(raw));
}

namespace {

// The open nozzles of both sides: the typed count by the sprayer's columns
// (2 when it keeps none), in 64 bits, so that no count wraps.
std::int64_t openNozzles(const Decimal& perSide, const QVariant& columnsStored) {
    // A stored column count that is zero, negative or unreadable also falls back to 2. So 8
    // nozzles per side make 16 with no usable count, and 32 when the sprayer has 4 columns.
    const db::StoredFigure c = db::figure(columnsStored);
    const std::int64_t columns = c.isRead() && c.value().sign() > 0 ? c.value().toInteger() : 2;
    return std::int64_t(perSide.toInteger()) * std::min<std::int64_t>(columns, INT32_MAX);
}

} // namespace

// Runs the same sum as getErogazioneHA() but returns the reason for a refusal and changes no
// field. An empty result means there is nothing to refuse, which includes the case where an input
// is still missing. The two methods must keep the same inputs and conditions, or a figure could be
// blanked without a message that explains it.
QString TaraturaLogic::litresRefusal(const QString& caption) const {
    bool okOpen = false, okWidth = false, okSpeed = false;
    const Decimal open = typed(ugelliAperti, "N_UGELLI_IN_USO_PER_LATO", &okOpen);
    const Decimal width = typed(larghezzaFilari, "", &okWidth);
    const Decimal speed = typed(kmOra, "VELOCITA", &okSpeed);
    if (tipoUgelli.trimmed().isEmpty() || pressione.trimmed().isEmpty() || !okOpen || !okWidth || !okSpeed)
        return {};
    try {
        const Decimal l = litresPerHectare(openNozzles(open, sprayer.value(f("N_COLONNE"))),
                                           nozzleFlow(tipoUgelli, pressione), width, speed);
        return figureBeyondColumn(caption, l, column("EROGAZIONE_LT_HA"));
    } catch (const DbError& e) {
        // An unreadable flow is reported with the error's own text, which names the nozzle and the
        // pressure, and not with the caption.
        return e.text();
    }
}

// Recomputes the litres and then what depends on them. The field ends in one of three states: "0"
// when an input is missing, empty when the result is refused, otherwise a whole number. save()
// treats the empty state as a missing item but lets "0" through that check.
void TaraturaLogic::getErogazioneHA() {
    if (!m_compute)
        return;
    bool okOpen = false, okWidth = false, okSpeed = false;
    const Decimal open = typed(ugelliAperti, "N_UGELLI_IN_USO_PER_LATO", &okOpen);
    const Decimal width = typed(larghezzaFilari, "", &okWidth);
    const Decimal speed = typed(kmOra, "VELOCITA", &okSpeed);
    if (tipoUgelli.trimmed().isEmpty() || pressione.trimmed().isEmpty() || !okOpen || !okWidth || !okSpeed) {
        ltHa = QStringLiteral("0");
    } else {
        // Litres past what their column holds, or made from a flow the
        // program cannot read, are no figure to show: the typed field that
        // makes them is refused as it is left.
        try {
            const Decimal l = litresPerHectare(openNozzles(open, sprayer.value(f("N_COLONNE"))),
                                               nozzleFlow(tipoUgelli, pressione), width, speed);
            // The limit is tested on the unrounded litres and the text is rounded afterwards. Only
            // whether a message came back matters here, so the caption is left empty.
            ltHa = figureBeyondColumn(QString(), l, column("EROGAZIONE_LT_HA")).isEmpty() ? ftosNdec(l.rounded(0), 0)
                                                                                           : QString();
        } catch (const DbError&) {
            ltHa.clear();
        }
    }
    // Recorded after each outcome, including "0" and empty. While the field still equals this
    // text, ltHaValue() reads it as the window's own figure.
    m_ltHaComputed = ltHa;
    // Litres per place.
    poderiErogazione = litresPerPlaceText(
        superficiATR, !ltHa.isEmpty() && ltHa != QLatin1String("0") ? std::optional<Decimal>(ltHaValue()) : std::nullopt);
    calcola();
}

Decimal TaraturaLogic::ltHaValue() const {
    // The window's own figure is shown with thousands points; a typed one
    // is read as a figure field reads it.
    return ltHa == m_ltHaComputed ? italian(ltHa) : typed(ltHa, "EROGAZIONE_LT_HA");
}

// Rewrites the typed fields at their stored precision. save() calls it only after its field
// checks, because text that cannot be read is left untouched here.
void TaraturaLogic::keepFigures() {
    keepFigure(ugelliAperti, "N_UGELLI_IN_USO_PER_LATO");
    keepFigure(percCorrezione, "PERC_CORREZIONE_FITO");
    keepFigure(giriCardano, "GIRI_CARDANO");
    keepFigure(kmOra, "VELOCITA");
    // The window's own litres are skipped, as their thousands points belong to a format that
    // keepFigure() is not meant to read.
    if (ltHa != m_ltHaComputed)
        keepFigure(ltHa, "EROGAZIONE_LT_HA");
    keepFigure(mqPrev, "SUPERFICIE_PREVISTA");
    keepFigure(larghezzaFilari, "");
}

// Hectares per tank are capacity / litres per hectare, and tanks are surface / 10000 / hectares
// per tank. With 1000 litres, 400 per hectare and 50000 square metres: 1000 / 400 = 2.5 hectares,
// then 5 / 2.5 = 2 tanks. Both texts start at "0" and stay so when an input they need is missing.
void TaraturaLogic::calcola() {
    haXBotte = QStringLiteral("0");
    const Decimal perHa = ltHaValue();
    Decimal perTank;
    const db::StoredFigure tank = capacity();
    if (!perHa.isZero() && tank.isRead()) {
        perTank = tank.value() / perHa;
        haXBotte = ftos(perTank);
    }
    bottiXSuperficie = QStringLiteral("0");
    // perTank is positive only if the first division was made, so this test also guards the second
    // one against a zero divisor.
    if (perTank.sign() > 0 && !mqPrev.trimmed().isEmpty())
        bottiXSuperficie = ftos(typed(mqPrev, "SUPERFICIE_PREVISTA") / Decimal(10000) / perTank);
}

// Checks the hectares per tank before they are stored. Very low litres make this quotient large,
// which is why the caller passes the caption of the litres field. With zero or negative litres
// there is nothing to check, while a capacity that cannot be read is refused by name.
QString TaraturaLogic::perTankRefusal(const QString& caption) const {
    const Decimal perHa = ltHaValue();
    if (perHa.sign() <= 0)
        return {};
    const db::StoredFigure tank = capacity();
    if (!tank.isRead())
        return db::FigureNotRead::message(QStringLiteral("«Capacità Lt» di %1").arg(sprayerName().trimmed()), tank);
    const Decimal perTank = tank.value() / perHa;
    // Rounded to two decimals first, so that the check sees the rounded figure and not digits
    // beyond it.
    return figureBeyondColumn(caption, perTank.rounded(2), column("HA_PER_BOTTE"));
}

// Repeats the sums of calcola() for the tanks and tests them against their column. It stays silent
// whenever an input is missing, since save() asks for the surface and the litres separately.
QString TaraturaLogic::tanksRefusal(const QString& caption) const {
    const Decimal perHa = ltHaValue();
    if (perHa.sign() <= 0 || mqPrev.trimmed().isEmpty())
        return {};
    const db::StoredFigure tank = capacity();
    if (!tank.isRead())
        return {};    // refused by the hectares a tank covers
    const Decimal perTank = tank.value() / perHa;
    // A tank of zero litres covers zero hectares, and the division below would then have a zero
    // divisor.
    if (perTank.sign() <= 0)
        return {};
    const Decimal tanks = typed(mqPrev, "SUPERFICIE_PREVISTA") / Decimal(10000) / perTank;
    return figureBeyondColumn(caption, tanks.rounded(2), column("BOTTI_PER_SUPERFICIE"));
}

// Lists the labels of the required fields left blank, and an empty list lets the save go on. Only
// blankness is tested: a field holding "0" counts as filled.
QStringList TaraturaLogic::missingItems() const {
    QStringList out;
    if (ltHa.trimmed().isEmpty())
        out << QStringLiteral("- Erogazione LT HA");
    if (mqPrev.trimmed().isEmpty())
        out << QStringLiteral("- Superficie Prevista per il  Trattamento");
    if (kmOra.trimmed().isEmpty())
        out << QStringLiteral("- Velocità di Lavoro");
    return out;
}

// Validates in stages, each of which shows one message and returns false before anything is
// written. Rounding and recomputing come after the field checks, and the tank figures are checked
// last because they depend on the rounded values. On success the row is updated or inserted, and
// idTaratura and info describe it.
bool TaraturaLogic::save() {
    // Litres the typed nozzles, speed and width make past their column are
    // refused naming the nozzles, before anything else is asked.
    if (const QString no = litresRefusal(QStringLiteral("Ugelli Aperti x Colonna")); !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    const QStringList missing = missingItems();
    if (!missing.isEmpty()) {
        QString text = QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n");
        for (const QString& m : missing)
            text += m + QStringLiteral("\r\n");
        Prompter::instance().message(text, Prompter::Kind::Error);
        return false;
    }
    // A text longer than its column is refused naming its field, never cut.
    auto column = [](const char* c) { return ColumnRef{DbRole::Main, QStringLiteral("TARATURA_ATR"), QString::fromLatin1(c)}; };
    // The layout and the text per place are checked along with the note because they too are
    // stored as text. The first one that is too long stops the save.
    if (const QString no = firstOverlong({{QStringLiteral("Disposizione (dal basso)"), disposizione, column("DA_UTILIZZARE")},
                                          {QStringLiteral("Erogazione per Luogo"), poderiErogazione, column("PODERI_EROGAZIONE")},
                                          {QStringLiteral("Note"), note, column("NOTE")}});
        !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    // A typed figure that is no figure, or one its column cannot hold, is
    // refused naming its field: never stored empty or as 0.
    const struct {
        const char* caption;
        // Held by reference, because the loop recognises the percentage field by its address. A
        // copy would have another address and would be checked as a plain figure.
        const QString& typed;
        const char* column;
    } figures[] = {{"Ugelli Aperti x Colonna", ugelliAperti, "N_UGELLI_IN_USO_PER_LATO"},
                   {"% Correzione Fito", percCorrezione, "PERC_CORREZIONE_FITO"},
                   {"Velocità Km/h", kmOra, "VELOCITA"},
                   {"Erogazione LT/HA", ltHa, "EROGAZIONE_LT_HA"},
                   {"Superficie Prevista mq", mqPrev, "SUPERFICIE_PREVISTA"},
                   {"Larghezza Filari mt", larghezzaFilari, ""}};
    for (const auto& fig : figures) {
        const int kept = *fig.column ? columnDecimals(ColumnRef{DbRole::Main, QStringLiteral("TARATURA_ATR"),
                                                                QString::fromLatin1(fig.column)})
                                     : -1;
        // The correction percentage is read as a share and the other fields as plain figures.
        const TakenFigure t = takeFigure(QString::fromUtf8(fig.caption), fig.typed, kept >= 0 ? kept : Decimal::kScale,
                                         &fig.typed == &percCorrezione ? FigureKind::Share : FigureKind::Plain);
        QString no = t.refusal;
        // An empty field passes: litres, surface and speed were already required above, and the
        // nozzle count and the percentage may be stored as null.
        if (no.isEmpty() && !t.empty)
            try {
                DBData::instance().exactFigure(DbRole::Main, QStringLiteral("TARATURA_ATR"), QString::fromLatin1(fig.column),
                                               t.value.toVariant(), QString::fromUtf8(fig.caption));
            } catch (const DbError& e) {
                no = e.text();
            }
        if (!no.isEmpty()) {
            Prompter::instance().message(no, Prompter::Kind::Warning);
            return false;
        }
    }
    // Rounds the fields before calcola(), so that the hectares and tanks stored match the litres
    // and surface stored beside them.
    keepFigures();
    calcola();
    // What the tank works out from the typed litres and surface is refused
    // naming them, never by the computed figure's column.
    for (const QString& no : {perTankRefusal(QStringLiteral("Erogazione LT/HA")),
                              tanksRefusal(QStringLiteral("Superficie Prevista mq"))})
        if (!no.isEmpty()) {
            Prompter::instance().message(no, Prompter::Kind::Warning);
            return false;
        }
    DBData& d = DBData::instance();
    // Account, sprayer and treatment together identify a calibration. The same map finds the
    // existing row and supplies the key values of both statements below.
    const QVariantMap key{{QStringLiteral("ACCOUNT"), accountUtente()},
                          {QStringLiteral("ATR"), idAtr},
                          {QStringLiteral("TR"), idTratta}};
    // Decides between update and insert by looking in the table and not by frmSTATO, so saving the
    // same sprayer and treatment again changes the row already there.
    const QVariant existing = d.scalar(DbRole::Main,
                                       QStringLiteral("SELECT ID FROM TARATURA_ATR WHERE ACCOUNT = :ACCOUNT "
                                                      "AND ID_ATR = :ATR AND ID_TRATTAMENTO = :TR"),
                                       key);
    // Each figure bound exactly as its column keeps it.
    auto exact = [&d](const char* column, const QVariant& value) {
        return d.exactFigure(DbRole::Main, QStringLiteral("TARATURA_ATR"), QString::fromLatin1(column), value);
    };
    QVariantMap v = key;
    v.insert(QStringLiteral("V1"), integerOrNull(ugelliAperti, "N_UGELLI_IN_USO_PER_LATO"));
    v.insert(QStringLiteral("V2"), textOrNull(disposizione));
    v.insert(QStringLiteral("V3"), exact("PERC_CORREZIONE_FITO", decimalOrNull(percCorrezione)));
    v.insert(QStringLiteral("V4"), integerOrNull(giriCardano, "GIRI_CARDANO"));
    v.insert(QStringLiteral("V5"), exact("PRESSIONE", decimalOrNull(pressione)));
    v.insert(QStringLiteral("V6"), textOrNull(tipoUgelli));
    v.insert(QStringLiteral("V7"), exact("VELOCITA", decimalOrNull(kmOra)));
    // The litres go through ltHaValue() because the text may be either typed or the window's own.
    v.insert(QStringLiteral("V8"), exact("EROGAZIONE_LT_HA", ltHa.trimmed().isEmpty() ? QVariant() : ltHaValue().toVariant()));
    v.insert(QStringLiteral("V9"), exact("SUPERFICIE_PREVISTA", decimalOrNull(mqPrev)));
    // The tank figures are written by ftos() in the window's form, so they are read back with
    // computedOrNull(). A "0" is stored as zero, not as null.
    v.insert(QStringLiteral("V10"), exact("HA_PER_BOTTE", computedOrNull(haXBotte)));
    v.insert(QStringLiteral("V11"), exact("BOTTI_PER_SUPERFICIE", computedOrNull(bottiXSuperficie)));
    v.insert(QStringLiteral("V12"), textOrNull(note));
    v.insert(QStringLiteral("V13"), textOrNull(poderiErogazione));
    const bool update = !existing.isNull();
    QVariantList id;
    if (update) {
        v.insert(QStringLiteral("ID"), existing);
        // The key is repeated beside the ID, so the row is changed only if it still belongs to
        // this account, sprayer and treatment.
        id = d.writeReturning(
            DbRole::Main,
            QStringLiteral("UPDATE TARATURA_ATR SET N_UGELLI_IN_USO_PER_LATO = :V1, DA_UTILIZZARE = :V2, "
                           "PERC_CORREZIONE_FITO = :V3, GIRI_CARDANO = :V4, PRESSIONE = :V5, TIPO_UGELLI = :V6, "
                           "VELOCITA = :V7, EROGAZIONE_LT_HA = :V8, SUPERFICIE_PREVISTA = :V9, HA_PER_BOTTE = :V10, "
                           "BOTTI_PER_SUPERFICIE = :V11, NOTE = :V12, PODERI_EROGAZIONE = :V13 "
                           "WHERE ID = :ID AND ACCOUNT = :ACCOUNT AND ID_ATR = :ATR AND ID_TRATTAMENTO = :TR "
                           "RETURNING ID"),
            v);
    } else {
        id = d.writeReturning(
            DbRole::Main,
            QStringLiteral("INSERT INTO TARATURA_ATR (ACCOUNT, ID_ATR, ID_TRATTAMENTO, N_UGELLI_IN_USO_PER_LATO, "
                           "DA_UTILIZZARE, PERC_CORREZIONE_FITO, GIRI_CARDANO, PRESSIONE, TIPO_UGELLI, VELOCITA, "
                           "EROGAZIONE_LT_HA, SUPERFICIE_PREVISTA, HA_PER_BOTTE, BOTTI_PER_SUPERFICIE, NOTE, "
                           "PODERI_EROGAZIONE) VALUES (:ACCOUNT, :ATR, :TR, :V1, :V2, :V3, :V4, :V5, :V6, :V7, :V8, "
                           ":V9, :V10, :V11, :V12, :V13) RETURNING ID"),
            v);
    }
    // Takes the ID the statement returned, for an insert and an update alike, so that the object
    // now refers to the saved row. With no row returned the earlier ID stays.
    if (!id.isEmpty())
        idTaratura = id.first().toLongLong();
    info = (update ? QStringLiteral("MODIFICATO ") : QStringLiteral("INSERITO ")) + sprayerName().left(15);
    return true;
}

// Lists this sprayer's calibrations with the newest ID first. The treatment table is grouped
// before the join, so that a treatment with several rows does not repeat its calibration. The
// period is tested against the treatment's earliest date, both ends included. A calibration whose
// treatment has no row is left out, while one whose sprayer is not found stays with empty sprayer
// columns.
QList<TaraturaLogic::HistoryRow> TaraturaLogic::history(const QDate& from, const QDate& to) const {
    QList<HistoryRow> out;
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT TA.*, ATR.DESCRIZIONE AS NOME_ATR, ATR.CAPACITA_LT AS CAPACITA_LT, "
                       "P.NOME_TRATTAMENTO, P.DATA_TRATTAMENTO, TA.SUPERFICIE_PREVISTA / 10000 AS SUPERFICIE_PREVISTA_HA "
                       "FROM TARATURA_ATR TA "
                       "LEFT JOIN ATTREZZATURE ATR ON ATR.ID = TA.ID_ATR AND ATR.ACCOUNT = :ACCOUNT "
                       "JOIN (SELECT ID_TRATTAMENTO, MIN(NOME) AS NOME_TRATTAMENTO, MIN(DATA) AS DATA_TRATTAMENTO "
                       "FROM TRATTAMENTI_PROG WHERE ACCOUNT = :ACCOUNT GROUP BY ID_TRATTAMENTO) P "
                       "ON P.ID_TRATTAMENTO = TA.ID_TRATTAMENTO "
                       "WHERE TA.ACCOUNT = :ACCOUNT AND TA.ID_ATR = :ATR "
                       "AND P.DATA_TRATTAMENTO >= :DA AND P.DATA_TRATTAMENTO <= :A ORDER BY TA.ID DESC"),
        {{QStringLiteral("ACCOUNT"), accountUtente()},
         {QStringLiteral("ATR"), idAtr},
         {QStringLiteral("DA"), from},
         {QStringLiteral("A"), to}});
    while (q.next()) {
        HistoryRow r;
        const QSqlRecord rec = q.record();
        // Values are kept under their column names, which is how copyFrom() and showSettings()
        // look them up again.
        for (int i = 0; i < rec.count(); ++i)
            r.values.insert(rec.fieldName(i), rec.value(i));
        out << r;
    }
    return out;
}

// The settings of a stored calibration (its row, or a row of the history)
// shown in the form's fields.
void TaraturaLogic::showSettings(const std::function<QVariant(const char*)>& value) {
    // The value function hides where the row comes from, a live query in open() or a map in
    // copyFrom(). It is called only during this method, so the callers' lambdas may capture locals
    // by reference.
    ugelliAperti = shown(value("N_UGELLI_IN_USO_PER_LATO"), -1);
    disposizione = shown(value("DA_UTILIZZARE"), -1);
    percCorrezione = shown(value("PERC_CORREZIONE_FITO"), 2);
    giriCardano = shown(value("GIRI_CARDANO"), -1);
    pressione = pressureText(value("PRESSIONE"));
    tipoUgelli = shown(value("TIPO_UGELLI"), -1);
    kmOra = shown(value("VELOCITA"), 2);
    ltHa = litresText(value("EROGAZIONE_LT_HA"));
    // Marks the stored litres as the window's own text, so that ltHaValue() parses them with
    // italian() and keepFigures() leaves them alone.
    m_ltHaComputed = ltHa;
}

// Fills the form from an earlier calibration. Unlike open(), it overwrites the note, the surface
// and the text per place even when they already hold something. The identifiers are not touched,
// so a later save() writes to the current treatment and not to the row copied from. The litres are
// taken as stored, and calcola() derives the tank figures with the capacity of the loaded sprayer.
void TaraturaLogic::copyFrom(const HistoryRow& row) {
    const QVariantMap& v = row.values;
    showSettings([&v](const char* column) { return v.value(f(column)); });
    mqPrev = shown(v.value(f("SUPERFICIE_PREVISTA")), 2);
    note = shown(v.value(f("NOTE")), -1);
    poderiErogazione = shown(v.value(f("PODERI_EROGAZIONE")), -1);
    calcola();
}

// Looks for the colour's name anywhere in the text, so the "(AL)" suffix does not matter, but the
// match is case-sensitive. The first name found wins, and text with none of them, such as
// "IKEUCHI" or "ALTRO", gets white.
QColor TaraturaLogic::nozzleColour(const QString& t) {
    if (t.contains(QLatin1String("LILLA")))
        return QColor(Qt::magenta);
    if (t.contains(QLatin1String("MARRONE")))
        return QColor(128, 0, 0);
    if (t.contains(QLatin1String("GIALLO")))
        return QColor(Qt::yellow);
    if (t.contains(QLatin1String("ARANCIO")))
        return QColor(255, 140, 0);
    if (t.contains(QLatin1String("ROSSO")))
        return QColor(Qt::red);
    if (t.contains(QLatin1String("GRIGIO")))
        return QColor(220, 220, 220);
    if (t.contains(QLatin1String("VERDE")))
        return QColor(0, 255, 0);
    if (t.contains(QLatin1String("BLU")))
        return QColor(Qt::blue);
    if (t.contains(QLatin1String("VIOLA")))
        return QColor(148, 0, 211);
    return QColor(Qt::white);
}

} // namespace orv::notebook
