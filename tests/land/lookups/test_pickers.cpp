// Pickers of farms, plots and places with their marks, the colours of the
// marks, the names filter and the municipality helpers.
#include "LandFixture.h"

#include "base/Prompter.h"
#include "land/lookups/LandPickers.h"
#include "land/LandRules.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/ListHelpers.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;

namespace {

// Collects the shown names in row order, so one comparison checks content, sorting and marks
// together.
QStringList texts(const QListWidget& clb) {
    QStringList out;
    for (int i = 0; i < clb.count(); ++i)
        out << clb.item(i)->text();
    return out;
}
// Reads the string stored with each row rather than its text. The pickers pack the id there, alone
// or followed by other fields split by semicolons, so this shows which record a row stands for
// even when two names are equal.
QStringList objects(const QListWidget& clb) {
    QStringList out;
    for (int i = 0; i < clb.count(); ++i)
        out << stringObject(clb.item(i));
    return out;
}
// Check states in row order, to be read side by side with the names.
QList<bool> checks(const QListWidget& clb) {
    QList<bool> out;
    for (int i = 0; i < clb.count(); ++i)
        out << isChecked(clb.item(i));
    return out;
}
// Reference date handed to the pickers in place of the system clock. The mark cases below need it
// after 14 May 2024 and before 16 May 2024, so that a sale on the 14th is past and an activation
// on the 16th is still to come.
const QDate D = LandEstate::today();

} // namespace

