// Pictures of the monitoring board with five stations, of a station's detail
// with its camera strip and of the camera review with six views, kept in
// docs/screenshots. Run with ORV_SCREENSHOTS set, under Xvfb.
#include "WeatherFixture.h"

#include "../../pictures/StorageServer.h"
#include "ReportPictures.h"
#include "estate/ContractorsEstate.h"
#include "estate/EstateWriter.h"
#include "estate/NotebookEstate.h"
#include "estate/RegistriesEstate.h"
#include "estate/WorkforceEstate.h"
#include "monitoring/board/CVisivoValutazione.h"
#include "monitoring/board/CameraPictures.h"
#include "monitoring/board/ControlloVisivo.h"
#include "toolkit/pictures/Images.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::monitoring;
using namespace orv::test;

namespace {

// ORV_SOURCE_DIR has to be a string literal, since it is joined to the rest of the path at compile
// time. QPixmap::save makes no folders, so docs/screenshots must be there already.
QString shot(const char* name) { return QStringLiteral(ORV_SOURCE_DIR "/docs/screenshots/") + QLatin1String(name); }

// Handling one event can post others, such as a layout request that leads to a repaint. Several
// passes let these follow-ups run before a window is grabbed.
void settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// A vineyard landscape: sky, hills and rows, shaded by seed.
QImage landscape(int seed, const QString& caption = {}) {
    // A new QImage has undefined pixels; the sky fill below covers the whole rectangle before
    // anything else is painted.
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 220);
    // The product is taken before the remainder: seed 3 gives 21 % 40 = 21 and a red of 111. The
    // red stays between 90 and 129 for seeds from 0 up.
    sky.setColorAt(0, QColor(90 + seed * 7 % 40, 150, 215));
    sky.setColorAt(1, QColor(205, 225, 240));
    p.fillRect(img.rect(), sky);
    // Painted from back to front with base lines at 190, 260 and 330, so each nearer hill covers
    // the foot of the one behind it.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill;
        const int base = 190 + layer * 70;
        hill.moveTo(0, 480);
        // 640 is a multiple of the step, so the last point falls on the right edge. The divisor in
        // the sine is a double; with whole numbers the curve would turn into steps.
        for (int x = 0; x <= 640; x += 20)
            hill.lineTo(x, base - 40 * qSin((x + seed * 53 + layer * 170) / (140.0 + layer * 30)));
        // The outline runs from the lower left corner over the curve to the lower right one, so
        // the fill takes in everything below the curve.
        hill.lineTo(640, 480);
        // For seed 4 and layer 0 the green is 120 - 4 % 3 * 10 = 110.
        p.fillPath(hill, QColor(70 + layer * 25, 120 + layer * 20 - seed % 3 * 10, 50 + layer * 10));
    }
    p.setPen(QPen(QColor(55, 80, 35), 3));
    // The rows spread towards the viewer: 12 pixels apart at height 300 and 110 apart at the lower
    // edge. Row 0 runs from x 248 to x -340, and the part outside the image is clipped.
    for (int r = 0; r < 12; ++r)
        p.drawLine(320 + (r - 6) * 12, 300, (r - 6) * 110 + 320, 480);
    if (!caption.isEmpty()) {
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPointSize(16);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(12, 10, 616, 40), Qt::AlignLeft | Qt::AlignVCenter, caption);
    }
    return img;
}

} // namespace

