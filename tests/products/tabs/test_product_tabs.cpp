// The filters of the product and fertiliser tabs and the ledger's colours.
#include "products/tabs/ProductTabsLogic.h"
#include "products/tabs/FitoTab.h"

#include <gtest/gtest.h>
#include "ProductsFixture.h"
#include "products/tabs/FitoTab.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridValues.h"
#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include "products/tabs/FertiTab.h"
#include "toolkit/AreaGridRules.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/pictures/HoverPicture.h"
#include <QFile>
#include <QImage>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::products;

namespace {

// Builds one list record keyed by column name. The flags are the texts "TRUE" and "FALSE", not
// booleans, and the active ingredient and the adversity are fixed, so two records differ just in
// crop, description, BIO_CONSENTITO and SQNPI_CONSENTITO.
QVariantMap row(qint64 crop, const char* desc, const char* bio, const char* sqnpi = "FALSE") {
    return {{"TIPO_COLTURA", crop}, {"DESCRIZIONE", desc}, {"BIO_CONSENTITO", bio}, {"SQNPI_CONSENTITO", sqnpi},
            {"PRINCIPIO_ATTIVO", "RAME"}, {"AVVERSITA", "PERONOSPORA"}};
}

// The controls and the filter in force are two separate states. accepts() judges by what the last
// apply() took over, so a changed radio alone rejects nothing.
TEST(ProductTabs, ProductRadiosWaitForTheNextApplication) {
    FitoTabLogic t;
    const QVariantMap conv = row(1, "RAMATO", "FALSE");
    EXPECT_TRUE(t.accepts(conv));   // everything empty, "Tutti": unfiltered
    t.controls.radio = BioRadio::Bio;
    EXPECT_TRUE(t.accepts(conv));
    t.apply();
    EXPECT_FALSE(t.accepts(conv));
    EXPECT_TRUE(t.accepts(row(1, "X", "TRUE")));
}

// With crop 2 and "ram" applied, RAMATO on crop 1 fails by its crop alone, while RAMATO on crop 2
// passes, which also shows that the description matches regardless of case.
TEST(ProductTabs, EmptyingTheDescriptionResetsTheCropToo) {
    FitoTabLogic t;
    t.controls.crop = 2;
    t.controls.descrizione = QStringLiteral("ram");
    t.apply();
    EXPECT_FALSE(t.accepts(row(1, "RAMATO", "FALSE")));
    EXPECT_TRUE(t.accepts(row(2, "RAMATO", "FALSE")));
    // No apply() follows: descriptionLeft() on an empty description sets the crop back to -1,
    // meaning no crop chosen, and puts that in force itself. ZOLFO on crop 1 failed both old
    // conditions and now passes.
    t.controls.descrizione.clear();
    t.descriptionLeft();
    EXPECT_EQ(t.controls.crop, -1);
    EXPECT_TRUE(t.accepts(row(1, "ZOLFO", "FALSE")));
}

// Unlike the product logic, setRadio() changes the filter in force directly, while a new
// description takes effect in descriptionLeft(). LETAME does not contain "con", so it passes until
// that call and fails after it.
TEST(ProductTabs, FertiliserRadiosApplyAtOnce) {
    FertiTabLogic t;
    t.setRadio(BioRadio::Bio);
    EXPECT_FALSE(t.accepts(row(0, "CONCIME", "FALSE")));
    t.descrizione = QStringLiteral("con");
    EXPECT_TRUE(t.accepts(row(0, "LETAME", "TRUE")));   // the description waits
    t.descriptionLeft();
    EXPECT_FALSE(t.accepts(row(0, "LETAME", "TRUE")));
    EXPECT_TRUE(t.accepts(row(0, "CONCIME BIO", "TRUE")));
}

TEST(ProductTabs, LedgerColours) {
    struct Case {
        const char* name;
        const char* azione;
        // Passed as ledgerColor()'s second argument: whether the cell lies in the column that
        // takes the action's colour. A load is green with true and has no colour with false.
        bool column;
        const char* qta;
        QColor color;
    };
    // An invalid QColor() means no colour. The current stock is coloured even with column false,
    // and exactly 0 already counts as red. The action texts keep their leading space or sign. "+
    // GIACENZA INI" starts with a plus as a load does, yet must come out yellow, so the initial
    // stock has to be recognised before the sign.
    const Case cases[] = {
        {"load", "+ CARICO DOC.", true, "5", QColor(Qt::green)},
        {"unload", "- SCARICO", true, "-5", QColor(Qt::red)},
        {"app", "- DA APP NON IMP", true, "-1", QColor(0x00, 0xFF, 0xFF)},
        {"load, other column", "+ CARICO DOC.", false, "5", QColor()},
        {"current stock above 0", " GIACENZA ATTUALE", false, "1", QColor(0x00, 0xFF, 0x00)},
        {"current stock 0", " GIACENZA ATTUALE", true, "0", QColor(Qt::red)},
        {"initial wins", "+ GIACENZA INI", true, "3", QColor(Qt::yellow)},
    };
    for (const Case& c : cases) {
        // All cases share one EXPECT line, so the trace is what names the failing case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ledgerColor(QString::fromLatin1(c.azione), c.column, Decimal::fromString(QString::fromLatin1(c.qta))), c.color);
    }
}

} // namespace

