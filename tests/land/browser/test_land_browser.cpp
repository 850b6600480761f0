// The land browser: its tabs, grids with their colours and icons, the
// guarded deletes, the filter panel, the multi-row selection, the name
// lists and the timing log.
#include "LandFixture.h"
#include "TenantCheck.h"

#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "land/editors/DocumentiSel.h"
#include "land/LandArea.h"
#include "land/browser/LandBrowser.h"
#include "land/browser/LandBrowserLogic.h"
#include "land/browser/LandDeletes.h"
#include "land/browser/LandFilterPanel.h"
#include "land/browser/LandLooks.h"
#include "land/browser/LandRegisters.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/files/Files.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/OpenerIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;

namespace {

using E = LandEstate;

// Drives the land browser window and the functions behind it against the small land estate. Window
// tests create a Browser, which registers the area, builds the window and loads its lists, then
// switch tabs or set filters and compare the rows the registers show. Delete tests skip the
// window: they read a record, queue answers in the scripted prompter and call the delete function,
// then look for the rows and picture files left. Colours and panel texts are checked as plain
// functions. A Browser needs the installation that LandTest sets up, because its lists come from
// the database.
qint64 countRows(const QString& sql, const QVariantMap& binds = {}) {
    return MDBData().scalar(DbRole::Main, sql, binds).toLongLong();
}
// The table name is put into the text because SQL cannot bind an identifier. The count looks at
// the id alone, whatever the account.
qint64 rowsWithId(const char* table, qint64 id) {
    return countRows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = :I").arg(QLatin1String(table)), {{"I", id}});
}

// The map is captured by value, so the returned function stays valid after the caller's temporary
// is gone. A field missing from the map reads as an invalid QVariant, like a column without a
// value.
RowValues rowOf(const QVariantMap& m) {
    return [m](const QString& f) { return m.value(f); };
}

// The rows a register shows, by the names of one field.
QStringList shown(LandRegister* reg, const char* field) {
    // Keeps the register's own row order, so comparing with a list checks the sorting as well as
    // the content.
    QStringList out;
    for (int r = 0; r < reg->rowCount(); ++r)
        out << reg->model().value(r, QLatin1String(field)).toString();
    return out;
}

// The area is registered before the window is built and loaded. Members are destroyed in reverse
// order, so the window goes before the registry.
struct Browser {
    Browser() {
        areas = std::make_unique<AreaRegistry>();
        registerLandArea(*areas);
        w = std::make_unique<TfrmMainMenuTerreni>();
        w->loadLists();
    }
    std::unique_ptr<AreaRegistry> areas;
    std::unique_ptr<TfrmMainMenuTerreni> w;
};

} // namespace

TEST(LandBrowser, TheLandAreaRegistersItsTileGridsAndTheAttachmentDialog) {
    AreaRegistry areas;
    registerLandArea(areas);
    ASSERT_TRUE(areas.hasTile(kLandTile));
    EXPECT_EQ(kLandTile, 101);
    EXPECT_NE(areas.gridRule(kGridPlots), nullptr);
    EXPECT_NE(areas.gridRule(kGridPlaces), nullptr);
    EXPECT_NE(areas.gridRule(kGridFarms), nullptr);
    const FormFactory attachments = areas.form(QString::fromLatin1(kAttachmentsForm));
    ASSERT_TRUE(bool(attachments));
    // The factory gets no parent, so the test has to own the dialog.
    std::unique_ptr<QDialog> dialog(attachments(nullptr));
    EXPECT_NE(qobject_cast<TfrmDocumentiSel*>(dialog.get()), nullptr);
    EXPECT_THROW(registerLandArea(areas), std::logic_error);   // the tile is taken
}

// ---- Colours and icons -------------------------------------------------------------

