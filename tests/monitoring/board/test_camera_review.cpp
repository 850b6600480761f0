// The camera review window: the archive class of the chosen day and the day
// scroll, the view names, the station's daily averages, the works at the
// camera's place and the play-back of the stored pictures of one view.
#include "WeatherFixture.h"

#include "../../pictures/StorageServer.h"
#include "estate/ContractorsEstate.h"
#include "estate/EstateWriter.h"
#include "estate/MonitoringEstate.h"
#include "estate/NotebookEstate.h"
#include "estate/RegistriesEstate.h"
#include "estate/WorkforceEstate.h"
#include "monitoring/board/CVisivoValutazione.h"
#include "monitoring/board/CVisivoValutazioneLogic.h"
#include "monitoring/board/CameraPictures.h"
#include "monitoring/weather/SensorReadings.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::monitoring;
using namespace orv::test;

namespace {

const QDate kToday(2024, 5, 15);   // a Wednesday; April has 30 days

} // namespace

TEST(ReviewDaysTest, TheClassOfTheChosenDay) {
    // A refused day is reported through the prompter, so the scripted one has to be in place
    // before the first ReviewDays is used.
    auto prompter = scriptedPrompter();
    struct Case {
        const char* name;
        QDate chosen;
        QString period;
        // Differs from the chosen day in the year class, which keeps certain weekdays only: the
        // day moves forward to the next Friday.
        QDate shown;
        QString hour;
        bool hoursEnabled;
        int scrollMax;
    };
    // Up to the month window the maximum is the number of days back plus one, and at least 2: 8
    // May gives 7 + 1 = 8. Seven days back is the last day of the weekday class, and 15 April the
    // first of the month class. From 3 February the weekly part counts Fridays alone, ten from 9
    // February to 12 April.
    const Case cases[] = {
        {"today", kToday, camera::kLive, kToday, "00", false, 2},
        {"yesterday", kToday.addDays(-1), camera::kGiorno, kToday.addDays(-1), "12", true, 2},
        {"a week back", kToday.addDays(-7), camera::kGiorno, kToday.addDays(-7), "12", true, 8},
        {"eight days back", kToday.addDays(-8), camera::kMese, kToday.addDays(-8), "12", false, 9},
        {"the month window's first day", QDate(2024, 4, 15), camera::kMese, QDate(2024, 4, 15), "12", false, 31},
        // Tuesday 26 March, 50 days back: Friday 29 March; up to 15 April
        // the Fridays 29/3, 5/4, 12/4 and (March to September) the
        // Wednesdays 3/4 and 10/4.
        {"a Tuesday 50 days back", QDate(2024, 3, 26), camera::kAnno, QDate(2024, 3, 29), "12", false, 5 + 30 + 2},
        {"a Saturday in winter", QDate(2024, 2, 3), camera::kAnno, QDate(2024, 2, 9), "12", false, 10 + 30 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReviewDays d(kToday);
        ASSERT_TRUE(d.chooseDay(c.chosen));
        EXPECT_EQ(d.period(), c.period);
        EXPECT_EQ(d.day(), c.shown);
        EXPECT_EQ(d.hour(), c.hour);
        EXPECT_EQ(d.hoursEnabled(), c.hoursEnabled);
        EXPECT_EQ(d.scrollMaximum(), c.scrollMax);
        // Today has no days to scroll through, so the bar appears for past days only.
        EXPECT_EQ(d.scrollVisible(), c.chosen != kToday);
    }
    ReviewDays y(kToday);
    y.chooseDay(kToday.addDays(-1));
    EXPECT_EQ(y.hours(), (QStringList{"08", "12", "17"}));
    // Position 1 is the chosen day, so 2 is one day later. Scrolling inside the days moves the day
    // without choosing the class again, unlike chooseDay.
    EXPECT_TRUE(y.scrollTo(2));   // today, still with the class of the day before
    EXPECT_EQ(y.day(), kToday);
    EXPECT_EQ(y.period(), camera::kGiorno);

    ReviewDays f(kToday);
    f.chooseDay(kToday.addDays(-3));
    EXPECT_FALSE(f.chooseDay(kToday.addDays(1)));
    EXPECT_EQ(prompter->lastMessage(), review::kFutureDay);
    // A refused day does not leave the earlier choice in place: the day goes from 12 May to today
    // and the class back to live.
    EXPECT_EQ(f.day(), kToday);
    EXPECT_EQ(f.period(), camera::kLive);

    // Today at 08 loads the day-of-the-week picture.
    ReviewDays t(kToday);
    t.setHour(QStringLiteral("08"));
    EXPECT_EQ(t.loadClass(), camera::kGiorno);
    // The class shown and the class used for loading are separate: the hour changes loadClass and
    // leaves period at live.
    EXPECT_EQ(t.period(), camera::kLive);
}

TEST(ReviewDaysTest, TheDayScrollAcrossTheMonthHandOver) {
    auto prompter = scriptedPrompter();
    ReviewDays d(kToday);
    d.chooseDay(QDate(2024, 3, 26));   // the weekly archive from Friday 29 March
    // The steps run on one object, each from the day the step before it left, so the order of the
    // table matters. It goes up to 17 April and back to the start.
    struct Step {
        int position;
        QDate day;
        QString period;
    };
    // From 12 April a week on would be 19 April, past the window's first day of 15 April, so the
    // scroll stops on the 15th. From there a step is one day instead of one week.
    const Step steps[] = {
        {2, QDate(2024, 4, 5), camera::kAnno},
        {3, QDate(2024, 4, 12), camera::kAnno},
        {4, QDate(2024, 4, 15), camera::kMese},    // a week on would pass the month window's first day
        {5, QDate(2024, 4, 16), camera::kMese},    // then day by day
        {6, QDate(2024, 4, 17), camera::kMese},
        {5, QDate(2024, 4, 16), camera::kMese},
        {4, QDate(2024, 4, 15), camera::kMese},
        {3, QDate(2024, 4, 12), camera::kAnno},    // back before the window: the nearest Friday
        {2, QDate(2024, 4, 5), camera::kAnno},
        {1, QDate(2024, 3, 29), camera::kAnno},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.position);
        EXPECT_TRUE(d.scrollTo(s.position));
        EXPECT_EQ(d.day(), s.day);
        EXPECT_EQ(d.period(), s.period);
    }
    // The walk ended on position 1, and asking for the current position reports that nothing
    // moved.
    EXPECT_FALSE(d.scrollTo(1));   // unchanged

    // Days counted from the start day, one position a day.
    ReviewDays m(kToday);
    // Ten days back falls in the month class, where position p is the chosen day plus p - 1:
    // position 3 is 5 + 2 = 7 May.
    m.chooseDay(QDate(2024, 5, 5));
    EXPECT_TRUE(m.scrollTo(3));
    EXPECT_EQ(m.day(), QDate(2024, 5, 7));
    EXPECT_EQ(m.period(), camera::kMese);
    EXPECT_TRUE(m.scrollTo(2));
    EXPECT_EQ(m.day(), QDate(2024, 5, 6));
    EXPECT_TRUE(m.scrollTo(1));
    EXPECT_TRUE(m.scrollTo(2));
    // After going up and down several times the day is the start day again, so the steps leave no
    // drift.
    m.scrollTo(1);
    EXPECT_EQ(m.day(), QDate(2024, 5, 5));
}

