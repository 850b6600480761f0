// The office's lists and their rows at 1366x768: an unread list says so and
// names the button that reads it; a label the window shows and hides beside
// its buttons keeps its room, so that the buttons stay put.
#include "ScreensFixture.h"

#include "toolkit/grids/EmptyNote.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

class OfficeLists : public OfficeFixture {};

} // namespace

// The field notebook's load and unload documents open unread: the list says
// so and names "AGGIORNA".
TEST_F(OfficeLists, TheLoadDocumentsSayTheyAreNotReadYet) {
    auto d = tile(104);
    QWidget* docs = page(d.get(), S("Documenti Carico - Scarico"));
    ASSERT_NE(docs, nullptr);
    auto* list = docs->findChild<QAbstractItemView*>(S("dbgDoc"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(emptyNote(list).toStdString(), "Elenco non ancora letto: premere \"AGGIORNA\"");
    shoot(S("notebook-documents-unread"));
    d->done(QDialog::Rejected);
}

// The yellow "ATTIVA" beside a refresh button goes after the refresh: the
// buttons of its row stay where they were.
TEST_F(OfficeLists, TheButtonsBesideATTIVAStayPut) {
    const struct {
        const char* tab;
        const char* label;
    } cases[] = {{"Trattamenti Programmati", "lbRefreshTP"}, {"QDC", "lbRefreshQDC"}, {"Trattamenti da APP", "lbRefreshTRAPP"}};
    auto d = tile(104);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        QWidget* tab = page(d.get(), S(c.tab));
        ASSERT_NE(tab, nullptr);
        QLabel* label = nullptr;
        for (QLabel* l : tab->findChildren<QLabel*>())
            if (l->objectName() == S(c.label) || (!label && l->text() == S("ATTIVA") && l->objectName().isEmpty()))
                label = l;
        ASSERT_NE(label, nullptr);
        QList<QAbstractButton*> row;
        for (QAbstractButton* b : label->parentWidget()->findChildren<QAbstractButton*>())
            if (b->isVisible() && qAbs(b->mapTo(d.get(), QPoint(0, b->height() / 2)).y() -
                                       label->mapTo(d.get(), QPoint(0, label->height() / 2)).y()) < 12)
                row << b;
        ASSERT_FALSE(row.isEmpty());
        const auto places = [&] {
            QStringList out;
            for (QAbstractButton* b : row)
                out << b->objectName() + QLatin1Char('@') + QString::number(b->mapTo(d.get(), QPoint(0, 0)).x());
            return out.join(S(", "));
        };
        label->show();
        settle();
        const QString shown = places();
        label->hide();
        settle();
        EXPECT_EQ(places().toStdString(), shown.toStdString());
    }
    d->done(QDialog::Rejected);
}

}} // namespace
