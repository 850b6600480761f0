// The register's summary and the planned treatments' list (and the dosage
// print of a plan) sum a treatment's surfaces and row lengths each value
// once and its costs row by row: on
// ordinary figures as the engine's own SUM(DISTINCT ...) and SUM give them,
// and whole where a figure at its column's top meets another row.
#include "NotebookFixture.h"

#include "data/StoredFigure.h"
#include "notebook/editor/TreatmentEditorData.h"
#include "notebook/planned/PlannedQueries.h"
#include "notebook/prints/DosagePrints.h"
#include "notebook/register/RegisterTab.h"
#include "notebook/register/TreatmentRegister.h"

#include <QSqlRecord>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// Fills one treatment with three rows in the register's or the plans' table, reads it back through
// the register's summary or the planned list, and compares the sums shown with sums the test
// builds itself. write() returns the texts it stored, with the "TOP" marker already replaced, so
// the expected sums start from the same figures as the database. The test runs two sets of figures
// against both tables and deletes the treatment's rows before each run. The engine's own sums
// serve as a second check on ordinary figures only.
constexpr int kTreatment = 8902;
// A marker for the test's own lists: write() swaps it for topOf() before the UPDATE is built.
const char* const kTop = "TOP";   // the column's top
// The order matters: the last check pairs kFields[i] with column i of its SELECT, so both lists
// must change together.
const char* const kFields[] = {"SUPERFICIE", "LUNGHEZZA_FILARI", "COSTO_TOTALE"};

QString table(bool planned) { return planned ? QStringLiteral("TRATTAMENTI_PROG") : QStringLiteral("TRATTAMENTI"); }

// The largest figure a scaled 64-bit column holds, in machine form.
QString topOf(const QString& tbl, const QString& column) {
    // Firebird keeps a column's scale as zero or a negative number, hence the minus: -2 becomes 2
    // decimals.
    const int scale = -MDBData()
                           .scalar(DbRole::Main,
                                   QStringLiteral("SELECT F.RDB$FIELD_SCALE FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                                  "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = "
                                                  ":T AND RF.RDB$FIELD_NAME = :C"),
                                   {{QStringLiteral("T"), tbl}, {QStringLiteral("C"), column}})
                           .toInt();
    // The text has 19 digits, so a scale of 2 puts the point at index 17 and gives
    // 92233720368547758.07. Staying in text keeps digits that a double would lose.
    return QStringLiteral("9223372036854775807").insert(19 - scale, QLatin1Char('.'));
}

// Holds no state of its own. write() and read() must be given the same planned flag, otherwise one
// table is filled and the other one read.
class SummedWholeTest : public NotebookTest {
protected:
    // Row i of the treatment carries figures[field][i] ("TOP": its column's
    // top); gives the figures as stored.
    QMap<QString, QStringList> write(bool planned, const QMap<QString, QStringList>& figures) const {
        QMap<QString, QStringList> stored;
        // Each list in figures needs three entries, since at(i) is taken for every row.
        for (int i = 0; i < 3; ++i) {
            // The rows differ only in LUOGHI_IDS, "1" to "3", which the UPDATE below uses to find
            // the row it has to fill.
            notebook::editordata::insertTreatmentRow(
                planned, {{QStringLiteral("ID_TRATTAMENTO"), kTreatment},
                          {QStringLiteral("DATA"), QDate(2024, 5, 10)},
                          {QStringLiteral("MESE"), QStringLiteral("MAG")},
                          {QStringLiteral("NOME"), QStringLiteral("Somme")},
                          {QStringLiteral("AZIENDA_ID"), Register::kCompanyA},
                          {QStringLiteral("TIPO_COLTURA"), Register::kCrop},
                          {QStringLiteral("FITOFARMACO"), Register::kFito},
                          {QStringLiteral("FITO_FERTI"), QStringLiteral("FITO")},
                          {QStringLiteral("LUOGHI_IDS"), QString::number(i + 1)}});
            QStringList sets;
            for (const char* f : kFields) {
                const QString field = QLatin1String(f), given = figures.value(field).at(i);
                const QString value = given == QLatin1String(kTop) ? topOf(table(planned), field) : given;
                // The figure enters the statement as a literal, so a value at the column's top is
                // not rounded on its way in.
                sets << field + QStringLiteral(" = ") + value;
                // Appended in row order, duplicates included; the test decides later which fields
                // count a value once.
                stored[field] << value;
            }
            MDBData().write(DbRole::Main,
                            QStringLiteral("UPDATE %1 SET %2 WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = %3 AND LUOGHI_IDS = '%4'")
                                .arg(table(planned), sets.join(QStringLiteral(", ")))
                                .arg(kTreatment)
                                .arg(i + 1));
        }
        return stored;
    }
    // What the summary or the list shows of the treatment, by field.
    static QMap<QString, QVariant> read(bool planned) {
        // Stays empty when the treatment is not found, which the test checks before it compares
        // anything.
        QMap<QString, QVariant> out;
        if (planned) {
            notebook::plannedq::PlannedFilter f;
            f.year = 2024;
            for (const QVariantMap& r : notebook::plannedq::plans(f))
                if (r.value(QStringLiteral("ID_TRATTAMENTO")).toLongLong() == kTreatment) {
                    out[QStringLiteral("SUPERFICIE")] = r.value(QStringLiteral("SUPERFICIE"));
                    out[QStringLiteral("LUNGHEZZA_FILARI")] = r.value(QStringLiteral("LUNGHEZZA_FILARI"));
                    // The list calls the cost COSTO_TR. Storing it under COSTO_TOTALE lets the
                    // test look up both sources with the same keys.
                    out[QStringLiteral("COSTO_TOTALE")] = r.value(QStringLiteral("COSTO_TR"));
                }
            return out;
        }
        // Both queries are declared before the logic built on them, so they are destroyed after
        // it.
        auto summary = MDBData().create(QString::fromLatin1(notebook::kSummaryQuery));
        auto detail = MDBData().create(QString::fromLatin1(notebook::kDetailQuery));
        notebook::RegisterTabLogic logic(*summary, *detail);
        logic.start(Register::today());
        for (int i = 0; i < logic.visibleCount(notebook::RegisterMode::Summary); ++i) {
            const QSqlRecord r = logic.visibleRecord(notebook::RegisterMode::Summary, i);
            if (r.value(QStringLiteral("ID_TRATTAMENTO")).toLongLong() == kTreatment)
                for (const char* f : kFields)
                    out[QLatin1String(f)] = r.value(QLatin1String(f));
        }
        return out;
    }
};

