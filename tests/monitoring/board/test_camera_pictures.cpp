// Camera picture names, the fetch-and-accept rule against the local web
// storage, and the play-back listing of the storage database.
#include "WeatherFixture.h"

#include "../../pictures/StorageServer.h"
#include "monitoring/board/CameraPictures.h"

#include <QFileInfo>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::monitoring;
using namespace orv::test;

namespace {

// The account supplies the first field of a picture name, so it must be set before a name is
// built. The destructor resets the whole session rather than restoring the account found before,
// so scopes should not be nested.
struct AccountScope {
    explicit AccountScope(int account) { Session::current().accountUtente = account; }
    ~AccountScope() { Session::reset(); }
};

} // namespace

TEST(CameraPictureNames, TheRuleForEachClass) {
    // The fields of a full name are account, camera, year, one that stays 00 in these cases, day
    // of the month, ISO week, weekday, hour, view and a closing 0000. A class fills in just the
    // date fields it needs and leaves the others at zero, so its pictures share names after a
    // week, a month or a year.
    struct Case {
        const char* name;
        int account;
        const char* camera;
        QString modo;
        QDate day;
        int hour, view;
        // Empty when no name can be built, as for a missing camera or one that is not a number.
        const char* expected;
    };
    // Weekdays count from Monday as 1 to Sunday as 7. The year class joins the calendar year to
    // the ISO week: 1 January 2021 gives 2021 with week 53, although that week belongs to 2020.
    const Case cases[] = {
        {"live", 123, "45", camera::kLive, QDate(2023, 4, 5), 0, 1, "00123.00045.0000.00.00.00.0.00.001.0000.jpeg"},
        {"day of the week, Wednesday at 12", 123, "45", camera::kGiorno, QDate(2023, 4, 5), 12, 1,
         "00123.00045.0000.00.00.00.3.12.001.0000.jpeg"},
        {"day of the month, the 9th", 123, "45", camera::kMese, QDate(2023, 4, 9), 0, 1,
         "00123.00045.0000.00.09.00.0.00.001.0000.jpeg"},
        {"year, Friday of ISO week 14", 123, "45", camera::kAnno, QDate(2023, 4, 7), 0, 1,
         "00123.00045.2023.00.00.14.5.00.001.0000.jpeg"},
        {"account 7, camera 1234, view 6", 7, "1234", camera::kLive, QDate(2024, 5, 15), 0, 6,
         "00007.01234.0000.00.00.00.0.00.006.0000.jpeg"},
        {"Sunday at hour 8", 123, "45", camera::kGiorno, QDate(2024, 5, 12), 8, 2,
         "00123.00045.0000.00.00.00.7.08.002.0000.jpeg"},
        {"1 January in ISO week 53 of the year before", 123, "45", camera::kAnno, QDate(2021, 1, 1), 0, 3,
         "00123.00045.2021.00.00.53.5.00.003.0000.jpeg"},
        {"1 January in ISO week 52 of the year before", 123, "45", camera::kAnno, QDate(2022, 1, 1), 0, 4,
         "00123.00045.2022.00.00.52.6.00.004.0000.jpeg"},
        {"another class", 123, "45", QStringLiteral("SETTIMANA"), QDate(2024, 5, 15), 0, 1, "00123.00045.0000.jpeg"},
        {"no camera", 123, "", camera::kLive, QDate(2024, 5, 15), 0, 1, ""},
        {"a camera that is not a number", 123, "12a", camera::kLive, QDate(2024, 5, 15), 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so the session is reset before the next account is set.
        AccountScope scope(c.account);
        const QString name = buildFileImageTLC(QString::fromLatin1(c.camera), c.modo, c.day, c.hour, c.view);
        EXPECT_EQ(name, QString::fromLatin1(c.expected));
        // The unknown class ends after the year field and is not put to the check for full names;
        // nor are the empty names.
        if (!name.isEmpty() && c.modo != QLatin1String("SETTIMANA")) {
            EXPECT_TRUE(isCameraPictureName(name));
        }
    }
    // The last scope of the loop has reset the session, so the account is needed again for the
    // names below.
    AccountScope scope(123);
    for (int view = 1; view <= 6; ++view)
        EXPECT_TRUE(buildFileImageTLC(QStringLiteral("45"), camera::kLive, QDate(2024, 1, 1), 0, view)
                        .endsWith(QStringLiteral(".00%1.0000.jpeg").arg(view)));
    EXPECT_EQ(camera::defaultViewNames().size(), 6);
    // The play-back parts of a name.
    const QString live = QStringLiteral("00123.00045.0000.00.00.00.0.00.001.0000.jpeg");
    // The prefix ends after the camera and the ending starts at the hour. The fields between them,
    // from year to weekday, stay open, so one listing can take in pictures of several classes.
    EXPECT_EQ(playbackPrefix(live), QStringLiteral("00123.00045."));
    EXPECT_EQ(playbackEnding(live), QStringLiteral(".00.001.0000.jpeg"));
    // An accepted name is joined to the cameras folder as a file name, so path steps before or
    // after a good name make it fail, as do a short and an empty one.
    for (const char* bad : {"../00123.00045.0000.00.00.00.0.00.001.0000.jpeg", "x.jpeg",
                            "00123.00045.0000.00.00.00.0.00.001.0000.jpeg/..", ""})
        EXPECT_FALSE(isCameraPictureName(QString::fromLatin1(bad))) << bad;
}

namespace {

class CameraFetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the server.
        ASSERT_TRUE(server.running());
        Session::reset();
        // Must agree with the folder used in store, which has the plain number 123 where the name
        // has 00123.
        Session::current().accountUtente = 123;
        server.use();
        // The live class compares a copy with the current day, so the clock is held at 10:00 on
        // the day the cases are built from.
        Clock::set(QDateTime(today, QTime(10, 0)));
        lastImgLoaded().clear();
    }
    void TearDown() override {
        // Clock, session and last loaded name are global and outlive the fixture; without the
        // reset they would reach the next test.
        Clock::reset();
        Session::reset();
        lastImgLoaded().clear();
    }
    void store(const QString& name, const QDateTime& modified) {
        server.put(QStringLiteral("123/storage/") + name, pictures::pngBytes(), modified);
    }
    const QDate today = QDate(2024, 5, 15);
    // Supplies the folder under which the loader keeps the accepted pictures.
    net::ScratchInstallation inst;
    pictures::StorageServer server;
};

} // namespace

