// The communications tab: the list under its filters, its colours and the
// CSV summary, on the workforce tests' estate with two app users.
#include "WorkforceFixture.h"
#include "AppPeer.h"

#include "events/Events.h"
#include "toolkit/files/Files.h"
#include "workforce/console/CommunicationsLogic.h"

#include <QFile>
#include <QSqlQuery>
#include <algorithm>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce;

namespace {

// The ids of the three TIPOLAVO rows that SetUp inserts. send() stores one of them in an event's
// TIPO_LAVORAZIONE, and the type filter compares against the same number.
constexpr int kScarico = 3101, kComunica = 3102, kGuasto = 3103;
// Only the first of these app users gets tied to an operator in SetUp; the second writes events
// that belong to no operator.
constexpr qint64 kMarioApp = 7001, kOtherApp = 7002;
// The two implement ids differ in a single digit, so a filter that matched loosely on the text of
// the id list would show up in the cases below.
constexpr qint64 kTrattore = 4012, kAtomizzatore = 4112, kConcime = 5001;

// A zero quantity is red and any other quantity here is lime, whatever the type. Cancellation
// outranks both: the last case has the lime type of the first one, yet its type, quantity and note
// are all expected red. The note has a colour only in that case.
TEST(CommunicationColours, TypeQuantityAndCancelled) {
    const QDateTime gone(QDate(2024, 5, 14), QTime(9, 0));
    struct Case {
        const char* type;
        double qty;
        bool cancelled;
        const char *typeColour, *qtyColour, *noteColour;
    } cases[] = {
        {"SCARICO MAGAZZINO", 0, false, "lime", "red", ""},
        {"SCARICO MAGAZZINO", 2.5, false, "lime", "lime", ""},
        {"COMUNICAZIONE", 1, false, "white", "lime", ""},
        {"GUASTO", 0, false, "#ff8c00", "red", ""},
        {"SCARICO MAGAZZINO", 0, true, "red", "red", "red"},
    };
    for (const Case& c : cases) {
        // The colour depends on nothing but these three keys. A cancelled row is one whose
        // DATA_ELIMINAZIONE holds a date; a null variant there means a live one.
        const QVariantMap row{{"COMUNICAZIONE", c.type},
                              {"QUANTITA", c.qty},
                              {"DATA_ELIMINAZIONE", c.cancelled ? QVariant(gone) : QVariant()}};
        // The cell is named by its column caption, so renaming a caption in the grid without the
        // colour function would lose the colour.
        EXPECT_EQ(communicationCellColour(row, "Comunicazione"), QLatin1String(c.typeColour)) << c.type;
        EXPECT_EQ(communicationCellColour(row, "Q.ta"), QLatin1String(c.qtyColour)) << c.type << c.qty;
        EXPECT_EQ(communicationCellColour(row, "Note"), QLatin1String(c.noteColour)) << c.type;
    }
}

class CommunicationsTest : public WorkforceTest {
protected:
    // The base set-up has to run first: the rows below hang on its company, and the UPDATE at the
    // end changes its operator Mario.
    void SetUp() override {
        WorkforceTest::SetUp();
        // NOME is the text the list shows in its COMUNICAZIONE column, while TIPO_LAVORAZIONE is
        // the same for all three types.
        for (auto [id, name] : {std::pair{kScarico, "SCARICO MAGAZZINO"}, std::pair{kComunica, "COMUNICAZIONE"},
                                std::pair{kGuasto, "GUASTO"}})
            insertRow("TIPOLAVO", {{"ID", id}, {"ACCOUNT", 100}, {"CODICE", QStringLiteral("TL%1").arg(id)},
                                   {"NOME", name}, {"TIPO_LAVORAZIONE", "COMUNICAZIONE"}, {"SOGG_A_TRATTRICE", "FALSE"}});
        for (auto [id, name] : {std::pair{kTrattore, "Trattore"}, std::pair{kAtomizzatore, "Atomizzatore"}})
            insertRow("ATTREZZATURE", {{"ID", id}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi},
                                       {"CODICE", QStringLiteral("AT%1").arg(id)}, {"DESCRIZIONE", name},
                                       {"TIPO_ATTREZZATURA", "TRATTRICE"}});
        insertRow("ARTICOLI", {{"ID", kConcime}, {"ACCOUNT", 100}, {"CODICE", "CONC"}, {"DESCRIZIONE", "Concime"},
                               {"VEDI_SU_APP", "TRUE"}});
        AppPeer peer(100);
        peer.user(kMarioApp, LandEstate::kRossi);
        peer.user(kOtherApp, LandEstate::kRossi);
        // This link is the one way from an operator to his communications, since events carry the
        // app user and not the operator. Luca is left without it on purpose, for the filter case
        // that then lists everyone.
        MDBData().write(DbRole::Main, "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = :U WHERE ID = :ID AND ACCOUNT = 100",
                        {{"U", kMarioApp}, {"ID", kMario}});
    }
    // Writes a 905 event in May 2024 and returns its id, which the tests compare with the ids
    // listed. The type is inserted last, so it replaces a TIPO_LAVORAZIONE given in the extra
    // fields.
    static qint64 send(qint64 user, int type, int day, int hour, QVariantMap more = {}) {
        more.insert("TIPO_LAVORAZIONE", type);
        return AppPeer(100).event(905, user, QDateTime(QDate(2024, 5, day), QTime(hour, 0)), more);
    }
    // Keeps the order of the loaded list, so comparing with a literal list checks the sorting as
    // well as the selection.
    static QList<qint64> ids(const CommunicationFilter& f) {
        QList<qint64> out;
        underTenantCheck([&] {
            for (const QVariantMap& r : loadCommunications(f))
                out << r.value("ID").toLongLong();
        });
        return out;
    }
    // Sets the period alone. The remaining members keep their defaults, under which cancelled
    // communications are left out.
    static CommunicationFilter may() { return {QDate(2024, 5, 1), QDate(2024, 5, 31)}; }
};

