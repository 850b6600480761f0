#include "toolkit/editors/FigureLimits.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FieldCaptions.h"
#include "toolkit/editors/FieldNote.h"
#include "toolkit/editors/FieldLeaving.h"
#include "toolkit/editors/FigurePrompt.h"
#include "toolkit/editors/LineRules.h"

#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// A typed figure read: its sign, the digits before and after the decimal
// comma ("-1234,567": "-", "1234", "567"); nullopt when the text is not
// written as a plain number. A point is the decimal comma, as the figure
// fields type it, except as the thousands points the program shows: before
// a comma, or, in a text the program put in (typed false) or in a field of
// no decimals, in groups of three digits.
struct FigureDigits {
    bool negative = false;
    QString whole, frac;
    int wholeDigits() const {
        qsizetype i = 0;
        while (i < whole.size() && whole.at(i) == QLatin1Char('0'))
            ++i;
        return int(whole.size() - i);
    }
    QString machine() const {
        return (negative ? QStringLiteral("-") : QString()) + (whole.isEmpty() ? QStringLiteral("0") : whole) +
               (frac.isEmpty() ? QString() : QLatin1Char('.') + frac);
    }
};

std::optional<FigureDigits> digitsOf(const QString& text, bool typed, int decimals) {
    FigureDigits d;
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        d.negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    // ("0.125" is no thousands' grouping: its point is the decimal comma.)
    static const QRegularExpression groups(QStringLiteral("^[1-9][0-9]{0,2}(\\.[0-9]{3})+$"));
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    QString w = comma < 0 ? t : t.left(comma);
    d.frac = comma < 0 ? QString() : t.mid(comma + 1);
    if (w.contains(QLatin1Char('.'))) {
        const bool grouped = groups.match(w).hasMatch();
        if (comma >= 0 || (grouped && (!typed || decimals == 0 || w.count(QLatin1Char('.')) > 1))) {
            if (!grouped)
                return std::nullopt;
            w.remove(QLatin1Char('.'));
        } else if (w.count(QLatin1Char('.')) == 1) {
            // The decimal comma, typed as a point.
            const qsizetype point = w.indexOf(QLatin1Char('.'));
            d.frac = w.mid(point + 1);
            w = w.left(point);
        } else {
            return std::nullopt;
        }
    }
    d.whole = w;
    for (const QString& part : {d.whole, d.frac})
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
    if (d.whole.isEmpty() && d.frac.isEmpty())
        return std::nullopt;
    return d;
}

// Whether a text may still become a figure as it is typed ("", "-", "12,").
bool figureInProgress(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+"))
        return true;
    return digitsOf(t, true, Decimal::kScale) || digitsOf(t + QLatin1Char('0'), true, Decimal::kScale);
}

QString notAFigureTyped(const QString& label, const QString& text) {
    // The text as typed, spaces included: "12 " is refused for its space.
    return QStringLiteral("Numero non valido in «%1»: \"%2\" non è un numero. Il campo tiene il suo valore.")
        .arg(label, text);
}

QString negativeTyped(const QString& label, const QString& text) {
    return QStringLiteral("Numero non valido in «%1»: \"%2\" è negativo, e il campo non prende numeri negativi. "
                          "Il campo tiene il suo valore.")
        .arg(label, text.trimmed());
}

QString tooLarge(const QString& label) {
    return QStringLiteral("Numero troppo grande in «%1»: al massimo %2 cifre intere, quante la fattura elettronica "
                          "ne conserva. Nulla è stato registrato.")
        .arg(label)
        .arg(kInvoiceIntegerDigits);
}

QString notWhole(const QString& label, const QString& text) {
    return QStringLiteral("Numero non valido in «%1»: \"%2\" non è un numero intero, e il campo prende solo numeri "
                          "interi. Il campo tiene il suo valore.")
        .arg(label, text.trimmed());
}

// A whole number as it is typed in the program's form: digits, or digits
// grouped by thousands points ("1.250", the last group still being typed:
// "1.25"), then a comma with zeros only ("1.250,00"). A separator that
// begins decimals other than zeros never makes one.
bool wholeInProgress(const QString& text) {
    static const QRegularExpression shape(
        QStringLiteral("^[+-]?(([0-9]*|[1-9][0-9]{0,2}(\\.[0-9]{3})+)(,0*)?|[1-9][0-9]{0,2}(\\.[0-9]{3})*\\.[0-9]{0,2})$"));
    return shape.match(text.trimmed()).hasMatch();
}

