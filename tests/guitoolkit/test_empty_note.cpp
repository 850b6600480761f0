// An empty list says why it is empty; a list with rows shows only its rows.
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// Pixels of the viewport's middle band that differ from its ground.
int inkInTheMiddle(QTableView& view) {
    QApplication::processEvents();
    const QImage img = view.viewport()->grab().toImage();
    const QRgb ground = img.pixel(2, img.height() - 3);
    int ink = 0;
    for (int y = img.height() / 2 - 10; y < img.height() / 2 + 10; ++y)
        for (int x = 0; x < img.width(); ++x)
            ink += img.pixel(x, y) != ground ? 1 : 0;
    return ink;
}

} // namespace

TEST(EmptyNote, AnEmptyListSaysWhyAndTheTextFollowsTheReading) {
    QStandardItemModel model(0, 2);
    QTableView view;
    view.setModel(&model);
    view.resize(500, 200);
    view.show();
    EXPECT_EQ(inkInTheMiddle(view), 0);
    setEmptyNote(&view, QString::fromLatin1(kNotReadYet));
    EXPECT_EQ(emptyNote(&view), QLatin1String(kNotReadYet));
    EXPECT_GT(inkInTheMiddle(view), 20);
    setEmptyNote(&view, QString::fromLatin1(kNothingFound));
    EXPECT_EQ(emptyNote(&view), QLatin1String(kNothingFound));
    EXPECT_GT(inkInTheMiddle(view), 20);
}

TEST(EmptyNote, RowsHideTheNote) {
    QStandardItemModel model(0, 1);
    QTableView view;
    view.setModel(&model);
    view.resize(500, 200);
    view.show();
    setEmptyNote(&view, QString::fromLatin1(kNotReadYet));
    ASSERT_GT(inkInTheMiddle(view), 20);
    model.appendRow(new QStandardItem(QString()));
    EXPECT_EQ(inkInTheMiddle(view), 0);
}

// An unread list names the button that reads it as the user sees it: a
// picture button by its picture and hint, a captioned one by its caption.
TEST(EmptyNote, TheUnreadNoteNamesTheRefreshButtonAsItLooks) {
    QPushButton picture(QStringLiteral("Aggiorna")), captioned(QStringLiteral("Aggiorna"));
    picture.setToolTip(QStringLiteral("REFRESH RIEPILOGO"));
    hoverPicture(&picture, QStringLiteral("118_"));
    const struct {
        const char* name;
        QString note;
        const char* expected;
    } cases[] = {
        {"picture", notReadYetNote(&picture),
         "Elenco non ancora letto: premere le due frecce in cerchio (REFRESH RIEPILOGO)"},
        {"chart", notReadYetNote(&picture, QStringLiteral("Grafico")),
         "Grafico non ancora letto: premere le due frecce in cerchio (REFRESH RIEPILOGO)"},
        {"caption", notReadYetNote(&captioned), "Elenco non ancora letto: premere \"Aggiorna\""},
        // A hint that speaks of another window is left out for what this one needs.
        {"needs", notReadYetNote(&picture, QStringLiteral("Grafico"), QStringLiteral("scegliere il periodo")),
         "Grafico non ancora letto: scegliere il periodo, poi premere le due frecce in cerchio"},
        {"needs, captioned", notReadYetNote(&captioned, QStringLiteral("Elenco"), QStringLiteral("scegliere l'anno")),
         "Elenco non ancora letto: scegliere l'anno, poi premere \"Aggiorna\""},
        {"needs, no button", notReadYetNote(nullptr, QStringLiteral("Elenco"), QStringLiteral("scegliere l'anno")),
         "Elenco non ancora letto: scegliere l'anno"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.note.toStdString(), std::string(c.expected)) << c.name;
}

} } // namespace ORV_FILE_NS
