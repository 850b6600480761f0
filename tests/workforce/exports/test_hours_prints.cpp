// The hours prints' rows, the two hours CSV files and the six layouts read
// back from their PDF.
#include "WorkforceFixture.h"

#include "base/CodePage.h"
#include "reports/ReportModule.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "workforce/charts/HoursCharts.h"
#include "workforce/exports/HoursPrints.h"
#include "workforce/records/WorkWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::workforce;
using namespace orv::test;

namespace {

// Decodes the bytes as Windows-1252, so accented letters in the exports compare as ordinary
// QString text. A file that cannot be opened gives an empty string, so a missing export shows up
// as a failed line count in the caller and not here.
QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? fromWindows1252(f.readAll()) : QString();
}

// Gives the tests one way to insert rows and one month to select them by. HoursLayoutsTest derives
// from it, so the printed pages are checked on the same rows as the files.
class HoursPrintsTest : public WorkforceTest {
protected:
    // Inserts one row on a fixed company, place and work group at 10 an hour of cost and 9 of pay,
    // so an expected amount follows from the times alone: 8:15 is 8.25 hours, which cost 82.50 and
    // pay 74.25. The number of persons is left at the default of HoursRow. The note is read as
    // UTF-8.
    void hours(qint64 ope, const QDate& day, QTime in, QTime out, int workType = 10, const char* note = "") {
        HoursRow r;
        r.aziendaCheEsegue = r.azienda = LandEstate::kRossi;
        r.operatore = ope;
        r.data = day;
        r.oraIn = in;
        r.oraOut = out;
        r.tipoLavo = workType;
        r.raggruppamento = QStringLiteral("L000001");
        r.luoghi = {LandEstate::kColle};
        r.costoOra = Decimal(10);
        r.retribuzioneOra = Decimal(9);
        r.note = QString::fromUtf8(note);
        insertHours(r);
    }
    // Returns a fresh selection each time, so a test can narrow its copy by operator, kind or
    // place without touching another one.
    static HoursSelection may() {
        HoursSelection s;
        s.from = QDate(2024, 5, 1);
        s.to = QDate(2024, 5, 31);
        return s;
    }
    // A day of 3:45 and 4:30 for Mario, two hours of wage fund the next day.
    void marioDays() {
        // The expected totals of many tests rest on these four rows. kMario has 3:45 + 4:30 = 8:15
        // of work and 2:00 of wage fund, 10:15 in all; kLuca has 1:00, which makes 11:15 for
        // everyone. Changing a time here means recomputing those figures in the file and PDF tests
        // too.
        hours(kMario, QDate(2024, 5, 6), QTime(7, 0), QTime(10, 45), 10, "potatura");
        hours(kMario, QDate(2024, 5, 6), QTime(13, 0), QTime(17, 30));
        hours(kMario, QDate(2024, 5, 7), QTime(8, 0), QTime(10, 0), kWorkTypeWageFund);
        // A second operator on the same day, so a total that mixes operators comes out an hour too
        // high.
        hours(kLuca, QDate(2024, 5, 6), QTime(8, 0), QTime(9, 0));
    }
};

// The kind narrows the rows but not the operator's total: one row of 2:00 is listed, while
// TOT_ORE_OP still adds 3:45 + 4:30 + 2:00 = 10:15.
TEST_F(HoursPrintsTest, WageFundListsOnlyItsRowsWhileTheOperatorsTotalCountsAll) {
    marioDays();
    HoursSelection s = may();
    s.kind = HoursKind::WageFund;
    QList<QVariantMap> rows;
    underTenantCheck([&] { rows = hoursPrintRows(s); });
    // Stops the test on a wrong count, because the lines below index the first row.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("TIPO_ORE").toString(), QStringLiteral("CASSA INT"));
    EXPECT_EQ(rows[0].value("TOT_ORE_OP").toString(), QStringLiteral("10:15"));
    EXPECT_EQ(rows[0].value("MESE").toString(), QStringLiteral("MAGGIO"));
    EXPECT_EQ(rows[0].value("NOME_LUOGO").toString().isEmpty(), false);
}

