// The register-wide checks: the records of a failed check, the stock check
// by day (fertilisers included, no row keeps the last lists), the marks,
// the truncation of the stock and the day details.
#include "PrintEstate.h"

#include "notebook/prints/NotebookPrint.h"
#include "notebook/window/NotebookWindow.h"
#include "notebook/checks/RegisterChecks.h"
#include "notebook/register/RegisterTab.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/RegisterView.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <QSqlField>
#include <QSqlRecord>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using namespace orv::notebook;

// The verdict travels as the last part of the result text, after the semicolon. True leaves the
// lists as they are, False adds a key and a line of details.
TEST(RegisterCheckLists, RecordsOnlyFailuresOnceAndMarksByDayAndProduct) {
    CheckLists lists;
    EXPECT_FALSE(dayDetails(lists, QDate(2024, 5, 10)));   // a click before any check shows nothing
    writeRes(lists, QDate(2024, 5, 10), QStringLiteral("RAMEOK"), QStringLiteral("KG"), 1, QStringLiteral("101"),
             QStringLiteral("        BIO OK;True"));
    EXPECT_TRUE(lists.keys.isEmpty());
    // The same failure is written twice, as happens when several rows of a day hold one product;
    // the second call must add neither a key nor a line.
    for (int i = 0; i < 2; ++i)
        writeRes(lists, QDate(2024, 5, 10), QStringLiteral("CUPROXAT 35 WG"), QStringLiteral("KG"), 7,
                 QStringLiteral("112 - SCADENZA Aut. / RITIRO Prodotto"), QStringLiteral("       > NON OK;False"));
    // A key is the day with slashes, a bar and the first ten characters of the product: CUPROXAT
    // 35 WG becomes CUPROXAT 3.
    EXPECT_EQ(lists.keys, QStringList{QStringLiteral("10/05/2024|CUPROXAT 3")});
    EXPECT_EQ(lists.info.size(), 1);
    // The details are fields parted by semicolons and read back by position: 0 the day, now with
    // dots, 1 the product, 2 the unit, 3 and 4 the quantities, empty here, 5 the type, 7 the
    // scope, 8 the check's title and result. Moving a field breaks whoever splits the line.
    EXPECT_EQ(lists.info.first(), QStringLiteral("10.05.2024;CUPROXAT 35 WG;KG;;;FITO;7;TUTTI;112 - SCADENZA Aut. / "
                                                 "RITIRO Prodotto\n       > NON OK;False;\n"));
    struct Case {
        const char* what;
        QDate day;
        const char* product;
        bool marked;
    } cases[] = {
        {"same day and product", QDate(2024, 5, 10), "CUPROXAT 35 WG", true},
        {"a product sharing the first ten characters", QDate(2024, 5, 10), "CUPROXAT 3X", true},
        {"a summary row listing it", QDate(2024, 5, 10), "ZOLFO\nCUPROXAT 35 WG", true},
        {"another day", QDate(2024, 5, 11), "CUPROXAT 35 WG", false},
        {"another product", QDate(2024, 5, 10), "ZOLFO", false},
    };
    // Only the key's ten characters are compared, hence CUPROXAT 3X is marked along with CUPROXAT
    // 35 WG. A summary row holds one product per line, and one match among them is enough.
    for (const Case& c : cases)
        EXPECT_EQ(rowFaulty(lists, c.day, QString::fromLatin1(c.product)), c.marked) << c.what;
}

// The digits after the first decimal are dropped, not rounded: 1.99 gives 1.9, and -0.25 gives
// -0.2 where rounding down would give -0.3.
TEST(RegisterCheckLists, StockTruncatesTowardsZeroToOneDecimal) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"-0.05", "0"}, {"-0.25", "-0.2"}, {"1.99", "1.9"}, {"-7.5", "-7.5"}};
    for (const Case& c : cases)
        EXPECT_EQ(truncateOneDecimal(Decimal::fromString(QString::fromLatin1(c.in))),
                  Decimal::fromString(QString::fromLatin1(c.out)))
            << c.in;
    // The sign is tested apart from the value: a shortage below a tenth must come out as plain
    // zero, or a test for negative stock would still catch it.
    EXPECT_GE(truncateOneDecimal(Decimal::fromString(QStringLiteral("-0.05"))).sign(), 0);
}

