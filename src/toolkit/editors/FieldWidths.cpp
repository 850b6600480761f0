#include "toolkit/editors/FieldWidths.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace orv {

namespace {

// The margin QLineEdit keeps on each side of its text, inside its contents.
constexpr int kLineEditTextMargin = 2;

QChar widestDigit(const QFontMetrics& fm) {
    QChar best = QLatin1Char('0');
    for (char d = '0'; d <= '9'; ++d)
        if (fm.horizontalAdvance(QLatin1Char(d)) > fm.horizontalAdvance(best))
            best = QLatin1Char(d);
    return best;
}

// The edit that shows the text of a field: the field itself or its inner edit.
const QLineEdit* textEdit(const QWidget* field) {
    if (auto* e = qobject_cast<const QLineEdit*>(field))
        return e;
    if (qobject_cast<const QAbstractSpinBox*>(field))
        return field->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    if (auto* c = qobject_cast<const QComboBox*>(field))
        return c->lineEdit();
    return nullptr;
}

int lineEditRoom(const QLineEdit* e) {
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (e->isReadOnly())
        opt.state |= QStyle::State_ReadOnly;
    opt.features = QStyleOptionFrame::None;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins tm = e->textMargins();
    return r.width() - tm.left() - tm.right() - 2 * kLineEditTextMargin;
}

} // namespace

QString widestText(const QWidget* field, const QString& pattern) {
    QString text = pattern;
    return field ? text.replace(QLatin1Char('0'), widestDigit(field->fontMetrics())) : text;
}

QString widestTime(const QWidget* field) {
    return widestText(field, QStringLiteral("00:00"));
}

QString widestDate(const QWidget* field) {
    return widestText(field, QStringLiteral("00/00/0000"));
}

QString widestAmount(const QWidget* field, int wholeDigits, int decimals) {
    QString whole;
    for (int i = 0; i < std::max(1, wholeDigits); ++i) {
        if (i > 0 && i % 3 == 0)
            whole.prepend(QLatin1Char('.'));
        whole.prepend(QLatin1Char('0'));
    }
    QString text = QLatin1Char('-') + whole;
    if (decimals > 0)
        text += QLatin1Char(',') + QString(decimals, QLatin1Char('0'));
    return widestText(field, text);
}

int fieldTextRoom(const QWidget* field) {
    const QLineEdit* e = textEdit(field);
    if (!e)
        return field ? field->contentsRect().width() : 0;
    // A spin box or combo lays its edit out inside its frame and beside its
    // buttons: the edit's own room is the field's.
    return lineEditRoom(e);
}

int fieldTextWidth(const QWidget* field, const QString& text) {
    return field ? field->fontMetrics().horizontalAdvance(text) : 0;
}

void fitFieldToText(QWidget* field, const QString& widestText) {
    if (!field)
        return;
    field->ensurePolished();
    int need = 0;
    if (qobject_cast<QAbstractSpinBox*>(field)) {
        // A spin box lays its edit out only once shown; its smallest size
        // is measured on the texts of its bounds, which are its widest.
        need = field->minimumSizeHint().width();
    } else {
        // The frame, margins and buttons take the same pixels at any width.
        const int overhead = field->width() - fieldTextRoom(field);
        // One pixel more: the cursor stands after the last character.
        need = fieldTextWidth(field, widestText) + overhead + 1;
    }
    if (field->minimumWidth() < need)
        field->setMinimumWidth(need);
    if (field->maximumWidth() < need)
        field->setMaximumWidth(need);
}

} // namespace orv
