// The caption beside a field, as each way of laying a window out puts it
// there: a buddy label, a form row, a label alone on the row above, a grid
// cell on the left or above, the label before it in a row, a group box it
// stands in alone, a box of its own with its unit; none where nothing is.
#include "toolkit/editors/FieldCaptions.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace { namespace ORV_FILE_NS {

using namespace orv;

// Builds small windows in memory, never shown, and asks the toolkit which text names a field in
// each. A table pairs a builder with the caption expected: the builder fills the empty widget it
// is handed and returns the one field to ask about, and the loop calls captionBeside only once the
// whole window is laid out. Many builders add a second field or label as a decoy, so that a lookup
// taking the first label it meets would fail. The second test asks groupTitle and uses no layout,
// only parentage.
TEST(FieldCaptions, TheLabelLaidOutWithTheField) {
    const struct {
        const char* name;
        std::function<QLineEdit*(QWidget*)> build;
        // The text expected without its trimmings: "&Targa:" must come back as "Targa", and "Costo
        // h (*)" would lose its mark too. Empty means no caption is found.
        const char* caption;
    } cases[] = {
        {"buddy", [](QWidget* w) {
             auto* l = new QLabel(QStringLiteral("&Targa:"), w);
             auto* e = new QLineEdit(w);
             l->setBuddy(e);
             return e;
         }, "Targa"},
        {"form row", [](QWidget* w) {
             auto* f = new QFormLayout(w);
             auto* e = new QLineEdit(w);
             f->addRow(QStringLiteral("Descrizione(*)"), new QLineEdit(w));
             f->addRow(QStringLiteral("Costo"), e);
             return e;
         }, "Costo"},
        {"label on the row above", [](QWidget* w) {
             auto* f = new QFormLayout(w);
             auto* e = new QLineEdit(w);
             // The one-argument addRow spans both columns, so the form itself pairs no label with
             // the field; the caption can come only from the row before.
             f->addRow(new QLabel(QStringLiteral("Categoria - Raggruppamento"), w));
             f->addRow(e);
             return e;
         }, "Categoria - Raggruppamento"},
        {"grid cell on the left", [](QWidget* w) {
             auto* g = new QGridLayout(w);
             auto* e = new QLineEdit(w);
             g->addWidget(new QLabel(QStringLiteral("Costo h (*)"), w), 0, 0);
             g->addWidget(new QLineEdit(w), 0, 1);
             // The nearest label to the left wins: the field is in column 3, so column 2 answers
             // and not column 0.
             g->addWidget(new QLabel(QStringLiteral("Retri h (*)"), w), 0, 2);
             g->addWidget(e, 0, 3);
             return e;
         }, "Retri h"},
        {"grid cell above", [](QWidget* w) {
             auto* g = new QGridLayout(w);
             auto* e = new QLineEdit(w);
             g->addWidget(new QLabel(QStringLiteral("Importo"), w), 0, 1);
             // A field, not a label, fills the cell on the left, so the answer has to come from
             // row 0 of the same column.
             g->addWidget(new QLineEdit(w), 1, 0);
             g->addWidget(e, 1, 1);
             return e;
         }, "Importo"},
        {"row with its unit in a form", [](QWidget* w) {
             auto* f = new QFormLayout(w);
             auto* row = new QHBoxLayout;
             auto* e = new QLineEdit(w);
             row->addWidget(e);
             // The unit follows the field and must not be taken for its caption; the form's label
             // belongs to the whole nested row.
             row->addWidget(new QLabel(QStringLiteral("mq"), w));
             f->addRow(QStringLiteral("Superficie:"), row);
             f->addRow(QStringLiteral("Altro"), new QLineEdit(w));
             return e;
         }, "Superficie"},
        {"label before it in a row", [](QWidget* w) {
             auto* h = new QHBoxLayout(w);
             auto* e = new QLineEdit(w);
             h->addWidget(new QLineEdit(w));
             h->addWidget(new QLabel(QStringLiteral("Tra quanti GG"), w));
             h->addWidget(e);
             return e;
         }, "Tra quanti GG"},
        {"alone in a group box", [](QWidget* w) {
             auto* v = new QVBoxLayout(w);
             auto* box = new QGroupBox(QStringLiteral("Note Interne"), w);
             auto* e = new QLineEdit(box);
             (new QVBoxLayout(box))->addWidget(e);
             v->addWidget(box);
             v->addWidget(new QLineEdit(w));
             return e;
         }, "Note Interne"},
        {"wrapped with its label", [](QWidget* w) {
             auto* h = new QHBoxLayout(w);
             auto* wrap = new QWidget(w);
             auto* wl = new QVBoxLayout(wrap);
             auto* e = new QLineEdit(wrap);
             wl->addWidget(new QLabel(QStringLiteral("Nome Breve"), wrap));
             wl->addWidget(e);
             // The outer row has only a field before the wrapper, so the label must be found
             // inside it.
             h->addWidget(new QLineEdit(w));
             h->addWidget(wrap);
             return e;
         }, "Nome Breve"},
        {"nothing beside it", [](QWidget* w) {
             auto* h = new QHBoxLayout(w);
             auto* e = new QLineEdit(w);
             h->addWidget(e);
             h->addWidget(new QLineEdit(w));
             return e;
         }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, since a widget takes one layout only; it owns the field,
        // which is gone when the iteration ends.
        auto window = std::make_unique<QWidget>();
        QLineEdit* e = c.build(window.get());
        EXPECT_EQ(captionBeside(e).toStdString(), std::string(c.caption));
    }
}

TEST(FieldCaptions, GroupTitle) {
    QWidget window;
    auto* box = new QGroupBox(QStringLiteral("BOLLO"), &window);
    // A plain widget stands between field and box, so looking at the direct parent alone would
    // miss the title.
    auto* inner = new QWidget(box);
    auto* e = new QLineEdit(inner);
    EXPECT_EQ(groupTitle(e), QStringLiteral("BOLLO"));
    EXPECT_EQ(groupTitle(new QLineEdit(&window)), QString());
}

} } // namespace ORV_FILE_NS
