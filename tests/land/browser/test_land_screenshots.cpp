// Pictures of the attachment dialog on a farm document and of a plot check
// list with its marks, written when ORV_LAND_SCREENSHOTS names a folder.
#include "LandFixture.h"

#include "data/NamedQuery.h"
#include "land/editors/DocumentiSel.h"
#include "land/LandArea.h"
#include "land/browser/LandBrowser.h"
#include "land/browser/LandRegisters.h"
#include "toolkit/pictures/Images.h"
#include "land/lookups/LandPickers.h"
#include "land/statistics/LandStatsTab.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;

// Two pictures come out of this test, each made the same way: build a widget, fill it, show it,
// run the event loop, then grab it to a PNG. A failed save ends the test at once, so if the check
// list can't be written the dialog is never opened.
TEST_F(LandTest, Screenshots) {
    const QString out = qEnvironmentVariable("ORV_LAND_SCREENSHOTS");
    // An unset variable and an empty one both read as an empty string, so either skips the test
    // before a folder or row is created.
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_LAND_SCREENSHOTS not set";
    // The result of mkpath is not checked; a folder that can't be created shows up later as a
    // failed save.
    QDir().mkpath(out);
    insertLandRow("ANACLIFOR", {{"ACCOUNT", 100}, {"ID", 1801}, {"CODICE", "F1"}, {"DENOMINAZIONE", "Assicura Spa"},
                                {"NOME_BREVE", "Assicura"}, {"TIPO", "FORNITORE"}});

    // A check list with the plots of a company, inactive ones marked.
    {
        QWidget w;
        w.setWindowTitle(QStringLiteral("Appezzamenti"));
        // Set on the parent, the style reaches both lists, since Qt style sheets cascade to child
        // widgets.
        w.setStyleSheet(QStringLiteral("QListWidget { background: #202830; font-size: 14px; }"));
        auto* lay = new QVBoxLayout(&w);
        // This date is fixed text. It does not follow LandEstate::today(), which both fill calls
        // below receive.
        lay->addWidget(new QLabel(QStringLiteral("Appezzamenti al 15/05/2024"), &w));
        auto* farms = new QListWidget(&w);
        auto* plots = new QListWidget(&w);
        lay->addWidget(farms);
        lay->addWidget(plots);
        evidenziaTerreniNonAttivi_OBJ(farms);
        evidenziaTerreniNonAttivi_OBJ(plots);
        Fill_CLB_Podere_Apz_OBJ(farms, nullptr, QVariant(), QVariant(), QVariant(), true, false, true, true,
                                LandEstate::today());
        FillListBoxItems(plots, "APPEZZAMENTO", "", "", "", "", LandEstate::today());
        w.resize(420, 360);
        w.show();
        // show() leaves layout and painting to the event loop, so pending events are run before
        // the grab.
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/land-plot-checklist.png")));
    }

    // The attachment dialog on a document of the farm Poggio.
    NamedQuery& q = MDBData().query(QStringLiteral("SQLSelDoc"));
    // The query is held by reference and outlives this test, so it is closed first and opened
    // again with the parameters set here.
    q.close();
    q.setParam(QStringLiteral("FROM_TABLE"), QStringLiteral("PODERE"));
    q.setParam(QStringLiteral("FROM_ID"), LandEstate::kPoggio);
    CustomOpenQuery(q);
    // The new row must be current before fillNewDocumentRow gets the query, and the dialog is
    // built only after that. The cancel at the end gives the row up instead of posting it.
    q.append();
    fillNewDocumentRow(q, QStringLiteral("PODERE"), QStringLiteral("Contratto di affitto"), LandEstate::kRossi,
                       LandEstate::kPoggio);
    TfrmDocumentiSel d(nullptr);
    d.lbTable->setText(QStringLiteral("PODERE"));
    d.show();
    QApplication::processEvents();
    d.cbTipoDoc->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is emitted by hand to run whatever listens to it.
    emit d.cbTipoDoc->activated(0);
    d.cbFornitore->setCurrentIndex(1);
    emit d.cbFornitore->activated(1);
    d.eImporto->setText(QStringLiteral("1.200,00"));
    // setText does not emit editingFinished either. The text is in Italian format: a dot for
    // thousands and a comma for decimals.
    emit d.eImporto->editingFinished();
    d.dtpDataScadDocumento->setDate(QDate(2025, 11, 10));
    d.dtpDataScadRata->setDate(QDate(2024, 11, 10));
    QApplication::processEvents();
    ASSERT_TRUE(d.grab().save(out + QStringLiteral("/land-attachment-dialog.png")));
    q.cancel();
}