TEST(LandBrowser, PlotColoursAndIconsFollowTheDatesTheCompanyAndTheStoredColours) {
    const QDate d(2024, 5, 15);
    struct Case {
        const char* name;
        QVariantMap row;
        const char* title;
        QColor font;
        int icon;
    };
    const QColor white(255, 255, 255), red(255, 0, 0), yellow(255, 255, 0);
    // Builds a plot row as seen on the reference date. Extra columns come in through the last
    // argument, which is a copy and can be filled in place.
    auto plot = [&](QVariant vendita, QVariant attivazione, int company = 1101, QVariantMap more = {}) {
        more["DATA_VENDITA"] = vendita;
        more["DATA_ATTIVAZIONE"] = attivazione;
        more["AZIENDA"] = company;
        more["DATA_RIF"] = d;
        return more;
    };
    const QDate before = d.addDays(-1), after = d.addDays(1), past(2020, 1, 1);
    // A plot is ended only when its sale date is before the reference date: sold on 14 May it is
    // red, sold on 15 May still white. An activation date after the reference date gives yellow.
    // Company 999 replaces the icon but leaves the font as it was. COLORE recolours only the
    // company cell, with clWindowText shown as white, while COLORE_APZ recolours the description;
    // a name that is no colour falls back to the colour of the plot's state.
    const Case cases[] = {
        {"never sold, active", plot(QVariant(), past), "Descrizione", white, -1},
        {"never sold, active: icon", plot(QVariant(), past), "Att", white, kIconPlotActive},
        {"sold before the date", plot(before, past), "Descrizione", red, -1},
        {"sold before the date: icon", plot(before, past), "Att", red, kIconPlotEnded},
        {"sold on the date", plot(d, past), "Att", white, kIconPlotActive},
        {"sold after the date", plot(after, past), "Att", white, kIconPlotActive},
        {"activated after the date", plot(QVariant(), after), "Att", yellow, kIconPlotNotYet},
        {"sold after, activated after", plot(after.addDays(5), after), "Descrizione", yellow, -1},
        {"company 999, sold", plot(before, past, 999), "Att", red, kIconPlotUnassigned},
        {"company 999, active", plot(QVariant(), past, 999), "Att", white, kIconPlotUnassigned},
        {"company colour clWindowText on an ended plot", plot(before, past, 1101, {{"COLORE", "clWindowText"}}),
         "Azienda", white, -1},
        {"... the rest of that row stays red", plot(before, past, 1101, {{"COLORE", "clWindowText"}}), "Coltura", red,
         -1},
        {"company colour", plot(QVariant(), past, 1101, {{"COLORE", "clBlue"}}), "Azienda", QColor(0, 0, 255), -1},
        {"plot colour", plot(before, past, 1101, {{"COLORE_APZ", "clLime"}}), "Descrizione", QColor(0, 255, 0), -1},
        {"plot colour that names no colour", plot(before, past, 1101, {{"COLORE_APZ", "mauve"}}), "Descrizione",
         red, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString title = QString::fromLatin1(c.title);
        // Att is asked for without a field and the other columns with a made-up one, so the look
        // has to come from the title and the row.
        const CellLook look = landCellLook(kGridPlots, title, title == "Att" ? QString() : QStringLiteral("F"),
                                           rowOf(c.row));
        EXPECT_EQ(look.font, c.font);
        EXPECT_EQ(look.icon, c.icon);
    }
}

TEST(LandBrowser, PlaceAndFarmColours) {
    const QColor white(255, 255, 255), red(255, 0, 0), yellow(255, 255, 0), green(0, 255, 0);
    struct Case {
        const char* name;
        const char* grid;
        QVariantMap row;
        const char* title;
        QColor font;
    };
    // Sede and Disagi. have colours of their own that win over the state of the place: a dismissed
    // seat is still green. In the farms grid the company's COLORE is not applied, so the farm in
    // use stays white despite clBlue.
    const Case cases[] = {
        {"place in use", kGridPlaces, {{"ATTIVO", "TRUE"}}, "Descrizione", white},
        {"place dismissed", kGridPlaces, {{"ATTIVO", "FALSE"}}, "Località", red},
        {"seat", kGridPlaces, {{"ATTIVO", "FALSE"}, {"SEDE", "TRUE"}}, "Sede", green},
        {"not the seat", kGridPlaces, {{"ATTIVO", "TRUE"}, {"SEDE", "FALSE"}}, "Sede", white},
        {"disadvantaged", kGridPlaces, {{"ATTIVO", "TRUE"}, {"LUOGO_DISAGIATO", "TRUE"}}, "Disagi.", yellow},
        {"not disadvantaged", kGridPlaces, {{"ATTIVO", "TRUE"}, {"LUOGO_DISAGIATO", "FALSE"}}, "Disagi.", green},
        {"farm in use", kGridFarms, {{"ATTIVO", "TRUE"}, {"COLORE", "clBlue"}}, "Azienda", white},
        {"farm sold", kGridFarms, {{"ATTIVO", "FALSE"}}, "Descrizione", red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(landCellLook(c.grid, c.title, "F", rowOf(c.row)).font, c.font);
    }
}

TEST_F(LandTest, TheBrowserShowsTheFourRegistersWithTheirColumnsAndThePlotsFirst) {
    Browser b;
    TfrmMainMenuTerreni& w = *b.w;
    QStringList tabs;
    for (int i = 0; i < w.pcTerreni->count(); ++i)
        tabs << w.pcTerreni->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Aziende", "Appezzamento", "Poderi", "Luogo", "Statistiche", "PIANO COLTURALE"}));
    EXPECT_EQ(w.pcTerreni->tabText(w.pcTerreni->currentIndex()), "Appezzamento");
    EXPECT_EQ(w.lbCaption->text(), "GESTIONE TERRENI");
    auto titles = [](LandRegister* r) {
        QStringList t;
        for (int c = 0; c < r->model().columnCount(); ++c)
            t << r->model().headerData(c, Qt::Horizontal).toString();
        return t;
    };
    EXPECT_EQ(titles(w.regAppezzamento), QStringList({"Att", "Descrizione", "Coltura", "Varietà", "Azienda",
                                                      "Coltivato mq", "Podere Omogeneo", "Anno"}));
    EXPECT_EQ(titles(w.regPodere), QStringList({"Descrizione", "Azienda", "Luogo", "Tipo di Possesso", "mq Vitati Ora",
                                                "Affitto"}));
    EXPECT_EQ(titles(w.regAziende).first(), "Descrizione Azienda");
    EXPECT_EQ(titles(w.regLuogo).mid(0, 4), QStringList({"Descrizione", "Località", "Prov", "Disagi."}));

    // The plots at today, in name order, the other account's never.
    EXPECT_EQ(shown(w.regAppezzamento, "NOME"),
              QStringList({"Oliveto", "Senza Data", "Vecchia", "Vigna Alta", "Vigna Bassa"}));
    // The plot sold today is white with icon 1 in the real grid too.
    auto* look = qobject_cast<ColorGridDelegate*>(w.regAppezzamento->dbg->itemDelegate());
    ASSERT_NE(look, nullptr);
    // The row number stays good after the date change below, because the list is in name order and
    // moving the date drops no plot.
    const int vecchia = shown(w.regAppezzamento, "NOME").indexOf("Vecchia");
    const CellLook att = look->lookAt(w.regAppezzamento->model().index(vecchia, 0));
    EXPECT_EQ(att.icon, kIconPlotActive);
    EXPECT_EQ(att.font, QColor(255, 255, 255));
    // The day after, it is ended.
    w.changeReferenceDate(E::today().addDays(1));
    // The same delegate and row give another icon, so the look is worked out from the current
    // reference date and not kept from the first reading.
    EXPECT_EQ(look->lookAt(w.regAppezzamento->model().index(vecchia, 0)).icon, kIconPlotEnded);

    // The farms and places tabs read their lists when shown.
    w.showTab(LandTab::Farms);
    EXPECT_EQ(shown(w.regPodere, "NOME"), QStringList({"Fonte", "Piano", "Poggio"}));
    w.showTab(LandTab::Places);
    EXPECT_EQ(shown(w.regLuogo, "NOME_BREVE"), QStringList({"Colle", "Valle"}));
    // Totals over the plots that count at the date (the day after today).
    EXPECT_EQ(w.regLuogo->rowTexts(0).value(4), "14.000,00");
    // Colle adds Vigna Alta's 10000 and Oliveto's 4000, and leaves out Vigna Bassa, which starts
    // in 2025. Neither plot of Valle counts, and the cell then shows a zero figure, not a blank.
    EXPECT_EQ(w.regLuogo->rowTexts(1).value(4), "0,00");
    // Poggio has two plots, but only Vigna Alta counts at this date, giving 10.000,00. The farm
    // row was built without a rent, so the 1.200,50 comes from the plot.
    EXPECT_EQ(w.regPodere->rowTexts(2), QStringList({"Poggio", "Rossi", "Colle", "", "10.000,00", "1.200,50"}));
}

// Each list shows a figure with its column's decimals, on screen and in
// the texts its CSV and print are made of: a surface of 12,5 m² is
// "12,50" (never "13"), a coordinate of seven decimals is whole.
TEST_F(LandTest, TheListsShowEachColumnsDecimals) {
    // The figures are changed before the browser is created, so that its first reading already
    // finds them.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 12.5 WHERE ID = :ID"),
                    {{QStringLiteral("ID"), E::kAlta}});
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE LUOGO SET LAT = 45.1234567, LNG = -7.0000001 WHERE ID = :ID"),
                    {{QStringLiteral("ID"), E::kColle}});
    Browser b;
    TfrmMainMenuTerreni& w = *b.w;
    // Finds the row by name and compares two ways to the same text: rowTexts, and the display data
    // of the model.
    auto cell = [](LandRegister* reg, const char* name, const char* nameField, int column) {
        const int row = shown(reg, nameField).indexOf(QLatin1String(name));
        EXPECT_GE(row, 0) << name;
        const QString text = reg->rowTexts(row).value(column);
        EXPECT_EQ(reg->model().index(row, column).data().toString(), text) << "the screen shows the file's text";
        return text;
    };
    EXPECT_EQ(cell(w.regAppezzamento, "Vigna Alta", "NOME", 5), "12,50");
    w.showTab(LandTab::Places);
    EXPECT_EQ(cell(w.regLuogo, "Colle", "NOME_BREVE", 7), "45,1234567");
    EXPECT_EQ(cell(w.regLuogo, "Colle", "NOME_BREVE", 8), "-7,0000001");
}

