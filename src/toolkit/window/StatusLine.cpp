#include "toolkit/window/StatusLine.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLayout>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace orv {

namespace {

// One line of text: line breaks of a composed text become spaces.
QString oneLine(QString t) {
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QChar::LineSeparator, QLatin1Char(' '));
    t.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    return t;
}

// The most room a line asks for outside any window.
constexpr int kLettersAsked = 40;

} // namespace

StatusLine::StatusLine(QWidget* parent) : StatusLine(QString(), parent) {}

StatusLine::StatusLine(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // It may take any room it is given and gives up all of it when the
    // window has none: its least width is nothing.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString StatusLine::shownText() const {
    const int room = contentsRect().width() - 2 * margin() - (indent() > 0 ? indent() : 0);
    return fontMetrics().elidedText(oneLine(text()), Qt::ElideRight, std::max(0, room));
}

bool StatusLine::isElided() const { return shownText() != oneLine(text()); }

QString StatusLine::hintText() const { return isElided() ? text() : toolTip(); }

QSize StatusLine::sizeHint() const {
    // As tall as one line; as wide as the text where there is the room,
    // never wider than what the widget it stands in has inside its margins.
    const QSize whole = QLabel::sizeHint();
    int most = fontMetrics().averageCharWidth() * kLettersAsked;
    if (const QWidget* p = parentWidget()) {
        most = p->contentsRect().width();
        if (const QLayout* l = p->layout())
            most -= l->contentsMargins().left() + l->contentsMargins().right();
    }
    most = std::max(most, 0);
    const QMargins m = contentsMargins();
    return QSize(std::min(whole.width(), most), fontMetrics().height() + m.top() + m.bottom() + 2 * margin());
}

QSize StatusLine::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void StatusLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, r, QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}

bool StatusLine::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        const QString hint = hintText();
        auto* he = static_cast<QHelpEvent*>(e);
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), hint, this);
        e->accept();
        return true;
    }
    return QLabel::event(e);
}

} // namespace orv