// A sale counts only from the day after: sold on D itself leaves the name bare. When a sale of
// 2024-05-01 meets an activation of 2024-06-01, both marks would apply and only DIS is written.
TEST(LandMarks, SaleMarkWinsOverActivationMark) {
    const struct {
        const char* name;
        QDate vendita, attivazione;
        const char* expected;
    } cases[] = {
        {"sold before", QDate(2024, 5, 14), QDate(2020, 1, 1), "P ** (DIS 2024-05-14)"},
        {"sold on the date", D, QDate(2020, 1, 1), "P"},
        {"activated after", {}, QDate(2024, 5, 16), "P ** (NAT 2024-05-16)"},
        {"sold and not yet activated", QDate(2024, 5, 1), QDate(2024, 6, 1), "P ** (DIS 2024-05-01)"},
        {"no dates", {}, {}, "P"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(markedName("P", c.vendita, c.attivazione, D), c.expected) << c.name;
}

// The colour is chosen from the marks inside the text. DIS gives red even when *B* follows it, NAT
// gives yellow, *B* alone gives cyan, and a text without marks gets the pale default.
TEST(LandMarks, ColoursOfTheItems) {
    const struct {
        const char* tested;
        QColor colour;
    } cases[] = {{"1;A ** (NAT 2025-01-01);A ** (NAT 2025-01-01)", QColor(255, 255, 0)},
                 {"1;A ** (DIS 2024-01-01);A ** (DIS 2024-01-01) *B* ", QColor(255, 0, 0)},
                 {"1;A;A *B* ", QColor(0, 255, 255)},
                 {"1;A;A", QColor(255, 251, 240)}};
    for (const auto& c : cases)
        EXPECT_EQ(inactiveLandColor(QString::fromLatin1(c.tested)), c.colour) << c.tested;

    // The second half checks real painting. On a black background with a 20 pixel font, strongly
    // red pixels can only come from the delegate drawing the sold item.
    QListWidget clb;
    clb.resize(300, 60);
    clb.setStyleSheet(QStringLiteral("QListWidget { background: black; font-size: 20px; }"));
    addCheckItem(&clb, QStringLiteral("XXXXXXXXXXXX ** (DIS 2024-01-01)"), QStringLiteral("1;X"));
    evidenziaTerreniNonAttivi_OBJ(&clb);
    ASSERT_NE(qobject_cast<InactiveLandDelegate*>(clb.itemDelegate()), nullptr);
    const QImage img = clb.grab().toImage();
    int red = 0;
    // Counting pixels above a low threshold keeps the check independent of the font and of edge
    // smoothing, which blends many pixels into darker reds.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                ++red;
        }
    EXPECT_GT(red, 20);
}

TEST_F(LandTest, FarmsThenPlotsOfACompany) {
    QListWidget farms, plots;
    // Of the four switches, the first sets the check state of the rows, the second fills the plots
    // of the checked farms only, the third fills the farms only and the last shows the marks.
    Fill_CLB_Podere_Apz_OBJ(&farms, &plots, LandEstate::kRossi, QVariant(), QVariant(), false, false, false, true, D);
    EXPECT_EQ(texts(farms), QStringList({"Piano ** (DIS 2024-01-01)", "Poggio"}));
    EXPECT_EQ(objects(farms), QStringList({"1302;Piano ** (DIS 2024-01-01)", "1301;Poggio"}));
    // Vecchia is sold on D itself, so it carries no mark here, yet the next call, which drops
    // inactive units, leaves it out. Mark and activity treat the day of the sale differently.
    EXPECT_EQ(texts(plots), QStringList({"Senza Data", "Vecchia", "Vigna Alta", "Vigna Bassa ** (NAT 2025-03-01)"}));
    EXPECT_EQ(objects(plots).last(), "1402;Vigna Bassa ** (NAT 2025-03-01)");
    EXPECT_EQ(checks(plots), QList<bool>(4, false));

    // Without marks the inactive units are left out.
    Fill_CLB_Podere_Apz_OBJ(&farms, &plots, LandEstate::kRossi, QVariant(), QVariant(), true, false, false, false, D);
    EXPECT_EQ(objects(farms), QStringList({"1301"}));
    // Without marks the stored string changes shape: the farm keeps its bare id and the plot holds
    // id and planting year, 1401 and 2023. Code that splits it must know which form was asked for.
    EXPECT_EQ(objects(plots), QStringList({"1401;2023"}));
    EXPECT_EQ(checks(plots), QList<bool>({true}));

    // Only the farms; then only the plots of the checked farms.
    Fill_CLB_Podere_Apz_OBJ(&farms, &plots, QVariant(), QVariant(), QVariant(), false, false, true, true, D);
    EXPECT_EQ(texts(farms), QStringList({"Fonte", "Piano ** (DIS 2024-01-01)", "Poggio"}));
    // The plot list held one row from the call before, so zero shows that it is emptied and not
    // just skipped.
    EXPECT_EQ(plots.count(), 0);
    farms.item(0)->setCheckState(Qt::Checked);
    Fill_CLB_Podere_Apz_OBJ(&farms, &plots, QVariant(), QVariant(), QVariant(), false, true, false, true, D);
    // The farm list must survive this call untouched, because its check marks are the input: only
    // Fonte is checked, and Oliveto is its plot.
    EXPECT_EQ(farms.count(), 3);
    EXPECT_EQ(texts(plots), QStringList({"Oliveto"}));

    // A crop and a variety; two plots of the same name are both checked.
    insertLandRow("APPEZZAMENTO", {{"ACCOUNT", 100}, {"ID", 1406}, {"PODERE", LandEstate::kPoggio},
                                   {"AZIENDA", LandEstate::kRossi}, {"LUOGO", LandEstate::kColle}, {"CODICE", "AP1406"},
                                   {"NOME", "Vigna Alta"}, {"TIPO_COLTURA", LandEstate::kVite},
                                   {"VARIETA_COLTURA", LandEstate::kSangiovese}, {"DATA_ATTIVAZIONE", QDate(2022, 1, 1)}});
    Fill_CLB_Podere_Apz_OBJ(&farms, &plots, LandEstate::kRossi, LandEstate::kVite, LandEstate::kSangiovese, true,
                            false, false, false, D);
    EXPECT_EQ(texts(plots), QStringList({"Vigna Alta", "Vigna Alta"}));
    EXPECT_EQ(checks(plots), QList<bool>({true, true}));

    // The company arrives as a variant but has to be a plain id. Text that carries more than a
    // number ends in a DbError instead of widening the selection.
    EXPECT_THROW(Fill_CLB_Podere_Apz_OBJ(&farms, &plots, QStringLiteral("1101 OR 1=1"), QVariant(), QVariant(), false,
                                         false, false, true, D),
                 DbError);
}

TEST_F(LandTest, PlotsOfListedFarmsWithTheirSurfaces) {
    QListWidget plots;
    // The farms come as a list of ids and no farm widget is given. A company of -1 sets no limit,
    // since plots of both companies, 1101 and 1102, appear.
    Fill_CLB_APZ_From_PODERI_OBJ(nullptr, &plots, QStringLiteral("1301,1303"), QStringLiteral("-1"), QVariant(),
                                 QVariant(), false, false, true, false, D);
    EXPECT_EQ(texts(plots), QStringList({"Oliveto", "Vigna Alta *B* "}));
    const QString obj = objects(plots).last();
    // With surfaces asked for, the stored string is id, whole surface, buffer, and surface without
    // buffer, counted from column 1: 10000 - 1500 = 8500. It closes with a semicolon, which the
    // last check pins down.
    EXPECT_EQ(CsvCol(obj, QLatin1Char(';'), 1), "1401");
    EXPECT_EQ(Decimal::fromString(CsvCol(obj, QLatin1Char(';'), 2)), Decimal(10000));
    EXPECT_EQ(Decimal::fromString(CsvCol(obj, QLatin1Char(';'), 3)), Decimal(1500));
    EXPECT_EQ(Decimal::fromString(CsvCol(obj, QLatin1Char(';'), 4)), Decimal(8500));
    EXPECT_TRUE(obj.endsWith(QLatin1Char(';')));

    // Same farms with both companies named, the surface switch off and the one after it on.
    // Oliveto drops out and Vigna Alta loses its *B* mark.
    Fill_CLB_APZ_From_PODERI_OBJ(nullptr, &plots, QStringLiteral("1301,1303"), QStringLiteral("1101,1102"),
                                 QVariant(), QVariant(), false, false, false, true, D);
    EXPECT_EQ(texts(plots), QStringList({"Vigna Alta"}));

    // The checked farms of a list; marks shown.
    QListWidget farms;
    addCheckItem(&farms, "Poggio", "1301", true);
    addCheckItem(&farms, "Piano", "1302", false);
    // Only Poggio is checked, so the plots of Piano stay out although they are vines too.
    Fill_CLB_APZ_From_PODERI_OBJ(&farms, &plots, QVariant(), QVariant(), LandEstate::kVite, QVariant(), true, true,
                                 false, false, D);
    EXPECT_EQ(texts(plots), QStringList({"Vigna Alta", "Vigna Bassa ** (NAT 2025-03-01)"}));
    EXPECT_EQ(checks(plots), QList<bool>({true, true}));

    farms.item(0)->setCheckState(Qt::Unchecked);
    // A farm widget outranks the id text: with no farm checked the list ends up empty, even though
    // 1301 is passed as well.
    Fill_CLB_APZ_From_PODERI_OBJ(&farms, &plots, QStringLiteral("1301"), QVariant(), QVariant(), QVariant(), true,
                                 true, false, false, D);
    EXPECT_EQ(plots.count(), 0);
}

TEST_F(LandTest, PlacesFarmsAndPlotsOfCompanies) {
    QListWidget clb;
    // Rows are expected here by ascending id, Poggio before Piano, unlike the name order of the
    // pickers above. NO CHECK in the year argument leaves each row unchecked.
    FillListBoxItems(&clb, "PODERE", "1101", "", "NO CHECK", "", D);
    EXPECT_EQ(objects(clb), QStringList({"1301;Poggio", "1302;Piano ** (DIS 2024-01-01)"}));
    EXPECT_EQ(checks(clb), QList<bool>({false, false}));
    FillListBoxItems(&clb, "PODERE", "", "1201", "", "", D);   // farms of Colle; empty year checks the unmarked
    EXPECT_EQ(objects(clb), QStringList({"1301;Poggio", "1303;Fonte"}));
    EXPECT_EQ(checks(clb), QList<bool>({true, true}));
    FillListBoxItems(&clb, "LUOGO", "1101,1102", "1202", "", "", D);   // the places' own ids
    EXPECT_EQ(objects(clb), QStringList({"1202;Valle ** (DIS 2024-01-01)"}));
    // The fourth argument changes meaning with the table: places for PODERE, the places themselves
    // for LUOGO, and farms for APPEZZAMENTO, here 1301.
    FillListBoxItems(&clb, "APPEZZAMENTO", "1101", "1301", "", "", D);
    EXPECT_EQ(texts(clb), QStringList({"Vigna Alta *B* ", "Vigna Bassa ** (NAT 2025-03-01)"}));
    EXPECT_EQ(checks(clb), QList<bool>({true, false}));
    FillListBoxItems(&clb, "APPEZZAMENTO", "1101", "", "2010", "", D);
    EXPECT_EQ(texts(clb), QStringList({"Vecchia"}));
    // Crop and variety travel in one argument, split by a bar: 1001 is the crop and 1012 the
    // variety.
    FillListBoxItems(&clb, "APPEZZAMENTO", "", "", "NO CHECK", "1001|1012", D);
    EXPECT_EQ(texts(clb), QStringList({"Vigna Bassa ** (NAT 2025-03-01)", "Senza Data"}));
    // An unknown table name returns without clearing, so the two rows of the call before remain.
    FillListBoxItems(&clb, "ALTRO", "", "", "", "", D);
    EXPECT_EQ(clb.count(), 2);   // left as it was
    EXPECT_THROW(FillListBoxItems(&clb, "APPEZZAMENTO", "", "", "2010 OR 1=1", "", D), DbError);
    EXPECT_THROW(FillListBoxItems(&clb, "APPEZZAMENTO", "", "", "", "1001' OR '1'='1", D), DbError);
}

TEST_F(LandTest, NamesOfTheChosenGrouping) {
    QComboBox grouping, names;
    grouping.addItems({"", "Luogo", "Podere", "Appezzamento"});
    // With the blank grouping there is nothing to choose from, so the second box is emptied and
    // disabled.
    FiltraTerreni(&grouping, &names, {}, {}, "APPEZZAMENTO");
    EXPECT_FALSE(names.isEnabled());
    EXPECT_EQ(names.count(), 0);
    grouping.setCurrentText("Podere");
    FiltraTerreni(&grouping, &names, "1101", {}, "APPEZZAMENTO");
    EXPECT_TRUE(names.isEnabled());
    QStringList items;
    for (int i = 0; i < names.count(); ++i)
        items << names.itemText(i);
    // Entries are id, dash and name after a blank first one, sorted by name. Piano appears without
    // its sale mark.
    EXPECT_EQ(items, QStringList({"", "1302-Piano", "1301-Poggio"}));
    grouping.setCurrentText("Luogo");
    FiltraTerreni(&grouping, &names, {}, "1002-OLIVO", "APPEZZAMENTO");
    EXPECT_EQ(names.count(), 2);
    // Only Colle is offered for the olive crop, because the one olive plot lies there.
    EXPECT_EQ(names.itemText(1), "1201-Colle");
    grouping.setCurrentText("Appezzamento");
    FiltraTerreni(&grouping, &names, "1101", "1001-VITE", "APPEZZAMENTO");
    items.clear();
    for (int i = 0; i < names.count(); ++i)
        items << names.itemText(i);
    // Vigna Bassa, not active until 2025, is still offered; a future activation does not remove a
    // plot from this box.
    EXPECT_EQ(items, QStringList({"", "1404-Senza Data", "1401-Vigna Alta", "1402-Vigna Bassa"}));   // 1403 sold today
    grouping.setCurrentText("Podere");
    EXPECT_THROW(FiltraTerreni(&grouping, &names, {}, {}, "APPEZZAMENTO a, AZIENDA"), DbError);
}

TEST_F(LandTest, MunicipalityHelpers) {
    QSqlDatabase ref = MDBData().reference();
    // The column is added first because the inserts below fill it.
    db::execRaw(ref, QStringLiteral("ALTER TABLE COMUNI_IT ADD LINK_SITO VARCHAR(256)"));
    const struct {
        int id;
        const char* code;
        const char* name;
        const char* link;
    } rows[] = {{1, "I726", "SIENA", "https://www.comune.siena.it"},
                {2, "F402", "MONTALCINO", "javascript:alert(1)"},
                {3, "Z001", "ALTROVE", "file:///etc/passwd"},
                {4, "Z002", "VUOTO", ""}};
    for (const auto& r : rows)
        MDBData().write(DbRole::Reference,
                        QStringLiteral("INSERT INTO COMUNI_IT (ID, COD_CATASTALE, NOME, SIGLA_PROV, CAP, PREFISSO_TEL, "
                                       "LINK_SITO) VALUES (:I, :C, :N, 'SI', '53100', '0577', :L)"),
                        {{"I", r.id}, {"C", r.code}, {"N", r.name}, {"L", r.link}});

    // Only the web address yields a URL. The script and file schemes, an empty link, an unknown
    // code and an empty code all give an empty one, which openComuneSite turns into a message.
    EXPECT_EQ(comuneSiteUrl("I726"), QUrl("https://www.comune.siena.it"));
    auto prompter = scriptedPrompter();
    for (const char* code : {"F402", "Z001", "Z002", "NONE", ""}) {
        EXPECT_TRUE(comuneSiteUrl(QString::fromLatin1(code)).isEmpty()) << code;
        // All codes produce the same message, so without clearing, one left by an earlier code
        // would satisfy the check for a later one.
        prompter->messages.clear();
        openComuneSite(QString::fromLatin1(code));
        EXPECT_EQ(prompter->lastMessage(), "Sito NON DISPONIBILE.") << code;
    }

    QWidget form;
    auto* cb = new QComboBox(&form);
    // The helper receives only the form and finds its widgets by object name, so these names are
    // part of its contract.
    cb->setObjectName("cbComune");
    cb->addItem(QString());
    cb->addItem("SIENA", "I726");
    auto* bt = new QPushButton(&form);
    bt->setObjectName("btLinkSitoComune");
    QList<QLineEdit*> edits;
    for (const char* n : {"eCAP", "eProvincia", "eCodNazComune", "ePrefTel"}) {
        edits << new QLineEdit(&form);
        edits.last()->setObjectName(QString::fromLatin1(n));
        // A filler text proves that each field is really overwritten.
        edits.last()->setText("x");
    }
    cb->setCurrentIndex(1);
    aggiornaInfoComune(&form, nullptr);
    // isHidden reads the button's own flag. The form is never shown, so isVisible would be false
    // in both cases.
    EXPECT_FALSE(bt->isHidden());
    EXPECT_EQ(edits[0]->text(), "53100");
    EXPECT_EQ(edits[1]->text(), "SI");
    EXPECT_EQ(edits[2]->text(), "I726");
    EXPECT_EQ(edits[3]->text(), "0577");
    cb->setCurrentIndex(0);
    aggiornaInfoComune(&form, nullptr);
    EXPECT_TRUE(bt->isHidden());
    for (QLineEdit* e : edits)
        EXPECT_TRUE(e->text().isEmpty());
}

} } // namespace ORV_FILE_NS