// How much of a list picture's opaque part a grid cell shows at its left,
// the picture drawn square with the row's height.
double pictureShare(QTableView* grid, const QModelIndex& cell, int picture) {
    const QRect r = grid->visualRect(cell);
    // The grabbed square has the row's height as its side, the size at which the icon is scaled
    // below. Both images are brought to ARGB32 so that their pixels can be compared channel by
    // channel.
    const QImage shown = grid->viewport()->grab(QRect(r.left(), r.top(), r.height(), r.height())).toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    const QImage icon = gridIcon(picture).scaled(r.height(), r.height()).toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0, same = 0;
    for (int y = 0; y < icon.height() && y < shown.height(); ++y)
        for (int x = 0; x < icon.width() && x < shown.width(); ++x) {
            const QRgb px = icon.pixel(x, y);
            // Pixels that are not fully opaque mix with the cell's background, which may differ
            // from row to row, so they are left out of both counts.
            if (qAlpha(px) < 255)
                continue;
            ++opaque;
            const QRgb got = shown.pixel(x, y);
            // The differences of red, green and blue are added up and must stay under 24: 8 + 8 +
            // 7 still counts as the same pixel, 8 + 8 + 8 does not.
            same += qAbs(qRed(got) - qRed(px)) + qAbs(qGreen(got) - qGreen(px)) + qAbs(qBlue(got) - qBlue(px)) < 24;
        }
    // A picture without opaque pixels gives 0 instead of a division by zero.
    return opaque ? double(same) / opaque : 0;
}

// The override has to call the base SetUp itself, and first, before the estate and then its
// treatments are written.
class StockCheckTest : public NotebookTest {
protected:
    void SetUp() override {
        NotebookTest::SetUp();
        PrintEstate::build();
        PrintEstate::treatments();
    }
};

TEST_F(StockCheckTest, DaysBelowZeroIncludingFertilisersAndNoRowKeepsTheLists) {
    StockCheckFilter f;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 12, 31);
    f.company = PrintEstate::kCompany;
    CheckLists lists;
    EXPECT_EQ(verificaMagazzino(lists, f), QStringLiteral("Riscontrate n. 3 ANOMALIE nel controllo del Magazzino"));
    // Names shorter than ten characters enter the key whole. The fertiliser NITRO 20 has the same
    // form of key as the products, so the marks need no case of their own for it.
    EXPECT_EQ(lists.keys, (QStringList{QStringLiteral("10/04/2024|CUPROXAT"), QStringLiteral("01/05/2024|CUPROXAT"),
                                       QStringLiteral("02/05/2024|NITRO 20")}));
    // The keys end with the fertiliser, and so do the lines. A stock line fills field 3 with the
    // quantity, written with a decimal comma, and has QTA in field 7 where the limitation check
    // writes TUTTI.
    const QStringList ferti = lists.info.last().split(QLatin1Char(';'));
    EXPECT_EQ(ferti.value(0), QStringLiteral("02.05.2024"));
    EXPECT_EQ(ferti.value(2), QStringLiteral("KG"));
    EXPECT_EQ(ferti.value(3), QStringLiteral("50,00"));
    EXPECT_EQ(ferti.value(5), QStringLiteral("FERTI"));
    EXPECT_EQ(ferti.value(7), QStringLiteral("QTA"));
    const auto d = dayDetails(lists, QDate(2024, 4, 10));
    ASSERT_TRUE(d);
    // The stock flag tells these details from those of the limitation check, which have another
    // caption and no lines for used and available quantity. The available one starts with a minus
    // here, the reason for the anomaly.
    EXPECT_TRUE(d->stock);
    EXPECT_EQ(d->caption, QStringLiteral("MAGAZZINO 10.04.2024"));
    EXPECT_EQ(d->width, 232);
    EXPECT_TRUE(d->text.startsWith(QStringLiteral("Tipo     : FITO\nProdotto : CUPROXAT\nQta Usata: KG 7,50\nQta Disp.: KG -")))
        << d->text.toStdString();

    // The copy is taken before the empty run so that both lists can be compared afterwards: a
    // period without rows must leave the marks of the previous check in place.
    const CheckLists before = lists;
    f.from = QDate(2023, 1, 1);
    f.to = QDate(2023, 12, 31);
    EXPECT_EQ(verificaMagazzino(lists, f), QStringLiteral("Nessun record Trovato."));
    EXPECT_EQ(lists.keys, before.keys);
    EXPECT_EQ(lists.info, before.info);

    // An operator is a whole id: 140 is not 1401.
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 12, 31);
    f.operatorId = 140;
    EXPECT_EQ(verificaMagazzino(lists, f), QStringLiteral("Nessun record Trovato."));
}