// The product tab on the stock estate: its list, filter and ledger.

namespace {

using namespace orv::test;

TEST_F(ProductsTest, TheProductTabListsFiltersAndShowsTheLedger) {
    StockEstate::build();
    orv::estate::Writer w(100);
    // The crop type and the authorised use carry the same common id, 501. The use gives the list
    // its one row for this product.
    const qint64 crop = orv::estate::land::cropType(w, "VITE", {{"ID_TIPO_COLTURA_COMUNE", 501}});
    orv::estate::products::cropUse(w, StockEstate::kRegistration, crop, 7, "PERONOSPORA", {{"TIPO_COLTURA_ID_COMUNE", 501}});
    // Written before onShow() loads the list, so that the double click further down meets a
    // product without a label.
    orv::MDBData().write(orv::DbRole::Main, QStringLiteral("UPDATE FITOFARMACI SET ETICHETTA = NULL WHERE ACCOUNT = 100"));
    FitoTab tab;
    tab.onShow();
    ASSERT_EQ(tab.rows(), 1);
    tab.rbBio->setChecked(true);
    EXPECT_EQ(tab.rows(), 1);   // waits for the application
    // After filtraFito() both the Bio radio and "zzz" are in force, and no description contains
    // "zzz". The reset below undoes both in one click, with no further filtraFito() call.
    tab.eDesc->setText(QStringLiteral("zzz"));
    tab.filtraFito();
    EXPECT_EQ(tab.rows(), 0);
    tab.imgResetFitoClick();
    EXPECT_EQ(tab.rows(), 1);
    // The ledger belongs to the current product, so a row is made current before the switch shows
    // the ledger.
    tab.DBGFito->setCurrentIndex(tab.DBGFito->model()->index(0, 0));
    tab.tsVediMagFito->setChecked(true);
    EXPECT_GT(tab.dbgMoviMagFito->rowCount(), 2);
    // The label of a product without one (none was written above), and a
    // ledger row without document.
    emit tab.DBGFito->doubleClicked(tab.DBGFito->model()->index(0, 2));
    EXPECT_EQ(prompter->lastMessage(), "Etichetta Ministeriale NON Disponibile");
    emit tab.dbgMoviMagFito->cellDoubleClicked(0, 0);   // the current stock, newest first
    EXPECT_EQ(prompter->lastMessage(), "Nessun Documento Associato.");
}

// On a laptop, with the ledger hidden (as the tab opens), the list has the
// tab's width and its last column, the stock, is in sight; shown, the ledger
// takes its side again.
TEST_F(ProductsTest, WithTheLedgerHiddenTheListShowsTheStock) {
    StockEstate::build();
    FitoTab tab;
    // The thresholds below follow from this width: 1366 * 9 / 10 gives 1229 pixels the list must
    // exceed with the ledger hidden, and 1366 * 3 / 4 gives 1024 it must stay under with the
    // ledger shown.
    tab.resize(1366, 620);
    tab.show();
    tab.onShow();
    // Lets the pending layout work run; widths read before it would not yet be those of the shown
    // tab.
    QApplication::processEvents();
    ASSERT_FALSE(tab.tsVediMagFito->isChecked());
    const QHeaderView* h = tab.DBGFito->horizontalHeader();
    // The column is found by its title, so reordering the columns does not break the test. It
    // stays -1 if the title is missing, and the assertion then stops before the header is asked
    // about that section.
    int stock = -1;
    for (int c = 0; c < tab.DBGFito->model()->columnCount(); ++c)
        if (tab.DBGFito->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Giacenza"))
            stock = c;
    ASSERT_GE(stock, 0);
    EXPECT_GT(tab.DBGFito->width(), tab.width() * 9 / 10);
    // sectionViewportPosition() is the column's left edge within the visible part, so adding its
    // size gives the right edge. Staying within the viewport's width means the column is seen
    // whole without scrolling.
    EXPECT_LE(h->sectionViewportPosition(stock) + h->sectionSize(stock), tab.DBGFito->viewport()->width());
    tab.tsVediMagFito->setChecked(true);
    QApplication::processEvents();
    EXPECT_TRUE(tab.dbgMoviMagFito->isVisible());
    EXPECT_LT(tab.DBGFito->width(), tab.width() * 3 / 4);
}

// The product list's looks: stock colour, Bio/SQNPI/Doc icons, revoked rows
// red; a title click sorts, a second one descending.
TEST_F(ProductsTest, TheProductListPaintsAndSorts) {
    orv::AreaRegistry areas;   // the list's own rule (the "Doc" icon)
    orv::products::registerProductsArea(areas);
    StockEstate::build();
    orv::estate::Writer w(100);
    // Two crops for the same registration make two rows of one product. The first letter picks 501
    // for VITE and 502 for ACTINIDIA, and the crop type and its use must get the same id.
    for (const char* name : {"VITE", "ACTINIDIA"}) {
        const qint64 crop = orv::estate::land::cropType(w, name, {{"ID_TIPO_COLTURA_COMUNE", name[0] == 'V' ? 501 : 502}});
        orv::estate::products::cropUse(w, StockEstate::kRegistration, crop, 7, "PERONOSPORA",
                                       {{"TIPO_COLTURA_ID_COMUNE", name[0] == 'V' ? 501 : 502}});
    }
    // Sets the starting point for the looks: organic, not SQNPI, no label, not revoked. The second
    // UPDATE below turns the last three round.
    orv::MDBData().write(orv::DbRole::Main,
                         QStringLiteral("UPDATE FITOFARMACI SET ETICHETTA = NULL, BIO_CONSENTITO = 'TRUE', "
                                        "SQNPI_CONSENTITO = 'FALSE', SCADENZA_AUTORIZZAZIONE = '2030-01-01', "
                                        "DATA_REVOCA = NULL WHERE ACCOUNT = 100"));
    // Loads the tab and returns the delegate that decides the cells' looks. The cast gives null if
    // the list has another kind of delegate.
    auto open = [](FitoTab& tab) {
        tab.onShow();
        return qobject_cast<orv::ColorGridDelegate*>(tab.DBGFito->itemDelegate());
    };
    auto col = [](FitoTab& tab, const char* title) {
        const auto* m = tab.DBGFito->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String(title))
                return c;
        return -1;
    };
    {
        // This tab lives only inside the block. The changed records are read afterwards by a new
        // tab, so nothing depends on refreshing an open one.
        FitoTab tab;
        auto* look = open(tab);
        ASSERT_TRUE(look);
        ASSERT_EQ(tab.rows(), 2);
        // Asks the delegate for a cell's font colour and icon number directly, so no pixels need
        // comparing. An icon of -1 means none.
        auto at = [&](int r, const char* title) { return look->lookAt(tab.DBGFito->model()->index(r, col(tab, title))); };
        const QString stock = tab.DBGFito->model()->index(0, col(tab, "Giacenza")).data().toString();
        // The expected colour is taken from the sign of the text shown, so the check holds
        // whatever stock the estate leaves: red with a leading minus, lime otherwise.
        EXPECT_EQ(at(0, "Giacenza").font, stock.startsWith('-') ? orv::gridvalues::kRed : orv::gridvalues::kLime)
            << stock.toStdString();
        EXPECT_EQ(at(0, "Bio").icon, 2);
        EXPECT_EQ(at(0, "SQNPI").icon, -1);
        EXPECT_EQ(at(0, "Doc").icon, -1) << "no label, no icon";
        EXPECT_NE(at(0, "Nome Commerciale").font, orv::gridvalues::kRed);
        // Sorting by crop: ascending, then descending.
        const int c = col(tab, "Coltura");
        // Raises the header's own signal in place of a mouse click. The first crop flips from
        // ACTINIDIA to VITE, which proves that the second click reverses the order.
        tab.DBGFito->horizontalHeader()->sectionClicked(c);
        EXPECT_EQ(tab.DBGFito->model()->index(0, c).data().toString(), "ACTINIDIA");
        tab.DBGFito->horizontalHeader()->sectionClicked(c);
        EXPECT_EQ(tab.DBGFito->model()->index(0, c).data().toString(), "VITE");
    }
    // A revocation date in the past turns the name red, and a label that is not null brings the
    // "Doc" icon.
    orv::MDBData().write(orv::DbRole::Main,
                         QStringLiteral("UPDATE FITOFARMACI SET DATA_REVOCA = '2001-01-01', SQNPI_CONSENTITO = 'TRUE', "
                                        "ETICHETTA = '123' WHERE ACCOUNT = 100"));
    FitoTab tab;
    auto* look = open(tab);
    auto at = [&](int r, const char* title) { return look->lookAt(tab.DBGFito->model()->index(r, col(tab, title))); };
    EXPECT_EQ(at(0, "Nome Commerciale").font, orv::gridvalues::kRed) << "revoked";
    EXPECT_EQ(at(0, "SQNPI").icon, 8);
    EXPECT_EQ(at(0, "Doc").icon, 4);
}

// Numbers and dates in Italian form; the header fields and the ledger follow
// the current row, also when the keys move it.
TEST_F(ProductsTest, TheProductListShowsItalianFormsAndFollowsTheKeys) {
    StockEstate::build();
    orv::estate::Writer w(100);
    // A second product beside RAMATO, with values whose shown form differs from the stored one:
    // -4.6 becomes "-4,60" and 1 March 2031 becomes "01/03/2031".
    orv::estate::products::phytoProduct(w, "FT2", 22222, "ZOLFO", "ZOLFO",
                                        {{"GIACENZA_INIZIALE", "-4.6"}, {"UM_FITO", "KG"}, {"COSTO", "0.35"},
                                         {"DATA_SMALTIMENTO_SCORTE", QDate(2031, 3, 1)}});
    const qint64 crop = orv::estate::land::cropType(w, "VITE", {{"ID_TIPO_COLTURA_COMUNE", 501}});
    for (const int reg : {int(StockEstate::kRegistration), 22222})
        orv::estate::products::cropUse(w, reg, crop, 7, "PERONOSPORA",
                                       {{"TIPO_COLTURA_ID_COMUNE", 501}, {"DOSE_HA_MIN", "1.1"}});
    orv::MDBData().write(orv::DbRole::Main, QStringLiteral("UPDATE FITOFARMACI SET SCADENZA_AUTORIZZAZIONE = "
                                                           "'2030-01-31' WHERE ACCOUNT = 100"));
    FitoTab tab;
    tab.onShow();
    tab.show();
    ASSERT_EQ(tab.rows(), 2);
    // Titles are read as UTF-8 because the euro sign in "€ UM" does not exist in Latin-1. An
    // unknown title gives "?", which fails the comparison visibly.
    auto text = [&](int row, const char* title) {
        const auto* m = tab.DBGFito->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(title))
                return m->index(row, c).data().toString();
        return QStringLiteral("?");
    };
    EXPECT_EQ(text(1, "Nome Commerciale"), "ZOLFO");
    EXPECT_EQ(text(1, "Giacenza"), "-4,60");
    EXPECT_EQ(text(1, "€ UM"), "0,35");
    EXPECT_EQ(text(1, "Min Ha"), "1,10");
    EXPECT_EQ(text(1, "Scad.Aut."), "31/01/2030");
    // The flag is not spelled out as text in the cell; an organic product is marked by an icon
    // instead.
    EXPECT_EQ(text(1, "Bio"), "");
    // The header fields are found by object name, "eHdr_" followed by the column name, so renaming
    // one makes this return "?".
    auto header = [&](const char* field) {
        auto* e = tab.findChild<QLineEdit*>(QStringLiteral("eHdr_") + QLatin1String(field));
        return e ? e->text() : QStringLiteral("?");
    };
    tab.tsVediMagFito->setChecked(true);
    tab.DBGFito->setFocus();
    tab.DBGFito->setCurrentIndex(tab.DBGFito->model()->index(0, 4));
    EXPECT_EQ(header("DESCRIZIONE"), "RAMATO");
    // Kept to compare after the key press. ZOLFO gets an opening stock but no movements here, so a
    // ledger that follows the row must have another number of lines.
    const int ramatoLedger = tab.dbgMoviMagFito->rowCount();
    QTest::keyClick(tab.DBGFito, Qt::Key_Down);
    EXPECT_EQ(header("DESCRIZIONE"), "ZOLFO");
    EXPECT_EQ(header("SCADENZA_AUTORIZZAZIONE"), "31/01/2030");
    EXPECT_EQ(header("DATA_SMALTIMENTO_SCORTE"), "01/03/2031");
    EXPECT_EQ(header("PRINCIPIO_ATTIVO"), "ZOLFO");
    EXPECT_NE(tab.dbgMoviMagFito->rowCount(), ramatoLedger) << "the ledger stayed on the first product";
}

} // namespace