// The side panels show each figure in its kind, as the lists beside them:
// the rent in money's form, the spacings as measures of two decimals, the
// surfaces, vines and rows grouped; a name or a year as it stands (control).
TEST(LandBrowser, PanelFiguresShowInTheirKind) {
    // The field name decides the form, not the value: 1250 is grouped as a number of rows, while
    // 2019 stays as it is for a year. Decimals follow the field too, so 250 becomes 250,00 and
    // 2000000.0000 is cut to two places. A null amount gives an empty text, not 0,00.
    const struct {
        const char* field;
        QVariant value;
        const char* shown;
    } cases[] = {
        {"AFFITTO", QStringLiteral("1200.5"), "1.200,50"},
        {"AFFITTO", QStringLiteral("2000000.0000"), "2.000.000,00"},
        {"SUPERFICIE_COLTIVATA", QStringLiteral("2000000"), "2.000.000"},
        {"DISTANZA_FILARI", QStringLiteral("250"), "250,00"},
        {"DISTANZA_VITI", QStringLiteral("2000000.00"), "2.000.000,00"},
        {"N_CEPPI", qlonglong(2000000), "2.000.000"},
        {"N_FILARI", 1250, "1.250"},
        {"APPEZZAMENTO_COUNT", 2000, "2.000"},
        {"NOME", QStringLiteral("Vigna 2000000"), "Vigna 2000000"},
        {"ANNO_IMPIANTO", 2019, "2019"},
        {"AFFITTO", QVariant(QMetaType(QMetaType::QString)), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.toString().toStdString());
        EXPECT_EQ(panelText(QString::fromLatin1(c.field), c.value), QString::fromUtf8(c.shown));
    }
}

TEST_F(LandTest, ThePlotPanelShowsRoundAndLargeFiguresGrouped) {
    MDBData().write(DbRole::Main, "UPDATE APPEZZAMENTO SET N_CEPPI = 2000000, DISTANZA_FILARI = 2000000, "
                                  "DISTANZA_VITI = 250 WHERE NOME = 'Vigna Alta'");
    Browser b;
    TfrmMainMenuTerreni& w = *b.w;
    const int row = shown(w.regAppezzamento, "NOME").indexOf("Vigna Alta");
    // Stops here if the plot is missing, since indexOf would give -1 and there would be no row to
    // select.
    ASSERT_GE(row, 0);
    // The panel describes the selected row, so the selection has to come before the refresh.
    w.regAppezzamento->selectRow(row);
    w.refreshPanel(LandTab::Plots);
    EXPECT_EQ(w.infoLabel("lbApz_N_CEPPI")->text(), "2.000.000");
    EXPECT_EQ(w.infoLabel("lbApz_DISTANZA_FILARI")->text(), "2.000.000,00");
    EXPECT_EQ(w.infoLabel("lbApz_DISTANZA_VITI")->text(), "250,00");
}

TEST_F(LandTest, EachTabLaysOutTheFilterPanelAndTitlesItsSummary) {
    Browser b;
    TfrmMainMenuTerreni& w = *b.w;
    LandFilterPanel& p = *w.pnlFiltri;
    // The flags follow the controls from the date to the variety; true means the tab shows that
    // control.
    struct Case {
        LandTab tab;
        const char* title;
        const char* box;   // empty: hidden
        bool date, company, place, farm, plot, crop, variety;
    };
    const Case cases[] = {
        {LandTab::Companies, "RIEPILOGO AZIENDE COME DA FILTRO", "", false, true, false, false, false, true, false},
        {LandTab::Places, "RIEPILOGO LUOGHI COME DA FILTRO", "Non in USO", true, false, false, false, false, false, false},
        {LandTab::Farms, "RIEPILOGO PODERI COME DA FILTRO", "Non in USO", true, true, true, false, false, false, false},
        {LandTab::Plots, "RIEPILOGO APPEZZAMENTI COME DA FILTRO", "Non Assegnati", true, true, true, true, false, true,
         true},
    };
    // The four tabs share one panel, so each step must also undo what the previous tab hid: the
    // date is hidden for the companies and has to come back for the places.
    for (const Case& c : cases) {
        SCOPED_TRACE(summaryTitle(c.tab).toStdString());
        w.showTab(c.tab);
        EXPECT_EQ(p.lbRiepilogo->text(), c.title);
        // isHidden is used because the window itself is not shown here: isVisible is false for a
        // child of a window that is not on screen, whatever the tab asked for.
        EXPECT_EQ(!p.cbApzDaAssegnare->isHidden(), *c.box != 0);
        if (*c.box) {
            EXPECT_EQ(p.cbApzDaAssegnare->text(), c.box);
        }
        EXPECT_EQ(!p.dtpDataRif->isHidden(), c.date);
        EXPECT_EQ(!p.cbAzienda->isHidden(), c.company);
        EXPECT_EQ(!p.cbLuogo->isHidden(), c.place);
        EXPECT_EQ(!p.cbPodere->isHidden(), c.farm);
        EXPECT_EQ(!p.cbAppezzamento->isHidden(), c.plot);
        EXPECT_EQ(!p.cbColtura->isHidden(), c.crop);
        EXPECT_EQ(!p.cbVarieta->isHidden(), c.variety);
        // The municipality is the one filter that stays on all four tabs.
        EXPECT_FALSE(p.cbComune->isHidden());
    }
}