TEST_F(StockCheckTest, TheTabsButtonsAndPrintMenu) {
    TfrmMainQDC w;
    w.show();
    RegisterTab* t = w.tsTrattamenti;
    // The combo is set by the id stored with the item. An id that is not in the list makes
    // findData return -1, which clears the choice instead of failing.
    auto choose = [](QComboBox* cb, qint64 id) { cb->setCurrentIndex(cb->findData(id)); };
    // Without company and crop the limitation check lists what is missing.
    t->Image19->click();
    EXPECT_TRUE(prompter->lastMessage().endsWith(QStringLiteral("Verifica NON Possibile")));
    EXPECT_TRUE(t->dbgTrattamenti->dbg->isColumnHidden(0));
    // A click on the first column before any check shows nothing.
    t->QDCCellClick(RegisterMode::Summary, 0);
    // Company and crop also serve the limitation check further down, which without them would stop
    // again at the missing items.
    choose(t->cbFilterByAziendaTratt, PrintEstate::kCompany);
    choose(t->cbColturaTrat, PrintEstate::kCrop);
    t->Image20->click();
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Riscontrate n. 3 ANOMALIE nel controllo del Magazzino"));
    // The check itself uncovers the column of marks, hidden until now, in the summary grid.
    EXPECT_FALSE(t->dbgTrattaSINT->dbg->isColumnHidden(0));
    EXPECT_EQ(t->dbgTrattaSINT->dbg->columnWidth(0), 20);
    // Keys hold no company, so the three of them can mark more than three rows.
    int marked = 0;
    for (int i = 0; i < t->logic().visibleCount(RegisterMode::Summary); ++i)
        marked += t->logic().rowMarked(RegisterMode::Summary, t->logic().visibleRecord(RegisterMode::Summary, i));
    EXPECT_EQ(marked, 5);   // every summary row of those days and products, whatever its company
    // A faulty row shows the list's picture 0 in "Mag.", any other row picture 1,
    // read on the register's tab as the user reads it.
    w.pgQDC->setCurrentWidget(t);
    QTableView* sint = t->dbgTrattaSINT->dbg;
    const auto* gridModel = qobject_cast<const DBGridModel*>(sint->model());
    ASSERT_TRUE(gridModel);
    bool seen[2] = {false, false};
    // The loop stops once one faulty and one other row have been looked at, which saves grabbing
    // the whole grid.
    for (int r = 0; r < gridModel->rowCount() && !(seen[0] && seen[1]); ++r) {
        const QModelIndex cell = gridModel->index(r, 0);
        // The cell must be scrolled into view first, since the picture is read from the viewport
        // and a row outside it has no pixels there.
        sint->scrollTo(cell);
        // The grid may show its rows in another order than the logic, so the displayed row is
        // translated by sourceRow before the logic is asked about it.
        const bool faulty = t->logic().rowMarked(
            RegisterMode::Summary, t->logic().visibleRecord(RegisterMode::Summary, gridModel->sourceRow(r)));
        const int want = faulty ? 0 : 1;
        // Both pictures are compared: the expected one must cover over nine tenths of its opaque
        // pixels, the other less than half, so two icons that look alike could not pass for each
        // other.
        EXPECT_GT(pictureShare(sint, cell, want), 0.9) << "row " << r;
        EXPECT_LT(pictureShare(sint, cell, 1 - want), 0.5) << "row " << r;
        seen[want] = true;
    }
    // Without this a summary holding rows of one kind only would pass with half the pictures
    // untested.
    EXPECT_TRUE(seen[0] && seen[1]);
    // Applying the filter hides the marks and keeps the lists.
    t->imgRefreshQDC->click();
    EXPECT_TRUE(t->dbgTrattaSINT->dbg->isColumnHidden(0));
    EXPECT_EQ(t->logic().checks.keys.size(), 3);
    t->Image19->click();
    // The outcome depends on the estate's rule data, which is not the matter here; either closing
    // message shows that the check ran to its end this time.
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Riscontrate n. ")) ||
                prompter->lastMessage() == QStringLiteral("Tutti i controlli sono andati a buon Fine"))
        << prompter->lastMessage().toStdString();
    // The print menu's file of the plant-protection notebook.
    QStringList captions;
    for (QAction* a : t->pmStampaTratta->actions())
        if (!a->text().isEmpty())   // the titles are sections
            captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("QUADERNO DI CAMPAGNA * PDF *"), QStringLiteral("- Fitofarmaci"),
                                     QStringLiteral("- Fertilizzanti"), QStringLiteral("- Accumulo RAME"),
                                     QStringLiteral("QUADERNO DI CAMPAGNA * EXCEL *"), QStringLiteral("- Fitofarmaci"),
                                     QStringLiteral("- Fertilizzanti"), QStringLiteral("- Accumulo RAME"),
                                     QStringLiteral("COSTO TRATTAMENTI"), QStringLiteral("- Con Dettaglio Prodotti"),
                                     QStringLiteral("- Sintetico (Azienda - Luogo)"),
                                     QStringLiteral("- Totali (Azienda - Fito Ferti)")}));
    prompter->texts << QString();
    // The action is found by its object name because the caption "- Fitofarmaci" occurs twice,
    // under PDF and under EXCEL.
    t->pmStampaTratta->findChild<QAction*>(QStringLiteral("Fitofarmaci1"))->trigger();
    // The filter is rebuilt from the same combo texts so that the expected path is worked out from
    // the values the tab holds.
    QdcFilter f = t->logic().qdcFilter(t->cbFilterByAziendaTratt->currentText(), t->cbColturaTrat->currentText());
    EXPECT_TRUE(QFileInfo::exists(qdcFilePath(QdcVariant::Fito, f))) << prompter->lastMessage().toStdString();
    w.close();
}

TEST(RegisterCheckMessages, MissingCropOrCompany) {
    // The first argument stands for the crop, the second for the company, and each false adds its
    // own line. With both present the text is empty, which is how a caller knows that the check
    // can go on.
    EXPECT_EQ(limitationMissingText(false, false),
              QStringLiteral("Ci sono alcune informazioni mancanti\r\n - Coltura da Trattare\r\n - Azienda Dove è stato "
                             "Fatto il Trattamento\r\nVerifica NON Possibile"));
    EXPECT_EQ(limitationMissingText(true, false),
              QStringLiteral("Ci sono alcune informazioni mancanti\r\n - Azienda Dove è stato Fatto il Trattamento\r\n"
                             "Verifica NON Possibile"));
    EXPECT_TRUE(limitationMissingText(true, true).isEmpty());
}

} // namespace

} } // namespace ORV_FILE_NS