TEST(ReviewDaysTest, PlaybackSpeed) {
    // One position is worth half a second: 4 * 500 = 2000 ms. The caption drops the decimals of
    // whole seconds and writes the others with a comma.
    EXPECT_EQ(playbackInterval(4), 2000);
    EXPECT_EQ(playbackCaption(4), QStringLiteral("Cambio ogni + 2 sec."));
    EXPECT_EQ(playbackInterval(3), 1500);
    EXPECT_EQ(playbackCaption(3), QStringLiteral("Cambio ogni + 1,5 sec."));
}

namespace {

// Camera 21 at Colle on a station with temperature and humidity read on 14
// May; camera 22 without series.
class ReviewTest : public WeatherTest {
protected:
    void SetUp() override {
        WeatherTest::SetUp();
        device(21, LandEstate::kColle, "ALFA", {{"WEBCAM", "TRUE"}});
        // Only the second view has a name of its own; the others fall back to the default names.
        device(22, LandEstate::kColle, "BETA", {{"WEBCAM", "TRUE"}, {"TLC_NOME_VISTA2", "CANTINA"}});
        series(7001, 21, LandEstate::kColle, QStringLiteral("temperature"), QStringLiteral("°C"));
        series(7002, 21, LandEstate::kColle, QStringLiteral("humidity"), QStringLiteral("%"));
        // Two temperatures on the same day give the average 15,0, which neither reading has by
        // itself.
        reading(7001, at(14, 9, 0), 10.0);
        reading(7001, at(14, 15, 0), 20.0);
        reading(7002, at(14, 9, 0), 70.0);
    }
};

} // namespace