// ---- Deletes ------------------------------------------------------------------------------

namespace {
// Returns the whole row, as the delete functions expect it, or an empty record when account 100
// has no such id.
QSqlRecord recordOf(const char* table, qint64 id) {
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT * FROM %1 WHERE ACCOUNT = :A AND ID = :I").arg(QLatin1String(table)),
                                 {{"A", 100}, {"I", id}});
    return q.next() ? q.record() : QSqlRecord();
}
// Writes a small file at the path the program works out for the plot's first picture and returns
// that path. The company is part of the lookup, so it must be the plot's own.
QString plotPicture(qint64 company, qint64 plot) {
    const QString f = getFileNameEPathImgDB(100, "APPEZZAMENTO", company, plot, "png", "IMG1");
    QFile out(f);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("png");
    return f;
}
} // namespace

TEST_F(LandTest, APlaceWithAFarmIsRefusedAndNothingChanges) {
    namespace el = orv::estate::land;
    estate::Writer wr(100);
    el::place(wr, "LU9", "Bosco", "Bosco", {{"ID", 1209}});
    el::farm(wr, E::kRossi, 1209, "PO9", "Capanna", {{"ID", 1309}});
    auto prompter = scriptedPrompter();
    // No answer has been queued: the refusal must come from the linked farm before anything is
    // asked.
    EXPECT_FALSE(deletePlace(recordOf("LUOGO", 1209)));
    EXPECT_EQ(prompter->lastMessage(), "Luogo non eliminabile\r\n1 Poderi Collegati.");
    EXPECT_TRUE(prompter->questions.isEmpty());
    EXPECT_EQ(rowsWithId("LUOGO", 1209), 1);
    // Without the farm it goes, after the documents question.
    MDBData().write(DbRole::Main, "DELETE FROM PODERE WHERE ID = 1309");
    // A single yes is enough here, for the documents question.
    prompter->answers = {true};
    EXPECT_TRUE(deletePlace(recordOf("LUOGO", 1209)));
    EXPECT_EQ(rowsWithId("LUOGO", 1209), 0);
}

TEST_F(LandTest, TheLastPlotOfAPlaceInATreatmentIsRefusedBeforeThePicturesAreTouched) {
    namespace el = orv::estate::land;
    estate::Writer wr(100);
    el::place(wr, "LU9", "Bosco", "Bosco", {{"ID", 1209}});
    el::farm(wr, E::kRossi, 1209, "PO9", "Capanna", {{"ID", 1309}});
    el::plot(wr, E::kRossi, 1209, 1309, "AP9", "Unico",
             {{"ID", 1409}, {"TIPO_COLTURA", E::kVite}, {"VARIETA_COLTURA", E::kMerlot},
              {"VARIETA_SPECIFICA", E::kMerlot}});
    // The treatment names the place, not the plot. The delete is still refused, because this is
    // the only plot of that place.
    insertLandRow("TRATTAMENTI", {{"ACCOUNT", 100}, {"ID", 1791}, {"LUOGHI_IDS", "5,1209"}});
    const QString picture = plotPicture(E::kRossi, 1409);
    auto prompter = scriptedPrompter();
    // Both answers are yes, so the refusal cannot come from the user saying no; the check that no
    // question was asked confirms it.
    prompter->answers = {true, true};
    EXPECT_FALSE(deletePlot(recordOf("APPEZZAMENTO", 1409)));
    EXPECT_TRUE(prompter->lastMessage().endsWith("Eliminazione Impossibile.")) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(prompter->questions.isEmpty());
    EXPECT_TRUE(QFile::exists(picture));
    EXPECT_EQ(rowsWithId("APPEZZAMENTO", 1409), 1);
}

TEST_F(LandTest, APlotGoesWithItsVerticesAndRowPiecesAndTheFollowUpKeepsWhatIsStillUsed) {
    // One vertex on the plot to delete and one on a plot that stays, at the same coordinates, so
    // only the plot id can tell them apart.
    insertLandRow("VERTICE", {{"ID", 1601}, {"ACCOUNT", 100}, {"APPEZZAMENTO", E::kBassa}, {"LAT", "43.1"}, {"LNG", "11.2"}});
    insertLandRow("VERTICE", {{"ID", 1602}, {"ACCOUNT", 100}, {"APPEZZAMENTO", E::kAlta}, {"LAT", "43.1"}, {"LNG", "11.2"}});
    const QString picture = plotPicture(E::kRossi, E::kBassa);
    auto prompter = scriptedPrompter();
    prompter->answers = {true, true};   // documents and pictures; the farm and the place too
    EXPECT_TRUE(deletePlot(recordOf("APPEZZAMENTO", E::kBassa)));
    EXPECT_EQ(prompter->questions.last(), followUpQuestion());
    EXPECT_EQ(rowsWithId("APPEZZAMENTO", E::kBassa), 0);
    EXPECT_EQ(rowsWithId("VERTICE", 1601), 0);
    EXPECT_EQ(rowsWithId("VERTICE", 1602), 1);
    EXPECT_EQ(rowsWithId("SUBFILARE", 1502), 0);
    // Pieces 1501 and 1502 belong to the same vine row but lie in different plots; only the piece
    // of the deleted plot goes.
    EXPECT_EQ(rowsWithId("SUBFILARE", 1501), 1);
    EXPECT_FALSE(QFile::exists(picture));
    // Poggio keeps Vigna Alta, Colle keeps its farms: both stay.
    EXPECT_EQ(rowsWithId("PODERE", E::kPoggio), 1);
    EXPECT_EQ(rowsWithId("LUOGO", E::kColle), 1);

    // The last plot of Fonte: the farm goes, Colle (Poggio still there) stays.
    prompter->answers = {true, true};
    // Oliveto is the only plot of Fonte, so here the yes to the follow-up does remove the farm.
    // Colle still has Poggio and stays.
    EXPECT_TRUE(deletePlot(recordOf("APPEZZAMENTO", E::kOliveto)));
    EXPECT_EQ(rowsWithId("PODERE", E::kFonte), 0);
    EXPECT_EQ(rowsWithId("LUOGO", E::kColle), 1);
}