// Whether a whole number typed still has its last group of thousands open
// ("1.2", "1.250.") and is no figure to read yet.
bool wholeGroupOpen(const QString& text) {
    static const QRegularExpression open(QStringLiteral("\\.[0-9]{0,2}$"));
    return open.match(text.trimmed()).hasMatch();
}

} // namespace

namespace {

TakenFigure readTyped(const QString& label, const QString& typed, int decimals, FigureKind kind, bool byUser) {
    TakenFigure f;
    const QString t = typed.trimmed();
    if (t.isEmpty()) {
        f.text = QString();
        return f;
    }
    f.empty = false;
    const int keep = std::clamp(decimals, 0, Decimal::kScale);
    const std::optional<FigureDigits> d = digitsOf(t, byUser, keep);
    if (!d) {
        f.refusal = db::notAFigureMessage(label, typed);
        return f;
    }
    if (d->wholeDigits() > kInvoiceIntegerDigits) {
        f.refusal = tooLarge(label);
        return f;
    }
    // The decimals beyond four are rounded by the reading itself.
    const Decimal read = Decimal::fromString(d->machine());
    f.value = read.rounded(keep);
    if (d->frac.size() > keep)
        f.text = f.value.toItalian(keep, false);
    else if (!t.contains(QLatin1Char(',')) && !d->frac.isEmpty())
        f.text = (d->negative ? QStringLiteral("-") : QString()) + d->whole + QLatin1Char(',') + d->frac;   // the point read as the comma
    else if (d->frac.isEmpty() && t.endsWith(QLatin1Char(',')))
        f.text = t.chopped(1);   // a comma with nothing after it
    else
        f.text = t;
    if (kind == FigureKind::Percent)
        f.refusal = discountOutOfRange(label, f.value);
    else if (kind == FigureKind::Share)
        f.refusal = shareOutOfRange(label, f.value);
    else if (kind == FigureKind::Plain && read.sign() < 0)
        f.refusal = negativeTyped(label, typed);
    else
        f.refusal = overlargeFigure(label, f.value);
    return f;
}

} // namespace

TakenFigure takeFigure(const QString& label, const QString& typed, int decimals, FigureKind kind) {
    return readTyped(label, typed, decimals, kind, true);
}

QString unstorableFigure(const QString& label, const QString& given, int decimals, FigureKind kind) {
    const TakenFigure t = takeFigure(label, given, decimals, kind);
    if (!t.ok())
        return t.refusal;
    if (t.text != given.trimmed())
        return QStringLiteral("Troppi decimali in «%1»: al massimo %2, quanti il suo campo ne conserva. "
                              "Nulla è stato registrato.")
            .arg(label)
            .arg(decimals);
    return {};
}

