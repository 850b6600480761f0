/*
 * Adds small behaviours to controls that already exist, and fills a grid of plots. Most of the
 * behaviours are event filters: one acts and lets the event go on, the others swallow what they
 * handle. Each filter is a child of the widget it serves, so it is deleted with that widget and
 * callers keep no handle.
 */
#include "LandEditorWidgets.h"

#include "LandPickers.h"

#include "toolkit/FieldEdits.h"
#include "toolkit/Periods.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace orv::land {

namespace {

// Runs DTPFormatData before the press reaches its target, then passes the press on, so the
// calendar still opens.
class PressFilter : public QObject {
public:
    PressFilter(QDateTimeEdit* picker) : QObject(picker), m_picker(picker) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        // The test is on m_picker and not on o, because the same filter also sits on the picker's
        // children.
        if (e->type() == QEvent::MouseButtonPress && m_picker->isEnabled())
            DTPFormatData(m_picker);
        return QObject::eventFilter(o, e);
    }

private:
    QDateTimeEdit* m_picker;
};

class NoQuotes : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            // Compares the character produced, not the key code, so the keyboard layout does not
            // matter.
            const QString t = static_cast<QKeyEvent*>(e)->text();
            if (t == QLatin1String("\"") || t == QLatin1String("'") || t == QLatin1String("<") ||
                t == QLatin1String(">"))
                return true;
        }
        return QObject::eventFilter(o, e);
    }
};

class DoubleClickFilter : public QObject {
public:
    // Belongs to the caption but points at the picker, so the picker must live as long as the
    // caption can be clicked.
    DoubleClickFilter(QLabel* caption, QDateTimeEdit* picker, std::function<void()> cleared)
        : QObject(caption), m_picker(picker), m_cleared(std::move(cleared)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick && m_picker->isEnabled()) {
            setDatePickerEmpty(m_picker);
            // Calling an empty std::function would throw, and the callback is optional.
            if (m_cleared)
                m_cleared();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    QDateTimeEdit* m_picker;
    std::function<void()> m_cleared;
};

} // namespace

void pickerShowsTodayOnPress(QDateTimeEdit* picker) {
    auto* f = new PressFilter(picker);
    picker->installEventFilter(f);
    // The calendar button and the text belong to the picker's own children.
    for (QWidget* child : picker->findChildren<QWidget*>())
        child->installEventFilter(f);
}

void captionClearsDate(QLabel* caption, QDateTimeEdit* picker, std::function<void()> cleared) {
    caption->setToolTip(clearDateHint());
    caption->installEventFilter(new DoubleClickFilter(caption, picker, std::move(cleared)));
}

void forceCase(QLineEdit* e, bool upper) {
    // textEdited comes from the user's edits and not from setText, so the call below does not
    // start this handler again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e, upper](const QString& t) {
        const QString c = upper ? t.toUpper() : t.toLower();
        if (c != t) {
            // setText moves the cursor to the end; without restoring it, a letter typed mid-word
            // would throw the user out of place.
            const int pos = e->cursorPosition();
            e->setText(c);
            e->setCursorPosition(pos);
        }
    });
}

// The code function is called at each click, so the link follows the municipality chosen at that
// moment. aggiornaInfoComune finds the button by the object name set here.
QPushButton* municipalityLink(QWidget* parent, std::function<QString()> code) {
    auto* b = new QPushButton(QStringLiteral("Link"), parent);
    b->setObjectName(QStringLiteral("btLinkSitoComune"));
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, b, [code] { openComuneSite(code()); });
    return b;
}

void dropQuotesWhileTyping(QWidget* field) { field->installEventFilter(new NoQuotes(field)); }

void showPlotRows(QTableWidget* grid, const QList<QStringList>& rows) {
    // Dropping the rows deletes their items too; the column headers stay.
    grid->setRowCount(0);
    for (const QStringList& row : rows) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        for (int c = 0; c < row.size(); ++c) {
            auto* item = new QTableWidgetItem(row[c]);
            if (c >= 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    }
}

} // namespace orv::land
