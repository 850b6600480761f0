// A treatment over the largest estate keeps its lists whole: the estate's
// 2,000 plots of ten-digit ids on one row and thirty places over its rows
// are stored by the treatment writer and read back whole by the register
// (whose place filter finds the last place) and by the planned treatments'
// list.
#include "NotebookFixture.h"

#include "data/Db.h"

#include "notebook/editor/TreatmentEditorData.h"
#include "notebook/planned/PlannedQueries.h"
#include "notebook/register/RegisterTab.h"
#include "notebook/register/TreatmentRegister.h"

#include <QSqlRecord>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// Stores one treatment as many rows through insertTreatmentRow and checks what comes back, either
// from the table itself or from the merged record that the register summary or the planned list
// builds. The rows share one treatment id and differ in place, farm and plots, so a correct merge
// holds each value once. The tests run on the fixture's database and find their treatment by its
// id among whatever else is listed there.
constexpr qint64 kFirstId = 2147480000;   // ids of ten digits
// The highest plot id is 2147480000 + 1000 + 1999 = 2147482999, still under the signed 32-bit
// limit of 2147483647, so the ids are as long as such an id can be without passing it.
constexpr int kPlots = 2000, kPlaces = 30, kTreatment = 8901;
using Columns = QList<QPair<QString, QVariant>>;

// Consecutive ids with commas between them and none at the end; a count of 0 gives an empty text.
QString idList(int count, qint64 first) {
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << QString::number(first + i);
    return ids.join(QLatin1Char(','));
}

// Makes two lists comparable whatever order they were gathered in. Duplicates are kept, so an id
// gathered twice still fails a comparison. The sort is by text, which for ids of equal length is
// also the numeric order.
QStringList sortedIds(const QVariant& list) {
    QStringList ids = list.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    ids.sort();
    return ids;
}

// Places start at kFirstId, farms 100 above and plots 1000 above. With thirty rows the ranges
// never meet, so an id that lands in the wrong list cannot pass for a right one.
class LongListsTest : public NotebookTest {
protected:
    // Row i of the treatment: its own place and farm; the first carries the plots.
    Columns row(int i, const QString& plots) const {
        // The plots argument counts for row 0 alone; each later row gets the single plot kFirstId
        // + 1000 + i, which is already among the 2,000 of the long list.
        return {{QStringLiteral("ID_TRATTAMENTO"), kTreatment},
                {QStringLiteral("DATA"), QDate(2024, 5, 10)},
                {QStringLiteral("MESE"), QStringLiteral("MAG")},
                {QStringLiteral("NOME"), QStringLiteral("Grande tenuta")},
                {QStringLiteral("AZIENDA_ID"), Register::kCompanyA},
                {QStringLiteral("TIPO_COLTURA"), Register::kCrop},
                {QStringLiteral("FITOFARMACO"), Register::kFito},
                {QStringLiteral("FITO_FERTI"), QStringLiteral("FITO")},
                {QStringLiteral("SUPERFICIE"), QStringLiteral("1000")},
                {QStringLiteral("LUOGHI_IDS"), QString::number(kFirstId + i)},
                {QStringLiteral("PODERI_IDS"), QString::number(kFirstId + 100 + i)},
                {QStringLiteral("NOME_LUOGHI"), QStringLiteral("Luogo %1").arg(i)},
                {QStringLiteral("APPEZZAMENTI_IDS"), i == 0 ? plots : QString::number(kFirstId + 1000 + i)}};
    }
    // Writes one row per place, thirty in all, to the register or to the planned treatments.
    // Without an argument row 0 carries all 2,000 plots.
    void write(bool planned, const QString& plots = idList(kPlots, kFirstId + 1000)) const {
        for (int i = 0; i < kPlaces; ++i)
            notebook::editordata::insertTreatmentRow(planned, row(i, plots));
    }
    qint64 rows(bool planned) const {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :T")
                        .arg(QLatin1String(planned ? "TRATTAMENTI_PROG" : "TRATTAMENTI")),
                    {{QStringLiteral("T"), kTreatment}})
            .toLongLong();
    }
    // Reads the column straight from the table, past the register's queries, so a list cut on
    // writing is told apart from one cut on reading. The place kFirstId belongs to row 0 alone,
    // the row with the long list.
    QString storedPlots(bool planned) const {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT APPEZZAMENTI_IDS FROM %1 WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :T "
                                   "AND LUOGHI_IDS = :L")
                        .arg(QLatin1String(planned ? "TRATTAMENTI_PROG" : "TRATTAMENTI")),
                    {{QStringLiteral("T"), kTreatment}, {QStringLiteral("L"), QString::number(kFirstId)}})
            .toString();
    }
    QStringList places() const { return sortedIds(idList(kPlaces, kFirstId)); }
    QStringList farms() const { return sortedIds(idList(kPlaces, kFirstId + 100)); }
};

