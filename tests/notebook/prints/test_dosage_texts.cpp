// The texts a dosage sheet composes go whole into its scratch rows: the
// title with a plan name that fills its column, the list of twenty places
// with long names; a text that still does not fit its column is refused
// naming the plan and the field.
#include "NotebookFixture.h"

#include "notebook/prints/DosagePrints.h"
#include "toolkit/editors/TextLimits.h"

#include <QSqlQuery>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

namespace {

constexpr int kPlan = 8811;

class DosageTextsTest : public NotebookTest {
protected:
    static void planRow(int id, const QString& name, const QString& places) {
        insertRow(QStringLiteral("TRATTAMENTI_PROG"),
                  {{"ID", id}, {"ACCOUNT", 100}, {"ID_TRATTAMENTO", kPlan}, {"NOME", name}, {"DATA", QDate(2024, 5, 20)},
                   {"FITOFARMACO", Register::kFito}, {"FITO_FERTI", "FITO"}, {"NOME_PRODOTTO", "RAMATO BLU"}, {"UM", "KG"},
                   {"DOSE_HA_MAX", "2"}, {"DOSE_HA_MIN", "1"}, {"PERC_FITO_EROGATA", "100"}, {"SUPERFICIE", "30000"},
                   {"AZIENDA_ID", Register::kCompanyA}, {"NOME_LUOGHI", places}});
    }
    static void calibration() {
        insertRow(QStringLiteral("TARATURA_ATR"),
                  {{"ID", 1}, {"ACCOUNT", 100}, {"ID_ATR", 3}, {"ID_TRATTAMENTO", kPlan}, {"EROGAZIONE_LT_HA", "400"},
                   {"PERC_CORREZIONE_FITO", "0"}, {"SUPERFICIE_PREVISTA", "20000"}, {"VELOCITA", "6"}});
    }
    static QStringList column(const char* c) {
        QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT %1 FROM FITO_APPO WHERE ACCOUNT = 100 ORDER BY ID")
                                                       .arg(QLatin1String(c)));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

} // namespace

TEST_F(DosageTextsTest, APlanNameFillingItsColumnAndManyPlacesGoWholeIntoTheSheet) {
    const int nameLength = columnTextLength({DbRole::Main, QStringLiteral("TRATTAMENTI_PROG"), QStringLiteral("NOME")});
    const int placeLength = columnTextLength({DbRole::Main, QStringLiteral("TRATTAMENTI_PROG"), QStringLiteral("NOME_LUOGHI")});
    ASSERT_GT(nameLength, 0);
    const QString longName = QStringLiteral("Antiperonosporico ").leftJustified(nameLength, QLatin1Char('a'));
    struct Case {
        const char* name;
        int places;  // plan rows, each on its own list of places of full length
    };
    const Case cases[] = {{"a plan name filling its column", 1}, {"twenty lists of places of full length", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM TARATURA_ATR"));
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM TRATTAMENTI_PROG WHERE ID_TRATTAMENTO = :P"), {{"P", kPlan}});
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM FITO_APPO"));
        calibration();
        QStringList places;
        for (int i = 0; i < c.places; ++i) {
            places << QStringLiteral("Luogo %1 ").arg(i).leftJustified(placeLength, QLatin1Char('l'));
            planRow(9950 + i, longName, places.last());
        }
        places.sort();
        for (DosageKind kind : {DosageKind::HaAtr, DosageKind::BottiPerSuperficie}) {
            ASSERT_TRUE(buildDosageRows(kind, kPlan));
            EXPECT_EQ(column("TITOLO"), QStringList{QStringLiteral("TRATTAMENTO PR.  ") + longName});
            const QStringList stored = column("PODERI_NOMI");
            ASSERT_EQ(stored.size(), 1);
            QStringList got = stored.first().split(QStringLiteral(" - "));
            got.sort();
            EXPECT_EQ(got, places);
        }
    }
}

// A text longer than its column in the sheet's row is refused naming the
// plan and the field; the sheet is then not made.
TEST_F(DosageTextsTest, ATextPastItsColumnIsNamedWithThePlan) {
    const int productLength = columnTextLength({DbRole::Main, QStringLiteral("FITO_APPO"), QStringLiteral("FITO_NOME")});
    ASSERT_GT(productLength, 0);
    DosagePlan plan;
    plan.id = kPlan;
    plan.nome = QStringLiteral("Antiperonosporico");
    QVariantMap row{{QStringLiteral("FITO_NOME"), QString(productLength, QLatin1Char('P'))},
                    {QStringLiteral("TITOLO"), QStringLiteral("TRATTAMENTO PR.  Antiperonosporico")}};
    EXPECT_TRUE(dosageRowOverlong(plan, row).isEmpty());
    row[QStringLiteral("FITO_NOME")] = QString(productLength + 1, QLatin1Char('P'));
    const QString no = dosageRowOverlong(plan, row);
    EXPECT_TRUE(no.contains(QStringLiteral("«Fito nome»"))) << no.toStdString();
    EXPECT_TRUE(no.contains(QStringLiteral("Antiperonosporico"))) << no.toStdString();
}

} } // namespace