TEST_F(ReviewTest, ViewNamesAreStoredInCapitals) {
    // The list counts from 0 and the columns from 1, so index 1 reads TLC_NOME_VISTA2.
    EXPECT_EQ(viewNames(22).at(1), QStringLiteral("CANTINA"));
    EXPECT_EQ(viewNames(22).at(0), QStringLiteral("NORD"));
    TfrmCVisivoValutazione f;
    // The window takes the camera to rename from this field, so it has to be filled in first.
    f.eTLCID->setText(QStringLiteral("21"));
    // View 3 is stored in TLC_NOME_VISTA3 and shown at index 2 of both the buttons and the labels,
    // and all three must change together.
    f.renameView(3, QStringLiteral("filari a sud"));
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT TLC_NOME_VISTA3 FROM HARDWARE WHERE ID = 21")),
              QStringLiteral("FILARI A SUD"));
    EXPECT_EQ(f.pnlbot[2]->text(), QStringLiteral("FILARI A SUD"));
    EXPECT_EQ(f.labels[2]->text(), QStringLiteral("FILARI A SUD"));
    EXPECT_EQ(viewNames(21).at(2), QStringLiteral("FILARI A SUD"));
    // A name too long for the column is refused naming the field: nothing
    // stored, the labels keep the stored name; the question asked for it
    // already stops at what the column holds.
    f.renameView(3, QStringLiteral("un nome davvero troppo lungo per la vista"));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Testo troppo lungo in «Descrizione Vista»: al massimo 24 caratteri "
                                                      "(ne ha 41). Nulla è stato registrato."));
    EXPECT_EQ(viewNames(21).at(2), QStringLiteral("FILARI A SUD"));
    EXPECT_EQ(f.pnlbot[2]->text(), QStringLiteral("FILARI A SUD"));
    // The queued text is the answer to the question that UpdateNomeVista asks. It goes through the
    // same length check as the direct call, so the message is the same.
    prompter->texts << QStringLiteral("un nome davvero troppo lungo per la vista");
    f.UpdateNomeVista(3);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Testo troppo lungo in «Descrizione Vista»: al massimo 24 caratteri "
                                                      "(ne ha 41). Nulla è stato registrato."));
    EXPECT_EQ(viewNames(21).at(2), QStringLiteral("FILARI A SUD"));
    // A quote is a character like any other.
    EXPECT_EQ(renameView(21, 1, QStringLiteral("l'aia")), QStringLiteral("L'AIA"));
    EXPECT_EQ(viewNames(21).at(0), QStringLiteral("L'AIA"));
}

TEST_F(ReviewTest, DailyAveragesOfTheStation) {
    const DayAverages a = dayAverages(21, QDate(2024, 5, 14));
    EXPECT_FALSE(a.blank);
    EXPECT_EQ(a.title, QStringLiteral("SENSORI METEO 14.05.2024"));
    // Averages are text with one decimal and a comma: (10 + 20) / 2 gives 15,0.
    EXPECT_EQ(a.sensors[0].text, QStringLiteral("15,0"));
    EXPECT_EQ(a.sensors[1].text, QStringLiteral("70,0"));
    // The station has series for temperature and humidity only, so the third sensor is not shown
    // although the day has data.
    EXPECT_FALSE(a.sensors[2].shown);
    // No readings on the day, no series and no device row end in the same blank result, so a
    // caller need not tell them apart.
    EXPECT_TRUE(dayAverages(21, QDate(2024, 5, 13)).blank);   // a day without averages
    EXPECT_TRUE(dayAverages(22, QDate(2024, 5, 14)).blank);   // no series
    EXPECT_TRUE(dayAverages(99, QDate(2024, 5, 14)).blank);   // no device row

    TfrmCVisivoValutazione f;
    f.eTLCID->setText(QStringLiteral("21"));
    // The day is set on the day logic alone, so the averages are brought up to date by the
    // explicit call below.
    f.days().chooseDay(QDate(2024, 5, 13));
    f.updateMeteo();
    // A day without averages puts dashes in the four fields.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.lbS[i]->text(), QStringLiteral("--"));
}