TEST_F(LongListsTest, ListsOfTheLargestEstateAreStoredAndReadBackWhole) {
    const QString plots = idList(kPlots, kFirstId + 1000);
    // Ten digits and a comma for each id, less the last comma: 2000 * 11 - 1 = 21999 characters.
    ASSERT_EQ(plots.size(), kPlots * 11 - 1);
    const struct {
        const char* name;
        bool planned;
    } cases[] = {{"treatment", false}, {"planned treatment", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.planned);
        EXPECT_EQ(storedPlots(c.planned), plots);
        if (!c.planned) {
            // Both queries are declared before the logic that is built on them, so they are
            // destroyed after it.
            auto summary = MDBData().create(QString::fromLatin1(notebook::kSummaryQuery));
            auto detail = MDBData().create(QString::fromLatin1(notebook::kDetailQuery));
            notebook::RegisterTabLogic logic(*summary, *detail);
            logic.start(Register::today());
            QSqlRecord found;
            // The treatment is looked up by id because its position in the summary is not known.
            // If no record matches, found keeps no fields and the assertion after the loop stops
            // the test.
            for (int i = 0; i < logic.visibleCount(notebook::RegisterMode::Summary); ++i) {
                const QSqlRecord r = logic.visibleRecord(notebook::RegisterMode::Summary, i);
                if (r.value(QStringLiteral("ID_TRATTAMENTO")).toLongLong() == kTreatment)
                    found = r;
            }
            ASSERT_FALSE(found.isEmpty());
            // Each of the thirty rows holds one place, so equality here means that the summary
            // joined them all and repeated none.
            EXPECT_EQ(sortedIds(found.value(QStringLiteral("LUOGHI_IDS"))), places());
            // The register's place filter finds the last place of the list.
            notebook::RegisterFilter f = notebook::RegisterFilter::wholeYear(Register::today());
            // This is 2147480029, the highest place id; a list cut at its end would lose it.
            f.place = kFirstId + kPlaces - 1;
            EXPECT_TRUE(f.matchesSummary(found));
        } else {
            notebook::plannedq::PlannedFilter f;
            // The rows are dated 10 May 2024, so the filter needs that year to find them.
            f.year = 2024;
            QVariantMap found;
            for (const QVariantMap& r : notebook::plannedq::plans(f))
                if (r.value(QStringLiteral("ID_TRATTAMENTO")).toLongLong() == kTreatment)
                    found = r;
            ASSERT_FALSE(found.isEmpty());
            EXPECT_EQ(sortedIds(found.value(QStringLiteral("LUOGHI_IDS"))), places());
            EXPECT_EQ(sortedIds(found.value(QStringLiteral("PODERI_IDS"))), farms());
        }
    }
}

