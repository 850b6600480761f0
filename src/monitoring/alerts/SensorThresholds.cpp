/*
 * Turns a user's edits of one sensor row into field changes on a query, and that row back into
 * display values. Typed text is kept in m_typed beside the query's edit buffer, so a refused
 * number stays visible while its field keeps the last accepted value. Each edit first calls
 * editing() and then sets fields. store() alone posts, reached from confirm(), setActive() and
 * setAssociations(), and m_typed is emptied only when that post succeeds or by cancel().
 */
#include "monitoring/alerts/SensorThresholds.h"

#include "monitoring/alerts/AlertsLogic.h"
#include "monitoring/WholeNumbers.h"

#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "data/RowConflict.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"

#include <optional>

namespace orv::monitoring {

namespace {

// The header's typeMin, typeMax and typeNotices spell these names out again. The spellings must
// agree, because they are the keys of m_typed and select the label and the parser.
const QString kMin = QStringLiteral("MIN_VALUE_ALERT");
const QString kMax = QStringLiteral("MAX_VALUE_ALERT");
const QString kNotices = QStringLiteral("N_AVVISI_GG_ALERT");

QString labelOf(const QString& field) {
    if (field == kMin)
        return QStringLiteral("Minore di");
    if (field == kMax)
        return QStringLiteral("Maggiore di");
    return QStringLiteral("Numero Massimo di Avvisi al Giorno");
}

// The decimals a threshold's column keeps.
int decimalsOf(const QString& field) {
    // Zero is a real answer and is kept; only a negative one falls back to two decimals.
    const int d = columnDecimals(ColumnRef{DbRole::Main, QStringLiteral("SENSORI"), field});
    return d >= 0 ? d : 2;
}

// The value a typed number stores: null for an empty text; the refusal
// naming the field when it is no number (no whole number for the notices)
// or does not fit. A threshold takes its column's decimals.
std::optional<QVariant> storedNumber(const QString& field, const QString& text, QString* refusal = nullptr) {
    // A filled optional holding a null string empties the column, while nullopt means refused.
    // Callers must therefore test the optional, not the variant inside it.
    if (text.trimmed().isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    if (field == kNotices) {
        const TakenWhole w = takeWholeNumber(labelOf(field), text);
        if (!w.ok()) {
            if (refusal)
                *refusal = w.refusal;
            return std::nullopt;
        }
        return QVariant(qlonglong(w.value));
    }
    // A threshold may lie below zero (a temperature).
    const TakenFigure t = takeFigure(labelOf(field), text, decimalsOf(field), FigureKind::Signed);
    if (!t.ok()) {
        if (refusal)
            *refusal = t.refusal;
        return std::nullopt;
    }
    return t.value.toVariant();
}

} // namespace

bool SensorThresholds::hasSensor() const { return !m_q.eof(); }

// Outside Browse the edit buffer is read, so shown() reflects changes that are not posted yet.
QVariant SensorThresholds::value(const QString& field) const {
    return m_q.state() == NamedQuery::State::Browse ? m_q.field(field) : m_q.editValue(field);
}

// Judged by the query's state, not by comparing values: retyping the stored number still counts as
// pending.
bool SensorThresholds::pending() const { return m_q.state() != NamedQuery::State::Browse; }

SensorThresholds::Shown SensorThresholds::shown(int year) const {
    Shown s;
    if (!hasSensor())
        return s;
    s.id = value(QStringLiteral("ID")).toLongLong();
    s.nome = value(QStringLiteral("NOME")).toString();
    s.um = value(QStringLiteral("UM")).toString();
    // Typed text wins over the field. With 5 stored and "abc" typed, min shows "abc" while
    // minStored is still 5.
    auto number = [this](const QString& field, FieldType type) {
        return m_typed.contains(field) ? m_typed.value(field) : EditorBinding::displayText(value(field), type);
    };
    s.min = number(kMin, FieldType::Decimal);
    s.max = number(kMax, FieldType::Decimal);
    s.notices = number(kNotices, FieldType::Integer);
    s.minStored = value(kMin);
    s.maxStored = value(kMax);
    s.noticesStored = value(kNotices);
    s.from = shownDate(value(QStringLiteral("DA_GG_MESE")).toString(), year);
    s.to = shownDate(value(QStringLiteral("A_GG_MESE")).toString(), year);
    s.corrente = value(QStringLiteral("ATTUALE_O_AVG")).toString().trimmed() == QLatin1String("CORRENTE");
    // Only the exact text TRUE is active; a null counts as inactive. The mark and the associations
    // list below follow this flag.
    s.attivo = value(QStringLiteral("ATTIVO")).toString() == QLatin1String("TRUE");
    s.associated = value(QStringLiteral("SENSORI_ASSOCIATI")).toString();
    s.associatedIds = s.associated.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString& id : s.associatedIds)
        id = id.trimmed();
    s.picture = QStringLiteral("Hardware/") + sensorPicture(s.id);
    s.mark = s.attivo ? QStringLiteral("Ok.png") : QStringLiteral("Ko.png");
    s.associations = showsAssociations(s.id, s.attivo ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    return s;
}

// Does nothing when an edit is already open, so successive changes gather in one edit and are
// posted together.
void SensorThresholds::editing() {
    if (hasSensor() && m_q.state() == NamedQuery::State::Browse)
        m_q.edit();
}

void SensorThresholds::type(const QString& field, const QString& text) {
    if (!hasSensor())
        return;
    editing();
    // Kept even when the number is refused below. After "12" and then "12x" the field still holds
    // 12, but store() finds "12x" here and refuses to post.
    m_typed.insert(field, text);
    if (const std::optional<QVariant> v = storedNumber(field, text))
        m_q.setField(field, *v);
}

void SensorThresholds::choosePeriod(bool from, const QDate& d) {
    if (!hasSensor() || !d.isValid())
        return;
    editing();
    // The year is dropped, so the same day picked in another year stores the same text.
    m_q.setField(from ? QStringLiteral("DA_GG_MESE") : QStringLiteral("A_GG_MESE"), dayMonth(d));
}

void SensorThresholds::chooseReference(bool corrente) {
    if (!hasSensor())
        return;
    editing();
    m_q.setField(QStringLiteral("ATTUALE_O_AVG"), corrente ? QStringLiteral("CORRENTE") : QStringLiteral("MEDIA GG"));
}

bool SensorThresholds::store() {
    // A typed text that is not a number is told and nothing is stored.
    for (auto it = m_typed.cbegin(); it != m_typed.cend(); ++it) {
        // The first refusal ends the check. QHash has no fixed order, so with two bad texts either
        // one may be the one told.
        QString refusal;
        if (!storedNumber(it.key(), it.value(), &refusal)) {
            Prompter::instance().message(refusal, Prompter::Kind::Error);
            return false;
        }
    }
    // The row being edited stays the one written, wherever the list's
    // current row went meanwhile (a sort).
    const QVariant id = m_q.editValue(QStringLiteral("ID"));
    // The ids are compared as text, so a difference in variant type does not cause a needless
    // move.
    if (m_q.currentRow() < 0 || m_q.value(m_q.currentRow(), QStringLiteral("ID")).toString() != id.toString())
        m_q.locate(QStringLiteral("ID"), id);
    try {
        runInUnit([&] { m_q.post(); });
    } catch (const RowConflict& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Warning);
        return false;
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    // Every failure returns before this point, which keeps the typed texts for another try.
    m_typed.clear();
    return true;
}

bool SensorThresholds::confirm() {
    if (!pending())
        return true;
    return store();
}

void SensorThresholds::cancel() {
    if (pending())
        m_q.cancel();
    m_typed.clear();
}

// If store() fails, the switch stays changed in the open edit until a later store or cancel().
bool SensorThresholds::setActive(bool on) {
    if (!hasSensor())
        return false;
    editing();
    m_q.setField(QStringLiteral("ATTIVO"), on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    if (!on)
        m_q.setField(QStringLiteral("SENSORI_ASSOCIATI"), QVariant(QMetaType::fromType<QString>()));
    return store();
}

bool SensorThresholds::setAssociations(const QList<qint64>& ids) {
    // The battery sensor takes no associations, and below it is also dropped from the ids given.
    // Battery, 12 and 15 ticked gives "12,15"; battery alone gives null.
    if (!hasSensor() || value(QStringLiteral("ID")).toLongLong() == kBatterySensor)
        return false;
    QStringList parts;
    for (qint64 id : ids)
        if (id != kBatterySensor)
            parts << QString::number(id);
    editing();
    m_q.setField(QStringLiteral("SENSORI_ASSOCIATI"),
                 parts.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(parts.join(QLatin1Char(','))));
    return store();
}

// Eight years ahead are enough even across a century year without a leap day: from 2097 the search
// passes 2100 and stops at 2104. From 2025 it gives 29/02/2028.
QDate SensorThresholds::shownDate(const QString& ddmm, int year) {
    const QDate d = dayMonthDate(ddmm.trimmed(), year);
    if (d.isValid())
        return d;
    // 29/02 shows in the next year that has it, never as another day.
    if (ddmm.trimmed() == QLatin1String("29/02"))
        for (int y = year + 1; y <= year + 8; ++y)
            if (QDate::isLeapYear(y))
                return QDate(y, 2, 29);
    return {};
}

QString SensorThresholds::stepUp(const QString& text) { return spinUpText(text, 1); }

QString SensorThresholds::stepDown(const QString& text) { return spinDownText(text, 1); }

} // namespace orv::monitoring