namespace {

// A figure as a field of the column takes it: its decimals, then what the
// column's type holds.
TakenFigure readFigure(const QString& caption, const QString& typed, const ColumnRef& column, int decimals,
                       FigureKind kind, bool byUser = true) {
    TakenFigure t = readTyped(caption, typed, decimals, kind, byUser);
    if (t.ok() && !t.empty && column.isValid()) {
        try {
            DBData::instance().exactFigure(column.role, column.table, column.column, t.value.toVariant(), caption);
        } catch (const DbError& e) {
            t.refusal = e.text();
        }
    }
    return t;
}

// The decimals a figure of the column keeps: the column's, else the given
// ones, else four.
int keptDecimals(const ColumnRef& column, int decimals) {
    const int kept = columnDecimals(column);
    return kept >= 0 ? kept : (decimals >= 0 ? decimals : Decimal::kScale);
}

// The rule of a held figure field, kept as a child of its line edit: a
// point typed is the decimal comma, a text that is no figure is refused at
// once, however it comes (a key, a paste, a drop), naming the field, and
// when the field is left it shows the figure its column keeps.
class FigureField : public QObject {
public:
    FigureField(QLineEdit* edit, ColumnRef column, int decimals, QString caption, FigureKind kind)
        : QObject(edit), column(std::move(column)), decimals(decimals), caption(std::move(caption)), kind(kind) {
        setObjectName(QStringLiteral("orvFigureField"));
        edit->installEventFilter(this);
    }
    TakenFigure read(const QString& typed, bool byUser) const {
        // A field of whole numbers takes none with decimals ("1,5"), never
        // rounding it; zeros after the comma are no decimals ("1.250,00").
        if (decimals == 0)
            if (const std::optional<FigureDigits> d = digitsOf(typed.trimmed(), byUser, 0);
                d && std::any_of(d->frac.cbegin(), d->frac.cend(), [](QChar c) { return c != QLatin1Char('0'); })) {
                TakenFigure t;
                t.empty = false;
                t.text = typed.trimmed();
                t.refusal = notWhole(captionNow(), typed);
                return t;
            }
        return readFigure(captionNow(), typed, column, decimals, kind, byUser);
    }
    // The caption that names the field now: a field whose label the window
    // writes as it goes (a rent's "Affitto €" or "Rata €") is named by what
    // the label shows.
    QString captionNow() const {
        auto* edit = qobject_cast<const QLineEdit*>(parent());
        if (edit && edit->property(kCaptionFromScreen).toBool())
            if (const QString seen = captionBeside(edit); !seen.isEmpty())
                return seen;
        return caption;
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* edit = qobject_cast<QLineEdit*>(o);
        if (!edit || edit->isReadOnly())
            return false;
        // (A menu, a question or another window taking the focus does not
        // leave the field.)
        if (e->type() == QEvent::FocusOut && leavesField(edit, static_cast<QFocusEvent*>(e))) {
            // A figure whose thousands make one the field cannot take goes
            // back, told quoting it (its last point never read as the comma).
            QString beyond = settlePoint(edit);
            if (beyond.isEmpty() && !m_beyond.isEmpty() && edit->text() == m_beyondShown)
                beyond = m_beyond;
            m_beyond.clear();
            if (!beyond.isEmpty()) {
                restore(edit);
                tellAtField(edit, beyond);
            }
            const bool typed = m_typing;
            m_typing = false;
            m_pointComma = -1;
            if (edit->isModified()) {
                const TakenFigure t = leaveFigure(edit);
                // Left with no figure at all (a sign or a separator alone):
                // the field goes back to the one it held before the typing,
                // told at it, before the window hears that it was left. A
                // figure typed in part stays as typed, for the window to
                // tell.
                if (typed && !t.ok() && edit->text() != m_before && noFigureAtAll(edit->text())) {
                    restore(edit);
                    tellAtField(edit, t.refusal);
                }
            }
        }
        // A key filter the window installed later would see the keys first:
        // the figure's rule goes before it again.
        if (e->type() == QEvent::FocusIn)
            edit->installEventFilter(this);
        if (e->type() == QEvent::KeyPress)
            return key(edit, static_cast<QKeyEvent*>(e));
        return false;
    }

    ColumnRef column;
    int decimals;
    QString caption;
    FigureKind kind;

private:
    // A typed key: a point is the comma; a key that is no figure's, nor one
    // the window takes itself, is refused naming the field.
    bool key(QLineEdit* edit, QKeyEvent* k) {
        // The paste goes to the field itself, past any key filter, and its
        // text through the field's rule.
        if (k->matches(QKeySequence::Paste)) {
            edit->paste();
            return true;
        }
        // The typing begins: the figure the field holds now is the one it
        // goes back to when a key would leave no figure. (A text the
        // program put in since begins afresh; not an editable list's own
        // completion of what is being typed, which it puts in as the
        // program would.)
        if (!m_typing || (!edit->isModified() && !completionShown(edit))) {
            m_typing = true;
            m_before = edit->text();
            m_pointComma = -1;
        }
        if (k->text().size() != 1 || !k->text().at(0).isPrint() ||
            (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        // (A refused key takes only itself: the keys typed on after it
        // continue the figure.)
        const QChar c = k->text().at(0);
        if (!m_beyond.isEmpty() && edit->text() == m_beyondShown && !edit->hasSelectedText() &&
            ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char(','))) {
            tellAtField(edit, m_beyond);
            return true;
        }
        const QString own = edit->property("orvKeys").toString();
        const bool ownKeys = own != QLatin1String(kDecimalKeys) && own != QLatin1String(kIntegerKeys);
        const bool comma = c == QLatin1Char('.') || c == QLatin1Char(',');
        // A minus is a sign only where a figure starts; elsewhere it is
        // refused as a letter is.
        const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const bool figureKey = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c == QLatin1Char('-') && at == 0);
        if (!figureKey && !comma && ownKeys && own.contains(c))
            return false;
        // A field of whole numbers takes the program's grouped form
        // ("1.250", "1.250,00"): a point or a comma goes in as it is while
        // what it makes may still be a whole number; one that begins
        // decimals other than zeros is refused with the digit that does.
        if (comma && decimals == 0) {
            const QString after = afterKey(edit, c);
            if (const QString no = typedRefusal(this, after); !no.isEmpty())
                return refuse(edit, no);
            edit->insert(QString(c));
            return true;
        }
        // A field of whole numbers takes no decimal comma.
        if (comma && decimals > 0) {
            QString beyond;
            if (groupedSoFar(edit, &beyond)) {
                m_pointComma = c == QLatin1Char('.') ? int(edit->text().indexOf(QLatin1Char(','))) : -1;
                return true;
            }
            // The thousands it shows would make a figure the field cannot
            // take: that is told, quoting the figure as typed, never a text
            // with two commas that no one typed.
            if (!beyond.isEmpty()) {
                // What is typed stays; the figure keys after it would only
                // make it larger, and are refused the same way while the
                // text stands (leaving it puts the earlier figure back).
                m_beyondShown = edit->text();
                m_beyond = beyond;
                tellAtField(edit, beyond);
                return true;
            }
            const QString after = afterKey(edit, QLatin1Char(','));
            if (const QString no = typedRefusal(this, after); !no.isEmpty())
                return refuse(edit, no);
            edit->insert(QStringLiteral(","));
            // A point typed is the comma until a further separator shows it
            // grouped thousands.
            m_pointComma = c == QLatin1Char('.') ? int(edit->text().indexOf(QLatin1Char(','))) : -1;
            return true;
        }
        const QString after = afterKey(edit, c);
        // A letter never enters: refused as any key that leaves no figure.
        if (!figureKey)
            return refuse(edit, notAFigureTyped(captionNow(), after));
        if (const QString no = typedRefusal(this, after); !no.isEmpty())
            return refuse(edit, no);
        return false;
    }

