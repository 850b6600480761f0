#include "toolkit/grids/EmptyNote.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/AppFilter.h"

#include <QAbstractButton>
#include <QLabel>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

namespace orv {

namespace {

constexpr const char* kNoteProperty = "orvEmptyNote";
constexpr const char* kPainterName = "orvEmptyNotePainter";
// Set on a view whose note is the program's general one, not its window's.
constexpr const char* kGeneralNote = "orvEmptyNoteGeneral";
// The model whose readings the general note follows.
constexpr const char* kFollowedModel = "orvEmptyNoteModel";

void followReadings(QAbstractItemView* view);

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
        // A model given to the list after it showed (the general note
        // follows the model the list shows).
        if (m_view->property(kGeneralNote).toBool())
            followReadings(m_view);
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

namespace {

void putNote(QAbstractItemView* view, const QString& text) {
    // Found by name: the painter has no meta-object of its own to be cast to.
    if (!view->findChild<QObject*>(QString::fromLatin1(kPainterName), Qt::FindDirectChildrenOnly))
        new EmptyNotePainter(view);
    view->setProperty(kNoteProperty, text);
    view->viewport()->update();
}

// A list of records a user reads: not a heading, not the inside of a
// control (a calendar's days, a combo's drop-down, a completer's popup).
bool isRecordList(const QAbstractItemView* view) {
    if (qobject_cast<const QHeaderView*>(view) || view->isWindow())
        return false;
    for (const QWidget* p = view->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QComboBox*>(p))
            return false;
    return true;
}

// Gives the view the general note, following its model's readings.
void followReadings(QAbstractItemView* view) {
    QAbstractItemModel* model = view->model();
    const QVariant followed = view->property(kFollowedModel);
    if (!model) {
        // No rows to show yet: the model the list is given later brings them.
        if (!followed.isValid()) {
            view->setProperty(kFollowedModel, QVariant::fromValue(static_cast<QObject*>(nullptr)));
            putNote(view, QString::fromLatin1(kNotReadYet));
        }
        return;
    }
    if (followed.isValid() && followed.value<QObject*>() == model)
        return;
    view->setProperty(kFollowedModel, QVariant::fromValue(static_cast<QObject*>(model)));
    // A model given to a list that showed another is a reading of its own.
    putNote(view, QString::fromLatin1(followed.isValid() ? kNothingFound : kNotReadYet));
    // (The view repaints itself after a reading, with the note it then
    // holds. A model deleted with its view tells its reset to a view half
    // gone, no longer a list: only its object's properties are read and
    // written, the model it follows among them, never a list's member.)
    const QPointer<QObject> v(view);
    const auto read = [v, model] {
        if (v && v->property(kFollowedModel).value<QObject*>() == model && v->property(kGeneralNote).toBool())
            v->setProperty(kNoteProperty, QString::fromLatin1(kNothingFound));
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, view, read);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view, read);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, read);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, view, read);
}

class EmptyNotesFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Polish && event->type() != QEvent::Show)
            return false;
        auto* view = qobject_cast<QAbstractItemView*>(eventWidget(watched));
        if (!view || !isRecordList(view))
            return false;
        // A note of the window's own stands.
        if (view->property(kNoteProperty).isValid() && !view->property(kGeneralNote).toBool())
            return false;
        view->setProperty(kGeneralNote, true);
        followReadings(view);
        return false;
    }
};

} // namespace

void installEmptyNotes() { installAppFilterOnce<EmptyNotesFilter>(); }

void setEmptyNote(QAbstractItemView* view, const QString& text) {
    if (!view)
        return;
    view->setProperty(kGeneralNote, QVariant());
    putNote(view, text);
}

QString emptyNote(const QAbstractItemView* view) {
    return view ? view->property(kNoteProperty).toString() : QString();
}

} // namespace orv