// The sum has to run in minutes: 225 + 270 = 495, which is 8:15. Adding the printed figures as
// decimals, 3.45 + 4.30, would give 7.75. The Worked kind keeps the two hours of wage fund out.
TEST_F(HoursPrintsTest, BothDayTotalsAddTheDaysRowsInMinutes) {
    marioDays();
    HoursSelection s = may();
    s.operatore = kMario;
    s.kind = HoursKind::Worked;
    QList<QVariantMap> rows;
    underTenantCheck([&] { rows = hoursPrintRows(s); });
    // The rows are read once and handed to both groupings, so a difference between the two totals
    // can only come from the grouping. Two rows of one day fold into one.
    const QList<QVariantMap> summary = daySummaryRows(rows);
    ASSERT_EQ(summary.size(), 1);
    EXPECT_EQ(summary[0].value("ORE_GIORNO_TOT").toString(), QStringLiteral("8:15"));
    const QList<QVariantMap> totals = dayTotalRows(rows);
    ASSERT_EQ(totals.size(), 1);
    EXPECT_EQ(totals[0].value("ORE_GIORNO_TOT").toString(), QStringLiteral("8:15"));
    EXPECT_EQ(totals[0].value("ORE_TOTALI_PERIODO").toString(), QStringLiteral("8:15"));
    // 8.25 hours at 10 are 82.5, a value a double holds exactly, so plain equality is enough here.
    EXPECT_EQ(totals[0].value("COSTO_GG").toString().toDouble(), 82.5);
}

// A row of three persons counts three persons' hours and cost in the hours
// chart and in every hours print alike.
TEST_F(HoursPrintsTest, ChartAndPrintsAgreeOnARowOfSeveralPersons) {
    // Filled by hand because the hours() helper has no argument for the number of persons.
    HoursRow r;
    r.aziendaCheEsegue = r.azienda = LandEstate::kRossi;
    r.operatore = kMario;
    r.data = QDate(2024, 5, 6);
    r.oraIn = QTime(8, 0);
    r.oraOut = QTime(10, 30);
    r.tipoLavo = 10;
    r.raggruppamento = QStringLiteral("L000001");
    r.luoghi = {LandEstate::kColle};
    // The span of 2:30 counts three times: 150 x 3 = 450 minutes, or 7:30, and 7.5 hours at 10
    // cost 75.00.
    r.operatori = 3;
    r.costoOra = Decimal(10);
    r.retribuzioneOra = Decimal(9);
    insertHours(r);
    HoursChartFilter f;
    f.from = QDate(2024, 5, 1);
    f.to = QDate(2024, 5, 31);
    f.group = ChartGroup::Operators;
    f.measure = ChartMeasure::Cost;
    ASSERT_EQ(buildHoursChart(f).bars.size(), 1);
    EXPECT_EQ(buildHoursChart(f).bars[0].value.toString(2), QStringLiteral("75.00"));
    // Only the measure changes, the filter and its group stay. The cost above is 75.00 and not
    // 70.00, which shows that it is worked out from the full 7:30 and not from the whole hours the
    // chart shows.
    f.measure = ChartMeasure::Hours;
    EXPECT_EQ(buildHoursChart(f).bars[0].value.toString(2), QStringLiteral("7.00"));   // whole hours of 7:30

    const QList<QVariantMap> rows = hoursPrintRows(may());
    // This grouping gets an empty table of farms, and the row still has to form one group.
    const QList<QVariantMap> company = companyRows(rows, CompanyMode::Che, {});
    ASSERT_EQ(company.size(), 1);
    EXPECT_EQ(company[0].value("ORE_TOT").toString(), QStringLiteral("7:30"));
    EXPECT_EQ(Decimal::fromVariant(company[0].value("COSTO_MESE")).toString(2), QStringLiteral("75.00"));
    // Both day groupings use the same column names for the day's time and cost, so one loop can
    // check them against the same figures.
    for (const QList<QVariantMap>& day : {daySummaryRows(rows), dayTotalRows(rows)}) {
        ASSERT_EQ(day.size(), 1);
        EXPECT_EQ(day[0].value("ORE_GIORNO_TOT").toString(), QStringLiteral("7:30"));
        // Compared as text with two decimals, so it does not matter in which form the variant
        // carries the amount.
        EXPECT_EQ(Decimal::fromVariant(day[0].value("COSTO_GG")).toString(2), QStringLiteral("75.00"));
    }
}