    // Whether the field shows an editable list's completion of what the user
    // typed (the rest of an item, selected).
    static bool completionShown(const QLineEdit* edit) {
        const QCompleter* c = edit->completer();
        return c && edit->hasSelectedText() && edit->selectionEnd() == edit->text().size() &&
               c->completionPrefix() == edit->text().left(edit->selectionStart());
    }

    // The text a key would make.
    static QString afterKey(const QLineEdit* edit, QChar c) {
        QString after = edit->text();
        const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        after.replace(at, edit->hasSelectedText() ? edit->selectedText().size() : 0, c);
        return after;
    }

    // A separator typed after a point that was taken as the comma, with
    // three digits since: that point grouped thousands ("1.250" then "," is
    // "1.250,", then "1.250.000" with a second point). It is shown as the
    // thousands point and the new separator is the comma (or, a point,
    // again the comma until a further separator). True: done.
    // `beyond`: the refusal of the figure so grouped, where the field cannot
    // take it, quoting it.
    bool groupedSoFar(QLineEdit* edit, QString* beyond) {
        const QString now = edit->text();
        if (m_pointComma < 0 || edit->hasSelectedText() || edit->cursorPosition() != now.size() ||
            now.indexOf(QLatin1Char(',')) != m_pointComma || now.count(QLatin1Char(',')) != 1)
            return false;
        static const QRegularExpression head(QStringLiteral("^[+-]?[1-9][0-9]{0,2}(\\.[0-9]{3})*$"));
        static const QRegularExpression group(QStringLiteral("^[0-9]{3}$"));
        if (!head.match(now.left(m_pointComma)).hasMatch() || !group.match(now.mid(m_pointComma + 1)).hasMatch())
            return false;
        const QString grouped = now.left(m_pointComma) + QLatin1Char('.') + now.mid(m_pointComma + 1);
        if (const QString no = typedRefusal(this, grouped + QLatin1Char(',')); !no.isEmpty()) {
            *beyond = quotedRefusal(no, grouped);
            return false;
        }
        edit->setSelection(m_pointComma, 1);
        edit->insert(QStringLiteral("."));
        edit->end(false);
        edit->insert(QStringLiteral(","));
        if (edit->text() != grouped + QLatin1Char(','))
            return false;
        m_pointComma = -1;
        return true;
    }