// The land browser: the plot tab with every state colour and icon, and a
// place with its custom map.
TEST_F(LandTest, BrowserScreenshots) {
    const QString out = qEnvironmentVariable("ORV_LAND_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_LAND_SCREENSHOTS not set";
    QDir().mkpath(out);
    namespace el = orv::estate::land;
    estate::Writer w(100);
    // The row is taken by value, so the shared crop fields can be added without touching the
    // caller's data. They are assigned last and win over the same keys in the argument. Id 1411
    // gives the code AP1411.
    auto plot = [&](int id, int company, const char* name, estate::Row more) {
        more["ID"] = id;
        more["TIPO_COLTURA"] = LandEstate::kVite;
        more["VARIETA_COLTURA"] = LandEstate::kSangiovese;
        more["VARIETA_SPECIFICA"] = LandEstate::kSangiovese;
        more["ANNO_IMPIANTO"] = 2012;
        el::plot(w, company, LandEstate::kColle, LandEstate::kPoggio, QStringLiteral("AP%1").arg(id),
                 QString::fromUtf8(name), more);
    };
    plot(1411, LandEstate::kRossi, "Venduta nel 2023",
         {{"DATA_ATTIVAZIONE", QDate(2012, 3, 1)}, {"DATA_VENDITA", QDate(2023, 11, 30)}, {"SUPERFICIE_VITATA", "6500"}});
    plot(1412, 999, "Dall'app, da assegnare", {{"DATA_ATTIVAZIONE", QDate(2024, 4, 1)}, {"SUPERFICIE_VITATA", "2300"}});
    plot(1413, LandEstate::kRossi, "Filari colorati",
         {{"DATA_ATTIVAZIONE", QDate(2019, 3, 1)}, {"COLORE_APZ", "clAqua"}, {"SUPERFICIE_VITATA", "4100"}});
    // These updates insert nothing: companies 1102 and 1101 and place 1201 must already exist, or
    // the colours and the map stay unset without an error.
    MDBData().write(DbRole::Main, "UPDATE AZIENDA SET COLORE = 'clFuchsia' WHERE ID = 1102");
    MDBData().write(DbRole::Main, "UPDATE AZIENDA SET COLORE = 'clWindowText' WHERE ID = 1101");
    // MAPPA_PATH holds the bare file name, the same one the picture below is saved under; change
    // both together.
    MDBData().write(DbRole::Main, "UPDATE LUOGO SET MAPPA_PATH = 'colle-filari.png', SEDE = 'TRUE', "
                                  "LUOGO_DISAGIATO = 'TRUE', PROVINCIA = 'SI', KM_DA_SEDE = 2.5, "
                                  "LAT = 43.0581, LNG = 11.4890 WHERE ID = 1201");

    // A custom map of the place: rows drawn over a field.
    {
        // QPixmap::save does not create folders, so FILARI has to exist first.
        QDir().mkpath(imagesDbFolder() + "/FILARI");
        QPixmap map(360, 260);
        map.fill(QColor(120, 160, 70));
        QPainter p(&map);
        p.setPen(QPen(QColor(60, 90, 30), 3));
        // x runs from 20 to 326 in steps of 18, giving 18 slanted lines. Each ends 30 pixels
        // further right, so the last reaches 356, still inside the 360 pixel width.
        for (int x = 20; x < 340; x += 18)
            p.drawLine(x, 20, x + 30, 240);
        p.setPen(QPen(Qt::yellow, 4));
        p.drawRect(10, 10, 340, 240);
        // Painting is ended before the pixmap is saved; otherwise the painter would stay active on
        // it until the block closes.
        p.end();
        ASSERT_TRUE(map.save(imagesDbFolder() + "/FILARI/colle-filari.png"));
    }

    AreaRegistry areas;
    land::registerLandArea(areas);
    TfrmMainMenuTerreni b;
    b.resize(1400, 820);
    b.show();
    QApplication::processEvents();
    b.regAppezzamento->selectRow(0);
    b.refreshPanel(LandTab::Plots);
    QApplication::processEvents();
    ASSERT_TRUE(b.grab().save(out + QStringLiteral("/land-browser-plots.png")));

    b.showTab(LandTab::Places);
    // The custom map is chosen before the row is selected and the panel refreshed, so the refresh
    // already finds the button checked.
    b.rbMappaPersonalizzata->setChecked(true);
    b.regLuogo->selectRow(0);
    b.loadNameLists(NameListLevel::Place);
    b.refreshPanel(LandTab::Places);
    QApplication::processEvents();
    ASSERT_TRUE(b.grab().save(out + QStringLiteral("/land-browser-place-map.png")));
}

// The statistics tab with three series over eight places.
TEST_F(LandTest, StatisticsScreenshot) {
    const QString out = qEnvironmentVariable("ORV_LAND_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_LAND_SCREENSHOTS not set";
    QDir().mkpath(out);
    namespace el = orv::estate::land;
    estate::Writer w(100);
    // vit is below cat in every entry; Belvedere, for example, leaves 18000 - 15500 = 2500.
    const struct {
        const char* name;
        int cat, vit, ceppi;
    } places[] = {{"Belvedere", 18000, 15500, 6200}, {"Casalta", 9500, 9000, 3900},  {"Fornace", 14000, 11000, 4100},
                  {"Le Ripe", 7000, 5200, 2300},     {"Molino", 12500, 12000, 5000}, {"Sant'Anna", 21000, 16800, 7400}};
    int n = 0;
    for (const auto& p : places) {
        ++n;
        // The order matters: the farm needs the id of its place, and the plot needs both ids. n is
        // raised first, so Belvedere gets LUSS1, POSS1 and APSS1.
        const qint64 place = el::place(w, QStringLiteral("LUSS%1").arg(n), QString::fromUtf8(p.name),
                                       QString::fromUtf8(p.name));
        const qint64 farm = el::farm(w, LandEstate::kRossi, place, QStringLiteral("POSS%1").arg(n),
                                     QString::fromUtf8(p.name));
        el::plot(w, LandEstate::kRossi, place, farm, QStringLiteral("APSS%1").arg(n), QString::fromUtf8(p.name),
                 {{"TIPO_COLTURA", LandEstate::kVite}, {"VARIETA_COLTURA", LandEstate::kSangiovese},
                  {"VARIETA_SPECIFICA", LandEstate::kSangiovese}, {"SUPERFICIE_CAT", p.cat},
                  {"SUPERFICIE_VITATA", p.vit}, {"N_CEPPI", p.ceppi}, {"DATA_ATTIVAZIONE", QDate(2019, 3, 1)}});
    }
    // The tab takes its filter through a callback, which here returns a default-constructed one on
    // every call.
    LandStatsTab tab([] { return LandStatsFilter{}; });
    tab.setWindowTitle(QStringLiteral("Statistiche"));
    tab.cbMqLiberiChart->setChecked(true);
    tab.cbNCeppiChart->setChecked(true);
    tab.resize(1100, 560);
    tab.show();
    // The chart is activated once the boxes are checked and the tab is shown at its final size.
    tab.attivaChart();
    QApplication::processEvents();
    ASSERT_TRUE(tab.grab().save(out + QStringLiteral("/land-statistics.png")));
}

} } // namespace ORV_FILE_NS