// The file opens with a title, an empty line and the column names; the rows start at index 3.
TEST_F(HoursPrintsTest, TheDetailFileHoldsALinePerRow) {
    marioDays();
    HoursSelection s = may();
    s.operatore = kMario;
    HoursPrintOutcome out;
    // The first switch asks for the equipment, the second for the two origin columns. Here the
    // equipment is off and the origin on, so the header must hold Fonte and Uff/App.
    underTenantCheck([&] { out = exportHoursDetail(s, false, true); });
    ASSERT_TRUE(out.message.isEmpty()) << out.message.toStdString();
    EXPECT_TRUE(out.path.endsWith(QStringLiteral("/2024 mag Ore Dettaglio.csv")));
    const QStringList lines = fileText(out.path).split(QStringLiteral("\r\n"));
    // Six lines are the three opening ones plus the three rows of kMario. The check is a minimum
    // because a line break after the last row leaves one more, empty, piece in the split.
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ORE OPERATORE - LUOGO - LAVORO dal ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("   - MAGGIO  2024")));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("Azienda CHE;Azienda Dove;Luogo;Cognome OP; Nome OP;Tipo Ore;Fonte;Uff/App;"
                                       "Data;Anno;Mese;Da Ora;A Ora; Ore;N.Ope;Ore Tot.;Lavoro;Note;Attrezzatura"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("ROSSI;ROSSI;")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral(";ROSSI;Mario;LAVORO;")));
    // 07:00 to 10:45 is 3:45, and with one person the total after N.Ope repeats it. UFF marks a
    // row that did not come from the app.
    EXPECT_TRUE(lines[3].contains(QStringLiteral(";UFF;06/05/2024;2024;MAGGIO;07:00;10:45;3:45;1;3:45;")));
    // With the equipment not asked for, the last column holds a fixed text and is not left empty.
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(";potatura;NON RICHIESTO")));
    // Index 5 is the third row, the one of the 7th, so the rows stand in order of day and then of
    // entry time.
    EXPECT_TRUE(lines[5].contains(QStringLiteral(";CASSA INT;")));
}

// A row's place is named when its list is that one place, read from the
// list's copy in the row or, for a list longer than its copy, from the list
// itself (no place then); the place chosen keeps the rows of that place only.
TEST_F(HoursPrintsTest, TheDetailFileNamesThePlaceOfAListOfOnePlace) {
    // The first of three rows: a list of just one place, which must be named.
    hours(kMario, QDate(2024, 5, 6), QTime(7, 0), QTime(10, 45));
    HoursRow r;
    r.aziendaCheEsegue = r.azienda = LandEstate::kRossi;
    r.operatore = kMario;
    r.data = QDate(2024, 5, 6);
    r.oraIn = QTime(13, 0);
    r.oraOut = QTime(14, 0);
    r.tipoLavo = 10;
    r.raggruppamento = QStringLiteral("L000001");
    r.luoghi = {LandEstate::kColle};
    // Each added id has six digits and a separator, so sixty of them need about 420 characters,
    // well past the 240. The list still begins with a real place, so a reader that trusted the cut
    // copy could name it wrongly.
    for (int i = 0; i < 60; ++i)
        r.luoghi << 900000 + i;   // a list past its copy's 240 characters
    r.costoOra = Decimal(10);
    insertHours(r);
    // The same row is used again with a new day and a list of one place. The assignment replaces
    // the whole long list, so the third row is a plain case after the difficult one.
    r.data = QDate(2024, 5, 7);
    r.luoghi = {LandEstate::kValle};
    insertHours(r);
    // Exports with the given selection, takes the place of each line from the file and checks it
    // against NOME_LUOGO of the print rows. The two are read separately, so file and prints must
    // agree on every selection passed in.
    const auto placesOf = [](const HoursSelection& s) {
        const HoursPrintOutcome out = exportHoursDetail(s, false, false);
        QStringList places;
        // Skipping three pieces drops the title, the empty line and the column names; section 2,
        // counted from zero, is the column Luogo. Only wholly empty lines are left out, so a row
        // without a place still adds an empty string and keeps its position.
        for (const QString& line : fileText(out.path).split(QStringLiteral("\r\n")).mid(3))
            if (!line.isEmpty())
                places << line.section(QLatin1Char(';'), 2, 2);
        QStringList printed;
        for (const QVariantMap& row : hoursPrintRows(s))
            printed << row.value(QStringLiteral("NOME_LUOGO")).toString();
        EXPECT_EQ(printed, places);
        return places;
    };
    HoursSelection s = may();
    // The order is 6 May 07:00, 6 May 13:00, 7 May. The middle row lists 61 places and therefore
    // shows none.
    EXPECT_EQ(placesOf(s), (QStringList{QStringLiteral("Colle"), QString(), QStringLiteral("Valle")}));
    // The long list holds this place too, yet its row must drop out: choosing a place keeps the
    // rows whose list is that place alone.
    s.luogo = LandEstate::kColle;
    EXPECT_EQ(placesOf(s), QStringList{QStringLiteral("Colle")});
}