TEST_F(LandTest, AFailureMidwayChangesNothing) {
    MDBData().write(DbRole::Main, "CREATE EXCEPTION E_PROVA 'rifiutato'");
    // The trigger makes the farm's delete fail. Oliveto is the last plot of Fonte, so that delete
    // belongs to the follow-up and the failure comes late in the work.
    MDBData().write(DbRole::Main,
                    "CREATE TRIGGER T_PROVA FOR PODERE BEFORE DELETE AS BEGIN EXCEPTION E_PROVA; END");
    insertLandRow("VERTICE", {{"ID", 1601}, {"ACCOUNT", 100}, {"APPEZZAMENTO", E::kOliveto}, {"LAT", "43.1"}, {"LNG", "11.2"}});
    insertLandRow("DOCUMENTI", {{"ACCOUNT", 100}, {"AZIENDA", E::kBianchi}, {"ID", 1901}, {"TIPO_DOCUMENTO", "DOC"},
                                {"FROM_TABLE", "APPEZZAMENTO"}, {"FROM_ID", E::kOliveto}, {"ANNO", 2024},
                                {"FORMATO_FILE", ".pdf"}, {"DATA_INSERIMENTO", QDateTime(E::today(), QTime(9, 0))}});
    const QString picture = plotPicture(E::kBianchi, E::kOliveto);
    auto prompter = scriptedPrompter();
    // Both questions get a yes, so that the work reaches the farm and meets the trigger.
    prompter->answers = {true, true};
    EXPECT_FALSE(deletePlot(recordOf("APPEZZAMENTO", E::kOliveto)));
    EXPECT_TRUE(prompter->lastMessage().startsWith("Errore durante la cancellazione:")) << prompter->lastMessage().toStdString();
    // The plot, its vertex and its document must all still be there, so the deletes have to share
    // one transaction with the farm's.
    EXPECT_EQ(rowsWithId("APPEZZAMENTO", E::kOliveto), 1);
    EXPECT_EQ(rowsWithId("VERTICE", 1601), 1);
    EXPECT_EQ(rowsWithId("DOCUMENTI", 1901), 1);
    EXPECT_EQ(rowsWithId("PODERE", E::kFonte), 1);
    // A database rollback cannot bring back a file, so the picture must not be lost when a later
    // step fails.
    EXPECT_TRUE(QFile::exists(picture));
}

TEST_F(LandTest, AFarmWithPlotsAndACompanyWithFarmsAreRefused) {
    auto prompter = scriptedPrompter();
    EXPECT_FALSE(deleteFarm(recordOf("PODERE", E::kPoggio)));
    // The message counts the direct children: two plots under Poggio and, below, one farm under
    // Bianchi.
    EXPECT_EQ(prompter->lastMessage(), "Podere non eliminabile\r\n2 Appezzamenti Collegati.");
    EXPECT_FALSE(deleteCompany(recordOf("AZIENDA", E::kBianchi)));
    EXPECT_EQ(prompter->lastMessage(), "Azienda non eliminabile\r\n1 Poderi Collegati.");
    EXPECT_TRUE(prompter->questions.isEmpty());
    EXPECT_EQ(rowsWithId("PODERE", E::kPoggio), 1);
    EXPECT_EQ(rowsWithId("AZIENDA", E::kBianchi), 1);
}

// ---- Filters ------------------------------------------------------------------------------