// The events are sent out of date order, 14, 15 and 3 May, so the expected 15, 14, 3 can't come
// from the order of insertion.
TEST_F(CommunicationsTest, FiltersNarrowTheListNewestFirst) {
    const qint64 unload = send(kMarioApp, kScarico, 14, 8,
                               {{"LUOGO", LandEstate::kColle}, {"ARTICOLO", kConcime}, {"QUANTITA", "12.5"},
                                {"ATTREZZATURE_IDS", QString::number(kAtomizzatore)}, {"NOTE", "sacchi"}});
    // Two ids in one field: the filter on 4012 must find it as a whole element of the list,
    // although it is not the first.
    const qint64 note = send(kOtherApp, kComunica, 15, 10, {{"ATTREZZATURE_IDS", "11,4012"}});
    const qint64 broken = send(kOtherApp, kGuasto, 3, 7, {{"LUOGO", LandEstate::kValle}});
    // send() can only build May dates, so the event is created on 1 May and then moved to the last
    // minute of 30 April. It stays out of the May list, and a period of that one day must still
    // include 23:59.
    const qint64 april = send(kMarioApp, kComunica, 1, 9);
    MDBData().write(DbRole::Main, "UPDATE EVENTO SET DATA_EVENTO = :D WHERE ID = :ID",
                    {{"D", QDateTime(QDate(2024, 4, 30), QTime(23, 59))}, {"ID", april}});
    AppPeer(100).event(900, kMarioApp, QDateTime(QDate(2024, 5, 14), QTime(7, 0)));   // a clock event, not listed

    EXPECT_EQ(ids(may()), (QList<qint64>{note, unload, broken}));
    // The filters are filled by position: from, to, validity, operator, place, type, implement,
    // item. A zero means no restriction, which is why the later cases pad with zeros up to the
    // member they test.
    struct Case {
        const char* what;
        CommunicationFilter f;
        QList<qint64> expected;
    } cases[] = {
        {"operator with app user", {may().from, may().to, EventValidity::Valid, kMario}, {unload}},
        {"operator without app user lists everyone", {may().from, may().to, EventValidity::Valid, kLuca},
         {note, unload, broken}},
        {"place", {may().from, may().to, EventValidity::Valid, 0, LandEstate::kValle}, {broken}},
        {"type", {may().from, may().to, EventValidity::Valid, 0, 0, kComunica}, {note}},
        {"implement by whole id", {may().from, may().to, EventValidity::Valid, 0, 0, 0, kTrattore}, {note}},
        {"implement 112 is not 12", {may().from, may().to, EventValidity::Valid, 0, 0, 0, kAtomizzatore}, {unload}},
        {"item", {may().from, may().to, EventValidity::Valid, 0, 0, 0, 0, kConcime}, {unload}},
        {"last day whole", {QDate(2024, 4, 30), QDate(2024, 4, 30)}, {april}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(c.f), c.expected) << c.what;

    // On 14 May only the unload is a communication, so it is the first row. If the list were
    // empty, value(0) would give an empty map and the checks would fail without a crash.
    const QVariantMap r = loadCommunications({QDate(2024, 5, 14), QDate(2024, 5, 14)}).value(0);
    EXPECT_EQ(r.value("NOME_UTENTE").toString(), QStringLiteral("U7001"));
    EXPECT_EQ(r.value("COMUNICAZIONE").toString(), QStringLiteral("SCARICO MAGAZZINO"));
    EXPECT_EQ(r.value("NOME_ATR").toString(), QStringLiteral("Atomizzatore"));
    EXPECT_EQ(r.value("ARTICOLO").toString(), QStringLiteral("Concime"));
    EXPECT_EQ(r.value("ORA").toString(), QStringLiteral("08:00"));
    // The event stores a place only; the company is found through the PODERE row of that place.
    EXPECT_EQ(r.value("ID_AZ_DOVE").toLongLong(), LandEstate::kRossi);
    // This event was sent without a quantity. A null reads as 0 here too, so the check accepts
    // either form.
    EXPECT_EQ(loadCommunications({QDate(2024, 5, 3), QDate(2024, 5, 3)}).value(0).value("QUANTITA").toDouble(), 0);
}

// The implement, the article and the company "where" come from one read of
// each table: the same as the sub-selects each row ran before.
TEST_F(CommunicationsTest, NamesAreThoseOfTheSubSelectsOfEachRow) {
    // Only the first entry names an implement: trimmed, it equals the text of id 4012. "04012"
    // differs as text, "11,4012" is a list and not one id, and 999999 belongs to no implement of
    // this fixture.
    const char* const implements[] = {" 4012 ", "04012", "11,4012", "", "999999"};
    int hour = 6;
    // The hour runs from 7 to 11 and also varies the other fields: odd hours get Colle and even
    // ones Valle, and hour 9, divisible by 3, gets article 4242, which the fixture does not
    // insert.
    for (const char* atr : implements) {
        ++hour;
        send(kMarioApp, kComunica, 20, hour,
             {{"ATTREZZATURE_IDS", QLatin1String(atr)}, {"LUOGO", hour % 2 ? LandEstate::kColle : LandEstate::kValle},
              {"ARTICOLO", hour % 3 ? QVariant(kConcime) : QVariant(4242)}});
    }
    send(kMarioApp, kComunica, 20, ++hour);   // no place, no article
    // The reference result, one sub-select per name. Where a place has several PODERE rows the
    // lowest ID decides the company, and the loader must choose the same one. There is no date
    // condition, so the test may send communications on 20 May only.
    const QString before = QStringLiteral(
        "SELECT a.ID, (SELECT FIRST 1 r.DESCRIZIONE FROM ATTREZZATURE r WHERE r.ACCOUNT = 100 "
        "AND CAST(r.ID AS VARCHAR(20)) = TRIM(a.ATTREZZATURE_IDS)), "
        "(SELECT FIRST 1 ar.DESCRIZIONE FROM ARTICOLI ar WHERE ar.ACCOUNT = 100 AND ar.ID = a.ARTICOLO), "
        "(SELECT FIRST 1 po.AZIENDA FROM PODERE po WHERE po.ACCOUNT = 100 AND po.LUOGO = a.LUOGO ORDER BY po.ID), "
        "(SELECT FIRST 1 azd.NOME_BREVE FROM PODERE po2, AZIENDA azd WHERE po2.ACCOUNT = 100 AND azd.ACCOUNT = 100 "
        "AND po2.LUOGO = a.LUOGO AND azd.ID = po2.AZIENDA ORDER BY po2.ID) "
        "FROM EVENTO a WHERE a.ACCOUNT = 100 AND a.TIPO_EVENTO = 905 ORDER BY a.ID");
    QStringList expected, shown;
    QSqlQuery q = MDBData().read(DbRole::Main, before);
    // Nulls become a dash, so a name that is missing and a name that is empty do not compare as
    // equal.
    const auto text = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : v.toString(); };
    while (q.next())
        expected << QStringList{text(q.value(0)), text(q.value(1)), text(q.value(2)), text(q.value(3)), text(q.value(4))}
                        .join(QLatin1Char('|'));
    QList<QVariantMap> rows = loadCommunications({QDate(2024, 5, 20), QDate(2024, 5, 20)});
    // The list comes newest first and the reference by ID, so both need the same order before they
    // are joined.
    std::sort(rows.begin(), rows.end(),
              [](const QVariantMap& a, const QVariantMap& b) { return a.value("ID").toLongLong() < b.value("ID").toLongLong(); });
    for (const QVariantMap& r : rows)
        shown << QStringList{text(r.value("ID")), text(r.value("NOME_ATR")), text(r.value("ARTICOLO")),
                             text(r.value("ID_AZ_DOVE")), text(r.value("NOME_AZ_DOVE"))}
                     .join(QLatin1Char('|'));
    // Five implements plus the bare event. Without this count two empty results would compare as
    // equal and prove nothing.
    ASSERT_EQ(expected.size(), 6);
    EXPECT_EQ(shown.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

// The communication to be cancelled is the later of the two, 9:00 against 8:00, so it heads the
// list and value(0) picks it; the ASSERT below confirms that before anything is modified.
TEST_F(CommunicationsTest, CancelledCommunicationsFollowTheValidityChoice) {
    const qint64 live = send(kMarioApp, kScarico, 14, 8), gone = send(kMarioApp, kComunica, 14, 9);
    prompter->answers = {true};
    const QVariantMap row = loadCommunications({QDate(2024, 5, 14), QDate(2024, 5, 14)}).value(0);
    ASSERT_EQ(row.value("ID").toLongLong(), gone);
    underTenantCheck([&] { EXPECT_TRUE(modifySingleEvent(&row, QStringLiteral("ANNULLATO"), true)); });
    // The confirmation describes the event in tab-separated lines, and the type must appear there
    // by name and not as its number.
    EXPECT_TRUE(prompter->questions.value(0).contains(QStringLiteral("\tComunica\tCOMUNICAZIONE")));
    EXPECT_EQ(ids(may()), QList<qint64>{live});
    CommunicationFilter f = may();
    f.validity = EventValidity::Cancelled;
    EXPECT_EQ(ids(f), QList<qint64>{gone});
    f.validity = EventValidity::All;
    EXPECT_EQ(ids(f), (QList<qint64>{gone, live}));
}

// Replaces the opener of documents with one that records the path, so the tests can tell whether a
// file would have been opened without starting a program on the desktop.
class CommunicationsCsvTest : public CommunicationsTest {
protected:
    void SetUp() override {
        CommunicationsTest::SetUp();
        setDocumentOpener([this](const QString& p) {
            opened = p;
            return true;
        });
    }
    void TearDown() override {
        // The opener captured this fixture, so it has to be dropped before the object ends; a
        // later call would otherwise go through a dangling pointer.
        setDocumentOpener({});
        CommunicationsTest::TearDown();
    }
    // A file that can't be opened gives a marker text, so a failed comparison tells a missing file
    // from an empty one.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString opened;
};

// One Yes is queued, so the written file is also handed to the opener, and the recorded path must
// be the one returned.
TEST_F(CommunicationsCsvTest, RowsInTheListOrderWithTheHead) {
    send(kMarioApp, kScarico, 14, 8, {{"LUOGO", LandEstate::kColle}, {"ARTICOLO", kConcime}, {"QUANTITA", "12.5"},
                                      {"ATTREZZATURE_IDS", "4012"}, {"NOTE", "sacchi; più"}});
    send(kOtherApp, kComunica, 15, 10, {{"NOTE", ""}});
    QList<QVariantMap> rows = loadCommunications(may());
    // The loader gives 15 May before 14 May; reversed, the file must start with 14 May. The writer
    // therefore keeps the order it is handed and does not sort again.
    std::reverse(rows.begin(), rows.end());   // as sorted on screen
    QStringList progress;
    prompter->answers = {true};
    QString path;
    ASSERT_TRUE(writeCommunicationsCsv(rows, may().from, may().to,
                                       [&](int n, int total) { progress << CsvExport::progressText(n, total); }, &path));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Tmp/Riepilogo Comunicazioni_01.05.2024_31.05.2024.csv"))) << path.toStdString();
    // Compared byte by byte: lines end in CR LF, the accented letter is the single Latin-1 byte
    // F9, and the note is quoted because it contains the separator. 12.5 is written as 12,50,
    // while the missing quantity gives a plain 0.
    EXPECT_EQ(read(path), QByteArray("RIEPILOGO COMUNICAZIONI  stampa del  - 15.05.2024  \r\n"
                                     "Da Data 01.05.2024 a Data 31.05.2024\r\n"
                                     "\r\n"
                                     "DATA;ORA;OPERATORE;COMUNICAZIONE;LUOGO;ARTICOLO;QTA;ATTREZZATURA;NOTE\r\n"
                                     "14.05.2024;08:00;U7001;SCARICO MAGAZZINO;Colle;Concime;12,50;Trattore;"
                                     "\"sacchi; pi\xF9\"\r\n"
                                     "15.05.2024;10:00;U7002;COMUNICAZIONE;;;0;;\r\n"));
    EXPECT_EQ(progress, (QStringList{"1 di 2", "2 di 2"}));
    EXPECT_EQ(opened, path);
}

// An unloaded quantity in the file keeps every decimal it has and no money
// padding.
TEST_F(CommunicationsCsvTest, QuantitiesKeepTheirDecimals) {
    // Rounding to two decimals would change the first four values, for instance 1.235, and money
    // padding would turn 1250 into 1250,00.
    const struct {
        const char *stored, *written;
    } cases[] = {{"1.235", "1,235"}, {"0.075", "0,075"}, {"0.125", "0,125"}, {"10.125", "10,125"}, {"1250", "1250"}};
    // Each quantity gets its own hour, 6 to 10. The times are zero-padded, so sorting them as text
    // below restores the order of the cases.
    int hour = 6;
    for (const auto& k : cases)
        send(kMarioApp, kScarico, 14, hour++, {{"ARTICOLO", kConcime}, {"QUANTITA", k.stored}});
    QList<QVariantMap> rows = loadCommunications(may());
    std::sort(rows.begin(), rows.end(), [](const QVariantMap& a, const QVariantMap& b) {
        return a.value("ORA").toString() < b.value("ORA").toString();
    });
    QString path;
    prompter->answers = {false};
    ASSERT_TRUE(writeCommunicationsCsv(rows, may().from, may().to, {}, &path));
    const QList<QByteArray> lines = read(path).split('\n');
    // Four head lines, five rows, and one last empty piece, because the text ends with a line
    // break: ten in all.
    ASSERT_EQ(lines.size(), 4 + int(std::size(cases)) + 1);
    // Rows start after the four head lines, and field 6, counted from zero, is QTA.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[4 + i].split(';').value(6), QByteArray(cases[i].written)) << lines[4 + i].toStdString();
}

// No rows is a success and not a failure: the four head lines are written and the path is
// returned, but no document is opened.
TEST_F(CommunicationsCsvTest, AnEmptyListStillWritesTheHead) {
    QString path;
    EXPECT_TRUE(writeCommunicationsCsv({}, QDate(2024, 6, 1), QDate(2024, 6, 30), {}, &path));
    EXPECT_EQ(read(path), QByteArray("RIEPILOGO COMUNICAZIONI  stampa del  - 15.05.2024  \r\n"
                                     "Da Data 01.06.2024 a Data 30.06.2024\r\n"
                                     "\r\n"
                                     "DATA;ORA;OPERATORE;COMUNICAZIONE;LUOGO;ARTICOLO;QTA;ATTREZZATURA;NOTE\r\n"));
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace

} } // namespace ORV_FILE_NS