TEST_F(CameraFetchTest, EachClassAcceptsItsDates) {
    // The same name comes round again, so the name alone does not tell which day a stored copy
    // shows. Live and day-of-the-week copies must have the date asked for; the day-of-the-month
    // class takes a copy a year old, and the year class one 400 days old.
    struct Case {
        const char* name;
        QString modo;
        QDate day;           // the day asked for
        QDateTime stored;    // the stored copy's time; invalid: none
        bool accepted;
    };
    const QDateTime morning(today, QTime(8, 0));
    // The two day-of-the-week cases use the same copy of 8 May: it is accepted when 8 May is asked
    // for and refused for 15 May, also a Wednesday.
    const Case cases[] = {
        {"live taken today", camera::kLive, today, morning, true},
        {"live of yesterday, not renewed", camera::kLive, today, morning.addDays(-1), false},
        {"day of the week on its day", camera::kGiorno, today.addDays(-7), morning.addDays(-7), true},
        {"day of the week of another week", camera::kGiorno, today, morning.addDays(-7), false},
        {"day of the month of last year", camera::kMese, today, morning.addYears(-1), true},
        {"year class of any date", camera::kAnno, today, morning.addDays(-400), true},
        {"nothing stored", camera::kLive, today, QDateTime(), false},
    };
    // Each case gets a view of its own and so a name of its own. Otherwise the copy stored for the
    // first live case would share its name with the later ones.
    int view = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = buildFileImageTLC(QStringLiteral("45"), c.modo, c.day, 8, ++view);
        if (c.stored.isValid())
            store(name, c.stored);
        const CameraPicture p = loadCameraPicture(name, c.modo, c.day);
        EXPECT_EQ(p.accepted, c.accepted);
        // A refusal also clears the name left by an accepted picture: the second case follows an
        // accepted one and still finds it empty.
        EXPECT_EQ(lastImgLoaded(), c.accepted ? name : QString());
        if (c.accepted) {
            EXPECT_EQ(p.path, QDir(camerasFolder()).filePath(name));
            // The local file takes over the date of the stored copy, not the time of the download,
            // so its age can still be told from the file.
            EXPECT_EQ(QFileInfo(p.path).lastModified().date(), c.stored.date());
            EXPECT_TRUE(p.path.startsWith(inst.path(QStringLiteral("DataHardware/ImagesTLC"))));
        }
    }
}