namespace {

// The radios are clicked and the row count is read straight after, with no apply step between. All
// fertilisers of the account are made organic first, so the conventional radio must empty the
// list.
TEST_F(ProductsTest, TheFertiliserTabFiltersAtOnceAndRefusesAUsedFertiliser) {
    StockEstate::build();
    orv::MDBData().write(orv::DbRole::Main, QStringLiteral("UPDATE FERTILIZZANTI SET BIO_CONSENTITO = 'TRUE' WHERE ACCOUNT = 100"));
    FertiTab tab;
    tab.onShow();
    ASSERT_EQ(tab.rows(), 1);
    tab.rbConvFerti->click();
    EXPECT_EQ(tab.rows(), 0);   // the fertiliser is organic
    tab.rbBioFerti->click();
    EXPECT_EQ(tab.rows(), 1);
    tab.rbTuttiFerti->click();
    EXPECT_EQ(tab.rows(), 1);
    // deleteFertiliser() works on the current row. The refusal shows in two ways: the busy message
    // and the row still being listed.
    tab.dbgFerti->setCurrentIndex(tab.dbgFerti->model()->index(0, 0));
    tab.deleteFertiliser();
    EXPECT_EQ(prompter->lastMessage(), busyText());
    EXPECT_EQ(tab.rows(), 1);
    tab.tsVediMagFerti->setChecked(true);
    EXPECT_GT(tab.dbgMoviMagFerti->rowCount(), 2);
    // The "Doc" column, with the grid rules the program registers: whether
    // the fertiliser's document is stored, in the shipped picture of that mark.
    orv::AreaRegistry rules;
    orv::registerAreaGridRules(rules);
    // A new tab is built after the rules are registered, rather than reusing the one opened before
    // them.
    FertiTab painted;
    painted.onShow();
    auto* look = qobject_cast<orv::ColorGridDelegate*>(painted.dbgFerti->itemDelegate());
    ASSERT_TRUE(look);
    const auto* m = painted.dbgFerti->model();
    int doc = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String("Doc"))
            doc = c;
    ASSERT_EQ(doc, 1) << "after Bio";
    const int icon = look->lookAt(m->index(0, doc)).icon;
    // The list held a single row, so the account's lowest id is taken as the id of row 0.
    const QVariant id = orv::MDBData().scalar(orv::DbRole::MainAux,
                                              QStringLiteral("SELECT MIN(ID) FROM FERTILIZZANTI WHERE ACCOUNT = 100"));
    // A missing document has a picture of its own here, number 0, whereas the product list shows
    // no icon (-1) for a missing label.
    EXPECT_EQ(icon, orv::storedDocumentExists(QStringLiteral("FERTILIZZANTI"), id) ? 4 : 0);
    // The number is padded to two digits: icon 4 is looked up as Lista_04.png and icon 0 as
    // Lista_00.png.
    const QString shipped = orv::iconFolderFile(QStringLiteral("Lista_%1.png").arg(icon, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(QFile::exists(shipped)) << shipped.toStdString();
    // QImage's comparison also takes the format into account, so both sides are brought to ARGB32
    // and just the pixels decide.
    EXPECT_EQ(orv::gridIcon(icon).toImage().convertToFormat(QImage::Format_ARGB32),
              QImage(shipped).convertToFormat(QImage::Format_ARGB32));
}

} // namespace

} } // namespace ORV_FILE_NS