TEST_F(ReviewTest, WorksOfTheLast60DaysAtThePlace) {
    estate::Writer w(100);
    const qint64 pruning = estate::registries::workType(w, "POT", "POTATURA", "MANUALE", false, {{"ID", 31}});
    const qint64 mowing = estate::registries::workType(w, "SFA", "SFALCIO", "MECCANICA", true, {{"ID", 32}});
    // 101 (the machine treatment) and 950 (an absence) come with the account.
    const QString machineTreatment =
        MDBData().scalar(DbRole::Main, QStringLiteral("SELECT NOME FROM TIPOLAVO WHERE ACCOUNT = 100 AND ID = 101")).toString();
    const QString colle = QString::number(LandEstate::kColle);
    // Sixty days before 15 May is 16 March, so 10 March falls just outside the range.
    const QDate d1(2024, 5, 10), d2(2024, 5, 2), old(2024, 3, 10);
    namespace wf = estate::workforce;
    wf::hours(w, LandEstate::kRossi, 1, d1, pruning, {{"LUOGHI_IDS", colle}});
    wf::hours(w, LandEstate::kRossi, 1, d1, 950, {{"LUOGHI_IDS", colle}});                    // an absence
    // The id with a 1 in front contains the wanted id as text but is another place; a plain search
    // for part of the text would count it.
    wf::hours(w, LandEstate::kRossi, 1, d1, mowing, {{"LUOGHI_IDS", "1" + colle}});            // another place
    // Executed works need the wanted place to be the whole list, so a work at two places is left
    // out. Planned works, further down, accept it as one element among others.
    wf::hours(w, LandEstate::kRossi, 1, d1, mowing, {{"LUOGHI_IDS", colle + ", 1202"}});       // two places
    wf::hours(w, LandEstate::kRossi, 1, old, mowing, {{"LUOGHI_IDS", colle}});                 // too old
    estate::contractors::work(w, LandEstate::kRossi, mowing, d2, {{"LUOGHI_IDS", colle}});
    estate::notebook::treatmentRow(w, d2, {{"LUOGHI_IDS", colle}, {"AZIENDA", LandEstate::kRossi}});
    const qint64 user = estate::registries::appUser(w, "mario", "mario@example.com");
    // An event of type 900 is listed with the source EVL, and the one of type 901 with EVT.
    estate::monitoring::event(w, QDateTime(d2, QTime(7, 0)), 900, user, {{"TIPO_LAVORAZIONE", mowing}, {"LUOGO", LandEstate::kColle}});
    estate::monitoring::event(w, QDateTime(d1, QTime(7, 0)), 901, user, {{"TIPO_LAVORAZIONE", 101}, {"LUOGO", LandEstate::kColle}});
    // An event with a DATA_LAVORAZIONE is skipped; it would otherwise show the pruning of 10 May a
    // second time beside the hours entered above.
    estate::monitoring::event(w, QDateTime(d1, QTime(7, 0)), 900, user, {{"TIPO_LAVORAZIONE", pruning}, {"LUOGO", LandEstate::kColle},
                                        {"DATA_LAVORAZIONE", d1}});                             // imported
    const QDate from = kToday.addDays(-60);
    QStringList got;
    for (const WorkRow& r : executedWorks(LandEstate::kColle, from, kToday))
        got << r.data.toString(QStringLiteral("dd.MM")) + QLatin1Char(' ') + r.nomeLavo + QLatin1Char(' ') +
                   r.fonte.toString();
    // The newest day comes first. The sources are OPE for hours, TER for contractors, TRA for
    // treatments, and EVL and EVT for events.
    EXPECT_EQ(got, (QStringList{"10.05 POTATURA OPE", "10.05 " + machineTreatment + " EVT", "02.05 SFALCIO EVL",
                                "02.05 SFALCIO TER", "02.05 TRATTAMENTO TRA"}));

    // Planned works: the place as a whole element of the list.
    const auto planned = [&](const QString& places, int operators) {
        // Only the places and the number of operators vary; the other resources are written as
        // zero or empty, so they add nothing to the row.
        w.insert(QStringLiteral("LAVORAZIONI_PROG"),
                 {{"AZIENDA", LandEstate::kRossi}, {"TIPOLAVO", pruning}, {"DATA_ESEC_PREVISTA", d1},
                  {"OPERATORI", operators}, {"TRATTRICE", 0}, {"TRATTRICE_IDS", ""}, {"ATTREZZATURA", 0},
                  {"ATTREZZATURA_IDS", ""}, {"PRODOTTI", 0}, {"PRODOTTI_IDS", ""}, {"LUOGHI_IDS", places}});
    };
    planned(QStringLiteral("1202, ") + colle, 2);
    // A near match again; its 3 operators would show in the result if it were taken for the wanted
    // place.
    planned(QStringLiteral("1") + colle, 3);
    const QList<WorkRow> plan = plannedWorks(LandEstate::kColle, from, kToday);
    ASSERT_EQ(plan.size(), 1);
    // In a planned row fonte holds the number of operators, where an executed row has its source
    // code.
    EXPECT_EQ(plan.first().fonte.toInt(), 2);
    // The colour depends on column and value: a count above zero is lime and zero a pale shade,
    // while a null source gives no colour.
    EXPECT_EQ(workCellColor(QStringLiteral("Op."), 2), QStringLiteral("lime"));
    EXPECT_EQ(workCellColor(QStringLiteral("Op."), 0), QStringLiteral("#fffbf0"));
    EXPECT_EQ(workCellColor(QStringLiteral("Chi"), QStringLiteral("TRA")), QStringLiteral("yellow"));
    EXPECT_EQ(workCellColor(QStringLiteral("Chi"), QVariant()), QString());
}