// The detail file as it was written before it was written row by row: the
// print rows read whole (hoursPrintRows), then every line made and the file
// written whole.
QStringList detailLinesBefore(const QList<QVariantMap>& rows, const HoursSelection& s, bool withEquipment,
                              bool hoursOrigin) {
    QStringList out;
    // Needs at least one row, since the period of the title is taken from the first one. The month
    // and year come from the start of the selection.
    out << QStringLiteral("ORE OPERATORE - LUOGO - LAVORO dal ") + rows.first().value("TITOLO").toString() +
               QStringLiteral("   - ") + getMeseNome(s.from.month()) + QStringLiteral("  ") + QString::number(s.from.year());
    out << QString();
    out << QStringLiteral("Azienda CHE;Azienda Dove;Luogo;Cognome OP; Nome OP;Tipo Ore;") +
               (hoursOrigin ? QStringLiteral("Fonte;Uff/App;") : QString()) +
               QStringLiteral("Data;Anno;Mese;Da Ora;A Ora; Ore;N.Ope;Ore Tot.;Lavoro;Note;Attrezzatura");
    // A null time or date becomes an empty field, so the columns after it keep their places.
    auto time = [](const QVariant& v) { return v.isNull() ? QString() : v.toTime().toString(QStringLiteral("HH:mm")); };
    auto day = [](const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy")); };
    for (const QVariantMap& r : rows) {
        QStringList f{r.value("NOME_AZ_CHE").toString(), r.value("NOME_AZ").toString(), r.value("NOME_LUOGO").toString(),
                      r.value("COGNOME").toString(), r.value("NOME_OPE").toString(), r.value("TIPO_ORE").toString()};
        // These two fields must be added under the same switch as their two names in the header;
        // otherwise every later column would shift by two.
        if (hoursOrigin)
            f << r.value("TIPO_EU").toString()
              << (r.value("DA_APP").toString() == QLatin1String("TRUE") ? QStringLiteral("APP") : QStringLiteral("UFF"));
        // MINUTI_GG holds minutes as a whole number and hoursText turns them into a time, 225 into
        // 3:45. The names of several machines come separated by line breaks and are joined with a
        // dash, which keeps the field on one line.
        f << day(r.value("DATA")) << r.value("Anno").toString() << r.value("MESE").toString() << time(r.value("ORA_IN"))
          << time(r.value("ORA_OUT")) << hoursText(r.value("MINUTI_GG").toInt()) << r.value("OPERATORI").toString()
          << r.value("ORE_GIORNO_ALL_TOT_S").toString() << r.value("LAVORAZIONE").toString() << r.value("NOTE").toString()
          << (withEquipment ? r.value("NOME_ATR").toString().replace(QLatin1Char('\n'), QStringLiteral(" - "))
                            : QStringLiteral("NON RICHIESTO"));
        // The fields go in raw, so separators, quotes and line breaks inside a note are left to
        // CsvLine.
        out << CsvLine(f);
    }
    return out;
}

// The file written row by row is, byte for byte, the file of before: notes
// with separators, quotes and line breaks, a row on two places, rows of the
// app and of the office, with and without machines, for every choice of the
// two switches and of the selection.
TEST_F(HoursPrintsTest, TheDetailFileIsTheFileOfBeforeByteForByte) {
    marioDays();
    // Two machines to refer to from the rows; the quotes in the second name have to survive in the
    // equipment column.
    for (auto [id, name] : {std::pair{4012, "Trattore"}, std::pair{4112, "Atomizzatore \"A\""}})
        insertLandRow("ATTREZZATURE", {{"ID", id}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi},
                                       {"CODICE", QStringLiteral("AT%1").arg(id)}, {"DESCRIZIONE", name},
                                       {"TIPO_ATTREZZATURA", "TRATTRICE"}});
    HoursRow r;
    r.aziendaCheEsegue = LandEstate::kRossi;
    // The company worked for differs from the one that does the work, so swapped company columns
    // would show.
    r.azienda = LandEstate::kBianchi;
    r.operatore = kLuca;
    r.data = QDate(2024, 5, 9);
    r.oraIn = QTime(6, 30);
    r.oraOut = QTime(12, 15);
    r.tipoLavo = 10;
    r.raggruppamento = QStringLiteral("L000002");
    r.luoghi = {LandEstate::kColle, LandEstate::kValle};
    // A separator, quotes, a line break and accented letters in one note test both the quoting and
    // the encoding of the file.
    r.note = QStringLiteral("vigna; filare \"nord\"\nsecondo giorno è già");
    // 06:30 to 12:15 is 5:45; for three persons the row's total becomes 17:15, so the single and
    // the total hours differ.
    r.operatori = 3;
    r.tipoEu = QStringLiteral("EUF|UUF");
    r.daApp = QStringLiteral("TRUE");
    // One machine twice, ids out of order, and 999, which this test does not insert. Both ways of
    // making the file must treat such a list alike.
    r.attrezzature = {4112, 4012, 4112, 999};
    insertHours(r);
    // The second row keeps the times, the three persons, the work group and the company of the
    // first. It changes the operator, the day, the place, the note, the origin and the machines.
    r.operatore = kMario;
    r.data = QDate(2024, 5, 10);
    r.luoghi = {LandEstate::kValle};
    r.note.clear();
    r.daApp = QStringLiteral("FALSE");
    r.attrezzature = {4012};
    insertHours(r);
    HoursSelection mario = may();
    mario.operatore = kMario;
    // The rows of marioDays belong to the other company, so this selection leaves just the two
    // rows added above.
    HoursSelection worked = may();
    worked.kind = HoursKind::Worked;
    worked.aziendaDove = LandEstate::kBianchi;
    // Three selections and two switches make twelve rounds. Each selection has to find rows,
    // because detailLinesBefore reads the first one.
    for (const HoursSelection& s : {may(), mario, worked})
        for (bool equipment : {false, true})
            for (bool origin : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(s.subtitle()).arg(equipment).arg(origin).toStdString());
                const QString expected = inst->path(QStringLiteral("prima.csv"));
                // The equipment switch goes both to the reading of the rows and to the making of
                // the lines, as the two have to agree on whether machine names are wanted. The
                // expected file is written again in each round.
                ASSERT_TRUE(WriteFileWhole(expected, detailLinesBefore(hoursPrintRows(s, {}, equipment), s, equipment, origin)));
                HoursPrintOutcome out;
                underTenantCheck([&] { out = exportHoursDetail(s, equipment, origin); });
                ASSERT_TRUE(out.message.isEmpty()) << out.message.toStdString();
                QFile a(out.path), b(expected);
                ASSERT_TRUE(a.open(QIODevice::ReadOnly));
                ASSERT_TRUE(b.open(QIODevice::ReadOnly));
                // The raw bytes are compared without decoding, so a different encoding, line end
                // or final line break fails as well.
                EXPECT_EQ(a.readAll(), b.readAll());
            }
}

