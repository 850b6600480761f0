// Pictures of the farm, place and plot editors,
// written when ORV_LAND_SCREENSHOTS names a folder.
#include "LandFixture.h"

#include "land/editors/AppezzamentoEditor.h"
#include "land/editors/LuogoEditor.h"
#include "land/editors/MappaAppezzamento.h"
#include "land/editors/PodereEditor.h"
#include "toolkit/pictures/Images.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;

namespace {

// A map picture as the web service draws it: fields, a road and the unit's
// outline.
void mapPicture(const QString& table, qint64 company, qint64 id, const QColor& outline) {
    // The path comes from getFileNameEPathImgDB, so table, company and id must be those of the
    // record whose editor is photographed later.
    const QString file = getFileNameEPathImgDB(accountUtente(), table, company, id, "png", "IMG1");
    // QPixmap::save() does not create missing folders: without this step it would return false and
    // the check at the end would fail.
    QDir().mkpath(QFileInfo(file).path());
    QPixmap map(420, 280);
    map.fill(QColor(106, 142, 72));
    QPainter p(&map);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, 160, 120), QColor(150, 160, 90));
    p.fillRect(QRect(260, 150, 160, 130), QColor(90, 120, 60));
    p.setPen(QPen(QColor(225, 215, 190), 10));
    p.drawLine(0, 250, 420, 200);
    p.setPen(QPen(QColor(70, 100, 45), 2));
    // x runs from 120 to 312 in steps of 12, which gives 17 rows, each leaning 20 pixels to the
    // right between y 60 and y 200.
    for (int x = 120; x < 320; x += 12)
        p.drawLine(x, 60, x + 20, 200);
    p.setPen(QPen(outline, 4));
    // The fill is the outline's colour at alpha 50 of 255, about a fifth opaque, so the rows drawn
    // before it still show through.
    p.setBrush(QColor(outline.red(), outline.green(), outline.blue(), 50));
    p.drawPolygon(QPolygon({QPoint(110, 50), QPoint(330, 70), QPoint(340, 210), QPoint(120, 200)}));
    // Painting is ended by hand because p would otherwise stay active on the pixmap until the
    // function returns, after the save.
    p.end();
    // A failed ASSERT leaves this helper, not the test that called it: the test is marked as
    // failed but goes on to the editors.
    ASSERT_TRUE(map.save(file));
}

} // namespace