TEST_F(LandTest, FiltersNarrowTheThreeRegisters) {
    // The estate is built without municipality codes. They are set on places and plots alike so
    // that the filter finds the same answer in each register.
    MDBData().write(DbRole::Main, "UPDATE LUOGO SET COD_NAZIONALE_COMUNE = 'F402' WHERE ID = 1201");
    MDBData().write(DbRole::Main, "UPDATE LUOGO SET COD_NAZIONALE_COMUNE = 'I726' WHERE ID = 1202");
    MDBData().write(DbRole::Main, "UPDATE APPEZZAMENTO SET COD_NAZIONALE_COMUNE = 'F402' WHERE LUOGO = 1201");
    MDBData().write(DbRole::Main, "UPDATE APPEZZAMENTO SET COD_NAZIONALE_COMUNE = 'I726' WHERE LUOGO = 1202");
    // A name with both LIKE wildcards in it, for the literal search further down.
    MDBData().write(DbRole::Main, "UPDATE APPEZZAMENTO SET NOME = 'Vigna 100%_A' WHERE ID = 1401");
    Browser b;
    TfrmMainMenuTerreni& w = *b.w;
    LandFilterPanel& p = *w.pnlFiltri;
    // The farms and places registers read their rows when their tab is shown, so each is opened
    // once before the filters are tried.
    w.showTab(LandTab::Places);
    w.showTab(LandTab::Farms);
    w.showTab(LandTab::Plots);
    auto plots = [&] { return shown(w.regAppezzamento, "NOME"); };
    auto farms = [&] { return shown(w.regPodere, "NOME"); };
    auto places = [&] { return shown(w.regLuogo, "NOME_BREVE"); };
    // Clears the panel first, so no filter leaks from one case into the next. One call to
    // filtraTerreni then refreshes the three registers together.
    auto apply = [&](const std::function<void()>& set) {
        p.clear();
        set();
        w.filtraTerreni();
    };

    {
        SCOPED_TRACE("all cleared lists everything");
        apply([] {});
        EXPECT_EQ(plots().size(), 5);
        EXPECT_EQ(farms().size(), 3);
        EXPECT_EQ(places().size(), 2);
    }
    {
        SCOPED_TRACE("Non Assegnati with every place used");
        apply([&] { p.cbApzDaAssegnare->setChecked(true); });
        // Both places have farms and both have plots, so nothing is left unassigned and the three
        // lists are empty.
        EXPECT_TRUE(places().isEmpty());
        EXPECT_TRUE(farms().isEmpty());
        EXPECT_TRUE(plots().isEmpty());
    }
    {
        SCOPED_TRACE("a municipality and a search matching another municipality's place");
        apply([&] {
            p.choose(p.cbComune, "F402");
            p.eDesc->setText("vall");
        });
        // The filters are joined with AND: the search finds Valle, but its municipality is I726,
        // so nothing is left. The upper-case COL in the next step shows that the search ignores
        // case.
        EXPECT_TRUE(places().isEmpty());
        apply([&] {
            p.choose(p.cbComune, "F402");
            p.eDesc->setText("COL");
        });
        EXPECT_EQ(places(), QStringList({"Colle"}));
    }
    {
        SCOPED_TRACE("a chosen plot narrows the farms to its own");
        apply([&] { p.choose(p.cbAppezzamento, E::kOliveto); });
        // The farm list follows the chosen plot up to the farm it belongs to, although no farm was
        // chosen.
        EXPECT_EQ(farms(), QStringList({"Fonte"}));
        EXPECT_EQ(plots(), QStringList({"Oliveto"}));
    }
    {
        SCOPED_TRACE("company and crop");
        apply([&] {
            p.choose(p.cbAzienda, E::kRossi);
            p.choose(p.cbColtura, E::kVite);
        });
        // All four vine plots of Rossi appear, sold and not yet active ones included, because the
        // state is not part of this filter.
        EXPECT_EQ(plots(), QStringList({"Senza Data", "Vecchia", "Vigna 100%_A", "Vigna Bassa"}));
        EXPECT_EQ(farms(), QStringList({"Piano", "Poggio"}));
        EXPECT_EQ(places().size(), 2);   // places have no company
    }
    {
        SCOPED_TRACE("activity at the reference date");
        apply([&] { p.rbAttivi->setChecked(true); });
        // A plot without an activation date counts as active, even though its farm Piano is sold.
        // Vecchia, sold on this very day, already counts as not active here, unlike in the row
        // colours, where the day of sale is still white.
        EXPECT_EQ(plots(), QStringList({"Oliveto", "Senza Data", "Vigna 100%_A"}));
        EXPECT_EQ(farms(), QStringList({"Fonte", "Poggio"}));
        EXPECT_EQ(places(), QStringList({"Colle"}));
        apply([&] { p.rbNONAttivi->setChecked(true); });
        EXPECT_EQ(plots(), QStringList({"Vecchia", "Vigna Bassa"}));
    }
    {
        SCOPED_TRACE("search characters match literally");
        for (const char* t : {"%", "0%_", "_A"}) {
            // Read as LIKE patterns these would match too much: % alone would list all five plots.
            // As plain characters they appear only in the renamed plot.
            apply([&] { p.eDesc->setText(t); });
            EXPECT_EQ(plots(), QStringList({"Vigna 100%_A"})) << t;
        }
        // The quote must reach the statement as data: no plot has one in its name, so the result
        // is an empty list rather than an error.
        apply([&] { p.eDesc->setText("'"); });
        EXPECT_TRUE(plots().isEmpty());
    }
    {
        SCOPED_TRACE("reset");
        apply([&] { p.eDesc->setText("Oliv"); });
        EXPECT_EQ(plots().size(), 1);
        // The reset applies itself: the five plots are back without another call to filtraTerreni.
        w.resetFiltri();
        EXPECT_EQ(plots().size(), 5);
        EXPECT_TRUE(p.eDesc->text().isEmpty());
        EXPECT_TRUE(p.rbTutti->isChecked());
    }
    {
        SCOPED_TRACE("Enter in the search box filters, Delete resets");
        p.eDesc->setText("Oliv");
        QTest::keyClick(p.eDesc, Qt::Key_Return);
        EXPECT_EQ(plots(), QStringList({"Oliveto"}));
        // Delete empties the whole box and lists everything again; it does not just remove a
        // character.
        QTest::keyClick(p.eDesc, Qt::Key_Delete);
        EXPECT_EQ(plots().size(), 5);
        EXPECT_TRUE(p.eDesc->text().isEmpty());
    }
}

TEST_F(LandTest, TheCompaniesSearchAndItsSummarySwitch) {
    Browser b;
    TfrmMainMenuTerreni& w = *b.w;
    w.showTab(LandTab::Companies);
    w.pnlFiltri->eDesc->setText("bianc");
    // The companies have a filter call of their own. Bianchi is stored as not active and is still
    // found, so the search does not depend on that flag.
    w.filtraAziende();
    EXPECT_EQ(shown(w.regAziende, "NOME"), QStringList({"Bianchi Fratelli"}));
    EXPECT_EQ(w.lbAziendeTutte->text(), companiesTodayTitle());
    // The same call goes back and forth between the two summaries, so a second call returns to
    // today's.
    w.switchCompaniesSummary();
    EXPECT_EQ(w.lbAziendeTutte->text(), companiesByMunicipalityTitle());
    EXPECT_TRUE(w.reAziendaTutte->toPlainText().contains("Montalcino")) << w.reAziendaTutte->toPlainText().toStdString();
    w.switchCompaniesSummary();
    EXPECT_EQ(w.lbAziendeTutte->text(), companiesTodayTitle());
}

TEST_F(LandTest, AFailingStatementIsToldInItsTabAndTheOthersGoOn) {
    Browser b;
    TfrmMainMenuTerreni& w = *b.w;
    // Replaces only the farms' statement with one the database must reject, leaving the other
    // registers as they were.
    w.regPodere->query().setSql("SELECT * FROM TABELLA_CHE_NON_ESISTE WHERE ACCOUNT = :ACCOUNT");
    w.regPodere->refresh();
    EXPECT_FALSE(w.regPodere->lbError->isHidden());
    EXPECT_TRUE(w.regPodere->lbError->text().startsWith("Impossibile leggere l'elenco"));
    // Filters the three registers while the farms are still broken: the error must stay in its own
    // tab, and the places and plots must keep their rows.
    w.filtraTerreni();
    w.showTab(LandTab::Places);
    EXPECT_EQ(w.regLuogo->rowCount(), 2);
    EXPECT_TRUE(w.regLuogo->lbError->isHidden());
    EXPECT_EQ(w.regAppezzamento->rowCount(), 5);
}