    // A point typed last after thousands points, with three digits since
    // ("1.250.000" typed): it groups thousands as they do.
    // Gives the refusal of a settled figure the field cannot take, quoting it.
    QString settlePoint(QLineEdit* edit) {
        const QString now = edit->text();
        static const QRegularExpression grouped(QStringLiteral("^[+-]?[1-9][0-9]{0,2}(\\.[0-9]{3})+,[0-9]{3}$"));
        if (m_pointComma < 0 || now.indexOf(QLatin1Char(',')) != m_pointComma || !grouped.match(now).hasMatch())
            return {};
        const QString settled = now.left(m_pointComma) + QLatin1Char('.') + now.mid(m_pointComma + 1);
        if (const QString no = typedRefusal(this, settled); !no.isEmpty())
            return quotedRefusal(no, settled);
        edit->setSelection(m_pointComma, 1);
        edit->insert(QStringLiteral("."));
        m_pointComma = -1;
        return {};
    }

    // A refusal "... in «X»: why" quoting the figure typed after the name.
    static QString quotedRefusal(const QString& no, const QString& typed) {
        const qsizetype named = no.indexOf(QStringLiteral("»: "));
        return named < 0 ? no
                         : no.left(named + 3) + QLatin1Char('"') + typed + QStringLiteral("\": ") + no.mid(named + 3);
    }

    // A key refused: it is not typed, and nothing else changes (the text
    // typed up to it, the caret, a selection), the field keeps its focus,
    // and the refusal is told at it naming the field (a note, never a box
    // that would take the focus and let the window act on what was half
    // typed), shown while the user types on there.
    bool refuse(QLineEdit* edit, const QString& refusal) {
        tellAtField(edit, refusal);
        return true;
    }

    // Whether a text left holds no figure at all: a sign or a separator alone.
    static bool noFigureAtAll(const QString& text) {
        const QString t = text.trimmed();
        return !t.isEmpty() && std::none_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); });
    }

    // The field back to the figure it held when the typing began.
    void restore(QLineEdit* edit) {
        if (edit->text() != m_before) {
            edit->selectAll();
            edit->insert(m_before);
            if (edit->text() != m_before)
                edit->setText(m_before);
        }
        edit->setModified(true);
        m_pointComma = -1;
    }

    bool m_typing = false;
    QString m_before;
    int m_pointComma = -1;
    // A figure whose thousands made one the field cannot take: its refusal
    // and the text it left.
    QString m_beyond, m_beyondShown;

public:
    static QString typedRefusal(const FigureField* field, const QString& input);
};

// The refusal of a text a figure field would hold as the user changes it:
// one that can no longer become a figure, a sign where the field takes no
// negative figure, a whole figure the field cannot take (past its column's
// type, the e-invoice's digits, a percent past 100), naming the field.
QString FigureField::typedRefusal(const FigureField* field, const QString& input) {
    const QString caption = field ? field->captionNow() : QString();
    const bool whole = field && field->decimals == 0;
    if (whole) {
        if (!wholeInProgress(input))
            return figureInProgress(input) ? notWhole(caption, input) : notAFigureTyped(caption, input);
    } else if (!figureInProgress(input)) {
        return notAFigureTyped(caption, input);
    }
    if (field && field->kind != FigureKind::Signed && input.trimmed().startsWith(QLatin1Char('-')))
        return negativeTyped(caption, input);
    // ("1.25" on its way to "1.250" is read once its group is whole.)
    if (whole && wholeGroupOpen(input))
        return {};
    if (!field || !digitsOf(input.trimmed(), true, Decimal::kScale))
        return {};
    const TakenFigure t = field->read(input, true);
    return t.ok() ? QString() : t.refusal;
}

// The guard's rule of a figure field: a text that can no longer become a
// figure is refused, and so is a whole figure the field cannot take (past
// its column's type, the e-invoice's digits, a percent past 100), naming
// the field.
class FigureRule : public LineRule {
public:
    explicit FigureRule(FigureField* field) : LineRule(nullptr), field(field) {}
    State validate(QString& input, int&) const override { return refusal(input).isEmpty() ? Acceptable : Invalid; }
    QString refusal(const QString& input) const override { return FigureField::typedRefusal(field, input); }
    QPointer<FigureField> field;
};

FigureField* figureField(const QWidget* control) {
    // An editable list goes by its line.
    if (auto* cb = qobject_cast<const QComboBox*>(control); cb && cb->lineEdit())
        control = cb->lineEdit();
    return control ? dynamic_cast<FigureField*>(
                         control->findChild<QObject*>(QStringLiteral("orvFigureField"), Qt::FindDirectChildrenOnly))
                   : nullptr;
}

constexpr const char* kSigned = "orvFigureSigned";