// Rows and map files are written first, then one form after another is opened, given time to draw
// and grabbed into a PNG. The test checks that the pictures could be saved, not what they show.
TEST_F(LandTest, LandEditorScreenshots) {
    // An unset variable reads as an empty string, so unset and empty both skip the test before it
    // writes anything.
    const QString out = qEnvironmentVariable("ORV_LAND_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_LAND_SCREENSHOTS not set";
    QDir().mkpath(out);
    auto prompter = scriptedPrompter();
    // The code F402 is the one the place, farm and plot below carry in COD_NAZIONALE_COMUNE.
    MDBData().write(DbRole::Reference,
                    QStringLiteral("INSERT INTO COMUNI_IT (ID, COD_CATASTALE, NOME, SIGLA_PROV, CAP, LAT, LNG) "
                                   "VALUES (1, 'F402', 'MONTALCINO', 'SI', '53024', :LA, :LN)"),
                    {{"LA", "43.0586"}, {"LN", "11.4886"}});
    // Supplier 1801 is the one that the farm's FORNITORE and the contract document refer to
    // further down.
    insertLandRow("ANACLIFOR", {{"ACCOUNT", 100}, {"ID", 1801}, {"CODICE", "F1"},
                                {"DENOMINAZIONE", "Fattoria Brunelli di Giuseppe Brunelli"},
                                {"NOME_BREVE", "Brunelli"}, {"TIPO", "FORNITORE"}});
    // The ids in these updates are literals, while the forms are opened by LandEstate constants:
    // both must name the same records, or the pictures show unfilled ones.
    MDBData().write(DbRole::Main,
                    "UPDATE LUOGO SET INDIRIZZO = 'Strada del Colle 4', CAP = '53024', PROVINCIA = 'SI', "
                    "COD_NAZIONALE_COMUNE = 'F402', LAT = 43.0581234, LNG = 11.4890567, ZOOM = 18, "
                    "SEDE = 'TRUE', KM_DA_SEDE = 2.5 WHERE ID = 1201");
    MDBData().write(DbRole::Main,
                    "UPDATE PODERE SET INDIRIZZO = 'Strada del Colle 4', CAP = '53024', PROVINCIA = 'SI', "
                    "LOCALITA = 'Montalcino', COD_NAZIONALE_COMUNE = 'F402', LAT = 43.0581234, LNG = 11.4890567, "
                    "ZOOM = 18, TIPO_POSSESSO = 'AFFITTO', PODERE_OMOGENEO = 'TRUE', IMPORTO_A_PAGARE = 2400, "
                    "FORNITORE = 1801, DATA_PRIMO_PAG = '2024-01-31', PERIODICITA_PAGAMENTO = 'ANNUALE', "
                    "DATA_SCAD_CONTR_MUTUO = '2032-12-31', NOTE = 'Contratto di affitto agrario quindicennale', "
                    "M_DA_CORPI_IDRICI = 10 WHERE ID = 1301");
    // Plain SQL works nothing out, so N_FILARI has to agree with the range by hand: rows 1 to 40
    // are 40. The next two plots go on with 41 to 60 (20 rows) and 61 to 72 (12 rows), without a
    // gap or an overlap.
    MDBData().write(DbRole::Main,
                    "UPDATE APPEZZAMENTO SET DA_FILARE = 1, A_FILARE = 40, N_FILARI = 40, FOGLI = '12', "
                    "MAPPALI = '45, 46', INDIRIZZO = 'Strada del Colle 4', CAP = '53024', PROVINCIA = 'SI', "
                    "COD_NAZIONALE_COMUNE = 'F402', LAT = 43.0581234, LNG = 11.4890567, ZOOM = 18, "
                    "DISTANZA_VITI = 80, DISTANZA_FILARI = 250, DISTANZA_PALI = 320, "
                    "FORMA_ALLEVAMENTO = '202 = Spalliera - Cordone speronato', IRRIGAZIONE = 'A GOCCIA ', "
                    "DATA_FINE_IMPIANTO = '2022-05-20', COLORE_APZ = 'clMaroon' WHERE ID = 1401");
    MDBData().write(DbRole::Main,
                    "UPDATE APPEZZAMENTO SET DA_FILARE = 41, A_FILARE = 60, N_FILARI = 20 WHERE ID = 1402");
    MDBData().write(DbRole::Main,
                    "UPDATE APPEZZAMENTO SET DA_FILARE = 61, A_FILARE = 72, N_FILARI = 12 WHERE ID = 1405");
    MDBData().write(DbRole::Main,
                    "UPDATE TIPO_COLTURA SET HA_SESTO_IMP = 'TRUE', DISTANZA_PIANTE = 80, DISTANZA_FILARI = 250 "
                    "WHERE ID = 1001");

    mapPicture("PODERE", LandEstate::kRossi, LandEstate::kPoggio, Qt::yellow);
    // The place is filed under company 0, unlike the farm and the plot, which are filed under
    // theirs.
    mapPicture("LUOGO", 0, LandEstate::kColle, Qt::white);
    mapPicture("APPEZZAMENTO", LandEstate::kRossi, LandEstate::kAlta, QColor(220, 40, 40));
    // FROM_TABLE and FROM_ID tie the contract to the farm; its supplier, amount and expiry repeat
    // those written on the farm, so the picture does not contradict itself.
    insertLandRow("DOCUMENTI", {{"ID", 9101}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi},
                                {"TIPO_DOCUMENTO", "CONTRATTO AFFITTO"}, {"FROM_TABLE", "PODERE"},
                                {"FROM_ID", LandEstate::kPoggio}, {"ANNO", 2024}, {"FORNITORE", 1801},
                                {"DATA_SCADENZA", QDate(2032, 12, 31)}, {"IMPORTO", "2400"},
                                {"NOTE", "Registrato a Siena"}, {"FORMATO_FILE", ".pdf"},
                                {"DATA_INSERIMENTO", QDateTime(QDate(2024, 1, 10), QTime(9, 0))}});
    {
        // The form lives in its own block and is gone before the next one opens. Mode and id are
        // set before show(), because the record is on the controls once show() returns.
        TfrmPodere f(nullptr);
        f.frmSTATO = QStringLiteral("MODIFICA");
        f.podereID = LandEstate::kPoggio;
        f.show();
        // Pending layout and paint events run here, so that the grab does not catch a half-drawn
        // form.
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/land-farm-editor.png")));
        // Both clicks change what the form shows, so events run once more before the second
        // picture.
        f.btApz->click();
        f.btDoc->click();
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/land-farm-editor-plots.png")));
        f.reject();
    }
    {
        TfrmLuogo f(nullptr);
        f.frmSTATO = QStringLiteral("MODIFICA");
        f.luogoID = LandEstate::kColle;
        f.show();
        QApplication::processEvents();
        // The rows are asked for by hand once the form is up, and a second round of events lets
        // them be drawn.
        f.showFilari();
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/land-place-editor.png")));
        f.reject();
    }
    {
        TfrmAppezzamento f(nullptr);
        f.frmSTATO = QStringLiteral("MODIFICA");
        f.appezzamentoID = LandEstate::kAlta;
        f.show();
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/land-plot-editor.png")));
        f.reject();
    }
}

} } // namespace ORV_FILE_NS
