/*
 * Edits one record of the TIPOLAVO table: a logic class holds the column values and the rules that
 * tie them together, and a modal dialog shows them and passes on what the user does. The first
 * showing fills the category list, loads the record, then calls browse() or applyDefaults()
 * according to the form's state. Handlers hand a change to the logic, and where other fields may
 * follow from it syncControls() rewrites the widgets from the logic. Hours, speed and row length
 * are bound by one formula; the row length is kept in m_rowLength and not in a column. While
 * m_syncing is set, handlers of signals that code also fires ignore them.
 */
#include "registries/worktypes/TipoLavo.h"
#include "base/Latin1.h"

#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/GridValues.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QSqlQuery>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace orv::registries {

namespace {

// Flags travel as the texts TRUE and FALSE. Case and surrounding blanks do not matter, and a null,
// blank or other text reads as false.
bool isTrue(const QVariant& v) { return v.toString().trimmed().toUpper() == QLatin1String("TRUE"); }
QString flag(bool on) { return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// These texts are both shown in the VAT list and stored in TIPO_ESENZIONE_IVA, and are compared
// exactly. If a wording changes here, rows stored with the old one are no longer recognised as
// exempt and show their rate of 0 as "00".
const QStringList kExemptions{QStringLiteral("ESENTE"), QStringLiteral("NON SOGGETTO"), QStringLiteral("ESENTE ART 15"),
                              QStringLiteral("ESENTE ART 74")};

// The longest time a TIME column holds.
constexpr int kMaxMinutes = 23 * 60 + 59;
// The longest row length per hectare the field and its spin take.
constexpr int kMaxRowLength = 10000;

// A number as a figure field reads it; nullopt when it is not one.
std::optional<Decimal> number(const QString& text) {
    // The caption is left empty because the refusal text is dropped: callers only learn that there
    // is no number. A blank text gives nullopt too, so value_or() at the call decides what blank
    // means.
    const TakenFigure t = takeFigure(QString(), text, Decimal::kScale);
    return t.ok() && !t.empty ? std::optional<Decimal>(t.value) : std::nullopt;
}

} // namespace

// ---- Logic -----------------------------------------------------------------------------

TipoLavoLogic::TipoLavoLogic() : TableEditorLogic(QStringLiteral("TIPOLAVO"), QStringLiteral("GEN_TIPOLAVO_ID")) {
    // The order of the calls has no counterpart in the form's layout; what matters is that the
    // column names match those used by value() and setValue() below. The row length has no entry,
    // so it is worked out again from hours and speed when a record is browsed.
    addField(latin1("CODICE"), FieldType::Text);
    addField(latin1("NOME"), FieldType::Text);
    addField(latin1("TIPO_LAVORAZIONE"), FieldType::Text);
    addField(latin1("COSTO_HA_STIMATO"), FieldType::Decimal);
    addField(latin1("VELO_HA_STIMATA"), FieldType::Decimal);
    addField(latin1("SOGG_A_TRATTRICE"), FieldType::Boolean);
    addField(latin1("RICH_ATTREZZA"), FieldType::Boolean);
    addField(latin1("TIPO_ATTREZZATURA"), FieldType::Text);
    addField(latin1("RICH_PRODOTTO"), FieldType::Boolean);
    addField(latin1("TIPO_PRODOTTO"), FieldType::Text);
    addField(latin1("RICH_INS_QTA"), FieldType::Boolean);
    // Declared as text although the column holds a time: readRecord() and writeRecord() convert at
    // the border, so the code in between handles only strings.
    addField(latin1("ORE_HA"), FieldType::Text);   // "hh:mm"
    addField(latin1("REGISTRO_LAVO"), FieldType::Boolean);
    addField(latin1("PREZZO_HA"), FieldType::Decimal);
    addField(latin1("PREZZO_ORA"), FieldType::Decimal);
    addField(latin1("ALIVA"), FieldType::Decimal);
    addField(latin1("RAGGRUPPAMENTO"), FieldType::Text);
    addField(latin1("UM_SECONDARIA"), FieldType::Text);
    addField(latin1("RAGGRUPPAMENTO_STAMPA"), FieldType::Text);
    addField(latin1("TIPO_ESENZIONE_IVA"), FieldType::Text);
}

// Membership in this fixed list makes the description read-only in the form; the other fields are
// not locked by it.
bool TipoLavoLogic::isSystemId(qint64 id) {
    static const QList<qint64> ids{100, 101, 105, 120, 122, 123, 950, 951, 952};
    return ids.contains(id);
}

// The isNew() test comes first, so a record not yet stored never counts as a system row, whatever
// its id holds.
bool TipoLavoLogic::isSystem() const { return !isNew() && isSystemId(id().toLongLong()); }

// The blank first entry stands for no choice, and choose() falls back to it. chooseKind() compares
// these exact texts and takes their first three letters for the code, so a renamed entry changes
// both.
QStringList TipoLavoLogic::kinds() {
    return {QString(), QStringLiteral("MANUALE"), QStringLiteral("MECCANICA"), QStringLiteral("GENERICA")};
}

// The chosen text itself is stored, not its position, so entries may be reordered. A stored text
// that is missing from the list is added by choose() when the row is shown.
QStringList TipoLavoLogic::equipmentKinds() {
    return {QString(), "ABBACCHIATORE", "ACCESSORI", "ANDANATORE", "ARATRO", "ATOMIZZATORE", "AUTOMEZZO",
            "BARRA DISERBO", "BOTTE DISERBO", "CARRO MISCELATORE", "CIMATRICE", "CIPPATRICE", "COCLEA",
            "DECESPUGLIATORE", "DEFOGLIATRICE", "ERPICE", "ESCAVATORE", "ESSICCATOIO", "ESTIRPATORE", "FALCIATRICE",
            "FRANGIZOLLE", "FRANTOIO", "FRESATRICE", "GENERICA", "IMPOLVERATRICE", "INTERCEPPO", "IRRIGATORE",
            "IRRORATRICE", "LEGATRICE", "MIETILEGATRICE", "MIETITREBBIATRICE", "MOTOCOLTIVATORE", "MULETTO", "MULINO",
            "RACCOGLI-IMBALLATRICE", "RIMORCHIO AGRICOLO", "ROTOPRESSA", "RULLO COMPATTATORE", "SARCHIATRICE",
            "SCARIFICATORE", "SCAVAPATATE", "SCAVA-RACCOGLIPATATE", "SEMINATRICE", "SGRANATRICE", "SPANDICONCIME",
            "SPANDILETAME", "SPANDIVOLTAFIENO", "SPOLLONATRICE", "TAGLIAERBA", "TRAPIANTATRICE", "TRATTORE",
            "TREBBIATRICE", "TRINCIA", "TRINCIAFORAGGI", "TRINCIASARMENTI", "TRINCIASTOCCHI-SARMENTI", "VANGATRICE",
            "VASCA VENDEMMIA", "VENDEMMIATRICE"};
}

QStringList TipoLavoLogic::productKinds() {
    return {QString(), QStringLiteral("FITOFARMACO"), QStringLiteral("FERTILIZZANTE")};
}

// Rates are written with two digits because vatChoice() formats the stored rate that way: 4
// becomes "04" and finds its entry. The blank entry is not part of this list; the form puts it in
// front.
QStringList TipoLavoLogic::vatChoices() { return QStringList{"04", "10", "22"} + kExemptions; }

QStringList TipoLavoLogic::secondaryUnits() { return {"HA", "NR", "QLI", "KM", "NO"}; }

QStringList TipoLavoLogic::printGroups() { return {"ANNO", "MESE", "SETTIMANA", "GIORNO"}; }

// Fills only what is still empty, so it must run after the record is loaded, or the loaded values
// would meet defaults already in place. Hours, speed and the type of equipment get no default and
// must come from the user.
void TipoLavoLogic::applyDefaults() {
    const auto empty = [this](const char* field) { return value(latin1(field)).toString().trimmed().isEmpty(); };
    if (empty("RICH_PRODOTTO"))
        setValue(latin1("RICH_PRODOTTO"), flag(false));
    if (empty("SOGG_A_TRATTRICE"))
        setValue(latin1("SOGG_A_TRATTRICE"), flag(true));
    if (empty("RICH_ATTREZZA"))
        setValue(latin1("RICH_ATTREZZA"), flag(true));
    if (empty("REGISTRO_LAVO"))
        setValue(latin1("REGISTRO_LAVO"), flag(true));
    if (empty("RICH_INS_QTA"))
        setValue(latin1("RICH_INS_QTA"), flag(false));
    // A blank VAT rate becomes 10 like the three amounts, which vatChoice() then shows as the
    // list's "10".
    for (const char* amount : {"COSTO_HA_STIMATO", "PREZZO_ORA", "PREZZO_HA", "ALIVA"})
        if (empty(amount))
            setValue(latin1(amount), 10);
    // Set whatever the record holds, unlike browse(), which derives the length. With 3100 metres,
    // one hour per hectare corresponds to 3.10 km/h.
    m_rowLength = 3100;
}

// Needs the loaded hours and speed, so it has to be called after loadRecord(). Without it later
// edits would be computed with a length that does not belong to the row.
void TipoLavoLogic::browse() { m_rowLength = rowLengthFrom(value(latin1("ORE_HA")), value(latin1("VELO_HA_STIMATA"))); }

// Works the length back from what is stored, so the rounding of the speed shows in it. 3100 metres
// in 01:30 were stored as 2.07 km/h, and 90 x 2.07 x 1000 / 60 gives 3105 metres. Missing, zero or
// unusable hours or speed give 3070.
int TipoLavoLogic::rowLengthFrom(const QVariant& oreHa, const QVariant& speed) {
    const QString hours = oreHa.isNull() ? QString() : oreHa.toString().trimmed();
    if (hours.isEmpty() || speed.isNull() || !speed.isValid() || speed.toString().trimmed().isEmpty())
        return 3070;
    const int minutes = minutesOf(hours);
    // A speed the program cannot compute with gives no row length of its own.
    const db::StoredFigure stored = db::figure(speed);
    const Decimal v = stored.value();
    if (minutes <= 0 || !stored.isRead() || v.sign() <= 0)
        return 3070;
    // hours x speed x 1000, rounded: minutes x speed x 1000 / 60.
    return int((Decimal(minutes) * v * Decimal(1000) / Decimal(60)).rounded(0).toInteger());
}

// Returns an empty string on success and otherwise the message to show, as the other setters that
// return a string do. The speed is held and the hours are recomputed.
QString TipoLavoLogic::setRowLength(const QString& text) {
    const TakenFigure t = takeFigure(rowLengthCaption(), text, 0);
    if (!t.ok())
        return t.refusal;
    // Whole metres, 0 to the spin's 10000: what lies outside is refused, never cut.
    if (t.empty || t.value.sign() < 0 || t.value > Decimal(kMaxRowLength))
        return QStringLiteral("Valore non valido in «%1»: i metri di filare per ettaro sono un numero intero da 0 a "
                              "%2. Nulla è stato cambiato.")
            .arg(rowLengthCaption())
            .arg(kMaxRowLength);
    // The range test above comes before this narrowing to int, so the value is known to fit. The
    // new length can still be refused here when the resulting hours pass 23:59.
    return hoursFollowSpeed(int(t.value.toInteger()), rowLengthCaption());
}

// Besides storing the kind, this sets the flags that go with it. A blank kind leaves the flags and
// the code as they are and only empties the kind itself.
void TipoLavoLogic::chooseKind(const QString& kind) {
    // Only a new record gets a code, asked for with the first three letters: MANUALE gives the
    // prefix "MAN". A stored record keeps its code when its kind changes.
    if (isNew() && !kind.isEmpty())
        setValue(latin1("CODICE"), GetCodice(table(), kind.left(3), latin1("CODICE")));
    if (kind == QLatin1String("MANUALE") || kind == QLatin1String("GENERICA")) {
        setValue(latin1("SOGG_A_TRATTRICE"), flag(false));
        setValue(latin1("RICH_ATTREZZA"), flag(false));
        // The type must go together with the flag: its combo is hidden once equipment is not
        // needed, and a leftover value would be saved unseen.
        setValue(latin1("TIPO_ATTREZZATURA"), QVariant());
    } else if (kind == QLatin1String("MECCANICA")) {
        setValue(latin1("SOGG_A_TRATTRICE"), flag(true));
        setValue(latin1("RICH_ATTREZZA"), flag(true));
    }
    setValue(latin1("TIPO_LAVORAZIONE"), kind);
}

// Keeps rate and exemption exclusive: an exemption forces the rate to 0, a rate clears the
// exemption. "04" is stored as the number 4. A blank choice changes nothing, and the form's next
// sync shows the former choice again.
void TipoLavoLogic::chooseVat(const QString& choice) {
    if (kExemptions.contains(choice)) {
        setValue(latin1("ALIVA"), 0);
        setValue(latin1("TIPO_ESENZIONE_IVA"), choice);
    } else if (!choice.trimmed().isEmpty()) {
        setValue(latin1("ALIVA"), choice.trimmed().toInt());
        setValue(latin1("TIPO_ESENZIONE_IVA"), QVariant());
    }
}

// The exemption is looked at first because an exempt row also has a rate of 0, which would
// otherwise be shown as "00".
QString TipoLavoLogic::vatChoice() const {
    const QString ex = value(latin1("TIPO_ESENZIONE_IVA")).toString().trimmed();
    if (kExemptions.contains(ex))
        return ex;
    const QVariant rate = value(latin1("ALIVA"));
    if (rate.isNull())
        return {};
    // A rate past what the program computes with is no choice of the list:
    // shown whole, never as 00.
    const db::StoredFigure r = db::figure(rate);
    if (!r.isRead())
        return r.machine();
    // Rounded to a whole number and padded to two digits, so 4 gives "04". A rate that is not in
    // the list, such as 20, comes out as "20" and is added to the combo by choose().
    return QStringLiteral("%1").arg(r.value().rounded(0).toInteger(), 2, 10, QLatin1Char('0'));
}

// The type of equipment depends on the equipment flag alone, so switching the tractor off does not
// clear the type while equipment is still needed.
void TipoLavoLogic::setNeedsTractor(bool on) {
    setValue(latin1("SOGG_A_TRATTRICE"), flag(on));
    if (!equipmentKindShown())
        setValue(latin1("TIPO_ATTREZZATURA"), QVariant());
}

// Switching off drops the type, so switching on again starts with an empty one, which
// furtherMissingItems() then asks for.
void TipoLavoLogic::setNeedsEquipment(bool on) {
    setValue(latin1("RICH_ATTREZZA"), flag(on));
    if (!on)
        setValue(latin1("TIPO_ATTREZZATURA"), QVariant());
}

void TipoLavoLogic::setNeedsProducts(bool on) {
    setValue(latin1("RICH_PRODOTTO"), flag(on));
    if (!on)
        setValue(latin1("TIPO_PRODOTTO"), QVariant());
}

bool TipoLavoLogic::needsEquipment() const { return isTrue(value(latin1("RICH_ATTREZZA"))); }
bool TipoLavoLogic::needsProducts() const { return isTrue(value(latin1("RICH_PRODOTTO"))); }

// The single rule for whether the type is shown; setNeedsTractor() uses it too, so what is hidden
// and what is cleared stay in step.
bool TipoLavoLogic::equipmentKindShown() const { return needsEquipment(); }

// Lenient reader for hours already held in the record; typed text is checked by takeClockTime() in
// setHours() first. Blank gives 0, which the callers treat as no time.
int TipoLavoLogic::minutesOf(const QString& hours) {
    const QString t = hours.trimmed();
    if (t.isEmpty())
        return 0;
    // A dot separates minutes just like a colon, so "1.30" is 90 minutes and not 1.3 hours. "2"
    // alone is 120 minutes, and anything after a second separator is ignored.
    const QStringList parts = t.split(QRegularExpression(QStringLiteral("[:.]")));
    auto part = [](const QString& p) {
        bool ok = false;
        const int n = p.trimmed().toInt(&ok);
        // A part that is no number, or is negative, counts as 1, so a text without digits reads as
        // one hour, 60 minutes.
        return ok && n >= 0 ? n : 1;
    };
    const int h = part(parts.value(0));
    const int m = parts.size() > 1 ? part(parts.value(1)) : 0;
    return h * 60 + m;
}

QString TipoLavoLogic::hhmm(int minutes) {
    // Callers give a time of day: a computed one past 23:59 is refused before.
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Speed in km/h needed to cover rowLength metres in the given time. Zero minutes would divide by
// zero, so they yield "0".
QString TipoLavoLogic::speedFromHours(const QString& hours, int rowLength) {
    const int minutes = minutesOf(hours);
    if (minutes <= 0)
        return QStringLiteral("0");
    // L / 1000 / (minutes / 60)
    const Decimal speed = Decimal(qint64(rowLength) * 60) / Decimal(qint64(minutes) * 1000);
    // Two decimals, the precision of the speed field: 3100 metres in 01:30 are 186000 / 90000 =
    // 2.0667, returned as 2,07. The rounding means hours and speed do not convert back exactly.
    return speed.rounded(2).toItalian(2, false);
}

// The result has three forms: "hh:mm", "0" when there is no usable speed, and an empty string when
// the time passes 23:59. Callers turn "0" into 00:00 and treat the empty string as a refusal, so
// the two must not be mixed up.
QString TipoLavoLogic::hoursFromSpeed(const QString& speed, int rowLength) {
    if (speed.trimmed().isEmpty())
        return QStringLiteral("0");
    // Text that is no number counts as 1 km/h, so 3100 metres give 186 minutes, 03:06.
    const Decimal v = number(speed).value_or(Decimal(1));
    if (v.sign() <= 0)
        return QStringLiteral("0");
    // L / 1000 / speed hours, in whole minutes; past 23:59 they are no time of day.
    const qint64 minutes = (Decimal(qint64(rowLength) * 60) / (v * Decimal(1000))).rounded(0).toInteger();
    // With 3100 metres, 2.50 km/h gives 74.4 minutes, rounded to 01:14. At 0.13 km/h the result is
    // 1431 minutes, 23:51, while 0.12 gives 1550 and is refused.
    return minutes > kMaxMinutes ? QString() : hhmm(int(minutes));
}

// The text promises that nothing was changed, so callers must return it before their first write.
QString TipoLavoLogic::pastADay(const QString& changed, const QString& speed, int rowLength) {
    return QStringLiteral("Valore non accettato in «%1»: con %2 metri di filare per ettaro e una velocità di %3 km/h "
                          "il «%4» supererebbe 23:59. Nulla è stato cambiato.")
        .arg(changed, QString::number(rowLength), speed, hoursCaption());
}

// Brings the stored text to two digits each, so "1:5" shows as "01:05". The form compares its
// field with this text to see whether the user changed it.
QString TipoLavoLogic::hoursText() const {
    const QString h = value(latin1("ORE_HA")).toString();
    return h.isEmpty() ? QString() : hhmm(minutesOf(h));
}

QString TipoLavoLogic::speedText() const {
    return db::figure(value(latin1("VELO_HA_STIMATA"))).shown(2, false);
}

// The time leads and the speed follows, with the row length held fixed. The check comes before
// both writes, so a refusal leaves the pair as it was.
QString TipoLavoLogic::setHours(const QString& text) {
    // A time of day, 00:00 to 23:59: one past it is refused, never cut.
    const TakenTime t = takeClockTime(hoursCaption(), text);
    if (!t.ok())
        return t.refusal;
    setValue(latin1("ORE_HA"), t.empty ? QVariant() : QVariant(t.text));
    const QString speed = speedFromHours(t.text, m_rowLength);
    // With 3100 metres, 01:30 stores a speed of 2.07 and 00:00 stores 0.
    setValue(latin1("VELO_HA_STIMATA"), number(speed).value_or(Decimal()).toVariant());
    return {};
}

// The mirror of setHours(): the speed leads, the hours follow. Both the figure and the hours it
// implies are checked before either column is written.
QString TipoLavoLogic::setSpeed(const QString& text) {
    const TakenFigure t = takeFigure(speedCaption(), text, 2);
    if (!t.ok())
        return t.refusal;
    const QString typed = t.empty ? QString() : t.value.toItalian(2, false);
    // The hours the speed gives must be a time of day.
    const QString hours = hoursFromSpeed(typed, m_rowLength);
    if (hours.isEmpty())
        return pastADay(speedCaption(), typed, m_rowLength);
    setValue(latin1("VELO_HA_STIMATA"), t.empty ? QVariant() : t.value.toVariant());
    // An empty or zero speed leaves 00:00 as the time, not a null one, so the hours count as
    // filled in furtherMissingItems().
    setValue(latin1("ORE_HA"), hours == QLatin1String("0") ? hhmm(0) : hours);
    return {};
}

// Shared by the typed and the stepped row length; "changed" is only the caption named in the
// refusal. m_rowLength is set after the check, so a refused length is not used by later
// computations.
QString TipoLavoLogic::hoursFollowSpeed(int rowLength, const QString& changed) {
    const QString hours = hoursFromSpeed(speedText(), rowLength);
    if (hours.isEmpty())
        return pastADay(changed, speedText(), rowLength);
    m_rowLength = rowLength;
    setValue(latin1("ORE_HA"), hours == QLatin1String("0") ? hhmm(0) : hours);
    return {};
}

// Moves by 6 minutes, a tenth of an hour, between 0 and 10 hours: 09:57 goes up to 10:00, 00:03
// goes down to 00:00. It ends in setHours(), so the speed is recomputed as if the time had been
// typed.
QString TipoLavoLogic::stepHours(bool up) {
    const int m = minutesOf(value(latin1("ORE_HA")).toString());
    // Up never lowers: hours typed past the spin's 10 stay as they are.
    const int next = up ? (m < 600 ? std::min(m + 6, 600) : m) : (m > 0 ? std::max(m - 6, 0) : 0);
    return setHours(hhmm(std::min(next, kMaxMinutes)));
}

QString TipoLavoLogic::stepSpeed(bool up) {
    // A stored speed the program cannot compute with is not stepped.
    const db::StoredFigure cur = db::figure(value(latin1("VELO_HA_STIMATA")));
    if (!cur.isRead())
        return db::FigureNotRead::message(QStringLiteral("«%1»").arg(speedCaption()), cur);
    const Decimal v = cur.value();
    const Decimal half = Decimal::fromString(QStringLiteral("0.5"));
    Decimal next;
    if (up)
        next = v < Decimal(30) ? std::min(v + half, Decimal(30)) : v;   // a typed speed past 30 stays
    else
        next = v.sign() > 0 ? std::max(v - half, Decimal()) : Decimal();
    return setSpeed(next.toItalian(2, false));
}

// Moves by 100 metres, not below 0. At a limit the length does not change, and the early return
// then leaves the hours untouched instead of recomputing them from the rounded speed.
QString TipoLavoLogic::stepRowLength(bool up) {
    // Up never lowers: a browsed row's length past 10000 stays as it is.
    const int next = up ? (m_rowLength < kMaxRowLength ? std::min(m_rowLength + 100, kMaxRowLength) : m_rowLength)
                        : std::max(m_rowLength - 100, 0);
    return next == m_rowLength ? QString() : hoursFollowSpeed(next, rowLengthCaption());
}

// Works on the text form because the shared spin helpers take and return text. An empty result is
// stored as null, not as 0, so the amount is still reported as missing.
void TipoLavoLogic::stepAmount(const QString& field, bool up) {
    // An amount the program cannot compute with is kept as it is stored.
    const db::StoredFigure cur = db::figure(value(field));
    if (!cur.isRead())
        return;
    const QString text = cur.isNull() ? QString() : gridvalues::shortItalian(cur.value());
    const QString next = up ? spinUpText(text, 0.5) : spinDownText(text, 0.5);
    setValue(field, next.isEmpty() ? QVariant() : number(next).value_or(Decimal()).toVariant());
}

// Turns the time from the database into the "hh:mm" text the other methods expect; seconds are
// dropped. A null or invalid time becomes null, which reads as no hours.
std::optional<QVariantMap> TipoLavoLogic::readRecord(const QVariant& id) {
    std::optional<QVariantMap> rec = TableEditorLogic::readRecord(id);
    if (rec) {
        const QVariant t = rec->value(latin1("ORE_HA"));
        const QTime time = t.toTime();
        (*rec)[latin1("ORE_HA")] = t.isNull() || !time.isValid() ? QVariant() : QVariant(time.toString(QStringLiteral("hh:mm")));
    }
    return rec;
}

// Works on a copy, so the caller's map keeps its text while the base class gets a real time. Empty
// hours pass through unchanged. The text must lie within a day, since QTime is invalid from 24
// hours on; the setters refuse such times.
QVariant TipoLavoLogic::writeRecord(const QVariantMap& values, const QVariant& id) {
    QVariantMap v = values;
    const QString hours = v.value(latin1("ORE_HA")).toString();
    if (!hours.isEmpty()) {
        const int m = minutesOf(hours);
        v[latin1("ORE_HA")] = QTime(m / 60, m % 60);
    }
    return TableEditorLogic::writeRecord(v, id);
}

// Returns the labels of required fields that are empty, in the order they are to be named. An
// exempt row passes the VAT test because its rate is the number 0, not null.
QStringList TipoLavoLogic::furtherMissingItems() const {
    auto empty = [this](const char* field) { return value(latin1(field)).toString().trimmed().isEmpty(); };
    QStringList out;
    if (empty("NOME"))
        out << QStringLiteral("Descrizione");
    if (empty("ALIVA"))
        out << QStringLiteral("Aliquota Iva");
    if (empty("TIPO_LAVORAZIONE"))
        out << QStringLiteral("Tipo Lavorazione");
    // The types of equipment and of product are required only while their flag is on; otherwise
    // their combos are hidden and the user could not fill them.
    if (needsEquipment() && empty("TIPO_ATTREZZATURA"))
        out << QStringLiteral("Tipo Attrezzatura");
    if (empty("SOGG_A_TRATTRICE"))
        out << QStringLiteral("Necessita Trattrice");
    if (needsProducts() && empty("TIPO_PRODOTTO"))
        out << QStringLiteral("Tipo Prodotto");
    if (empty("ORE_HA"))
        out << QStringLiteral("Tempo Stimato");
    if (empty("VELO_HA_STIMATA"))
        out << QStringLiteral("Velocità Stimata");
    if (empty("COSTO_HA_STIMATO"))
        out << QStringLiteral("Costo Ora");
    if (empty("PREZZO_ORA"))
        out << QStringLiteral("Prezzo Ora");
    if (empty("PREZZO_HA"))
        out << QStringLiteral("Prezzo HA");
    if (empty("UM_SECONDARIA"))
        out << QStringLiteral("Unità di Misura Secondaria");
    if (empty("RAGGRUPPAMENTO_STAMPA"))
        out << QStringLiteral("Raggruppamento di Stampa ");
    return out;
}

// ---- The dialog ------------------------------------------------------------------------

namespace {

QToolButton* spin(QWidget* parent, const char* name, bool up) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    b->setAutoRaise(true);
    b->setFixedSize(18, 12);
    return b;
}

// The layout makes the edit and both arrows children of the new box, so showing, hiding or
// deleting the box takes them along. The stretch of 1 gives spare width to the edit, while the
// arrows keep their fixed size.
QWidget* withSpin(QWidget* parent, QLineEdit* edit, QToolButton* up, QToolButton* down) {
    auto* box = new QWidget(parent);
    auto* lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    lay->addWidget(edit, 1);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(up);
    arrows->addWidget(down);
    lay->addLayout(arrows);
    return box;
}

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QComboBox* comboTipoLavo(QWidget* parent, const char* name, const QStringList& items) {
    auto* cb = new QComboBox(parent);
    cb->setObjectName(QLatin1String(name));
    cb->addItems(items);
    return cb;
}

QCheckBox* toggle(QWidget* parent, const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// Selects a stored text, adding it to the list when it is unknown, so an old value stays visible
// instead of seeming blank. A blank text selects the blank first entry if there is one, else no
// entry. The added text stays in the list while the combo lives.
void choose(QComboBox* cb, const QString& text) {
    int i = cb->findText(text);
    if (i < 0 && !text.isEmpty()) {
        cb->addItem(text);
        i = cb->count() - 1;
    }
    cb->setCurrentIndex(i < 0 ? (cb->count() > 0 && cb->itemText(0).isEmpty() ? 0 : -1) : i);
}

} // namespace

// build() already asks the logic for its table name; that works because members are constructed
// before this body runs. The base gets the logic's address once the widgets exist.
TfrmTipoLavo::TfrmTipoLavo(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmTipoLavo"));
    setWindowTitle(QStringLiteral("TIPO LAVORAZIONE"));
    build();
    setLogic(&logic);
}

void TfrmTipoLavo::build() {
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int r = 0;
    // Puts a caption and its widget in the current line; col 0 uses grid columns 0 and 1, col 1
    // uses columns 2 and 3. r is captured by reference, so each ++r below moves the following
    // calls one line down.
    auto row = [&](const QString& caption, QWidget* w, int col = 0) {
        auto* lb = new QLabel(caption, this);
        grid->addWidget(lb, r, col * 2);
        grid->addWidget(w, r, col * 2 + 1);
        return lb;
    };
    eNome = lineEdit(this, "eNome");
    limitText(eNome, 128);
    setTextCaption(eNome, QStringLiteral("Descrizione"));
    row(QStringLiteral("Descrizione(*)"), eNome);
    eCodice = lineEdit(this, "eCodice");
    eCodice->setReadOnly(true);
    row(QStringLiteral("Codice"), eCodice, 1);
    ++r;
    cbTipoLavo = comboTipoLavo(this, "cbTipoLavo", TipoLavoLogic::kinds());
    row(QStringLiteral("Tipo Lavorazione(*)"), cbTipoLavo);
    cbRaggruppamento = comboTipoLavo(this, "cbRaggruppamento", {});
    cbRaggruppamento->setEditable(true);
    bindTextToColumn(cbRaggruppamento, QStringLiteral("TIPOLAVO"), QStringLiteral("RAGGRUPPAMENTO"), QStringLiteral("Categoria"));
    cbRaggruppamento->setToolTip(QStringLiteral("Se non esiste, digita qui la CATEGORIA che vuoi Inserire"));
    row(QStringLiteral("Categoria"), cbRaggruppamento, 1);
    ++r;
    tsTrattrice = toggle(this, "tsTrattrice", QStringLiteral("Serve Trattrice ?"));
    grid->addWidget(tsTrattrice, r, 1);
    tsAttrezza = toggle(this, "tsAttrezza", QStringLiteral("Attrezzatura ?"));
    grid->addWidget(tsAttrezza, r, 3);
    ++r;
    cbTipoAttrezza = comboTipoLavo(this, "cbTipoAttrezza", TipoLavoLogic::equipmentKinds());
    lbTipoAttrezza = row(QStringLiteral("Tipo Attrezzatura Utilizzata"), cbTipoAttrezza);
    lbTipoAttrezza->setObjectName(QStringLiteral("lbTipoAttrezza"));
    tsProdotti = toggle(this, "tsProdotti", QStringLiteral("Prodotti ?"));
    grid->addWidget(tsProdotti, r, 3);
    ++r;
    cbTipoProd = comboTipoLavo(this, "cbTipoProd", TipoLavoLogic::productKinds());
    lbTipoProd = row(QStringLiteral("Tipo di Prodotti Utilizzato"), cbTipoProd);
    lbTipoProd->setObjectName(QStringLiteral("lbTipoProd"));
    tsRegistro = toggle(this, "tsRegistro", QStringLiteral("In Registro Lavori ?"));
    grid->addWidget(tsRegistro, r, 3);
    ++r;
    tsQtaApp = toggle(this, "tsQtaApp", QStringLiteral("Richiede Q.ta APP ?"));
    grid->addWidget(tsQtaApp, r, 3);
    ++r;
    eOreHa = lineEdit(this, "eOreHa");
    sbOreUp = spin(this, "sbOreUp", true);
    sbOreDown = spin(this, "sbOreDown", false);
    row(QStringLiteral("Tempo Stimato Ore/Ha(*)"), withSpin(this, eOreHa, sbOreUp, sbOreDown));
    eVelo = lineEdit(this, "eVelo");
    sbVeloUp = spin(this, "sbVeloUp", true);
    sbVeloDown = spin(this, "sbVeloDown", false);
    row(QStringLiteral("Velocità Km/h(*)"), withSpin(this, eVelo, sbVeloUp, sbVeloDown), 1);
    ++r;
    eLungFilare = lineEdit(this, "eLungFilare");
    sbLungUp = spin(this, "sbLungUp", true);
    sbLungDown = spin(this, "sbLungDown", false);
    row(QStringLiteral("Metri di Filare per Ha"), withSpin(this, eLungFilare, sbLungUp, sbLungDown));
    ++r;
    eCostoOra = lineEdit(this, "eCostoOra");
    sbCostoUp = spin(this, "sbCostoUp", true);
    sbCostoDown = spin(this, "sbCostoDown", false);
    row(QStringLiteral("Costo Ora(*)"), withSpin(this, eCostoOra, sbCostoUp, sbCostoDown));
    cbIva = comboTipoLavo(this, "cbIva", QStringList{QString()} + TipoLavoLogic::vatChoices());
    row(QStringLiteral("Iva %(*)"), cbIva, 1);
    ++r;
    ePrezzoOra = lineEdit(this, "ePrezzoOra");
    sbPrezzoOraUp = spin(this, "sbPrezzoOraUp", true);
    sbPrezzoOraDown = spin(this, "sbPrezzoOraDown", false);
    row(QStringLiteral("Prezzo Ora(*)"), withSpin(this, ePrezzoOra, sbPrezzoOraUp, sbPrezzoOraDown));
    ePrezzoHa = lineEdit(this, "ePrezzoHa");
    sbPrezzoHaUp = spin(this, "sbPrezzoHaUp", true);
    sbPrezzoHaDown = spin(this, "sbPrezzoHaDown", false);
    row(QStringLiteral("Prezzo HA(*)"), withSpin(this, ePrezzoHa, sbPrezzoHaUp, sbPrezzoHaDown), 1);
    ++r;
    cbUMSecondaria = comboTipoLavo(this, "cbUMSecondaria", QStringList{QString()} + TipoLavoLogic::secondaryUnits());
    row(QStringLiteral("UM Secondaria"), cbUMSecondaria);
    cbRaggStampa = comboTipoLavo(this, "cbRaggStampa", QStringList{QString()} + TipoLavoLogic::printGroups());
    row(QStringLiteral("Raggruppamento Stampa TOTALI(*)"), cbRaggStampa, 1);
    top->addLayout(grid);
    top->addStretch();
    top->addLayout(confirmButtons(this, btAnnulla, btConferma));
    resize(760, 420);

    holdFigure(eVelo, 2, TipoLavoLogic::speedCaption());
    // Hours per hectare are typed as a clock time, read by the logic.
    holdClockTime(eOreHa, TipoLavoLogic::hoursCaption());
    holdFigure(eLungFilare, 0, TipoLavoLogic::rowLengthCaption());

    connect(btAnnulla, &QPushButton::clicked, this, &TfrmTipoLavo::reject);
    connect(btConferma, &QPushButton::clicked, this, &TfrmTipoLavo::accept);

    // textEdited fires only for the user's typing, so the setText() in syncControls() does not
    // come back here.
    connect(eNome, &QLineEdit::textEdited, this, [this](const QString& t) { logic.setValue(latin1("NOME"), t); });
    // activated fires only for a choice by the user. The kind can change the code, both flags and
    // the type of equipment, so the whole form is refreshed.
    connect(cbTipoLavo, qOverload<int>(&QComboBox::activated), this, [this] {
        logic.chooseKind(cbTipoLavo->currentText());
        syncControls();
    });
    auto writeText = [this](QComboBox* cb, const char* field) {
        connect(cb, qOverload<int>(&QComboBox::activated), this, [this, cb, field] {
            if (!m_syncing)
                logic.setValue(latin1(field), cb->currentText());
        });
    };
    writeText(cbTipoAttrezza, "TIPO_ATTREZZATURA");
    writeText(cbTipoProd, "TIPO_PRODOTTO");
    writeText(cbUMSecondaria, "UM_SECONDARIA");
    writeText(cbRaggStampa, "RAGGRUPPAMENTO_STAMPA");
    // The category: a choice or what is typed, in capitals.
    connect(cbRaggruppamento, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        // currentTextChanged also fires when code sets the text, so without this guard filling the
        // list or syncing would write to the record.
        if (m_syncing)
            return;
        if (t != t.toUpper()) {
            // The corrected text fires this same signal again; the flag stops the inner call, and
            // the record is written once, in capitals, below.
            m_syncing = true;
            cbRaggruppamento->setCurrentText(t.toUpper());
            m_syncing = false;
        }
        logic.setValue(latin1("RAGGRUPPAMENTO"), t.toUpper());
    });
    connect(cbIva, qOverload<int>(&QComboBox::activated), this, [this] {
        logic.chooseVat(cbIva->currentText());
        syncControls();
    });
    // toggled fires on setChecked() as well, hence the guard. The sync after the change shows or
    // hides the combos that depend on the flag.
    auto onToggle = [this](QCheckBox* c, std::function<void(bool)> set) {
        connect(c, &QCheckBox::toggled, this, [this, set](bool on) {
            if (m_syncing)
                return;
            set(on);
            syncControls();
        });
    };
    onToggle(tsTrattrice, [this](bool on) { logic.setNeedsTractor(on); });
    onToggle(tsAttrezza, [this](bool on) { logic.setNeedsEquipment(on); });
    onToggle(tsProdotti, [this](bool on) { logic.setNeedsProducts(on); });
    onToggle(tsRegistro, [this](bool on) { logic.setValue(latin1("REGISTRO_LAVO"), on ? "TRUE" : "FALSE"); });
    onToggle(tsQtaApp, [this](bool on) { logic.setValue(latin1("RICH_INS_QTA"), on ? "TRUE" : "FALSE"); });

    // Leaving a field computes what follows from it.
    connect(eOreHa, &QLineEdit::editingFinished, this, [this] {
        // Only a changed text is taken. At 3100 metres a typed speed of 2.50 stores 01:14; passing
        // through the hours field untouched would otherwise recompute the speed from 74 minutes as
        // 2.51.
        if (eOreHa->text() != logic.hoursText()) {
            // A refused time is told and the field shows the record's again.
            if (const QString no = logic.setHours(eOreHa->text()); !no.isEmpty())
                Prompter::instance().message(no, Prompter::Kind::Warning);
            syncControls();
        }
    });
    connect(eVelo, &QLineEdit::editingFinished, this, [this] {
        // The same comparison protects the hours: leaving an unchanged speed must not recompute
        // them from its rounded value.
        if (eVelo->text() != logic.speedText()) {
            if (const QString no = logic.setSpeed(figureFieldText(eVelo)); !no.isEmpty())
                Prompter::instance().message(no, Prompter::Kind::Warning);
            syncControls();
        }
    });
    connect(eLungFilare, &QLineEdit::editingFinished, this, [this] {
        // The length is compared as plain digits, the same form syncControls() writes into the
        // field.
        if (eLungFilare->text() != QString::number(logic.rowLength())) {
            if (const QString no = logic.setRowLength(figureFieldText(eLungFilare)); !no.isEmpty())
                Prompter::instance().message(no, Prompter::Kind::Warning);
            syncControls();
        }
    });
    // An amount is the figure its column keeps; a text that is no figure is
    // refused naming the field, and the field shows the record's value again.
    auto amountEdit = [this](QLineEdit* e, const char* field, const QString& caption) {
        bindFigureToColumn(e, ColumnRef{DbRole::Main, logic.table(), latin1(field)}, caption, FigureKind::Plain, 2);
        connect(e, &QLineEdit::editingFinished, this, [this, e, field] {
            if (e->isReadOnly())
                return;    // a stored figure kept whole
            // A blank field is stored as null, not as 0. The sync afterwards puts the figure into
            // its two-decimal form, or brings back the record's value after a refusal.
            const TakenFigure t = figureOf(e);
            if (!t.ok())
                Prompter::instance().message(t.refusal, Prompter::Kind::Warning);
            else
                logic.setValue(latin1(field), t.empty ? QVariant() : t.value.toVariant());
            syncControls();
        });
    };
    amountEdit(eCostoOra, "COSTO_HA_STIMATO", QStringLiteral("Costo Ora"));
    amountEdit(ePrezzoOra, "PREZZO_ORA", QStringLiteral("Prezzo Ora"));
    amountEdit(ePrezzoHa, "PREZZO_HA", QStringLiteral("Prezzo HA"));
    // For actions that report nothing: the amounts have no dependent field that could make a step
    // fail. The three linked fields use timeStep, which can show a message.
    auto step = [this](QToolButton* b, std::function<void()> act) {
        connect(b, &QToolButton::clicked, this, [this, act] {
            act();
            syncControls();
        });
    };
    // A step whose hours would pass 23:59 is told and changes nothing.
    auto timeStep = [this](QToolButton* b, std::function<QString()> act) {
        connect(b, &QToolButton::clicked, this, [this, act] {
            if (const QString no = act(); !no.isEmpty())
                Prompter::instance().message(no, Prompter::Kind::Warning);
            syncControls();
        });
    };
    timeStep(sbOreUp, [this] { return logic.stepHours(true); });
    timeStep(sbOreDown, [this] { return logic.stepHours(false); });
    timeStep(sbVeloUp, [this] { return logic.stepSpeed(true); });
    timeStep(sbVeloDown, [this] { return logic.stepSpeed(false); });
    timeStep(sbLungUp, [this] { return logic.stepRowLength(true); });
    timeStep(sbLungDown, [this] { return logic.stepRowLength(false); });
    step(sbCostoUp, [this] { logic.stepAmount(latin1("COSTO_HA_STIMATO"), true); });
    step(sbCostoDown, [this] { logic.stepAmount(latin1("COSTO_HA_STIMATO"), false); });
    step(sbPrezzoOraUp, [this] { logic.stepAmount(latin1("PREZZO_ORA"), true); });
    step(sbPrezzoOraDown, [this] { logic.stepAmount(latin1("PREZZO_ORA"), false); });
    step(sbPrezzoHaUp, [this] { logic.stepAmount(latin1("PREZZO_HA"), true); });
    step(sbPrezzoHaDown, [this] { logic.stepAmount(latin1("PREZZO_HA"), false); });
}

// The one place that copies the whole record to the widgets. The flag is needed because
// setChecked() and setCurrentText() fire signals whose handlers would write half-updated values
// back; it must be cleared on the way out or the user's changes would be ignored.
void TfrmTipoLavo::syncControls() {
    m_syncing = true;
    auto amount = [this](QLineEdit* e, const char* field) {
        const QVariant v = logic.value(latin1(field));
        e->setText(db::figure(v).shown(2, false));
        holdUnreadFigure(e, v);
    };
    eNome->setText(logic.value(latin1("NOME")).toString());
    eNome->setReadOnly(logic.isSystem());
    eCodice->setText(logic.value(latin1("CODICE")).toString());
    choose(cbTipoLavo, logic.value(latin1("TIPO_LAVORAZIONE")).toString());
    cbRaggruppamento->setCurrentText(logic.value(latin1("RAGGRUPPAMENTO")).toString());
    tsTrattrice->setChecked(isTrue(logic.value(latin1("SOGG_A_TRATTRICE"))));
    tsAttrezza->setChecked(logic.needsEquipment());
    tsProdotti->setChecked(logic.needsProducts());
    tsRegistro->setChecked(isTrue(logic.value(latin1("REGISTRO_LAVO"))));
    tsQtaApp->setChecked(isTrue(logic.value(latin1("RICH_INS_QTA"))));
    choose(cbTipoAttrezza, logic.value(latin1("TIPO_ATTREZZATURA")).toString());
    choose(cbTipoProd, logic.value(latin1("TIPO_PRODOTTO")).toString());
    // Caption and combo follow the flag together; a hidden type has already been cleared by the
    // logic.
    cbTipoAttrezza->setVisible(logic.equipmentKindShown());
    lbTipoAttrezza->setVisible(logic.equipmentKindShown());
    cbTipoProd->setVisible(logic.needsProducts());
    lbTipoProd->setVisible(logic.needsProducts());
    eOreHa->setText(logic.hoursText());
    eVelo->setText(logic.speedText());
    holdUnreadFigure(eVelo, logic.value(latin1("VELO_HA_STIMATA")));
    eLungFilare->setText(QString::number(logic.rowLength()));
    amount(eCostoOra, "COSTO_HA_STIMATO");
    amount(ePrezzoOra, "PREZZO_ORA");
    amount(ePrezzoHa, "PREZZO_HA");
    // The VAT combo is driven by two columns, so its text comes from vatChoice() and not from a
    // single value.
    choose(cbIva, logic.vatChoice());
    choose(cbUMSecondaria, logic.value(latin1("UM_SECONDARIA")).toString());
    choose(cbRaggStampa, logic.value(latin1("RAGGRUPPAMENTO_STAMPA")).toString());
    m_syncing = false;
}

// Pending texts are taken in before isModified() is asked, otherwise a last edit in a browsed row
// could be missed. Hours come before speed and length: each handler syncs, so the next field is
// compared with values already brought into line.
void TfrmTipoLavo::accept() {
    // What is still being typed counts as left.
    for (QLineEdit* e : {eOreHa, eVelo, eLungFilare, eCostoOra, ePrezzoOra, ePrezzoHa})
        emit e->editingFinished();
    // Typing has already reached the record through textEdited; this catches a text put into the
    // field by code. A read-only description is left alone.
    if (!eNome->isReadOnly() && eNome->text() != logic.value(latin1("NOME")).toString())
        logic.setValue(latin1("NOME"), eNome->text());
    // A browsed row left as it was closes without checks.
    if (frmSTATO == QLatin1String("BROWSE") && !logic.isModified()) {
        EditorForm::reject();
        return;
    }
    EditorForm::accept();
}

void TfrmTipoLavo::showEvent(QShowEvent* e) {
    // A dialog can be shown more than once, for example after being hidden. The flag limits
    // loading to the first time, so later showings keep the user's edits.
    if (!m_opened) {
        m_opened = true;
        // Clearing the combo and adding its first entry change its current text, which would be
        // written as the category before the record is even loaded.
        m_syncing = true;
        cbRaggruppamento->clear();
        cbRaggruppamento->addItem(QString());
        // A failed query is reported but does not stop the opening: the list then holds the blank
        // entry and whatever was added before the error, and a category can still be typed.
        try {
            QSqlQuery q = DBData::instance().read(
                DbRole::Main,
                QStringLiteral("SELECT DISTINCT RAGGRUPPAMENTO FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT "
                               "AND RAGGRUPPAMENTO > '' ORDER BY RAGGRUPPAMENTO"),
                {{QStringLiteral("ACCOUNT"), accountUtente()}});
            while (q.next())
                cbRaggruppamento->addItem(q.value(0).toString());
        } catch (const DbError& err) {
            Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
        }
        m_syncing = false;
        // Loading comes before browse() and applyDefaults(), since both look at the record's
        // values, and syncControls() comes last to show the outcome of all three.
        loadRecord();
        if (frmSTATO == QLatin1String("BROWSE"))
            logic.browse();
        else
            logic.applyDefaults();
        syncControls();
    }
    EditorForm::showEvent(e);
}

// Runs the dialog modally and returns its result code; the form lives on the stack and is gone
// when this returns. State and record id must be set before exec(), because the first showing
// reads them to load the record.
int openTipoLavo(const OpenRequest& request) {
    TfrmTipoLavo form(request.owner);
    form.frmSTATO = frmStatoOf(request.mode, QStringLiteral("BROWSE"));
    // An insert gets id 0, whatever record the request names.
    form.tipoLavoID = request.mode == OpenMode::Insert ? 0 : request.record;
    // One of the two coordinates is enough to place the window; the absent one reads as 0. With
    // neither, the position is left to Qt.
    if (request.args.contains(QStringLiteral("left")) || request.args.contains(QStringLiteral("top")))
        form.move(request.args.value(QStringLiteral("left")).toInt(), request.args.value(QStringLiteral("top")).toInt());
    return form.exec();
}

} // namespace orv::registries