namespace {

class ReviewPlaybackTest : public WeatherTest {
protected:
    void SetUp() override {
        WeatherTest::SetUp();
        ASSERT_TRUE(server.running());
        server.use();
        lastImgLoaded().clear();
    }
    // A picture needs both halves: the row in the storage table, from which the play-back takes
    // its list, and the file on the web server, from which it is loaded. Both use account 100 and
    // the same time.
    void store(int id, const QString& key, const QDateTime& when) {
        MDBData().write(DbRole::Storage,
                        QStringLiteral("INSERT INTO STORAGE (ID, ACCOUNT, KEY, \"VALUE\", CREATED_AT) "
                                       "VALUES (:ID, 100, :K, :V, :C)"),
                        {{"ID", id}, {"K", key}, {"V", QByteArray("jpeg")}, {"C", when}});
        server.put(QStringLiteral("100/storage/") + key, pictures::pngBytes(), when);
    }
    pictures::StorageServer server;
};

} // namespace

TEST_F(ReviewPlaybackTest, PicturesInDateOrderUntilTheStop) {
    const QString live = buildFileImageTLC(QStringLiteral("45"), camera::kLive, kToday, 0, 1);
    const QString mese = buildFileImageTLC(QStringLiteral("45"), camera::kMese, QDate(2024, 5, 2), 0, 1);
    const QString anno = buildFileImageTLC(QStringLiteral("45"), camera::kAnno, QDate(2024, 5, 3), 0, 1);
    // Stored with the latest date first, so the expected order can come from the dates alone.
    store(1, live, QDateTime(QDate(2024, 5, 14), QTime(9, 0)));
    store(2, mese, QDateTime(QDate(2024, 5, 12), QTime(9, 0)));
    store(3, anno, QDateTime(QDate(2024, 5, 10), QTime(9, 0)));

    Playback all;
    QStringList shown;
    QList<int> waits;
    EXPECT_TRUE(all.run(live, QDate(2024, 5, 8), 0, [&](const QString& f) { shown << QFileInfo(f).fileName(); },
                        [&](int ms) { waits << ms; }));
    EXPECT_EQ(shown, (QStringList{anno, mese, live}));
    // The wait is called after each picture, the last one included, and also when the interval is
    // 0.
    EXPECT_EQ(waits.size(), 3);

    // The stop heard while waiting after the second picture ends the loop.
    Playback stopped;
    // The list is shared with the first run and has to start empty, since the stop below depends
    // on its size.
    shown.clear();
    stopped.run(live, QDate(2024, 5, 8), 1500, [&](const QString& f) { shown << QFileInfo(f).fileName(); },
                [&](int) {
                    // The stop comes from inside the wait callback. The loop looks at it after the
                    // wait, so the third picture is never shown.
                    if (shown.size() == 2)
                        stopped.stop();
                });
    EXPECT_EQ(shown, (QStringList{anno, mese}));
    EXPECT_FALSE(stopped.running());

    // Nothing stored from the day on.
    Playback none;
    // The latest picture is of 14 May, so nothing is left from the 15th on: run returns false and
    // gives the message without showing a picture.
    EXPECT_FALSE(none.run(live, QDate(2024, 5, 15), 0, [](const QString&) {}, [](int) {}));
    EXPECT_EQ(prompter->lastMessage(), review::kNoPicture);
}

