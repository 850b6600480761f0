#include "toolkit/editors/FigureLimits.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/EditorBinding.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>

namespace orv {

namespace {

// Digits before and after the decimal comma of a typed figure ("-1234,567"
// gives 4 and 3); false when the text is not written as a plain number.
bool digitsOf(const QString& text, int* whole, int* frac) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    // Thousands points, as the figures are read: with a comma, or splitting
    // groups of three digits; else a single point is the decimal point.
    static const QRegularExpression groups(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{3})+$"));
    if (t.contains(QLatin1Char(',')) || groups.match(t).hasMatch())
        t.remove(QLatin1Char('.'));
    else if (t.count(QLatin1Char('.')) == 1)
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    const QString w = comma < 0 ? t : t.left(comma);
    const QString f = comma < 0 ? QString() : t.mid(comma + 1);
    for (const QString& part : {w, f})
        for (QChar c : part)
            if (!c.isDigit())
                return false;
    if (w.isEmpty() && f.isEmpty())
        return false;
    QString significant = w;
    while (significant.startsWith(QLatin1Char('0')))
        significant.remove(0, 1);
    *whole = int(significant.size());
    *frac = int(f.size());
    return true;
}

QString tooLarge(const QString& label) {
    return QStringLiteral("Numero troppo grande in «%1»: al massimo %2 cifre intere, quante la fattura elettronica "
                          "ne conserva. Nulla è stato registrato.")
        .arg(label)
        .arg(kInvoiceIntegerDigits);
}

} // namespace

TakenFigure takeFigure(const QString& label, const QString& typed, int decimals, FigureKind kind) {
    TakenFigure f;
    const QString t = typed.trimmed();
    if (t.isEmpty()) {
        f.text = QString();
        return f;
    }
    f.empty = false;
    int whole = 0, frac = 0;
    if (!digitsOf(t, &whole, &frac)) {
        f.refusal = db::notAFigureMessage(label, t);
        return f;
    }
    if (whole > kInvoiceIntegerDigits) {
        f.refusal = tooLarge(label);
        return f;
    }
    // The decimals beyond four are rounded by the reading itself.
    const Decimal read = stoDecimal(t);
    const int keep = std::clamp(decimals, 0, Decimal::kScale);
    f.value = read.rounded(keep);
    f.text = frac > keep ? f.value.toItalian(keep, false) : t;
    if (kind == FigureKind::Percent)
        f.refusal = discountOutOfRange(label, f.value);
    else
        f.refusal = overlargeFigure(label, f.value);
    return f;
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
                       FigureKind kind) {
    TakenFigure t = takeFigure(caption, typed, decimals, kind);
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

// The rule of a held figure field, kept as a child of its line edit: when
// the field is left it shows the figure its column keeps.
class FigureField : public QObject {
public:
    FigureField(QLineEdit* edit, ColumnRef column, int decimals, QString caption, FigureKind kind)
        : QObject(edit), column(std::move(column)), decimals(decimals), caption(std::move(caption)), kind(kind) {
        setObjectName(QStringLiteral("orvFigureField"));
        edit->installEventFilter(this);
    }
    TakenFigure read(const QString& typed) const { return readFigure(caption, typed, column, decimals, kind); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusOut)
            if (auto* edit = qobject_cast<QLineEdit*>(o); edit && !edit->isReadOnly())
                leaveFigure(edit);
        return false;
    }

    ColumnRef column;
    int decimals;
    QString caption;
    FigureKind kind;
};

FigureField* figureField(const QWidget* control) {
    return control ? dynamic_cast<FigureField*>(
                         control->findChild<QObject*>(QStringLiteral("orvFigureField"), Qt::FindDirectChildrenOnly))
                   : nullptr;
}

void hold(QLineEdit* edit, const ColumnRef& column, int decimals, const QString& caption, FigureKind kind) {
    if (!edit)
        return;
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
    new FigureField(edit, column, decimals, caption, kind);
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
    if (const FigureField* f = figureField(edit))
        return f->read(edit->text());
    return takeFigure(textCaption(edit), edit->text(), Decimal::kScale);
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

std::optional<TakenFigure> askFigureForColumn(const QString& title, const QString& label, const QString& caption,
                                              const ColumnRef& column, const QString& initial, int decimals,
                                              FigureKind kind, bool* refused) {
    if (refused)
        *refused = false;
    Prompter& p = Prompter::instance();
    const std::optional<QString> answer = p.askText(title, label, false, initial);
    if (!answer)
        return std::nullopt;
    TakenFigure t = readFigure(caption, *answer, column, keptDecimals(column, decimals), kind);
    if (!t.ok()) {
        p.message(t.refusal, Prompter::Kind::Warning);
        if (refused)
            *refused = true;
        return std::nullopt;
    }
    return t;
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

bool isFigureHeld(const QWidget* control) {
    return figureField(control) != nullptr || (control && control->property("orvFigureRow").toBool());
}

int heldFigureDecimals(const QWidget* control) {
    const FigureField* f = figureField(control);
    return f ? f->decimals : -1;
}

TakenTime takeClockTime(const QString& label, const QString& typed) {
    TakenTime t;
    QString s = typed.trimmed();
    if (s.isEmpty())
        return t;
    t.empty = false;
    s.replace(QLatin1Char('.'), QLatin1Char(':'));
    // Hours of one or two digits; minutes of up to two, a single one of
    // tens ("14:3" is "14:30"), none "00".
    static const QRegularExpression shape(QStringLiteral("^([0-9]{1,2})(?::([0-9]{0,2}))?$"));
    const QRegularExpressionMatch m = shape.match(s);
    const QString done = m.hasMatch() ? m.captured(1).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') +
                                            m.captured(2).leftJustified(2, QLatin1Char('0'))
                                      : QString();
    const QTime at = QTime::fromString(done, QStringLiteral("hh:mm"));
    if (done.size() != 5 || !at.isValid()) {
        t.refusal = QStringLiteral("Ora non valida in «%1»: \"%2\" non è un orario (da 00:00 a 23:59). "
                                   "Nulla è stato registrato.")
                        .arg(label, typed.trimmed());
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

QString discountOutOfRange(const QString& label, const Decimal& percent) {
    if (percent.sign() >= 0 && percent <= Decimal(100))
        return {};
    return QStringLiteral("Sconto non valido in «%1»: una percentuale di sconto va da 0 a 100 (non %2). "
                          "Nulla è stato registrato.")
        .arg(label, ftosNdec(percent, 2));
}

} // namespace orv
