/*
 * Builds and wires small controls for editor forms: date pickers, text fields, button rows, a
 * colour combo, a plot grid and the progress text of a download. Behaviour is attached through
 * event filters and lambdas that belong to the widget they serve, so they go away with it. The
 * layouts are returned without a parent, and the caller must add them to its own.
 */
#include "land/editors/LandEditorWidgets.h"

#include "land/lookups/LandPickers.h"

#include "base/Prompter.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/editors/Periods.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>

namespace orv::land {

namespace {

// Calls DTPFormatData before the picker sees the press and then lets the press through, so the
// calendar or the cursor still reacts to it. A disabled picker is left alone.
class PressFilter : public QObject {
public:
    PressFilter(QDateTimeEdit* picker) : QObject(picker), m_picker(picker) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress && m_picker->isEnabled())
            DTPFormatData(m_picker);
        return QObject::eventFilter(o, e);
    }

private:
    // Kept apart from the watched object, which may be a child of the picker.
    QDateTimeEdit* m_picker;
};

class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QLabel* caption, QDateTimeEdit* picker, std::function<void()> cleared)
        : QObject(caption), m_picker(picker), m_cleared(std::move(cleared)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick && m_picker->isEnabled()) {
            setDatePickerEmpty(m_picker);
            if (m_cleared)
                m_cleared();
            // The double click ends here and does not reach the label.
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
    // textEdited comes from typing and not from setText, so the correction below does not start
    // this handler again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e, upper](const QString& t) {
        const QString c = upper ? t.toUpper() : t.toLower();
        if (c != t) {
            // setText moves the cursor to the end; putting it back lets the user go on typing in
            // the middle of a word.
            const int pos = e->cursorPosition();
            e->setText(c);
            e->setCursorPosition(pos);
        }
    });
}

QPushButton* municipalityLink(QWidget* parent, std::function<QString()> code) {
    auto* b = new QPushButton(QStringLiteral("Link"), parent);
    b->setObjectName(QStringLiteral("btLinkSitoComune"));
    // Without this, Enter in a dialog could press the button and open the site.
    b->setAutoDefault(false);
    // The code is asked for at the click, so the link follows the municipality chosen by then.
    QObject::connect(b, &QPushButton::clicked, b, [code] { openComuneSite(code()); });
    return b;
}

void showPlotRows(QTableWidget* grid, const QList<QStringList>& rows) {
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

void fillColourCombo(QComboBox* combo) {
    for (const char* c : {"clWhite", "clBlack", "clMaroon", "clGreen", "clOlive", "clNavy", "clPurple", "clTeal",
                          "clGray", "clSilver", "clRed", "clLime", "clYellow", "clBlue", "clFuchsia", "clAqua",
                          "clMoneyGreen", "clSkyBlue", "clCream"}) {
        const QString name = QString::fromLatin1(c);
        QPixmap swatch(14, 14);
        swatch.fill(colorFromName(name));
        // The text drops the leading "cl": "clWhite" shows as "White", while the item's data keeps
        // "clWhite".
        combo->addItem(QIcon(swatch), name.mid(2), name);
    }
}

QHBoxLayout* municipalityRow(QComboBox* comune, QPushButton* link) {
    auto* row = new QHBoxLayout;
    row->addWidget(comune, 1);
    row->addWidget(link);
    return row;
}

QHBoxLayout* postcodeRow(QWidget* owner, QLineEdit* cap, QLineEdit* provincia) {
    auto* row = new QHBoxLayout;
    row->addWidget(cap);
    row->addWidget(new QLabel(QStringLiteral("Prov."), owner));
    row->addWidget(provincia);
    row->addStretch();
    return row;
}

QHBoxLayout* plotsDocsButtons(QWidget* owner, QPushButton*& btApz, QPushButton*& btDoc, QPushButton*& btAnnulla,
                              QPushButton*& btConferma) {
    auto* buttons = new QHBoxLayout;
    // The place editor compares this caption, two blanks included, to know whether its grid is
    // closed; a change here must be made there too.
    btApz = namedButton(owner, "btApz", QStringLiteral("+  APPEZZAMENTI"));
    btDoc = namedButton(owner, "btDoc", QStringLiteral("+  DOCUMENTI"));
    btAnnulla = namedButton(owner, "btAnnulla", QStringLiteral("Annulla"));
    btConferma = namedButton(owner, "btConferma", QStringLiteral("Conferma"));
    buttons->addWidget(btApz);
    buttons->addWidget(btDoc);
    buttons->addStretch();
    buttons->addWidget(btAnnulla);
    buttons->addWidget(btConferma);
    return buttons;
}

void downloadPicturesShowing(QLabel* info, const std::function<void(const std::function<void(const QString&)>&)>& download) {
    try {
        download([info](const QString& t) {
            info->setText(t);
            // Lets the label repaint during the download, while clicks and keys wait, so the user
            // cannot start another action halfway.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const std::exception& ex) {
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(ex.what()), Prompter::Kind::Error);
    }
}

} // namespace orv::land