TEST_F(WeatherTest, BoardScreenshots) {
    // The variable has to be set, but its value is not read: an empty one runs the test too.
    if (!qEnvironmentVariableIsSet("ORV_SCREENSHOTS"))
        GTEST_SKIP() << "ORV_SCREENSHOTS not set";
    pictures::StorageServer server;
    ASSERT_TRUE(server.running());
    server.use();
    // A name left here by an earlier test could make the loader take the picture as already loaded
    // and not ask this server.
    lastImgLoaded().clear();

    struct Station {
        int id;
        int place;
        const char* name;
        const char* accessories;
        bool camera;
        bool readings;
    };
    // Station 25 gets a device row but no series, so the board also shows a station without
    // readings.
    const Station stations[] = {
        {21, LandEstate::kColle, "METEO VIGNA ALTA", "VENTO|PLUVI|BATTERIA", true, true},
        {22, LandEstate::kColle, "SENSORE FOGLIA BASSA", "BAGNAFOGLIA|BATTERIA", false, true},
        {23, LandEstate::kValle, "METEO VALLE", "VENTO|PLUVI", true, true},
        {24, LandEstate::kValle, "STAZIONE CANTINA", "PLUVI", false, true},
        {25, LandEstate::kValle, "NUOVA STAZIONE OLIVETO", "VENTO", false, false},
    };
    // Raised before use: four stations with six series each take the ids 8001 to 8024.
    int seriesId = 8000;
    // One transaction holds the inserts of all stations; it is committed before the board reads
    // them.
    MDBData().startTransaction();
    for (const Station& s : stations) {
        device(s.id, s.place, QString::fromLatin1(s.name),
               {{"ACCE_ONBOARD", s.accessories}, {"WEBCAM", s.camera ? "TRUE" : "FALSE"}, {"MODELLO", "PRO 2"}});
        if (!s.readings)
            continue;
        const char* kinds[] = {"temperature", "humidity", "windspeed", "wetness", "rain", "battery"};
        // The station id shifts the first two values so that the boxes differ: station 22 gets
        // 17.4 + 1 = 18.4 degrees and 64 + 2 * 4 = 72 percent.
        const double values[] = {17.4 + s.id % 3, 64.0 + s.id % 5 * 4, 7.5, 32.0, 0.6, 86.0};
        // k is the shared index of kinds, values and the unit chosen below, so a new kind needs
        // its place in all three.
        for (int k = 0; k < 6; ++k) {
            series(++seriesId, s.id, s.place, QString::fromLatin1(kinds[k]), k == 0 ? QStringLiteral("°C")
                                                                              : k == 2 ? QStringLiteral("km/h")
                                                                              : k == 4 ? QStringLiteral("mm")
                                                                                       : QStringLiteral("%"));
            // Yesterday from 04:30 to 09:30. The lower bound keeps rain from going negative: 0.6 -
            // 2 becomes 0, and the added 0.4 makes the first reading 0.4.
            for (int h = 0; h < 6; ++h)
                reading(seriesId, at(15, 4 + h, 30).addDays(-1), qMax(0.0, values[k] - 2 + h * 0.3) + (k == 4 ? 0.4 : 0));
            // Today from 06:30 to 09:30, rising by 0.2 an hour, so that the last reading is
            // exactly the value in the table: -0.6 + 3 * 0.2 is 0.
            for (int h = 0; h < 4; ++h)
                reading(seriesId, at(15, 6 + h, 30), values[k] - 0.6 + h * 0.2);
        }
    }
    MDBData().commit();
    for (int place : {int(LandEstate::kColle), int(LandEstate::kValle)})
        landscape(place).save(getFileNameEPathImgDB(100, QStringLiteral("LUOGO"), 0, place, QStringLiteral("png"),
                                                    QStringLiteral("IMG1")),
                              "PNG");
    const QStringList views = camera::defaultViewNames();
    // Views count from 1 and the list of names from 0, hence v - 1. The modified time of each
    // stored copy falls on the day its class is asked for, as the loader refuses live and
    // day-of-the-week copies of another date.
    for (int v = 1; v <= 6; ++v) {
        server.put(QStringLiteral("100/storage/") + buildFileImageTLC(QStringLiteral("21"), camera::kLive,
                                                                       LandEstate::today(), 0, v),
                   test::pngBytes(landscape(v * 3, views.at(v - 1))), at(15, 9, 45));
        server.put(QStringLiteral("100/storage/") + buildFileImageTLC(QStringLiteral("21"), camera::kGiorno,
                                                                       LandEstate::today().addDays(-1), 12, v),
                   test::pngBytes(landscape(v * 5 + 1, views.at(v - 1) + QStringLiteral("  14/05 ORE 12"))),
                   at(14, 12, 5));
    }

    TfrmControlloVisivo b;
    b.resize(1094, 640);
    b.show();
    // Stopped so that no timeout of it fires while settle runs the event loop; the drawing is
    // asked for by the calls below.
    b.tmrDisegna->stop();
    b.creaPnlBox(board::kStationMode);
    b.meteoStazioni2();
    settle();
    b.grab().save(shot("board-stations.png"));

    // Station 21 is the one whose six views were put in the storage above.
    b.btPiuClick(21);
    b.btVediImgTLCClick();
    settle();
    b.grab().save(shot("board-station-detail.png"));
    b.close();

    {
        // The works run from 22 April to 13 May, inside the 60 days before 15 May that the review
        // lists, and name the place of camera 21.
        estate::Writer w(100);
        const qint64 pruning = estate::registries::workType(w, "POT", "POTATURA VERDE", "MANUALE", false, {{"ID", 31}});
        const qint64 mowing = estate::registries::workType(w, "SFA", "SFALCIO INTERFILARE", "MECCANICA", true, {{"ID", 32}});
        const qint64 tying = estate::registries::workType(w, "LEG", "LEGATURA", "MANUALE", false, {{"ID", 33}});
        const QString colle = QString::number(LandEstate::kColle);
        estate::workforce::hours(w, LandEstate::kRossi, 1, QDate(2024, 5, 13), pruning, {{"LUOGHI_IDS", colle}});
        estate::workforce::hours(w, LandEstate::kRossi, 1, QDate(2024, 4, 22), tying, {{"LUOGHI_IDS", colle}});
        estate::contractors::work(w, LandEstate::kRossi, mowing, QDate(2024, 5, 6), {{"LUOGHI_IDS", colle}});
        estate::notebook::treatmentRow(w, QDate(2024, 5, 9), {{"LUOGHI_IDS", colle}, {"AZIENDA", LandEstate::kRossi}});
        estate::notebook::treatmentRow(w, QDate(2024, 4, 27), {{"LUOGHI_IDS", colle}, {"AZIENDA", LandEstate::kRossi}});
    }
    TfrmCVisivoValutazione r;
    r.eTLCID->setText(QStringLiteral("21"));
    r.eStazioneMeteo->setText(QStringLiteral("21"));
    // The place is passed as label text, with its id before the dash.
    r.lbLuogoD->setText(QStringLiteral("%1-COLLE").arg(LandEstate::kColle));
    r.resize(1180, 720);
    r.show();
    r.tmrDisegna->stop();
    // Yesterday selects the day-of-the-week class at hour 12, which are the names stored above
    // with the caption ORE 12.
    r.chooseDay(LandEstate::today().addDays(-1));
    r.CompletaInfoButton(2);
    settle();
    r.grab().save(shot("camera-review-one-view.png"));
    // Goes from the single view 2 back to the six views for the second picture.
    r.showSix();
    settle();
    r.grab().save(shot("camera-review.png"));
}

} } // namespace ORV_FILE_NS
