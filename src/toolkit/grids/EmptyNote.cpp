#include "toolkit/grids/EmptyNote.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

namespace orv {

namespace {

constexpr const char* kNoteProperty = "orvEmptyNote";
constexpr const char* kPainterName = "orvEmptyNotePainter";

// Paints the note over an empty view's viewport, after the view has drawn.
class EmptyNotePainter : public QObject {
public:
    explicit EmptyNotePainter(QAbstractItemView* view) : QObject(view), m_view(view) {
        setObjectName(QString::fromLatin1(kPainterName));
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || watched != m_view->viewport())
            return false;
        const QString text = m_view->property(kNoteProperty).toString();
        const QAbstractItemModel* model = m_view->model();
        if (text.isEmpty() || (model && model->rowCount(m_view->rootIndex()) > 0))
            return false;
        // The view paints first; the note goes on top.
        m_view->viewport()->removeEventFilter(this);
        QCoreApplication::sendEvent(m_view->viewport(), event);
        m_view->viewport()->installEventFilter(this);
        // Dark text on a light card: readable on a light grid and on a dark
        // one alike, whatever colours a style sheet gave the grid.
        QPainter p(m_view->viewport());
        p.setRenderHint(QPainter::Antialiasing);
        const QRect area = m_view->viewport()->rect().adjusted(16, 8, -16, -8);
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        const QRect box = p.boundingRect(area, flags, text).adjusted(-10, -6, 10, 6);
        p.setPen(QColor(0x9e, 0x9e, 0x9e));
        p.setBrush(QColor(0xf5, 0xf5, 0xf5));
        p.drawRoundedRect(box, 4, 4);
        p.setPen(QColor(0x21, 0x21, 0x21));
        p.drawText(area, flags, text);
        return true;
    }

private:
    QAbstractItemView* m_view;
};

} // namespace

QString notReadYetNote(const QAbstractButton* refresh, const QString& what) {
    const QString unread = what + QString::fromLatin1(kNotReadYetTail);
    if (!refresh)
        return unread;
    const QString head = unread + QStringLiteral(": premere ");
    const QString hint = refresh->toolTip();
    const QString picture = pictureOf(refresh);
    if (picture.isEmpty())
        return head + QStringLiteral("\"") + refresh->text() + QStringLiteral("\"");
    // The refresh picture: two arrows turning in a circle.
    const QString looks = picture.startsWith(QLatin1String("118")) ? QStringLiteral("le due frecce in cerchio")
                                                                   : QStringLiteral("il pulsante");
    return hint.isEmpty() ? head + looks : head + looks + QStringLiteral(" (") + hint + QLatin1Char(')');
}

QString notReadYetNote(const QAbstractButton* refresh, const QString& what, const QString& needs) {
    QString head = what + QString::fromLatin1(kNotReadYetTail) + QStringLiteral(": ");
    if (!needs.isEmpty())
        head += needs + QStringLiteral(", poi ");
    if (!refresh)
        return head.chopped(needs.isEmpty() ? 2 : 6);
    const QString picture = pictureOf(refresh);
    const QString caption = refresh->text();
    if (picture.isEmpty())
        return head + QStringLiteral("premere \"") + caption + QStringLiteral("\"");
    const QString looks = picture.startsWith(QLatin1String("118")) ? QStringLiteral("le due frecce in cerchio")
                                                                   : QStringLiteral("il pulsante");
    return caption.isEmpty() ? head + QStringLiteral("premere ") + looks
                             : head + QStringLiteral("premere ") + looks + QStringLiteral(" (") + caption + QLatin1Char(')');
}

QLabel* makeEmptyNoteLabel(QWidget* parent, const QString& objectName, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setMinimumHeight(60);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Italic in the window's own text colour: set apart from data, still readable.
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    return l;
}

void setEmptyNote(QAbstractItemView* view, const QString& text) {
    if (!view)
        return;
    // Found by name: the painter has no meta-object of its own to be cast to.
    if (!view->findChild<QObject*>(QString::fromLatin1(kPainterName), Qt::FindDirectChildrenOnly))
        new EmptyNotePainter(view);
    view->setProperty(kNoteProperty, text);
    view->viewport()->update();
}

QString emptyNote(const QAbstractItemView* view) {
    return view ? view->property(kNoteProperty).toString() : QString();
}

} // namespace orv