TEST_F(ReviewPlaybackTest, TheWindowShowsTheViewsOfTheDay) {
    // 14 May 2024 is a Tuesday, so the name has weekday 2, with hour 12 and view 2. These are the
    // class and hour that chooseDay selects for that day, and the file date matches it, so the
    // picture is accepted.
    store(1, buildFileImageTLC(QStringLiteral("21"), camera::kGiorno, QDate(2024, 5, 14), 12, 2),
          QDateTime(QDate(2024, 5, 14), QTime(12, 5)));
    device(21, LandEstate::kColle, "ALFA", {{"WEBCAM", "TRUE"}});
    TfrmCVisivoValutazione f;
    f.eTLCID->setText(QStringLiteral("21"));
    f.lbLuogoD->setText(QStringLiteral("%1-COLLE").arg(LandEstate::kColle));
    f.resize(1180, 720);
    f.chooseDay(QDate(2024, 5, 14));
    EXPECT_EQ(f.ePeriodo->text(), camera::kGiorno);
    EXPECT_EQ(f.cbOra->currentText(), QStringLiteral("12"));
    EXPECT_TRUE(f.cbOra->isEnabled());
    // View 1 has nothing stored and its name gets the suffix; view 2 keeps the plain name because
    // its picture was loaded.
    EXPECT_EQ(f.labels[0]->text(), QStringLiteral("NORD - IMG NON DISP."));
    EXPECT_EQ(f.labels[1]->text(), QStringLiteral("SUD"));
    EXPECT_FALSE(f.images[1]->pixmap().isNull());
    // One view that has no picture of the day.
    f.CompletaInfoButton(3);
    // The message is put together from the default name of view 3, the chosen hour and the day.
    EXPECT_EQ(f.lbNoImg->text(), QStringLiteral("IMG NON DISPONIBILE EST ORE 12  14/05/2024"));
    // The views' bar: "Scorri  Viste" beside its scroll bar, whole, left of it.
    f.show();
    // The layout sets its final positions while events are handled; the geometry checks below
    // would otherwise read sizes from before that.
    QApplication::processEvents();
    ASSERT_TRUE(f.Label1);
    EXPECT_EQ(f.Label1->text(), QStringLiteral("Scorri  Viste"));
    EXPECT_TRUE(f.Label1->isVisible());
    EXPECT_TRUE(f.sbSViste->isVisible());
    // At least as wide as its size hint means that the text is not cut off.
    EXPECT_GE(f.Label1->width(), f.Label1->sizeHint().width());
    // From left to right come the label, the scroll bar and the position field, none overlapping
    // the next. Geometry is relative to the parent widget, so the comparison needs the three to
    // have the same parent.
    EXPECT_LE(f.Label1->geometry().right(), f.sbSViste->geometry().left());
    EXPECT_EQ(f.Label1->geometry().top(), f.sbSViste->geometry().top());
    EXPECT_LE(f.sbSViste->geometry().right(), f.eSVistePosition->geometry().left());
    // A day after today changes nothing but the picker.
    f.chooseDay(kToday.addDays(2));
    EXPECT_EQ(prompter->lastMessage(), review::kFutureDay);
    // The class goes from the weekday archive back to live, since a refused day makes the day
    // logic fall back to today.
    EXPECT_EQ(f.ePeriodo->text(), camera::kLive);
}

} } // namespace ORV_FILE_NS
