/*
 * Tells the user why a number box refused a key. The application filter notes each printable key
 * and the text it would make, then lets the key through; if the box's line edit rejects it, the
 * inputRejected signal leads to keyRefused(), which either puts in the decimal separator for a
 * point or shows a note at the field. The two halves meet in the single pending() record, which
 * therefore has to be filled before the key is delivered.
 */
#include "toolkit/editors/SpinKeys.h"

#include "toolkit/editors/FieldNote.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/window/AppFilter.h"

#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

#include <algorithm>

namespace orv {

namespace {

// The text a key would make in the spin box's line.
QString afterKey(const QLineEdit* line, QChar c) {
    // A selection is replaced by the key: "12,50" with "2,5" selected and 7 pressed gives "170".
    QString after = line->text();
    const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    after.replace(at, line->hasSelectedText() ? line->selectedText().size() : 0, c);
    return after;
}

QString rangeText(const QAbstractSpinBox* spin) {
    if (auto* s = qobject_cast<const QSpinBox*>(spin))
        return QStringLiteral("da %1 a %2").arg(s->minimum()).arg(s->maximum());
    // Written with the box's own locale and decimals, so the limits look like the figures it
    // shows.
    if (auto* d = qobject_cast<const QDoubleSpinBox*>(spin))
        return QStringLiteral("da %1 a %2").arg(d->locale().toString(d->minimum(), 'f', d->decimals()),
                                                d->locale().toString(d->maximum(), 'f', d->decimals()));
    return {};
}

QString refusalText(const QAbstractSpinBox* spin, const QString& after);

// The key a spin box was last given, and the text it would have made: told
// when the spin box's line refuses it. (A key a window takes itself, as the
// hours dialog's command keys, never reaches the line and is never told.)
struct PendingKey {
    QPointer<QAbstractSpinBox> spin;
    QChar key;
    QString after;
};

PendingKey& pending() {
    static PendingKey p;
    return p;
}

void keyRefused(QAbstractSpinBox* spin, QLineEdit* line) {
    PendingKey& p = pending();
    if (p.spin != spin)
        return;
    // Copied and cleared first, so one key gives at most one note, and a rejection raised by the
    // insert below finds nothing pending.
    const PendingKey k = p;
    p = PendingKey{};
    // A point typed where decimals are taken is the decimal comma.
    if (auto* d = qobject_cast<QDoubleSpinBox*>(spin); d && k.key == QLatin1Char('.') && d->decimals() > 0) {
        // The separator goes in only where the box would take it. A point after "1,5" would make a
        // second comma, so it falls through and the note quotes "1,5." as typed.
        const QChar comma = d->locale().decimalPoint().at(0);
        if (spinRefusal(spin, afterKey(line, comma)).isEmpty()) {
            line->insert(QString(comma));
            return;
        }
    }
    tellAtField(spin, refusalText(spin, k.after));
}

class SpinKeysFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* spin = qobject_cast<QAbstractSpinBox*>(eventWidget(o));
        // Date and time editors are also QAbstractSpinBox, so the two numeric kinds are asked for
        // by name.
        if (!spin || spin->isReadOnly() || (!qobject_cast<QSpinBox*>(spin) && !qobject_cast<QDoubleSpinBox*>(spin)))
            return false;
        // Cleared before the checks below, so a rejection caused by a paste or an editing key is
        // not blamed on the previous character.
        pending() = PendingKey{};
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->text().size() != 1 || !k->text().at(0).isPrint() ||
            (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        auto* line = spin->findChild<QLineEdit*>();
        if (!line)
            return false;
        // The property marks a box already connected, otherwise each key would add another
        // connection.
        if (!spin->property("orvSpinKeys").toBool()) {
            spin->setProperty("orvSpinKeys", true);
            QPointer<QAbstractSpinBox> held(spin);
            QObject::connect(line, &QLineEdit::inputRejected, spin, [held, line] {
                if (held)
                    keyRefused(held, line);
            });
        }
        pending() = PendingKey{spin, k->text().at(0), afterKey(line, k->text().at(0))};
        return false;
    }
};

} // namespace

QString spinRefusal(const QAbstractSpinBox* spin, const QString& after) {
    QString text = after;
    int pos = int(text.size());
    // Intermediate counts as taken: in a box from 10 to 99 a first "1" must pass so that "15" can
    // be typed. validate() may rewrite its arguments, hence the copy.
    if (!spin || spin->validate(text, pos) != QValidator::Invalid)
        return {};
    return refusalText(spin, after);
}

namespace {

QString refusalText(const QAbstractSpinBox* spin, const QString& after) {
    QString caption = textCaption(spin);
    if (caption.isEmpty())
        caption = spin->objectName();
    // The figure as typed, without what the box shows around it.
    QString typed = after;
    if (auto* s = qobject_cast<const QSpinBox*>(spin)) {
        typed.remove(0, s->prefix().size());
        // With the suffix " kg", "12x kg" is quoted as "12x".
        typed.chop(std::min<qsizetype>(s->suffix().size(), typed.size()));
    } else if (auto* d = qobject_cast<const QDoubleSpinBox*>(spin)) {
        typed.remove(0, d->prefix().size());
        typed.chop(std::min<qsizetype>(d->suffix().size(), typed.size()));
    }
    typed = typed.trimmed();
    return QStringLiteral("Numero non valido in «%1»: \"%2\" non è un numero %3. Il campo tiene il suo valore.")
        .arg(caption, typed, rangeText(spin));
}

} // namespace

void installSpinKeys() { installAppFilterOnce<SpinKeysFilter>(); }

} // namespace orv
