// The texts a dosage sheet composes go whole into its scratch rows: the
// title with a plan name that fills its column, the list of twenty places
// with long names; a text that still does not fit its column is refused
// naming the plan and the field. Both sprayer sheets print the litres per
// place of the calibration whole.
#include "NotebookFixture.h"
#include "PrintChecks.h"
#include "ReportPictures.h"

#include "notebook/calibrations/TaraturaATR.h"
#include "notebook/prints/DosagePrints.h"
#include "reports/ReportModule.h"
#include "toolkit/editors/TextLimits.h"

#include <QSqlQuery>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

namespace {

// The one plan number that ties the plan rows to the calibration. The clean-up between cases also
// deletes by it, so rows of other plans stay.
constexpr int kPlan = 8811;

class DosageTextsTest : public NotebookTest {
protected:
    // Adds one row to the plan. Calls with different ids share kPlan, so several calls make one
    // plan of several rows, each with its own text of places; the id must differ from call to
    // call.
    static void planRow(int id, const QString& name, const QString& places) {
        insertRow(QStringLiteral("TRATTAMENTI_PROG"),
                  {{"ID", id}, {"ACCOUNT", 100}, {"ID_TRATTAMENTO", kPlan}, {"NOME", name}, {"DATA", QDate(2024, 5, 20)},
                   {"FITOFARMACO", Register::kFito}, {"FITO_FERTI", "FITO"}, {"NOME_PRODOTTO", "RAMATO BLU"}, {"UM", "KG"},
                   {"DOSE_HA_MAX", "2"}, {"DOSE_HA_MIN", "1"}, {"PERC_FITO_EROGATA", "100"}, {"SUPERFICIE", "30000"},
                   {"AZIENDA_ID", Register::kCompanyA}, {"NOME_LUOGHI", places}});
    }
    // Ties sprayer 3 to the plan, with 400 litres per hectare over 20000 square metres, which is 2
    // hectares. The table is emptied before each case because the id is fixed at 1.
    static void calibration() {
        insertRow(QStringLiteral("TARATURA_ATR"),
                  {{"ID", 1}, {"ACCOUNT", 100}, {"ID_ATR", 3}, {"ID_TRATTAMENTO", kPlan}, {"EROGAZIONE_LT_HA", "400"},
                   {"PERC_CORREZIONE_FITO", "0"}, {"SUPERFICIE_PREVISTA", "20000"}, {"VELOCITA", "6"}});
    }
    // Reads one column of the account's scratch rows, in id order. A column name cannot be bound
    // as a parameter, so it is spliced into the statement; pass only a literal from the tests.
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
    // The lengths are asked of the database rather than written here, so the test still fills the
    // columns exactly if their size changes.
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
        // Both cases run on the same database. Without these deletes the second would find the
        // first one's plan row and calibration, and would clash with their ids.
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM TARATURA_ATR"));
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM TRATTAMENTI_PROG WHERE ID_TRATTAMENTO = :P"), {{"P", kPlan}});
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM FITO_APPO"));
        calibration();
        QStringList places;
        for (int i = 0; i < c.places; ++i) {
            // The number at the front keeps the places distinct and the padding brings each to the
            // full length of the column, so a name cut by even one character no longer matches.
            places << QStringLiteral("Luogo %1 ").arg(i).leftJustified(placeLength, QLatin1Char('l'));
            planRow(9950 + i, longName, places.last());
        }
        places.sort();
        for (DosageKind kind : {DosageKind::HaAtr, DosageKind::BottiPerSuperficie}) {
            // The scratch rows are not cleared between the two kinds. The single title and the
            // single list of places expected below therefore also prove that a second build
            // replaces the rows of the first.
            ASSERT_TRUE(buildDosageRows(kind, kPlan));
            EXPECT_EQ(column("TITOLO"), QStringList{QStringLiteral("TRATTAMENTO PR.  ") + longName});
            const QStringList stored = column("PODERI_NOMI");
            ASSERT_EQ(stored.size(), 1);
            // The sheet joins the places with a spaced dash, which none of the names contains, so
            // the split gives them back whole. Both lists are sorted because the order of the
            // places is not what is tested.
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
    // The plan and the row are made in memory, with no plan stored. The product name first has
    // exactly the length of its column, which must pass with an empty answer; one character more,
    // set below, must be refused.
    QVariantMap row{{QStringLiteral("FITO_NOME"), QString(productLength, QLatin1Char('P'))},
                    {QStringLiteral("TITOLO"), QStringLiteral("TRATTAMENTO PR.  Antiperonosporico")}};
    EXPECT_TRUE(dosageRowOverlong(plan, row).isEmpty());
    row[QStringLiteral("FITO_NOME")] = QString(productLength + 1, QLatin1Char('P'));
    const QString no = dosageRowOverlong(plan, row);
    // The field is named in readable form, «Fito nome» for FITO_NOME, and the plan by its name
    // rather than by its number.
    EXPECT_TRUE(no.contains(QStringLiteral("«Fito nome»"))) << no.toStdString();
    EXPECT_TRUE(no.contains(QStringLiteral("Antiperonosporico"))) << no.toStdString();
}

// A sprayer calibrated over 25 places of 128 characters: both sheets draw
// its litres per place whole, every place with its hectares and litres, read
// off the page, and nothing of the sheet is cut or drawn over another text.
TEST_F(DosageTextsTest, BothSheetsPrintTheLitresOfEveryPlace) {
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE ATTREZZATURE SET N_COLONNE = 2, N_UGELLI_PER_LATO = 8, CAPACITA_LT = 1000, "
                                   "VELOCITA = 6, TIPO_UGELLI = 'ROSSO (AL)', PRESSIONE = 10 WHERE ID = 3"));
    // The nozzle has the colour and the pressure just given to the sprayer, so the calibration has
    // a matching flow of 1.92 to work from.
    insertRow(QStringLiteral("UGELLI"), {{"ID", 5000}, {"ACCOUNT", 100}, {"MARCA", "ALBUZ"}, {"COLORE_UGELLO", "ROSSO (AL)"},
                                         {"PRESSIONE", "10"}, {"EROGAZIONE", "1.92"}});
    planRow(9950, QStringLiteral("Antiperonosporico"), QStringLiteral("Colle"));
    notebook::TaraturaLogic l;
    l.frmSTATO = QStringLiteral("INSERIMENTO");
    l.idAtr = 3;
    l.idTratta = kPlan;
    QStringList places;
    for (int i = 0; i < 25; ++i) {
        places << QStringLiteral("Luogo %1 della collina ").arg(i + 1, 2, 10, QLatin1Char('0')).leftJustified(128, QLatin1Char('x'));
        // Each place has 1 hectare, so the 25 make 25 hectares, the same as the 250000 square
        // metres set below as the area foreseen.
        l.superficiATR << notebook::PlaceHectares{places.last(), Decimal(1)};
    }
    l.open();
    l.mqPrev = QStringLiteral("250000");
    ASSERT_TRUE(l.save()) << prompter->lastMessage().toStdString();
    // The text composed by the calibration itself is kept as the reference for both sheets. Its
    // numbers are in Italian form: 1,00 is one hectare and 1.041 is one thousand and forty-one
    // litres.
    const QString perPlace = l.poderiErogazione;
    for (const QString& place : places)
        ASSERT_TRUE(perPlace.contains(place + QStringLiteral(" (HA 1,00  LT 1.041)  - ")));

    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppFitoAppo"));
    for (const char* kind : {"HA_ATR", "BOTTI PER SUPERFICIE"}) {
        SCOPED_TRACE(kind);
        // The call is expected to return false here, yet it has prepared the report. The test then
        // renders the report itself and judges the pages, not the returned value.
        EXPECT_FALSE(stampaDosaggiFITO2(QString::fromLatin1(kind), kPlan, false, false));
        const reports::RenderedReport r = rep.render();
        const QStringList faults = printFaults(r);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        keepPrintPictures(r, QStringLiteral("dosage-25-places-") + QString::fromLatin1(kind).section(QLatin1Char(' '), 0, 0).toLower());
        // The text may be drawn in more than one piece. The pieces that open with its heading are
        // read in page order and joined.
        QString read;
        for (int pg = 0; pg < r.pageCount(); ++pg)
            for (const reports::DrawItem& it : r.pages[pg].items)
                if (it.kind == reports::DrawItem::Kind::Text && it.text.startsWith(QStringLiteral("Erogazione per luogo")))
                    read += readOffThePage(r, pg, it) + QLatin1Char('\n');
        // Line breaks depend on the width of the box, so they become spaces and runs of spaces
        // shrink to one. The expected text goes through the same simplification, and the count
        // below looks for a single space before LT where the stored text has two.
        read = read.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
        EXPECT_EQ(read.toStdString(), (QStringLiteral("Erogazione per luogo: ") + perPlace).simplified().toStdString());
        EXPECT_EQ(read.count(QStringLiteral("(HA 1,00 LT 1.041)")), 25);
    }
    reports::setReportsFolder(QString());
    reports::ReportModule::reset();
}

} } // namespace