// The same 8:15 as in the day totals above, now as written text: a decimal comma, two decimals and
// the date as day/month/year.
TEST_F(HoursPrintsTest, TheDayTotalsFileInItalianNumbers) {
    marioDays();
    HoursSelection s = may();
    s.operatore = kMario;
    s.kind = HoursKind::Worked;
    HoursPrintOutcome out;
    underTenantCheck([&] { out = exportDayTotals(s); });
    ASSERT_TRUE(out.message.isEmpty()) << out.message.toStdString();
    EXPECT_TRUE(out.path.endsWith(QStringLiteral("/2024 05 15 - Ore Totali Giorno.csv")));
    // Dropping the empty pieces removes both blank lines and the end of the file. Two opening
    // lines and one row for the day remain.
    const QStringList lines = fileText(out.path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // 8.25 hours at 10,00 cost 82,50 and at 9,00 pay 74,25. The time itself stays in hours and
    // minutes.
    EXPECT_EQ(lines[2], QStringLiteral("Rossi;ROSSI;Mario;10,00;9,00;06/05/2024;8:15;82,50;74,25"));
}

TEST_F(HoursPrintsTest, NothingToWriteLeavesNoFile) {
    // No rows are inserted in this test. The folder is compared with its earlier listing and not
    // with an empty one, as it may already hold other files.
    const QStringList before = QDir(tmpFolder()).entryList(QDir::Files);
    EXPECT_EQ(exportHoursDetail(may(), true, false).message, QStringLiteral("Nessun record Rilevato"));
    EXPECT_EQ(exportDayTotals(may()).message, QStringLiteral("Nessun record Rilevato"));
    EXPECT_EQ(QDir(tmpFolder()).entryList(QDir::Files), before);
}

// Works on rows built by hand, without the database, so only the grouping of companyRows is
// tested.
TEST(HoursPrintsGrouping, ContractorSideModesSplitByFarmAndWork) {
    // The rows differ only in work and minutes. LUOGHI_IDS is the key into the table of farms, and
    // the day's time is a QTime while the amounts are text.
    auto row = [](const char* work, const char* minutes) {
        return QVariantMap{{"NOME_AZ_CHE", "ROSSI"}, {"NOME_AZ", "BIANCHI"}, {"DATA", QDate(2024, 5, 6)},
                           {"NOME_OPE", "Mario"}, {"COGNOME", "ROSSI"}, {"COSTO_ORA", "10"},
                           {"RETRIBUZIONE_ORA", "9"}, {"TIPO_ORE", "LAVORO"}, {"LUOGHI_IDS", "7"},
                           {"LAVORAZIONE", work}, {"ORE_GIORNO_TOT", QTime::fromString(minutes, "HH:mm")},
                           {"COSTO_GG", "5"}, {"RETRIBUZIONE_GG", "4"}};
    };
    // Three times 0:20 make 1:00 when nothing splits them. Split by work there are two groups, and
    // the first shows 0:20, which is LEGATURA, since the two rows of POTATURA would give 0:40.
    const QList<QVariantMap> rows{row("POTATURA", "00:20"), row("POTATURA", "00:20"), row("LEGATURA", "00:20")};
    // Place 7 has two farms, so the finest mode makes 2 works x 2 farms = 4 groups. The time is
    // repeated under each farm and not shared out, so these groups add up to 2:00 for 1:00 worked.
    const QHash<qint64, QStringList> farms{{7, {"PODERE A", "PODERE B"}}};
    struct Case { CompanyMode mode; int groups; QString firstTime; };
    for (const Case& c : {Case{CompanyMode::Che, 1, "1:00"}, Case{CompanyMode::Dove, 1, "1:00"},
                          Case{CompanyMode::DoveDett, 2, "0:20"}, Case{CompanyMode::DoveDettPod, 4, "0:20"}}) {
        const QList<QVariantMap> out = companyRows(rows, c.mode, farms);
        ASSERT_EQ(out.size(), c.groups) << int(c.mode);
        EXPECT_EQ(out[0].value("ORE_TOT").toString(), c.firstTime) << int(c.mode);
    }
    // Index 2 is the first group of the second farm: the farms are ordered before the works.
    EXPECT_EQ(companyRows(rows, CompanyMode::DoveDettPod, farms)[2].value("NOME_LUOGHI").toString(), QStringLiteral("PODERE B"));
    EXPECT_EQ(companyModeFromText(QStringLiteral("DOVE ESEGUONO CON DETT E POD")), CompanyMode::DoveDettPod);
}

// ---- The layouts, read back from the PDF ----------------------------------------

class HoursLayoutsTest : public HoursPrintsTest {
protected:
    // The base class has to be set up first, because the layouts go into the installation it
    // provides.
    void SetUp() override {
        HoursPrintsTest::SetUp();
        layouts = inst->path(QStringLiteral("Reports"));
        QDir().mkpath(layouts);
        for (const char* f : {"OreDettaglio.rtm", "OreEsteso.rtm", "OreSinteticoAzChe.rtm", "OreSinteticoAzDove.rtm",
                              "TotOreGiornoSint.rtm", "OreTotaliGiornoDipendente.rtm"}) {
            // QFile::copy does not overwrite, so without this removal the old layout would stay
            // and the copy would fail unnoticed.
            QFile::remove(QDir(layouts).filePath(f));   // the cached installation may hold an older layout
            QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/") + f, QDir(layouts).filePath(f));
        }
        reports::setReportsFolder(layouts);
        // The report is held by reference, so device and file name stay set on the shared module.
        // The prints called later then write a PDF at this path.
        reports::Report& r = reports::MDBReport().report("ppOre");
        r.device = reports::Report::Device::Pdf;
        r.pdfFileName = pdf();
    }
    // The folder and the report module outlive the test, so both are put back before the base
    // class is taken down; otherwise a later test would still print into this PDF.
    void TearDown() override {
        reports::setReportsFolder({});
        reports::ReportModule::reset();
        HoursPrintsTest::TearDown();
    }
    QString pdf() const { return QDir(layouts).filePath("ore.pdf"); }
    // The layout option keeps the columns of a row on one line, which the patterns with a run of
    // characters between two columns depend on. If the tool is missing or slow, the text comes
    // back empty or short and the checks fail.
    QString pdfText() const {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf(), QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Holds the copied layouts and also the PDF made from them.
    QString layouts;
};

// Every print of the menus on Mario's and Luca's days: what each page must show.
TEST_F(HoursLayoutsTest, EveryLayoutPrintsItsRowsAndTotals) {
    marioDays();
    using Print = std::function<HoursPrintOutcome(const HoursSelection&)>;
    // Each print has its own arguments, so a lambda wraps it into one common signature. The
    // figures follow from marioDays: 11:15 for everyone at 10 an hour is 112,50, and the 8:15 of
    // work cost 82,50.
    struct Case {
        const char* what;
        Print print;
        QStringList expected;   // patterns of the page's text
    } cases[] = {
        {"detail", [](const HoursSelection& s) { return StampaOre(s, "DETTAGLIO"); },
         {"ORE DIPENDENTI - DETTAGLIO", "ROSSI Mario.*ore nel periodo 10:15", "06/05/2024\\s+LAVORO.*07:00\\s+10:45\\s+3:45",
          "Totale ROSSI Mario\\s+10:15\\s+10:15", "Totale ore stampate\\s+11:15"}},
        {"extended", [](const HoursSelection& s) { return StampaOre(s, "ESTESO"); },
         {"CON DETTAGLIO LAVORI", "MAGGIO 2024", "3:45.*37,50.*potatura", "Totale generale\\s+11:15\\s+112,50"}},
        {"employing companies", [](const HoursSelection& s) { return StampaOreAziende(s, "CHE ESEGUONO"); },
         {"Azienda ROSSI", "ROSSI Mario\\s+LAVORO\\s+10,00\\s+9,00\\s+8:15\\s+82,50\\s+74,25",
          "ROSSI Mario\\s+CASSA INT.*2:00", "Totale generale\\s+11:15"}},
        {"day summary", [](const HoursSelection& s) { return OreTotaliGiorno(s); },
         {"ORE TOTALI GIORNO", "ROSSI Mario", "06/05/2024\\s+LAVORO\\s+0:00\\s+8:15", "07/05/2024\\s+CASSA INT\\s+0:00\\s+2:00",
          "Totale VERDI Luca\\s+1:00"}},
        {"day totals", [](const HoursSelection& s) { return StampaOreGiorno(s, "STAMPA"); },
         {"ROSSI Mario\\s+ore nel periodo 10:15", "06/05/2024\\s+8:15\\s+10,00\\s+9,00\\s+82,50\\s+74,25",
          "Totale generale\\s+11:15"}},
    };
    for (const Case& c : cases) {
        // Without this, a print that wrote nothing would be checked against the page of the case
        // before it.
        QFile::remove(pdf());
        HoursPrintOutcome out;
        underTenantCheck([&] { out = c.print(may()); });
        ASSERT_TRUE(out.printed) << c.what << " " << prompter->lastMessage().toStdString();
        EXPECT_EQ(out.status(), QStringLiteral("...")) << c.what;
        const QString text = pdfText();
        // In these patterns a dot does not match a line break, so the parts it joins must stand on
        // the same line, while runs of white space may cross lines.
        for (const QString& e : c.expected)
            EXPECT_TRUE(text.contains(QRegularExpression(e))) << c.what << ": " << e.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(HoursLayoutsTest, WageFundPrintListsOnlyItsRowsUnderTheOperatorsWholeTotal) {
    marioDays();
    HoursSelection s = may();
    s.kind = HoursKind::WageFund;
    // The caption is a field of its own beside the kind, so it is filled here for the page to show
    // CASSA INTEGRAZIONE.
    s.tipoLavoCaption = kindCaption(s.kind);
    HoursPrintOutcome out;
    underTenantCheck([&] { out = StampaOre(s, "DETTAGLIO"); });
    ASSERT_TRUE(out.printed);
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(QRegularExpression("CASSA INTEGRAZIONE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("ROSSI Mario.*ore nel periodo 10:15"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("07/05/2024\\s+CASSA INT")));
    // The rows of work and the second operator must be gone from the page, although the hours of
    // work still count in the 10:15 above.
    EXPECT_FALSE(text.contains(QStringLiteral("LAVORO")));
    EXPECT_FALSE(text.contains(QStringLiteral("VERDI")));
    // The final total adds just the printed row, 2:00, unlike the operator's total for the period.
    EXPECT_TRUE(text.contains(QRegularExpression("Totale ore stampate\\s+2:00")));
    // Makes a picture only when the variable names a folder. It comes last because it prints again
    // over the same PDF, whose text has already been read.
    const QString shots = qEnvironmentVariable("ORV_WORKFORCE_SCREENSHOTS");
    if (!shots.isEmpty()) {   // a page of the detail print with every row
        StampaOre(may(), "DETTAGLIO");
        QProcess::execute("pdftoppm", {"-png", "-r", "80", "-singlefile", pdf(), QDir(shots).filePath("workforce-hours-detail-print")});
    }
}

TEST_F(HoursLayoutsTest, ContractorSidePrintListsAPlaceOncePerFarm) {
    marioDays();
    HoursSelection s = may();
    // One operator and work alone leave a single day of 8:15, so the same time under two farms can
    // only come from the split by farm.
    s.operatore = kMario;
    s.kind = HoursKind::Worked;
    HoursPrintOutcome out;
    underTenantCheck([&] { out = StampaOreAziende(s, "DOVE ESEGUONO CON DETT E POD"); });
    ASSERT_TRUE(out.printed);
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("Lavori presso ROSSI"))) << text.toStdString();
    // Colle has two farms: the day's 8:15 stands under each of them.
    EXPECT_TRUE(text.contains(QRegularExpression("ROSSI Mario\\s+Fonte.*8:15"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("ROSSI Mario\\s+Poggio.*8:15"))) << text.toStdString();
}

TEST_F(HoursLayoutsTest, NothingToPrintTellsSoAndPrintsNothing) {
    // There are rows in May, so the empty result comes from the dates of the selection and not
    // from an empty table.
    marioDays();
    HoursSelection june = may();
    june.from = QDate(2024, 6, 1);
    june.to = QDate(2024, 6, 30);
    QFile::remove(pdf());
    // All four prints run while the list is built, before the first check, so the missing PDF at
    // the end speaks for all of them.
    for (const HoursPrintOutcome& out : {StampaOre(june, "DETTAGLIO"), StampaOreAziende(june, "DOVE ESEGUONO"),
                                         OreTotaliGiorno(june), StampaOreGiorno(june, "STAMPA")}) {
        EXPECT_FALSE(out.printed);
        EXPECT_EQ(out.message, QStringLiteral("Nessun record Rilevato"));
        // The message and the status are two different texts for the same outcome.
        EXPECT_EQ(out.status(), QStringLiteral("Nessun record Trovato."));
    }
    EXPECT_FALSE(QFile::exists(pdf()));
}

} // namespace

} } // namespace ORV_FILE_NS