void hold(QLineEdit* edit, const ColumnRef& column, int decimals, const QString& caption, FigureKind kind) {
    if (!edit)
        return;
    // A field let take a negative figure keeps that, whoever holds it again.
    if (kind == FigureKind::Plain && edit->property(kSigned).toBool())
        kind = FigureKind::Signed;
    if (FigureField* f = figureField(edit)) {
        f->column = column;
        f->decimals = decimals;
        f->caption = caption;
        f->kind = kind;
        return;
    }
    setTextCaption(edit, caption);
    // A figure's keys, unless the field has a key filter of its own.
    if (!edit->property("orvKeys").isValid())
        installKeyFilter(edit, QString::fromLatin1(decimals > 0 ? kDecimalKeys : kIntegerKeys));
    setLineRule(edit, new FigureRule(new FigureField(edit, column, decimals, caption, kind)));
}

} // namespace

void bindFigureToColumn(QLineEdit* edit, const ColumnRef& column, const QString& caption, FigureKind kind,
                        int decimals) {
    hold(edit, column, keptDecimals(column, decimals), caption, kind);
}

void holdFigure(QLineEdit* edit, int decimals, const QString& caption, FigureKind kind) {
    hold(edit, ColumnRef{}, decimals >= 0 ? decimals : Decimal::kScale, caption, kind);
}

TakenFigure figureOf(const QLineEdit* edit) {
    if (!edit)
        return {};
    // A point typed into a held field is the comma (its key enters one), so
    // a point in it is one the program showed, a thousands point, also
    // once the text is edited ("1.250,00" less its ",00" is 1250).
    if (const FigureField* f = figureField(edit))
        return f->read(edit->text(), false);
    return readTyped(textCaption(edit), edit->text(), Decimal::kScale, FigureKind::Plain, edit->isModified());
}

QString figureFieldText(const QLineEdit* edit) {
    if (!edit)
        return {};
    const FigureField* f = figureField(edit);
    // A whole number whose last group of thousands is still being typed
    // ("1.25" on its way to "1.250") stays as it is.
    if (f && f->decimals == 0 && wholeGroupOpen(edit->text()))
        return edit->text();
    const std::optional<FigureDigits> d =
        digitsOf(edit->text(), !f && edit->isModified(), f ? std::clamp(f->decimals, 0, Decimal::kScale) : Decimal::kScale);
    if (!d)
        return edit->text();
    return (d->negative ? QStringLiteral("-") : QString()) + d->whole +
           (d->frac.isEmpty() ? QString() : QLatin1Char(',') + d->frac);
}

void setFigureText(QLineEdit* edit, const QString& text) {
    if (!edit || edit->text() == text)
        return;
    const TakenFigure now = figureOf(edit);
    const FigureField* f = figureField(edit);
    const TakenFigure given = f ? f->read(text, true) : readTyped({}, text, Decimal::kScale, FigureKind::Signed, true);
    // A field being typed in keeps what the user typed while it reads as the
    // figure given ("1.25" on the way from "1.250" to "1.250" again); one
    // the program filled, which would show its figure otherwise, takes it.
    if (now.ok() && given.ok() && now.empty == given.empty && now.value == given.value &&
        (edit->isModified() || now.text == edit->text().trimmed()))
        return;
    edit->setText(text);
}

TakenFigure leaveFigure(QLineEdit* edit) {
    const TakenFigure t = figureOf(edit);
    // The text set is the one the user left: it goes to the window as an edit.
    if (edit && t.ok() && !t.empty && t.text != edit->text().trimmed()) {
        edit->setText(t.text);
        edit->setModified(true);
    }
    return t;
}

TakenFigure leaveFigureTold(QLineEdit* edit) {
    const TakenFigure t = leaveFigure(edit);
    if (!t.ok())
        Prompter::instance().message(t.refusal, Prompter::Kind::Warning);
    return t;
}

std::optional<TakenFigure> askFigureForColumn(const QString& title, const QString& label, const QString& caption,
                                              const ColumnRef& column, const QString& initial, int decimals,
                                              FigureKind kind, bool* refused) {
    if (refused)
        *refused = false;
    Prompter& p = Prompter::instance();
    // The prompt's field takes the figure rule for this question only.
    const int kept = keptDecimals(column, decimals);
    nextFigurePrompt() = FigurePrompt{kept, caption, kind};
    std::optional<QString> answer;
    try {
        answer = p.askText(title, label, false, initial);
    } catch (...) {
        nextFigurePrompt() = FigurePrompt{};
        throw;
    }
    nextFigurePrompt() = FigurePrompt{};
    if (!answer)
        return std::nullopt;
    TakenFigure t = readFigure(caption, *answer, column, kept, kind);
    if (!t.ok()) {
        p.message(t.refusal, Prompter::Kind::Warning);
        if (refused)
            *refused = true;
        return std::nullopt;
    }
    return t;
}