TEST_F(SummedWholeTest, SurfacesAndLengthsOnceAndCostsEveryRowWhole) {
    // Ordinary figures: surfaces 1000 and 250.5 give 1250.5, lengths 10 and 20 give 30, costs 1.5
    // + 2 + 3 give 6.5. In the other case each field adds at least one more value to its column's
    // top, so the sum is larger than the column itself can hold.
    const struct {
        const char* name;
        QStringList surfaces, lengths, costs;
    } cases[] = {
        {"ordinary figures", {"1000", "1000", "250.5"}, {"10", "20", "10"}, {"1.5", "2", "3"}},
        {"figures at their columns' top", {kTop, "1000", kTop}, {kTop, "5", "5"}, {kTop, "2", "3"}},
    };
    for (const bool planned : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(planned ? "planned, " : "register, ") + c.name);
            // Rows left from the previous case would enter the sums, and their LUOGHI_IDS would
            // match the new UPDATEs as well.
            MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM %1 WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = %2")
                                              .arg(table(planned))
                                              .arg(kTreatment));
            const QMap<QString, QStringList> stored = write(
                planned, {{QStringLiteral("SUPERFICIE"), c.surfaces},
                          {QStringLiteral("LUNGHEZZA_FILARI"), c.lengths},
                          {QStringLiteral("COSTO_TOTALE"), c.costs}});
            const QMap<QString, QVariant> shown = read(planned);
            ASSERT_FALSE(shown.isEmpty());
            for (const char* f : kFields) {
                const QString field = QLatin1String(f);
                QStringList values = stored.value(field);
                // Duplicates are found by their text, so equal figures in a case must be written
                // alike: "10" and "10.0" would count twice here.
                if (field != QLatin1String("COSTO_TOTALE"))
                    values.removeDuplicates();
                db::FigureTotal expected;
                for (const QString& v : values)
                    expected.add(db::figure(QVariant(v)));
                EXPECT_EQ(db::figure(shown.value(field)).machine(), expected.figure().machine()) << f;
            }
            if (!planned) {
                // The period's totals alone: every row's cost, each group's
                // surfaces once, whole (by the parts where the engine's own
                // sums stop).
                db::FigureTotal cost;
                // Takes every row of the account, not just this treatment's, because the period
                // asked for below, 1900 to 2999, is not limited to one treatment either.
                for (const QVariantMap& r : MDBData().readRows(
                         DbRole::Main, QStringLiteral("SELECT COSTO_TOTALE FROM TRATTAMENTI WHERE ACCOUNT = 100")))
                    cost.add(db::figure(r.value(QStringLiteral("COSTO_TOTALE"))));
                const notebook::SummaryTotals t = notebook::summaryTotals(
                    {{QStringLiteral("DADATA"), QDate(1900, 1, 1)}, {QStringLiteral("ADATA"), QDate(2999, 12, 31)}});
                EXPECT_EQ(t.cost.machine(), cost.figure().machine());
            }
            if (c.surfaces.contains(QLatin1String(kTop))) {
                // The dosage print needs the plan's surface: refused naming it.
                if (planned)
                    EXPECT_THROW(notebook::readDosagePlan(kTreatment), db::FigureNotRead);
                // The comparison with the engine's sums is left to the ordinary case.
                continue;
            }
            // On ordinary figures, what the engine's own sums give.
            QSqlQuery q = MDBData().read(
                DbRole::Main, QStringLiteral("SELECT SUM(DISTINCT SUPERFICIE), SUM(DISTINCT LUNGHEZZA_FILARI), "
                                             "SUM(COSTO_TOTALE) FROM %1 WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = %2")
                                  .arg(table(planned))
                                  .arg(kTreatment));
            ASSERT_TRUE(q.next());
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(db::figure(shown.value(QLatin1String(kFields[i]))).machine(), db::figure(q.value(i)).machine())
                    << kFields[i];
            // The dosage print must agree with the distinct sum too: 1250.5 for these surfaces,
            // not the 2250.5 of a plain sum.
            if (planned)
                EXPECT_EQ(notebook::readDosagePlan(kTreatment).superficie, db::figure(q.value(0)).value());
        }
}

} // namespace

} } // namespace ORV_FILE_NS