// A treatment over 30 farms, two products on each: the summary names every
// farm's plots and the operators whole, each once, however long the names.
TEST_F(LongListsTest, TheSummaryNamesThePlotsOfThirtyFarmsWhole) {
    QStringList plotLines, operatorLines;
    for (int i = 0; i < kPlaces; ++i) {
        // Two-digit padding makes text order equal to creation order (00, 01, ... 29), so the
        // expected text can be joined as it is built even if the names are gathered sorted.
        QStringList names{QStringLiteral("PODERE %1").arg(i, 2, 10, QLatin1Char('0'))};
        for (int p = 0; p < 20; ++p)
            names << QStringLiteral("  - Appezzamento %1 %2").arg(i, 2, 10, QLatin1Char('0')).arg(p, 2, 10, QLatin1Char('0'));
        const QString plots = names.join(QLatin1Char('\n'));
        // The shared operator appears in the text of every farm. The expected value below keeps it
        // thirty times, because repeats are dropped by whole text and not by single name.
        const QString operators = QStringLiteral("OPERATORE %1, OPERATORE COMUNE").arg(i, 2, 10, QLatin1Char('0'));
        plotLines << plots;
        operatorLines << operators;
        // The two rows of a farm carry identical names, so sixty rows must come out as thirty
        // texts.
        for (int product = 0; product < 2; ++product) {
            Columns r = row(i, QString::number(kFirstId + 1000 + i));
            // row() sets neither of these two columns, so appending them creates no duplicate
            // column.
            r << qMakePair(QStringLiteral("NOME_APPEZZAMENTI"), QVariant(plots))
              << qMakePair(QStringLiteral("NOME_OPERATORE"), QVariant(operators));
            notebook::editordata::insertTreatmentRow(false, r);
        }
    }
    const QString wholePlots = plotLines.join(QLatin1Char('\n'));
    // A farm takes 9 + 20 * 23 = 469 characters, and thirty farms with 29 line breaks between them
    // 14099, well past the 8000 asked for here.
    ASSERT_GT(wholePlots.size(), 8000);
    auto summary = MDBData().create(QString::fromLatin1(notebook::kSummaryQuery));
    auto detail = MDBData().create(QString::fromLatin1(notebook::kDetailQuery));
    notebook::RegisterTabLogic logic(*summary, *detail);
    logic.start(Register::today());
    QSqlRecord found;
    for (int i = 0; i < logic.visibleCount(notebook::RegisterMode::Summary); ++i) {
        const QSqlRecord r = logic.visibleRecord(notebook::RegisterMode::Summary, i);
        if (r.value(QStringLiteral("ID_TRATTAMENTO")).toLongLong() == kTreatment)
            found = r;
    }
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.value(QStringLiteral("NOME_APZ")).toString(), wholePlots);
    EXPECT_EQ(found.value(QStringLiteral("NOME_OPERATORE")).toString(), operatorLines.join(QLatin1Char('\n')));
    QStringList places;
    for (int i = 0; i < kPlaces; ++i)
        places << QStringLiteral("Luogo %1").arg(i);
    // These numbers have no padding, so sorting by text puts "Luogo 10" before "Luogo 2"; the
    // summary is expected in that same order.
    places.sort();
    EXPECT_EQ(found.value(QStringLiteral("NOME_LUOGHI")).toString(), places.join(QLatin1Char('\n')));
}

// The summary gathers a treatment's place lists from their copies in the
// rows, each list once, and a list too long for its copy from its blob:
// every place comes once and the place filter finds the long list's last.
TEST_F(LongListsTest, TheSummaryGathersShortPlaceListsOnceAndALongOneWhole) {
    const QString longPlaces = idList(kPlaces, kFirstId + 500);
    // 30 * 11 - 1 = 329 characters.
    ASSERT_GT(longPlaces.size(), 240);   // past the row's copy
    // Takes the usual row and swaps its place list. The loop binds by reference, so the assignment
    // changes the copy r that is returned.
    const auto withPlaces = [&](int i, const QString& places) {
        Columns r = row(i, QString::number(kFirstId + 1000 + i));
        for (auto& [name, value] : r)
            if (name == QStringLiteral("LUOGHI_IDS"))
                value = places;
        return r;
    };
    notebook::editordata::insertTreatmentRow(false, withPlaces(0, longPlaces));
    for (int i = 1; i <= 2; ++i)   // two rows of one short list
        notebook::editordata::insertTreatmentRow(false, withPlaces(i, QString::number(kFirstId + 1)));
    auto summary = MDBData().create(QString::fromLatin1(notebook::kSummaryQuery));
    auto detail = MDBData().create(QString::fromLatin1(notebook::kDetailQuery));
    notebook::RegisterTabLogic logic(*summary, *detail);
    logic.start(Register::today());
    QSqlRecord found;
    for (int i = 0; i < logic.visibleCount(notebook::RegisterMode::Summary); ++i) {
        const QSqlRecord r = logic.visibleRecord(notebook::RegisterMode::Summary, i);
        if (r.value(QStringLiteral("ID_TRATTAMENTO")).toLongLong() == kTreatment)
            found = r;
    }
    ASSERT_FALSE(found.isEmpty());
    // Thirty long-list ids plus one short-list id make 31. Since sortedIds keeps duplicates,
    // gathering the short list once per row would give 32 and fail.
    EXPECT_EQ(sortedIds(found.value(QStringLiteral("LUOGHI_IDS"))),
              sortedIds(longPlaces + QLatin1Char(',') + QString::number(kFirstId + 1)));
    notebook::RegisterFilter f = notebook::RegisterFilter::wholeYear(Register::today());
    // 2147480529, the end of the long list; the second lookup below takes the short list's only
    // place, 2147480001, which lies outside the long range.
    f.place = kFirstId + 500 + kPlaces - 1;
    EXPECT_TRUE(f.matchesSummary(found));
    f.place = kFirstId + 1;
    EXPECT_TRUE(f.matchesSummary(found));
}

} // namespace

} } // namespace