std::optional<QString> askFigureText(const QString& title, const QString& label, const QString& caption,
                                     const QString& initial, int decimals, FigureKind kind) {
    nextFigurePrompt() = FigurePrompt{decimals >= 0 ? decimals : Decimal::kScale, caption, kind};
    std::optional<QString> answer;
    try {
        answer = Prompter::instance().askText(title, label, false, initial);
    } catch (...) {
        nextFigurePrompt() = FigurePrompt{};
        throw;
    }
    nextFigurePrompt() = FigurePrompt{};
    return answer;
}

void bindSpinToColumn(QWidget* spin, const ColumnRef& column, const QString& caption) {
    if (!spin)
        return;
    const int kept = columnDecimals(column);
    if (auto* ds = qobject_cast<QDoubleSpinBox*>(spin); ds && kept >= 0 && ds->decimals() > kept)
        ds->setDecimals(kept);
    setTextCaption(spin, caption);
    spin->setProperty("orvFigureRow", true);
}

FigurePrompt& nextFigurePrompt() {
    static FigurePrompt next;
    return next;
}

void letFigureBeNegative(QWidget* control) {
    if (!control)
        return;
    QWidget* c = control;
    if (auto* cb = qobject_cast<QComboBox*>(control); cb && cb->lineEdit())
        c = cb->lineEdit();
    c->setProperty(kSigned, true);
    if (FigureField* f = figureField(c); f && f->kind == FigureKind::Plain)
        f->kind = FigureKind::Signed;
}

FigureKind heldFigureKind(const QWidget* control) {
    if (const FigureField* f = figureField(control))
        return f->kind;
    return control && control->property(kSigned).toBool() ? FigureKind::Signed : FigureKind::Plain;
}

QString negativeRefused(const QString& label, const Decimal& value, FigureKind kind) {
    if (kind == FigureKind::Signed || value.sign() >= 0)
        return {};
    return negativeTyped(label, Decimal::withoutTrailingZeros(value.toItalian(Decimal::kScale, false), QLatin1Char(',')));
}

bool isFigureHeld(const QWidget* control) {
    return figureField(control) != nullptr || (control && control->property("orvFigureRow").toBool());
}

int heldFigureDecimals(const QWidget* control) {
    const FigureField* f = figureField(control);
    return f ? f->decimals : -1;
}

ColumnRef heldFigureColumn(const QWidget* control) {
    const FigureField* f = figureField(control);
    return f ? f->column : ColumnRef{};
}

namespace {

QString notATime(const QString& label, const QString& typed) {
    return QStringLiteral("Ora non valida in «%1»: \"%2\" non è un orario (da 00:00 a 23:59). Scrivere ore e minuti "
                          "come 15:55 (o 1555). Nulla è stato registrato.")
        .arg(label, typed);
}

// Whether a text may still become a clock time as it is typed ("", "7",
// "07:", "073").
bool timeInProgress(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^([0-9]{0,4}|[0-9]{1,2}[:.][0-9]{0,2})$"));
    return shape.match(text.trimmed()).hasMatch();
}

// The rule of a clock-time field: a text that can no longer become a time is
// refused at once, naming the field.
class ClockRule : public LineRule {
public:
    explicit ClockRule(QLineEdit* edit) : LineRule(nullptr), edit(edit) {}
    State validate(QString& input, int&) const override { return timeInProgress(input) ? Acceptable : Invalid; }
    QString refusal(const QString& input) const override { return notATime(textCaption(edit), input); }
    QPointer<QLineEdit> edit;
};

} // namespace