// ---- Selection, name lists, buttons, log ----------------------------------------------------

TEST_F(LandTest, TheMultiSelectionTotalOfTwoRows) {
    Browser b;
    LandRegister& reg = *b.w->regAppezzamento;
    reg.setMultiSelection(true);
    EXPECT_EQ(reg.lbMulti->text(), "- Selezione Multipla");
    EXPECT_FALSE(reg.lbMultiHint->isHidden());
    EXPECT_EQ(reg.lbMultiHint->text(), "Per selezionare più APPEZZAMENTI  tenere premuto il tasto CTRL e cliccare "
                                       "con il MOUSE la riga da SELEZIONARE");
    // Starts from no selection, so that a row already selected does not enter the total.
    reg.dbg->clearSelection();
    EXPECT_EQ(reg.eRiepilogo, b.w->pnlFiltri->eRiepilogo) << "the total is the panel's summary line";
    const QString before = reg.eRiepilogo->text();
    reg.updateSelectionTotal();
    EXPECT_EQ(reg.eRiepilogo->text(), before);   // nothing selected: unchanged
    const QStringList names = shown(&reg, "NOME");
    // Select without Clear adds a row to those already selected, as a click with CTRL held does.
    for (const char* n : {"Vigna Alta", "Vigna Bassa"})
        reg.dbg->selectionModel()->select(reg.model().index(names.indexOf(n), 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    reg.updateSelectionTotal();
    // Vigna Alta and Vigna Bassa add up to 10000 + 5000 m² and 4000 + 2000 vines. Vigna Bassa
    // counts although it is not yet active, because the total follows the selection and not the
    // date.
    EXPECT_EQ(reg.eRiepilogo->text(), "(2)Sup.Coltivata  15.000 - N.Ceppi  6.000");
    reg.setMultiSelection(false);
    EXPECT_FALSE(reg.eRiepilogo->text().startsWith("(2)")) << "the summary comes back";
    EXPECT_EQ(reg.lbMulti->text(), "+ Selezione Multipla");
    EXPECT_TRUE(reg.lbMultiHint->isHidden());
}

TEST_F(LandTest, NameListsOfPlacesAndFarms) {
    const auto places = loadNameLists(NameListLevel::Place, E::today());
    const NameLists colle = places.value(E::kColle);
    // Each plot line is the name, a space and then the mark if it is not active, so an active plot
    // keeps its trailing space. The farm lines have no such space.
    EXPECT_EQ(colle.apz, "Oliveto \nVigna Alta \nVigna Bassa (NON ATT)\n");
    EXPECT_EQ(colle.poderi, "Fonte\nPoggio\n");
    // Only plots active at the date add to the surfaces: Vigna Bassa is listed by name above, but
    // its Merlot is missing here.
    EXPECT_EQ(colle.varieta, "LECCINO mq 4000\nSANGIOVESE mq 10000\n");
    EXPECT_EQ(places.value(E::kValle).poderi, "Piano (NON ATT)\n");
    EXPECT_FALSE(places.contains(2201));   // the other account's place
    const auto farms = loadNameLists(NameListLevel::Farm, E::today());
    EXPECT_EQ(farms.value(E::kPiano).apz, "Senza Data \nVecchia (NON ATT)\n");
    EXPECT_TRUE(farms.value(E::kPiano).varieta.isEmpty());   // nothing counts at the date

    // A clone of Sangiovese under the same name keeps its own line.
    insertLandRow("VARIETA_COLTURA", {{"ID", 1019}, {"ACCOUNT", 100}, {"TIPO_COLTURA", E::kVite},
                                      {"NOME_VARIETA", "SANGIOVESE"}, {"NOME_CLONE", "VCR 23"}});
    insertLandRow("APPEZZAMENTO", {{"ID", 1419}, {"ACCOUNT", 100}, {"AZIENDA", E::kRossi}, {"LUOGO", E::kColle},
                                   {"PODERE", E::kPoggio}, {"CODICE", "AP1419"}, {"NOME", "Vigna Clone"},
                                   {"TIPO_COLTURA", E::kVite}, {"VARIETA_COLTURA", 1019}, {"VARIETA_SPECIFICA", 1019},
                                   {"SUPERFICIE_VITATA", "2500"}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
    // The surfaces are grouped by variety id, not by name: 10000 and 2500 stay on two lines
    // instead of becoming 12500.
    EXPECT_EQ(loadNameLists(NameListLevel::Place, E::today()).value(E::kColle).varieta,
              "LECCINO mq 4000\nSANGIOVESE mq 10000\nSANGIOVESE mq 2500\n");
    EXPECT_EQ(loadNameLists(NameListLevel::Farm, E::today()).value(E::kPoggio).varieta,
              "SANGIOVESE mq 10000\nSANGIOVESE mq 2500\n");
}

TEST(LandBrowser, TheBrowsersEditorsAndMapWindowAreInstalled) {
    AreaRegistry areas;
    registerLandArea(areas);
    // Checks that an opener is installed for each id, without opening a window.
    for (const char* id : {kOpenCompany, kOpenPlace, kOpenFarm, kOpenPlot, kOpenPlotMap}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(areas.hasOpener(QString::fromLatin1(id)));
    }
}

// The alerts window opens the farm or plot of an alert by the opener id alone,
// in browse state: unchanged it closes at once, a change is saved on Conferma.
TEST_F(LandTest, TheAlertsWindowOpensAFarmAndAPlotInBrowseState) {
    AreaRegistry areas;
    registerLandArea(areas);
    auto prompter = scriptedPrompter();
    MDBData().write(DbRole::Main, "UPDATE PODERE SET COD_NAZIONALE_COMUNE = 'F402' WHERE ID = 1301");
    const struct {
        const char* opener;
        int record;
        const char* name;
        const char* table;
    } cases[] = {{openers::kPodere, E::kPoggio, "Poggio", "PODERE"},
                 {openers::kAppezzamento, E::kAlta, "Vigna Alta", "APPEZZAMENTO"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        auto shown = [&](const std::function<void(QWidget*)>& act) {
            QString seen;
            // The timer is set before the window opens because open blocks in the dialog's own
            // event loop until it closes. The callback runs inside that loop, so the locals it
            // captures by reference are still alive.
            QTimer::singleShot(0, [&] {
                QWidget* w = QApplication::activeModalWidget();
                ASSERT_NE(w, nullptr);
                seen = w->findChild<QLineEdit*>(QStringLiteral("eDescrizione"))->text();
                act(w);
                // Without this way out, a dialog that refuses to close would keep open from
                // returning and the test would hang. The queued yes answers a question about
                // dropping the change.
                if (w->isVisible()) {   // refused: told, and closed so that the test goes on
                    ADD_FAILURE() << prompter->lastMessage().toStdString();
                    prompter->answers = {true};
                    static_cast<QDialog*>(w)->reject();
                }
            });
            const int result =
                areas.open(QString::fromLatin1(c.opener), {nullptr, c.record, OpenMode::Browse, {}});
            EXPECT_EQ(seen, QString::fromUtf8(c.name));
            return result;
        };
        prompter->questions.clear();
        // Closing without having touched anything must give Rejected and ask nothing.
        EXPECT_EQ(shown([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("btAnnulla"))->click(); }),
                  QDialog::Rejected);
        EXPECT_TRUE(prompter->questions.isEmpty());
        prompter->answers = {false, false};   // the farm's plots stay as they are
        EXPECT_EQ(shown([](QWidget* w) {
                      // A window opens on its first field with its text selected,
                      // so that typing replaces it: here the user goes to the
                      // name's end first, as a click there does.
                      auto* name = w->findChild<QLineEdit*>(QStringLiteral("eDescrizione"));
                      name->end(false);
                      QTest::keyClicks(name, " 2");
                      w->findChild<QPushButton*>(QStringLiteral("btConferma"))->click();
                  }),
                  QDialog::Accepted);
        // Reads the name back from the table, so the check covers the save and not just what the
        // window showed.
        EXPECT_EQ(MDBData()
                      .scalar(DbRole::MainAux, QStringLiteral("SELECT NOME FROM %1 WHERE ID = %2")
                                                   .arg(QString::fromLatin1(c.table))
                                                   .arg(c.record))
                      .toString(),
                  QString::fromUtf8(c.name) + " 2");
    }
}

TEST_F(LandTest, TheTimingLogHoldsThreeLinesAfterAShow) {
    Browser b;
    QFile log(timingLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The lines end in CRLF; skipping empty parts drops the piece after the last one, which would
    // otherwise count as a fourth line.
    const QStringList lines = QString::fromLatin1(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(" SQL Start"));
    EXPECT_TRUE(lines[1].endsWith(" SQL Fine"));
    EXPECT_TRUE(lines[2].endsWith(" Show Fine"));
    // A time with milliseconds is 12 characters long, so the first space is at index 12.
    EXPECT_EQ(lines[0].indexOf(' '), 12);   // hh:mm:ss.zzz
}

TEST_F(LandTest, APlacesCustomMapIsABareFileNameInsideTheRowsFolder) {
    // Both kinds of slash count as separators and only the last part of the path is kept. A name
    // that is nothing but \"..\" leaves no file name, so the path is empty.
    EXPECT_EQ(customMapPath("..\\..\\segreto.png"), imagesDbFolder() + "/FILARI/segreto.png");
    EXPECT_EQ(customMapPath("/etc/mappa.jpg"), imagesDbFolder() + "/FILARI/mappa.jpg");
    EXPECT_TRUE(customMapPath("..").isEmpty());
    EXPECT_EQ(mapExtension("mappa.jpg"), "jpg");
    // Without an extension to read, png is taken.
    EXPECT_EQ(mapExtension(""), "png");
    EXPECT_EQ(placeMapCaption(true, "nessuna.png", E::kColle), "Immagine Personalizzata NON caricata nel Luogo");
    EXPECT_EQ(placeMapCaption(false, "", E::kColle), "Non è stata creata nessuna mappa degli Apz");
}

// Every statement of the browser, its filters, name lists and deletes stays
// inside the account, and nothing of the other account changes.
TEST_F(LandTest, TheBrowserReadsAndDeletesOnlyInsideTheAccount) {
    // Created before the browser so that it sees the window's own first statements too. The
    // snapshot keeps account 200's rows as they were for the comparison at the end.
    test::TenantCheck check;
    const auto before = check.snapshot(200);
    {
        Browser b;
        TfrmMainMenuTerreni& w = *b.w;
        for (LandTab t : {LandTab::Companies, LandTab::Farms, LandTab::Places, LandTab::Plots})
            w.showTab(t);
        LandFilterPanel& p = *w.pnlFiltri;
        // The filters are set together so that their conditions all enter the statements; which
        // rows come out does not matter here.
        p.choose(p.cbAppezzamento, E::kOliveto);
        p.choose(p.cbComune, "F402");
        p.cbApzDaAssegnare->setChecked(true);
        p.eDesc->setText("a");
        w.filtraTerreni();
        w.changeReferenceDate(E::today().addDays(-30));
        w.loadNameLists(NameListLevel::Place);
        w.loadNameLists(NameListLevel::Farm);
    }
    auto prompter = scriptedPrompter();
    // These three are refused, but their checks for linked records still run and are watched as
    // well.
    EXPECT_FALSE(deletePlace(recordOf("LUOGO", E::kColle)));
    EXPECT_FALSE(deleteFarm(recordOf("PODERE", E::kPoggio)));
    EXPECT_FALSE(deleteCompany(recordOf("AZIENDA", E::kRossi)));
    prompter->answers = {true, true};
    // This delete goes through, follow-up included, so the statements that remove rows are covered
    // and not only those that read.
    EXPECT_TRUE(deletePlot(recordOf("APPEZZAMENTO", E::kOliveto)));
    // Guards against an empty success: with no statements recorded, the check for findings would
    // pass without having looked at anything.
    EXPECT_GT(check.statements(), 20);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    const auto after = check.snapshot(200);
    // Compares table by table, so a change in the other account is reported under the name of its
    // entry.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
}

} } // namespace ORV_FILE_NS