TEST_F(CameraFetchTest, TheSameNameTwiceAsksTheStorageOnce) {
    const QString name = buildFileImageTLC(QStringLiteral("45"), camera::kLive, today, 0, 1);
    store(name, QDateTime(today, QTime(9, 0)));
    EXPECT_TRUE(loadCameraPicture(name, camera::kLive, today).accepted);
    EXPECT_TRUE(loadCameraPicture(name, camera::kLive, today).accepted);
    // Both requests belong to the first call. The second finds the name in lastImgLoaded and is
    // accepted without asking the server.
    EXPECT_EQ(server.requests(), (QStringList{QStringLiteral("HEAD"), QStringLiteral("GET")}));
}

namespace {

class PlaybackTest : public WeatherTest {
protected:
    // An invalid update time and a missing file are written as NULL, which is how the listing
    // meets them in the table. VALUE is quoted in the statement because it is a reserved word in
    // SQL.
    static void stored(int id, int account, const QString& key, const QDateTime& created, const QDateTime& updated,
                       bool withFile = true) {
        MDBData().write(DbRole::Storage,
                        QStringLiteral("INSERT INTO STORAGE (ID, ACCOUNT, KEY, \"VALUE\", CREATED_AT, UPDATED_AT) "
                                       "VALUES (:ID, :ACC, :K, :V, :C, :U)"),
                        {{"ID", id},
                         {"ACC", account},
                         {"K", key},
                         {"V", withFile ? QVariant(QByteArray("jpeg")) : QVariant()},
                         {"C", created},
                         {"U", updated.isValid() ? QVariant(updated) : QVariant()}});
    }
};

} // namespace

TEST_F(PlaybackTest, ListsTheViewAndHourOfTheCameraFromADay) {
    // The three names differ only between camera and hour, the part that the listing leaves open.
    const QString live = buildFileImageTLC(QStringLiteral("45"), camera::kLive, LandEstate::today(), 0, 1);
    const QString mese = buildFileImageTLC(QStringLiteral("45"), camera::kMese, QDate(2024, 5, 2), 0, 1);
    const QString anno = buildFileImageTLC(QStringLiteral("45"), camera::kAnno, QDate(2024, 5, 6), 0, 1);
    const QDateTime may10(QDate(2024, 5, 10), QTime(9, 0));
    // Created on 10 April, before the day asked for, but listed by its update of 12 May: the
    // update time comes before the creation time where there is one.
    stored(1, 100, mese, may10.addDays(-30), may10.addDays(2));                 // updated 12 May
    stored(2, 100, anno, may10, QDateTime());                                   // created 10 May
    stored(3, 100, live, may10.addDays(4), QDateTime());                        // 14 May
    // Has the key of row 2, so that key would come out twice if the starting day were not applied.
    stored(4, 100, anno, may10.addDays(-5), QDateTime());                       // before the day
    stored(5, 100, buildFileImageTLC(QStringLiteral("45"), camera::kLive, LandEstate::today(), 0, 2), may10,
           QDateTime());                                                        // another view
    stored(6, 100, buildFileImageTLC(QStringLiteral("46"), camera::kLive, LandEstate::today(), 0, 1), may10,
           QDateTime());                                                        // another camera
    stored(7, 100, buildFileImageTLC(QStringLiteral("45"), camera::kGiorno, QDate(2024, 5, 13), 8, 1), may10,
           QDateTime());                                                        // another hour
    stored(8, 100, mese, may10, QDateTime(), false);                            // no file
    // mid(5) drops the five digits of the account and keeps the rest, so the name differs in the
    // account alone.
    stored(9, 200, QStringLiteral("00200") + live.mid(5), may10, QDateTime());  // another account
    // Prefix and ending both match; it is left out because the part between them does not have the
    // form of a picture name.
    stored(10, 100, QStringLiteral("00100.00045.x/../.00.001.0000.jpeg"), may10, QDateTime());

    QStringList keys;
    QList<QDate> days;
    for (const StoredPicture& p : storedPicturesOfView(live, QDate(2024, 5, 8))) {
        keys << p.key;
        days << p.data;
    }
    // Sorted by date and not by id: the rows went in as mese, anno, live.
    EXPECT_EQ(keys, (QStringList{anno, mese, live}));
    EXPECT_EQ(days, (QList<QDate>{QDate(2024, 5, 10), QDate(2024, 5, 12), QDate(2024, 5, 14)}));
    // A name that is not a camera picture name has no prefix or ending to search by and gives an
    // empty list.
    EXPECT_TRUE(storedPicturesOfView(QStringLiteral("nome"), QDate(2024, 5, 8)).isEmpty());
}

} } // namespace ORV_FILE_NS
