// A window deleted while it is shown, the focus in one of its fields, is
// hidden by Qt's own destructors once the window's own part is gone: the
// field it leaves then reaches none of the window's slots, however the
// window goes. A window closed as the user closes it still reads the field.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace { namespace ORV_FILE_NS {

// The sheets whose own destructor has run (only their addresses are kept).
QSet<const void*>& gone() {
    static QSet<const void*> set;
    return set;
}

// A small form as the program writes them: two figure fields, one left to a
// lambda and one to a member function, each keeping what was read in a
// member of the form.
class Sheet : public QDialog {
public:
    explicit Sheet(QWidget* owner = nullptr) : QDialog(owner) {
        gone().remove(this);
        auto* lay = new QVBoxLayout(this);
        field = new QLineEdit(this);
        figure = new QLineEdit(this);
        cancel = new QPushButton(QStringLiteral("Annulla"), this);
        lay->addWidget(field);
        lay->addWidget(figure);
        lay->addWidget(cancel);
        read.reserve(4);
        connect(field, &QLineEdit::editingFinished, this, [this] { left(field); });
        connect(figure, &QLineEdit::editingFinished, this, &Sheet::figureLeft);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    ~Sheet() override { gone().insert(this); }

    void figureLeft() { left(figure); }

    QLineEdit* field;
    QLineEdit* figure;
    QPushButton* cancel;
    std::vector<QString> read;
    static inline int lateSlots = 0;

private:
    void left(QLineEdit* edit) {
        if (gone().contains(this))
            ++lateSlots;
        read.push_back(edit->text());   // freed memory, once the sheet's own part is gone
    }
};

// Shows the sheet, makes it the active window and types into the field.
void typeInto(Sheet* sheet, QLineEdit* edit) {
    sheet->show();
    QApplication::setActiveWindow(sheet);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("12,5"));
    ASSERT_EQ(QApplication::focusWidget(), edit);
}

void deleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A console and an editor opened from it (a window of its own, owned by the
// console), both shown; the focus in a field of one of them as it goes.
TEST(WindowTeardown, AWindowDeletedWhileShownRunsNoneOfItsSlots) {
    const struct {
        const char* what;
        bool focusInConsole;
        std::function<void(Sheet* console, Sheet* editor)> destroy;
    } cases[] = {
        {"editor deleted", false, [](Sheet* c, Sheet* e) { delete e; delete c; }},
        {"console deleted, the editor with it", false, [](Sheet* c, Sheet*) { delete c; }},
        {"editor's deleteLater", false, [](Sheet* c, Sheet* e) { e->deleteLater(); deleteLaterNow(); delete c; }},
        {"console closed, deleted on close", false,
         [](Sheet* c, Sheet*) {
             c->setAttribute(Qt::WA_DeleteOnClose);
             c->close();
             deleteLaterNow();
         }},
        {"console deleted, its own field focused", true, [](Sheet* c, Sheet*) { delete c; }},
    };
    for (const auto& c : cases) {
        for (const bool memberSlot : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (memberSlot ? ", member slot" : ", lambda"));
            Sheet::lateSlots = 0;
            QPointer<Sheet> console = new Sheet;
            QPointer<Sheet> editor = new Sheet(console);
            editor->setModal(false);
            console->show();
            editor->show();
            Sheet* focused = c.focusInConsole ? console.data() : editor.data();
            typeInto(focused, memberSlot ? focused->figure : focused->field);
            c.destroy(console, editor);
            EXPECT_TRUE(console.isNull() && editor.isNull());
            EXPECT_EQ(Sheet::lateSlots, 0);
        }
    }
}

// Closed by its button, its close box or Escape, the window still reads the
// field it leaves, and reads it once.
TEST(WindowTeardown, AClosedWindowStillReadsTheFieldItLeaves) {
    const struct {
        const char* what;
        std::function<void(Sheet*)> close;
    } cases[] = {
        {"button", [](Sheet* s) { QTest::mouseClick(s->cancel, Qt::LeftButton); }},
        {"close box", [](Sheet* s) { s->close(); }},
        {"Escape", [](Sheet* s) { QTest::keyClick(s->field, Qt::Key_Escape); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sheet = std::make_unique<Sheet>();
        typeInto(sheet.get(), sheet->field);
        c.close(sheet.get());
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(sheet->read, std::vector<QString>{QStringLiteral("12,5")});
    }
}

// A form whose base shows it and gives its field the focus while the form is
// being made: whole once made, it still hears its field.
class ShownWhileMade : public QDialog {
public:
    ShownWhileMade() {
        field = new QLineEdit(this);
        show();
        QApplication::setActiveWindow(this);
        field->setFocus();
    }
    QLineEdit* field;
};

class MadeOnTop : public ShownWhileMade {
public:
    MadeOnTop() {
        connect(field, &QLineEdit::editingFinished, this, [this] { read.push_back(field->text()); });
    }
    std::vector<QString> read;
};

TEST(WindowTeardown, AWindowFocusedWhileBeingMadeStillReadsItsField) {
    MadeOnTop sheet;
    ASSERT_EQ(QApplication::focusWidget(), sheet.field);
    QTest::keyClicks(sheet.field, QStringLiteral("7"));
    QTest::keyClick(sheet.field, Qt::Key_Return);
    EXPECT_EQ(sheet.read, std::vector<QString>{QStringLiteral("7")});
}

} } // namespace ORV_FILE_NS