TakenTime takeClockTime(const QString& label, const QString& typed) {
    TakenTime t;
    QString s = typed.trimmed();
    if (s.isEmpty())
        return t;
    t.empty = false;
    s.replace(QLatin1Char('.'), QLatin1Char(':'));
    // Hours of one or two digits; minutes of up to two, a single one of
    // tens ("14:3" is "14:30"), none "00". Three or four digits without the
    // colon are hours and minutes ("730" and "0730" are 07:30, "1555" 15:55).
    static const QRegularExpression shape(QStringLiteral("^([0-9]{1,2})(?::([0-9]{0,2}))?$"));
    static const QRegularExpression joined(QStringLiteral("^([0-9]{1,2})([0-9]{2})$"));
    QRegularExpressionMatch m = shape.match(s);
    if (!m.hasMatch())
        m = joined.match(s);
    const QString done = m.hasMatch() ? m.captured(1).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') +
                                            m.captured(2).leftJustified(2, QLatin1Char('0'))
                                      : QString();
    const QTime at = QTime::fromString(done, QStringLiteral("hh:mm"));
    if (done.size() != 5 || !at.isValid()) {
        t.refusal = notATime(label, typed);
        return t;
    }
    t.text = done;
    return t;
}

void holdClockTime(QLineEdit* edit, const QString& caption) {
    if (!edit)
        return;
    setTextCaption(edit, caption);
    limitText(edit, 5);
    setLineRule(edit, new ClockRule(edit));
}

QString coordinateRefusal(const QString& caption, const QString& typed, int limit) {
    const QString t = typed.trimmed();
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]{1,3}([.,][0-9]{0,7})?$"));
    if (t.isEmpty())
        return {};
    // Only its range is read here: the field's text is what is stored.
    bool ok = false;
    const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (shape.match(t).hasMatch() && ok && std::abs(v) <= limit)
        return {};
    return QStringLiteral("Coordinata non valida in «%1»: \"%2\" non è un numero da -%3 a %3 con al più 7 decimali. "
                          "Il campo tiene il suo valore.")
        .arg(caption, t)
        .arg(limit);
}

namespace {

class CoordinateRule : public LineRule {
public:
    CoordinateRule(QLineEdit* edit, int limit) : LineRule(nullptr), edit(edit), limit(limit) {}
    State validate(QString& input, int&) const override { return refusal(input).isEmpty() ? Acceptable : Invalid; }
    QString refusal(const QString& input) const override {
        // A sign alone, or digits with the separator still open, may still become one.
        static const QRegularExpression open(QStringLiteral("^[+-]?([0-9]{1,3}[.,])?$"));
        if (open.match(input.trimmed()).hasMatch())
            return {};
        return coordinateRefusal(textCaption(edit), input, limit);
    }
    QPointer<QLineEdit> edit;
    int limit;
};

} // namespace

void holdCoordinate(QLineEdit* edit, const QString& caption, int limit) {
    if (!edit)
        return;
    setTextCaption(edit, caption);
    setLineRule(edit, new CoordinateRule(edit, limit));
}

TakenTime clockTimeOf(const QLineEdit* edit) {
    return edit ? takeClockTime(textCaption(edit), edit->text()) : TakenTime{};
}

QString overlargeFigure(const QString& label, const Decimal& value) {
    static_assert(kInvoiceIntegerDigits == 11);
    const Decimal limit(std::int64_t(100000000000));
    const Decimal mag = value.sign() < 0 ? -value : value;
    return mag < limit ? QString() : tooLarge(label);
}

QString figureBeyondColumn(const QString& label, const Decimal& value, const ColumnRef& column) {
    // A figure at the ends of what a Decimal holds was cut there by the
    // computation that made it (99.999.999 x 99.999.999): it is no figure
    // any column keeps.
    if (value.abs() >= Decimal::max() - Decimal(1))
        return db::figureTooLargeMessage(label);
    if (!column.isValid())
        return {};
    try {
        DBData::instance().exactFigure(column.role, column.table, column.column, value.toVariant(), label);
    } catch (const DbError& e) {
        return e.text();
    }
    return {};
}

QString shareOutOfRange(const QString& label, const Decimal& percent) {
    if (percent.sign() >= 0 && percent <= Decimal(100))
        return {};
    return QStringLiteral("Percentuale non valida in «%1»: va da 0 a 100 (non %2). Il campo tiene il suo valore.")
        .arg(label, ftosNdec(percent, 2));
}

QString discountOutOfRange(const QString& label, const Decimal& percent) {
    if (percent.sign() >= 0 && percent <= Decimal(100))
        return {};
    return QStringLiteral("Sconto non valido in «%1»: una percentuale di sconto va da 0 a 100 (non %2). "
                          "Nulla è stato registrato.")
        .arg(label, ftosNdec(percent, 2));
}

} // namespace orv
