// The harvest deliveries: the split of a row over its plots, the delivery
// editor's actions (each stored at once, a failed one leaving nothing), the
// harvest register, what is typed and stored, and the delivery editor in the
// contract of the editors that store per action.
#include "ActionEditorContract.h"
#include "EditorContract.h"
#include "DeliveryFixture.h"
#include "HarvestFixture.h"
#include "SteadyLayout.h"

#include "base/Installation.h"
#include "data/NamedQuery.h"
#include "data/StoredFigure.h"
#include "events/Events.h"
#include "harvest/window/AppWeightsTab.h"
#include "harvest/deliveries/DeliveryLogic.h"
#include "harvest/deliveries/DeliveryQueries.h"
#include "harvest/deliveries/HarvestRegisterTab.h"
#include "harvest/window/MainRaccolta.h"
#include "harvest/deliveries/Raccolta.h"
#include "toolkit/AreaGridRules.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/grids/RegisterView.h"

#include <QApplication>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::harvest;
using namespace orv::test;
using namespace orv::test::deliveries;

// ---- The split ----------------------------------------------------------------

TEST(DeliverySplit, SharesAddUpExactly) {
    // The four figures of `typed` stand in the order quintals, litres, percent, containers, the
    // same order in which each `expected` text is built, so a case reads left to right.
    struct Case {
        const char* name;
        QList<Decimal> surfaces;
        DeliveryAmounts typed;
        QStringList expected;   // "qli litres percent containers" per plot
    };
    // A share is the figure times plot surface over total surface, rounded, and the last plot
    // takes what is left. For 1500 and 500 with 10 containers, 10 × 0.75 = 7.5 becomes 8 and the
    // last plot gets 2; for three equal plots 10 quintals give 3.33, 3.33 and 10 − 6.66 = 3.34.
    const QList<Case> cases{
        {"one plot keeps the typed values", {D("1234")}, {D("10.55"), D("700"), D("663.51"), D("7")},
         {"10.55 700.00 663.51 7"}},
        {"three equal plots", {D("1000"), D("1000"), D("1000")}, {D("10"), D("100"), D("100"), D("10")},
         {"3.33 33.33 33.33 3", "3.33 33.33 33.33 3", "3.34 33.34 33.34 4"}},
        {"1500 and 500", {D("1500"), D("500")}, {D("8"), D("0"), D("0"), D("10")},
         {"6.00 0.00 0.00 8", "2.00 0.00 0.00 2"}},
        {"one plot without surface", {D("0")}, {D("5"), D("0"), D("0"), D("1")}, {"5.00 0.00 0.00 1"}},
    };
    // A lone plot takes the whole row, so a surface of 0 does no harm there: nothing has to be
    // divided.
    for (const Case& c : cases) {
        const auto split = splitDeliveryRow(c.surfaces, c.typed);
        ASSERT_TRUE(split.has_value()) << c.name;
        QStringList got;
        DeliveryAmounts sum;
        for (const DeliveryAmounts& a : *split) {
            // The decimals are fixed here, two for the amounts and none for containers, so a share
            // of 6 reads "6.00" and the texts compare exactly.
            got << QStringLiteral("%1 %2 %3 %4")
                       .arg(a.quintals.toString(2), a.litres.toString(2), a.percent.toString(2),
                            a.containers.toString(0));
            sum.quintals += a.quintals;
            sum.containers += a.containers;
            sum.litres += a.litres;
        }
        // The texts pin each plot's share; the sums after them pin the rule that rounding neither
        // loses nor adds a cent of quintals or litres, or a container.
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(sum.quintals, c.typed.quintals) << c.name;
        EXPECT_EQ(sum.litres, c.typed.litres) << c.name;
        EXPECT_EQ(sum.containers, c.typed.containers) << c.name;
    }
    // With a total surface of 0 there is no ratio to share by, so the split returns no value
    // instead of dividing by zero.
    EXPECT_FALSE(splitDeliveryRow({D("0"), D("0")}, {D("5"), {}, {}, {}}).has_value())
        << "several plots without surface cannot share";
    // The yield percentage: factor 10, 0 without quintals.
    EXPECT_EQ(deliveryYieldPercent(D("10"), D("700")), D("700"));
    // The yield is litres × 10 ÷ quintals: 10 × 10 ÷ 3 = 33.33. Zero quintals yield 0, so a row
    // without a weight still has a percentage.
    EXPECT_EQ(deliveryYieldPercent(D("0"), D("700")), Decimal());
    EXPECT_EQ(deliveryYieldPercent(D("3"), D("10")), D("33.33"));
}

// ---- The editor's actions ------------------------------------------------------

TEST_F(DeliveryTest, RowsOverPlotsAreStoredAtOnceAndLockTheHeader) {
    // The logic works on this list through a pointer, so the list is declared first and is
    // destroyed after the logic.
    QListWidget plots;
    DeliveryLogic l(&plots);
    l.startInsert();
    EXPECT_EQ(l.ultimoInsMod, "ULTIMO INSERIMENTO:");
    EXPECT_TRUE(l.closeNeedsQuestion());
    // Missing items, in order; nothing written.
    l.tipoRaccolta.clear();
    // The harvest type was emptied just before so that it is listed too. The text is compared only
    // up to the document number, the last item named here.
    EXPECT_FALSE(l.insMod(DeliveryLogic::insertMode()));
    EXPECT_TRUE(prompter->lastMessage().startsWith(
        "Attenzione, ci sono delle informazioni mancanti \r\n- Azienda Proprietaria\r\n- Azienda che effettua la "
        "raccolta\r\n- Destinatario Raccolto\r\n- Disciplinare\r\n- Tipo Raccolta\r\n- Numero Documento\r\n"));
    // The header comes before the farm: the plots offered depend on the crop variety chosen in it.
    // The two plots offered measure 5.000 and 10.000 m², which gives the 15.000 shown.
    fillHeader(l);
    l.chooseFarm(HarvestEstate::kPoggio);
    ASSERT_EQ(plots.count(), 2) << "the Sangiovese plots of the farm";
    EXPECT_EQ(l.surfaceText(), "15.000");
    l.qli = QStringLiteral("15");
    l.litri = QStringLiteral("1050");
    // The percentage is worked out from the two typed figures: 1050 × 10 ÷ 15 = 700.
    EXPECT_EQ(l.percentText(), "700,00");
    l.qtaContenitori = QStringLiteral("30");
    l.umContenitori = QStringLiteral("CASSE");
    // An ASSERT inside a lambda leaves only the lambda, so the test runs on after a failure here;
    // the prompter's last message tells why the row was refused.
    underTenantCheck([&] { ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode())) << prompter->lastMessage().toStdString(); });
    // Each record is plot, quintals, litres, percent, containers. Giovane has a third of the
    // surface: 15 ÷ 3 = 5.00 and 700 ÷ 3 = 233.33; Vecchia takes the rest, 466.67. The percentage
    // is shared out like an amount, so the records of a row add up to the yield of the row.
    EXPECT_EQ(storedRecords(), (QStringList{"1402 5.00 350.00 233.33 10", "1401 10.00 700.00 466.67 20"}))
        << "in list order (by name): Giovane, Vecchia";
    EXPECT_TRUE(l.headerLocked);
    EXPECT_TRUE(l.ultimoInsMod.startsWith("Ultimo INS: Rossi -> 15/05/2024 N. 101  Q.li 15 Cantina"))
        << l.ultimoInsMod.toStdString();
    // The question asked on closing depends on whether something was stored: it was needed after
    // `startInsert` and is not after the first stored row.
    EXPECT_FALSE(l.closeNeedsQuestion());
    EXPECT_TRUE(plots.count() == 0 && l.qli.isEmpty()) << "the row input is cleared for the next row";
    // Two records, but one line: the plot records of one entered row are shown together, with
    // their quintals added up again to the 15 typed.
    ASSERT_EQ(l.lines.size(), 1);
    EXPECT_EQ(l.lines[0].quintals.value(), D("15"));
    EXPECT_EQ(l.lines[0].harvestType, "MAN");
    EXPECT_EQ(l.summary().plots, (QStringList{"Vigna Giovane", "Vigna Vecchia"}));
    // The header is the document's: ANNO_DISCIPLINARE and the dates.
    EXPECT_EQ(storedValue("SELECT MIN(ANNO_DISCIPLINARE) FROM RACCOLTA WHERE ACCOUNT = 100").toInt(), 2024);
}

TEST_F(DeliveryTest, ReplaceIsOneUnitAndDeleteReenablesTheHeader) {
    // The steps build on each other: a row over three plots is stored, an edit without a selected
    // line is refused, an edit fails halfway, the same edit succeeds, and the row is deleted. Each
    // refused step must leave the records equal to `before`.
    QListWidget plots;
    DeliveryLogic l(&plots);
    l.startInsert();
    fillHeader(l);
    l.chooseFarm(HarvestEstate::kPiano);
    tick(plots, {"Vigna Nuova", "Vigna Futura", "Vigna Senza Anno"});
    l.qli = QStringLiteral("12");
    ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode()));
    // Kept to show later that an edit does not update the row in place.
    const qint64 firstRow = l.lines.at(0).row;
    const QStringList before = storedRecords();
    ASSERT_EQ(before.size(), 3);

    // "MODIFICA" with no line selected: a message, nothing deleted.
    l.copyBack(0);
    // `copyBack` has filled the input with the line's figures; taking the selection away leaves a
    // complete input with no row to replace, which must not turn into an insert.
    l.selectedLine = -1;
    EXPECT_FALSE(l.insMod(DeliveryLogic::editMode()));
    EXPECT_EQ(prompter->lastMessage(),
              "MODIFICA: Errore  inserimento RACCOLTO \r\nSelezionare la riga del documento da modificare.");
    EXPECT_EQ(storedRecords(), before);

    // A failure while writing the new records keeps the old row.
    l.copyBack(0);
    // The copy comes from the stored figure, not from what was typed: "12" returns with the
    // column's two decimals.
    EXPECT_EQ(l.qli, "12,00");
    l.qli = QStringLiteral("13");
    DBData& d = MDBData();
    // This table is the switch of the trigger created next: inserts fail while it holds a row, so
    // the failure can be turned on and off without changing the trigger.
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_RACC_FAIL (N INTEGER)"));
    // The division by zero strikes only for the plot Vigna Senza Anno, the last one by name. The
    // delete of the old row and the inserts for the first two plots have then already run, so only
    // a rollback of the whole unit can bring the old records back.
    d.write(DbRole::Main, QStringLiteral("CREATE TRIGGER GT_RACC_FAIL_TRG FOR RACCOLTA ACTIVE BEFORE INSERT POSITION 0 AS "
                                         "DECLARE X INTEGER; BEGIN IF (NEW.APPEZZAMENTO = %1 AND EXISTS(SELECT 1 FROM "
                                         "GT_RACC_FAIL)) THEN X = 1 / 0; END")
                                      .arg(HarvestEstate::kSenzaAnno));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_RACC_FAIL VALUES (1)"));
    EXPECT_FALSE(l.insMod(DeliveryLogic::editMode()));
    EXPECT_TRUE(prompter->lastMessage().startsWith("MODIFICA: Errore  inserimento RACCOLTO \r\n"));
    EXPECT_EQ(storedRecords(), before) << "the old row is still there";
    // Emptying the table turns the failure off. The same call is then repeated without touching
    // the input: a failed edit keeps both the typed 13 and the selected line.
    d.write(DbRole::Main, QStringLiteral("DELETE FROM GT_RACC_FAIL"));
    ASSERT_TRUE(l.insMod(DeliveryLogic::editMode())) << prompter->lastMessage().toStdString();
    // 13 quintals over a third, a half and a sixth of the surface: 4.33, 6.50, and 13 − 10.83 =
    // 2.17 for the last plot.
    EXPECT_EQ(storedRecords(), (QStringList{"1404 4.33 0.00 0.00 0", "1403 6.50 0.00 0.00 0", "1405 2.17 0.00 0.00 0"}))
        << "by name: Futura, Nuova, Senza Anno; the last takes the rest";
    ASSERT_EQ(l.lines.size(), 1);
    // An edit deletes the old records and inserts new ones, so a row id held from before an edit
    // no longer finds the row.
    EXPECT_NE(l.lines[0].row, firstRow) << "a replaced row takes a new row id";
    EXPECT_TRUE(l.ultimoInsMod.startsWith("Ultima MOD: "));

    // Deleting the only row re-enables owner, crop, variety and regulation.
    prompter->answers << true;
    ASSERT_TRUE(l.deleteLine());
    EXPECT_TRUE(prompter->questions.last().startsWith(
        "Sei SICURO di voler cancellare questo inserimento ? \r\n\r\n\tPodere   : \tPiano\r\n\tRaccolta : \tMAN"));
    // The lock follows the lines: it is set by the first stored row and released once no row is
    // left.
    EXPECT_FALSE(l.headerLocked);
    EXPECT_EQ(storedRows(), 0);
}

// A row of 6,67 q (and the litres given) over Poggio's two plots; whether
// it was stored.
bool enterPoggioRow(DeliveryLogic& l, QListWidget& plots, const QString& litres) {
    // The order matters: the header sets what the farm's plot list is made from, and the plots can
    // only be ticked once the farm has filled that list.
    l.startInsert();
    fillHeader(l);
    l.chooseFarm(HarvestEstate::kPoggio);
    tick(plots, {"Vigna Giovane", "Vigna Vecchia"});
    l.qli = QStringLiteral("6,67");
    l.litri = litres;
    // The result is handed back instead of asserted here because an ASSERT needs a function
    // returning void; the callers assert it.
    return l.insMod(DeliveryLogic::insertMode());
}

// A line whose quintals are past what the program computes with, beside a
// valid one: shown whole, its totals whole, and "MODIFICA" on it (the hour
// changed only) refused naming «Quintali», nothing written over it.
TEST_F(DeliveryTest, ALinePastTheRangeIsShownWholeAndNeverWrittenOver) {
    QListWidget plots;
    DeliveryLogic l(&plots);
    ASSERT_TRUE(enterPoggioRow(l, plots, QString())) << prompter->lastMessage().toStdString();
    // The column is cast to text in the query so that the digits compare exactly, with no number
    // conversion on the way that could round a figure this large.
    const auto figures = [] {
        QStringList out;
        QSqlQuery q = MDBData().read(DbRole::MainAux, QStringLiteral("SELECT CAST(QLI_CONSEGNATI AS VARCHAR(30)) FROM RACCOLTA "
                                                                     "WHERE ACCOUNT = 100 ORDER BY ID"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    // The figure is written straight to the table because the editor would refuse it. Only
    // Vecchia's record changes; Giovane keeps its share of 6,67, that is 2,22.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE RACCOLTA SET QLI_CONSEGNATI = 1000000000000000 WHERE ACCOUNT = 100 "
                                                 "AND APPEZZAMENTO = :P"),
                    {{QStringLiteral("P"), HarvestEstate::kVecchia}});
    // Taken after the update, so it holds the large figure: the comparison at the end shows that
    // the refused edit left it alone.
    const QStringList before = figures();
    // The table was changed behind the logic's back, so its lines have to be read again.
    l.refreshLines();
    ASSERT_EQ(l.lines.size(), 1);
    l.copyBack(0);
    // 1000000000000000 + 2,22, to the cent. The input field gets the figure without thousands
    // separators, the totals with them.
    EXPECT_EQ(l.qli, QStringLiteral("1000000000000002,22"));
    EXPECT_EQ(l.totals().quintals, QStringLiteral("1.000.000.000.000.002,22"));
    // Only the hour is touched, so a refusal can only come from the figure copied back, which the
    // edit would otherwise have to split and store again.
    l.ora = QStringLiteral("11:30");
    EXPECT_FALSE(l.insMod(DeliveryLogic::editMode()));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Quintali»"))) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("1.000.000.000.000.002,22")))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(figures(), before);
}

// A line whose plot rows add up past the engine's own integer (one at its
// column's top beside another): the line is added up by the program,
// shown whole with its total, never an engine's message in English, and
// "MODIFICA" on it is refused naming «Quintali», nothing written.
TEST_F(DeliveryTest, ALineWhosePlotRowsPassTheEnginesSumIsShownWhole) {
    QListWidget plots;
    DeliveryLogic l(&plots);
    ASSERT_TRUE(enterPoggioRow(l, plots, QStringLiteral("500"))) << prompter->lastMessage().toStdString();
    // In hundredths this is 9223372036854775807, the largest signed 64-bit integer. Adding
    // Giovane's 2,22 in the database would therefore overflow, although each record by itself is
    // valid.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE RACCOLTA SET QLI_CONSEGNATI = 92233720368547758.07 "
                                                 "WHERE ACCOUNT = 100 AND APPEZZAMENTO = :P"),
                    {{QStringLiteral("P"), HarvestEstate::kVecchia}});
    // Litres and hour are read along with the quintals, so a change of the hour alone would show
    // as well.
    const auto stored = [] {
        QStringList out;
        QSqlQuery q = MDBData().read(DbRole::MainAux, QStringLiteral("SELECT CAST(QLI_CONSEGNATI AS VARCHAR(30)), "
                                                                     "CAST(RESA_LT AS VARCHAR(30)), ORA_DOC FROM RACCOLTA "
                                                                     "WHERE ACCOUNT = 100 ORDER BY ID"));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
                       q.value(2).toString();
        return out;
    };
    const QStringList before = stored();
    // Emptied so that the check after the refresh sees only messages raised by the refresh itself.
    prompter->messages.clear();
    l.refreshLines();
    ASSERT_EQ(l.lines.size(), 1) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
    // 92233720368547758,07 + 2,22 = 92233720368547760,29. The litres of the same line, well within
    // range, still add up to the 500 typed.
    EXPECT_EQ(l.lines[0].quintals.shown(2), QStringLiteral("92.233.720.368.547.760,29"));
    EXPECT_EQ(l.lines[0].litres.shown(2), QStringLiteral("500,00"));
    EXPECT_EQ(l.totals().quintals, QStringLiteral("92.233.720.368.547.760,29"));
    l.copyBack(0);
    l.ora = QStringLiteral("11:30");
    EXPECT_FALSE(l.insMod(DeliveryLogic::editMode()));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Quintali»"))) << prompter->lastMessage().toStdString();
    // The refusal has to come from the program's own check, before the engine is asked to compute
    // anything and answers with its own error text.
    EXPECT_FALSE(prompter->lastMessage().contains(QStringLiteral("overflow"), Qt::CaseInsensitive));
    EXPECT_EQ(stored(), before);
}

TEST_F(DeliveryTest, DuplicateQuestionOnlyForARepeatedSinglePlotRow) {
    QListWidget plots;
    DeliveryLogic l(&plots);
    l.startInsert();
    fillHeader(l);
    // The farm and plots are chosen anew for each row because a stored row clears the row input.
    // Ticking is what makes a row cover one plot or two.
    auto row = [&](std::initializer_list<const char*> names, const char* qli) {
        l.chooseFarm(HarvestEstate::kPoggio);
        tick(plots, names);
        l.qli = QString::fromLatin1(qli);
        return l.insMod(DeliveryLogic::insertMode());
    };
    ASSERT_TRUE(row({"Vigna Vecchia"}, "8"));
    ASSERT_TRUE(row({"Vigna Vecchia", "Vigna Giovane"}, "9"));
    EXPECT_TRUE(prompter->questions.isEmpty());
    // Nothing in the table equals the typed row here: 9 quintals over the two plots are stored as
    // 3 and 6.
    ASSERT_TRUE(row({"Vigna Vecchia", "Vigna Giovane"}, "9")) << "a row over two plots is not found by the check";
    EXPECT_TRUE(prompter->questions.isEmpty());
    // Answers are queued before the call that asks, since the question is answered while `insMod`
    // is running.
    prompter->answers << false;
    EXPECT_FALSE(row({"Vigna Vecchia"}, "8"));
    EXPECT_EQ(prompter->questions.last(), "Documento e peso  già Inserito.Vuoi Inserirlo Nuovamente?");
    // `storedRows` counts entered rows, not plot records: the one single-plot row and the two rows
    // over two plots make 3, although they are five records.
    EXPECT_EQ(storedRows(), 3) << "No writes nothing";
    prompter->answers << true;
    EXPECT_TRUE(row({"Vigna Vecchia"}, "8"));
    EXPECT_EQ(storedRows(), 4);
}

TEST_F(DeliveryTest, HeaderRewriteDatesAndTheMissingRegulation) {
    QListWidget plots;
    DeliveryLogic l(&plots);
    l.startInsert();
    // A variety without regulation in the year: the message, no plot list.
    l.chooseCrop(HarvestEstate::kVite);
    // Crop and owner are set before the variety, since the regulation is looked up when the
    // variety is chosen and that choice reports whether one was found.
    l.chooseOwner(HarvestEstate::kRossi);
    EXPECT_FALSE(l.chooseVariety(HarvestEstate::kMerlot));
    EXPECT_EQ(prompter->lastMessage(), "Non trovo nessun Disciplinare per questo Tipo e Varietà Coltura");
    // The two date rules.
    l.harvestDateChosen(QDate(2024, 9, 20));
    // Choosing the harvest date moves the delivery date and the year along with it. Choosing the
    // delivery date moves the harvest date too, but not the year, so a delivery in January 2025
    // stays under 2024.
    EXPECT_EQ(l.dataConsegna, QDate(2024, 9, 20));
    EXPECT_EQ(l.anno, "2024");
    l.deliveryDateChosen(QDate(2025, 1, 3));
    EXPECT_EQ(l.dataRaccolto, QDate(2025, 1, 3));
    EXPECT_EQ(l.anno, "2024") << "the delivery date leaves the year";
    // Sets both dates back to 2024 after the January delivery; the day differs from the first one
    // so that the stored date checked below can only come from this call.
    l.harvestDateChosen(QDate(2024, 9, 21));
    // No line yet: the header rewrite does nothing.
    EXPECT_FALSE(l.aggiornaTestaDocumento());
    fillHeader(l);
    l.chooseFarm(HarvestEstate::kPoggio);
    l.qli = QStringLiteral("4");
    ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode()));
    // Apostrophe, semicolon and double quotes would break or cut a statement if the note were
    // pasted into its text; they have to come back unchanged.
    l.note = QStringLiteral("Uva dell'alta collina; \"scelta\"");
    l.ora = QStringLiteral("16:45");
    l.babo = QStringLiteral("19,5");
    l.transporter = kAltroCliente;
    underTenantCheck([&] { ASSERT_TRUE(l.aggiornaTestaDocumento()); });
    EXPECT_EQ(l.ultimoInsMod, "MODIFICATA TESTA DOCUMENTO");
    EXPECT_EQ(storedValue("SELECT MIN(NOTE) FROM RACCOLTA WHERE ACCOUNT = 100").toString(),
              "Uva dell'alta collina; \"scelta\"");
    EXPECT_EQ(storedValue("SELECT MIN(ORA_DOC) FROM RACCOLTA WHERE ACCOUNT = 100").toString(), "16:45");
    // The Babo degrees are typed with a decimal comma and read back as a number, so the comparison
    // does not depend on how either side writes decimals.
    EXPECT_EQ(Decimal::fromVariant(storedValue("SELECT MIN(GRADI_BABO) FROM RACCOLTA WHERE ACCOUNT = 100")), D("19.5"));
    EXPECT_EQ(storedValue("SELECT MIN(DATA_RACCOLTO) FROM RACCOLTA WHERE ACCOUNT = 100").toDate(), QDate(2024, 9, 21));
    EXPECT_EQ(storedValue("SELECT MIN(AZIENDA_CHE_TRASPORTA) FROM RACCOLTA WHERE ACCOUNT = 100").toLongLong(),
              kAltroCliente);
    EXPECT_EQ(storedValue("SELECT COUNT(*) FROM RACCOLTA WHERE ACCOUNT = 200").toInt(), 1) << "the other account untouched";
    // "NUOVO DOCUMENTO": another document, a grouping code, the header open again.
    const qint64 first = l.idDocumento;
    // The stored document stays as it is; the editor only turns to a new id. With no lines under
    // that id, the header is open again.
    l.nuovoDocumento();
    EXPECT_NE(l.idDocumento, first);
    EXPECT_TRUE(l.eRaggruppa.startsWith("R00"));
    EXPECT_TRUE(l.lines.isEmpty());
    EXPECT_FALSE(l.headerLocked);
}

TEST_F(DeliveryTest, DocumentFileLandsUnderItsOwnPlainName) {
    QListWidget plots;
    DeliveryLogic l(&plots);
    l.startInsert();
    fillHeader(l);
    l.chooseFarm(HarvestEstate::kPoggio);
    l.qli = QStringLiteral("4");
    ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode()));
    // Source files live in a temporary folder that is removed with this object, apart from the
    // installation's own picture folder.
    QTemporaryDir src;
    // The folder has to exist even though the path leaves it again at once: "sub/.." can only be
    // resolved by the system if "sub" is there.
    QDir().mkpath(src.filePath(QStringLiteral("sub")));
    // A path with "..", a space, an apostrophe and a capital extension: none of these may reach
    // the stored name.
    const QString odd = src.filePath(QStringLiteral("sub/../it's a ddt.PDF"));
    {
        // The inner block closes the file, and so writes its content out, before the logic copies
        // it.
        QFile f(odd);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    const QString text = src.filePath(QStringLiteral("note.txt"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // A document of an unsupported type is refused before anything is stored; the name read below
    // comes from the second file alone.
    EXPECT_FALSE(l.attachFile(text));
    EXPECT_EQ(prompter->lastMessage(), DeliveryLogic::badFileText());
    ASSERT_TRUE(l.attachFile(odd));
    const QString name = storedValue("SELECT MIN(NOME_FILE_DOC) FROM RACCOLTA WHERE ACCOUNT = 100").toString();
    // The name is made from the account and the document id, not from the source file: id 42 would
    // give 000100.raccolta.000000.000042.00.pdf. The extension is kept in lower case.
    EXPECT_EQ(name, QStringLiteral("000100.raccolta.000000.%1.00.pdf").arg(l.idDocumento, 6, 10, QLatin1Char('0')));
    const QString folder = Installation::current().resolve(QStringLiteral("Images_DB/RACCOLTA"));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(name))) << folder.toStdString();
    EXPECT_EQ(l.selectedFile().toString(), name);
    prompter->answers << true;
    // Removing asks first, then takes away both halves: the name in the records and the file in
    // the folder. One without the other would leave a dead name or an orphan file.
    ASSERT_TRUE(l.removeFile());
    EXPECT_TRUE(storedValue("SELECT MIN(NOME_FILE_DOC) FROM RACCOLTA WHERE ACCOUNT = 100").isNull());
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(name)));
}

// ---- The register ----------------------------------------------------------------

// Document 7, babo 20: one row over Piano's three plots (MANUALE, 12 q,
// 900 l), one MECCANICA row of 5 q on Fondo, in another place.
void enterDocument7(DeliveryLogic& l) {
    // The function returns void because it asserts. A failed ASSERT leaves only this function, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    l.startInsert();
    fillHeader(l, QStringLiteral("7"));
    l.babo = QStringLiteral("20");
    l.chooseFarm(HarvestEstate::kPiano);
    l.qli = QStringLiteral("12");
    l.litri = QStringLiteral("900");
    ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode()));
    // The header is locked after the first row, but farm and harvest type belong to the row, so
    // the second row can differ in both within the same document.
    l.chooseFarm(kFondo);
    l.tipoRaccolta = QStringLiteral("MECCANICA");
    l.qli = QStringLiteral("5");
    ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode()));
}

TEST_F(DeliveryTest, RegisterLinesFiltersAndDocumentDelete) {
    QListWidget plots;
    DeliveryLogic l(&plots);
    ASSERT_NO_FATAL_FAILURE(enterDocument7(l));

    // A record written before deliveries had plots stays out of the lists.
    estate::Writer old(100);
    // It shares the number 7, the year and the harvest type with the real document and carries 99
    // quintals, so if it slipped into the list the line count and the totals below would be wrong.
    estate::harvest::delivery(old, HarvestEstate::kRossi, kCantina, kGroup, 2024,
                              {{"NUMERO_DOC", "7"}, {"DATA_DOC", QDate(2024, 3, 1)}, {"AZIENDA_CHE_ESEGUE", kVendemmiatori},
                               {"VARIETA_COLTURA", HarvestEstate::kSangiovese}, {"TIPO_RACCOLTA", "MANUALE"},
                               {"QLI_CONSEGNATI", "99"}});
    // The window is built after the records are stored, so that its first filling of the list
    // already finds them.
    TfrmMainRaccolta w(nullptr);
    w.show();
    QCoreApplication::processEvents();
    HarvestRegisterTab* t = w.tsRaccolta;
    EXPECT_EQ(t->dtpDaDataRAC->date(), QDate(2024, 1, 1));
    EXPECT_EQ(t->dtpADataRAC->date(), QDate(2024, 5, 16));
    EXPECT_EQ(t->cbNDocRAC->currentText(), "7") << "the only number of the year is chosen";
    ASSERT_EQ(t->list->rowCount(), 2) << "two harvest types, two lines; three plots one line";
    EXPECT_EQ(t->lbRiepRAC->text(), "QUINTALI:  MAN 12,00 - MEC 5,00 - TOT 17,00    -    MEDIA BABO: 20,00");
    // The order of the two harvest types in the list is not assumed; the row is found by its type.
    int man = t->list->model().value(0, QStringLiteral("TIPO_RACCOLTA")).toString() == QLatin1String("MANUALE") ? 0 : 1;
    EXPECT_EQ(Decimal::fromVariant(t->list->model().value(man, QStringLiteral("RESA_LT"))), D("900"));
    EXPECT_EQ(Decimal::fromVariant(t->list->model().value(man, QStringLiteral("RESA_PERC"))), D("750"))
        << "900 litres × 10 ÷ 12 quintals";
    EXPECT_TRUE(t->reLuoghi->toPlainText().contains("Vigna Nuova")) << prompter->messages.join('|').toStdString()
                                                                      << t->list->currentRow();
    // «DOCUMENTO SELEZIONATO» shows the litres and the containers of the
    // line (three plots' rows) as quantities, as the lists do, and the yield
    // as a percentage of two decimals (the control).
    {
        // Each record figure counts three times in the line: 3 × 1512 = 4536 litres, and 4536 × 10
        // ÷ 12 = 3.780,00. The second case has large and fractional figures: 3 × 1250.5 = 3751,50
        // containers. Whole quantities show no decimals, while the yield has two in both cases.
        const struct {
            const char* litres;       // each plot's row
            const char* containers;
            const char* shownLitres;  // the line's
            const char* shownContainers;
            const char* shownYield;
        } details[] = {{"1512", "13", "4536", "39", "3.780,00"},
                       {"2000000", "1250.5", "6000000", "3751,50", "5.000.000,00"}};
        for (const auto& d : details) {
            SCOPED_TRACE(d.litres);
            // Litres and containers are changed in the table, but not the stored RESA_PERC. The
            // yield shown must therefore be worked out from the line's summed litres and quintals.
            MDBData().write(DbRole::Main, "UPDATE RACCOLTA SET RESA_LT = :L, QTA_CONTENITORI = :C "
                                          "WHERE ACCOUNT = 100 AND TIPO_RACCOLTA = 'MANUALE'",
                            {{"L", d.litres}, {"C", d.containers}});
            // The list is read again after the update, so the row is looked up and selected anew
            // before the details are filled from it.
            t->FiltraRaccolta();
            man = t->list->model().value(0, QStringLiteral("TIPO_RACCOLTA")).toString() == QLatin1String("MANUALE") ? 0 : 1;
            t->list->selectRow(man);
            t->mostraTerreniRaccolta();
            EXPECT_EQ(t->findChild<QLineEdit*>("eDet_RESA_LT")->text(), QString::fromLatin1(d.shownLitres));
            EXPECT_EQ(t->findChild<QLineEdit*>("eDet_QTA_CONTENITORI")->text(), QString::fromLatin1(d.shownContainers));
            EXPECT_EQ(t->findChild<QLineEdit*>("eDet_RESA_PERC")->text(), QString::fromLatin1(d.shownYield));
        }
    }
    // The place filter counts only its records.
    t->cbLuogoRAC->setCurrentIndex(t->cbLuogoRAC->findText(QStringLiteral("Valle")));
    // Setting the combo box is followed by an explicit filter call, which reads the list with the
    // chosen place. Only the row on Fondo lies in Valle.
    t->FiltraRaccolta();
    ASSERT_EQ(t->list->rowCount(), 1);
    // The totals follow the filter: the 12 quintals of the manual row drop out. The Babo average
    // stays at 20 because both rows carry the document's value.
    EXPECT_EQ(t->lbRiepRAC->text(), "QUINTALI:  MAN 0,00 - MEC 5,00 - TOT 5,00    -    MEDIA BABO: 20,00");
    // The number list follows the from-date's year.
    t->dtpDaDataRAC->setDate(QDate(2023, 1, 1));
    t->fillNumbers();
    // The one entry left is not a document number; the combo box keeps it even when the year has
    // no documents.
    EXPECT_EQ(t->cbNDocRAC->count(), 1) << "no number in 2023";
    // Place and dates were both changed above; the two lines return only if both are put back.
    t->resetFilters();
    ASSERT_EQ(t->list->rowCount(), 2);
    // Another account's deliveries never show.
    for (int i = 0; i < t->list->rowCount(); ++i)
        EXPECT_FALSE(t->list->rowTexts(i).join('|').contains(kOtherAccountMark));
    // The whole document goes at once.
    t->list->selectRow(0);
    prompter->answers << true;
    underTenantCheck([&] { ASSERT_TRUE(t->deleteDocument()); });
    EXPECT_TRUE(prompter->questions.last().startsWith("Sei SICURO di voler cancellare\r\nil Documento di Carico\r\n - Numero Doc  7"));
    EXPECT_EQ(t->list->rowCount(), 0);
    EXPECT_EQ(storedRows(), 0);
    // An empty list shows plain zeros, unlike a filtered list in which one harvest type has
    // nothing, which shows 0,00.
    EXPECT_EQ(t->lbRiepRAC->text(), "QUINTALI:  MAN 0 - MEC 0 - TOT 0    -    MEDIA BABO: 0");
}

// One double click on a register line opens the delivery editor once.
// A register line whose plot rows pass the engine's own sum (one at its
// column's top beside another): every document is listed, its quintals
// whole, and the totals count it, never a list left empty.
TEST_F(DeliveryTest, TheRegisterListsAndTotalsADocumentPastTheEnginesSum) {
    QListWidget plots;
    DeliveryLogic l(&plots);
    ASSERT_NO_FATAL_FAILURE(enterDocument7(l));
    // The three MANUALE plot rows at 1 q, the first at the column's top.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE RACCOLTA SET QLI_CONSEGNATI = 1 WHERE ACCOUNT = 100 "
                                                 "AND TIPO_RACCOLTA = 'MANUALE'"));
    // The lowest id picks exactly one of the three records, leaving the other two at 1 quintal.
    // Adding even one of them passes the top of a 64-bit integer counted in hundredths.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE RACCOLTA SET QLI_CONSEGNATI = 92233720368547758.07 WHERE ID = "
                                                 "(SELECT MIN(ID) FROM RACCOLTA WHERE ACCOUNT = 100 AND TIPO_RACCOLTA = 'MANUALE')"));
    // 92.233.720.368.547.758,07 + 1 + 1 ends in 760,07; the 5 quintals of the mechanical row bring
    // the total to 765,07.
    const QString man = QStringLiteral("92.233.720.368.547.760,07"), tot = QStringLiteral("92.233.720.368.547.765,07");
    prompter->messages.clear();
    TfrmMainRaccolta w(nullptr);
    w.show();
    QCoreApplication::processEvents();
    HarvestRegisterTab* t = w.tsRaccolta;
    ASSERT_EQ(t->list->rowCount(), 2) << prompter->messages.join('|').toStdString();
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->messages.join('|').toStdString();
    const int m = t->list->model().value(0, QStringLiteral("TIPO_RACCOLTA")).toString() == QLatin1String("MANUALE") ? 0 : 1;
    EXPECT_EQ(db::figure(t->list->model().value(m, QStringLiteral("QLI_CONSEGNATI"))).shown(2), man);
    // The litres are still an ordinary 900, but the quintals are past what the program computes
    // with, so the yield cell holds a text instead of a number.
    EXPECT_EQ(t->list->model().value(m, QStringLiteral("RESA_PERC")).toString(), QStringLiteral("troppo grande"));
    // With two lines, `1 - m` is the other one: an oversized line must not disturb its neighbour.
    EXPECT_EQ(db::figure(t->list->model().value(1 - m, QStringLiteral("QLI_CONSEGNATI"))).shown(2), QStringLiteral("5,00"));
    EXPECT_EQ(t->lbRiepRAC->text(), QStringLiteral("QUINTALI:  MAN %1 - MEC 5,00 - TOT %2    -    MEDIA BABO: 20,00").arg(man, tot));
}

TEST_F(DeliveryTest, ADoubleClickOnTheRegisterOpensTheEditorOnce) {
    QListWidget plots;
    DeliveryLogic l(&plots);
    l.startInsert();
    fillHeader(l, QStringLiteral("8"));
    l.chooseFarm(HarvestEstate::kPiano);
    l.qli = QStringLiteral("10");
    ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode()));
    TfrmMainRaccolta w(nullptr);
    w.show();
    QCoreApplication::processEvents();
    HarvestRegisterTab* t = w.tsRaccolta;
    ASSERT_EQ(t->list->rowCount(), 1);
    t->list->selectRow(0);
    int opened = 0;
    // A modal editor keeps the test from going on until it is closed. The timer still fires inside
    // the editor's own event loop, and from there it counts the editor and closes it.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The cast lets only a delivery editor count, not some other modal window, and the
        // visibility check waits until it is really shown.
        if (auto* d = qobject_cast<TfrmRaccolta*>(QApplication::activeModalWidget()); d && d->isVisible()) {
            ++opened;
            d->done(QDialog::Rejected);
        }
    });
    closer.start();
    // Closing an editor that stored nothing asks first: yes.
    prompter->answers = {true, true, true};
    // The signal is sent by the list's inner table view, as a real double click would do, with a
    // valid cell of the first row.
    emit t->list->dbg->doubleClicked(t->list->dbg->model()->index(0, 1));
    // Lets anything still queued run while the timer is active, so a second opening would be
    // counted too.
    QCoreApplication::processEvents();
    closer.stop();
    EXPECT_EQ(opened, 1);
}

// ---- What is typed, shown, computed and stored ------------------------------------

// A figure left in its field shows what its column keeps; the yield, the
// plots' shares and the stored records are made of that figure.
TEST_F(DeliveryTest, AFigureLeftIsTheFigureSharedAndStored) {
    // 15,005 becomes 15,01 when the field is left, and the yield follows the rounded figure: 1000
    // × 10 ÷ 15,01 = 666,22, where 15,005 would give 666,44. Without litres the yield field stays
    // empty, yet 0.00 is stored.
    const struct {
        const char* name;
        const char *qli, *litri, *babo;        // typed
        const char *shownQli, *shownLitri, *shownBabo, *percent;
        const char* stored;                    // "qli litres percent babo", summed over the plots
    } cases[] = {
        {"quintals", "15,005", "1000", "", "15,01", "1000", "", "666,22", "15.01 1000.00 666.22 -"},
        {"litres", "12,5", "800,125", "", "12,5", "800,13", "", "640,10", "12.50 800.13 640.10 -"},
        {"Babo", "7", "", "18,456", "7", "", "18,46", "", "7.00 0.00 0.00 18.46"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own editor and, with its name as document number, its own document,
        // so the sums read back below cover that case alone.
        TfrmRaccolta f(nullptr);
        showNewDocument(f);
        f.logic().harvestDateChosen(QDate(2024, 9, 20));
        fillHeader(f.logic(), QString::fromLatin1(c.name));
        f.logic().chooseFarm(HarvestEstate::kPoggio);   // two plots, 5.000 and 10.000 m²
        // The header and farm were set in the logic, not in the widgets; this brings the widgets
        // in line before figures are typed into them.
        f.showState();
        // `setText` does not send `editingFinished`, so the signal is sent by hand to run what
        // happens when a user leaves the field.
        auto leave = [](QLineEdit* e, const char* typed) {
            e->setText(QString::fromUtf8(typed));
            emit e->editingFinished();
        };
        leave(f.eQli, c.qli);
        leave(f.eResaLitri, c.litri);
        leave(f.eBabo, c.babo);
        EXPECT_EQ(f.eQli->text(), QString::fromUtf8(c.shownQli));
        EXPECT_EQ(f.eResaLitri->text(), QString::fromUtf8(c.shownLitri));
        EXPECT_EQ(f.eBabo->text(), QString::fromUtf8(c.shownBabo));
        EXPECT_EQ(f.eResaPercentuale->text(), QString::fromUtf8(c.percent));
        ASSERT_TRUE(f.inserisci()) << prompter->lastMessage().toStdString();
        // The amounts are summed over the plot records and must give the rounded figure again:
        // 15,01 is stored as 5,00 and 10,01. Babo is not shared but repeated in each record, so
        // the maximum is taken.
        const QList<QVariantMap> rows = MDBData().readRows(
            DbRole::MainAux,
            QStringLiteral("SELECT SUM(QLI_CONSEGNATI) AS Q, SUM(RESA_LT) AS L, SUM(RESA_PERC) AS P, MAX(GRADI_BABO) AS B "
                           "FROM RACCOLTA WHERE ACCOUNT = 100 AND NUMERO_DOC = :N"),
            {{QStringLiteral("N"), QString::fromLatin1(c.name)}});
        const QVariantMap& r = rows.first();
        // A null is shown as "-" to tell a Babo that was never given from a stored 0.
        auto dec = [&](const char* k) {
            const QVariant v = r.value(QString::fromLatin1(k));
            return v.isNull() ? QStringLiteral("-") : Decimal::fromVariant(v).toString(2);
        };
        EXPECT_EQ(QStringLiteral("%1 %2 %3 %4").arg(dec("Q"), dec("L"), dec("P"), dec("B")), QString::fromLatin1(c.stored));
        f.done(QDialog::Accepted);
    }
}

// What its column cannot keep as given is refused naming the field, and
// nothing is written: a row's figure given with more decimals, a figure
// that is no figure, a text longer than its column; the header of a
// stored document is not rewritten with it.
TEST_F(DeliveryTest, WhatItsColumnCannotKeepIsRefusedNamingTheField) {
    QListWidget plots;
    DeliveryLogic l(&plots);
    l.startInsert();
    fillHeader(l);
    l.chooseFarm(HarvestEstate::kPoggio);
    // The values are put straight into the logic, without the rounding that leaving a field does.
    // That is why 15,005 is refused here while the same figure typed and left in its field becomes
    // 15,01.
    const struct {
        const char* name;
        std::function<void()> give;
        const char* field;
    } cases[] = {
        {"more decimals than kept", [&] { l.qli = QStringLiteral("15,005"); }, "«Quintali»"},
        {"no figure", [&] { l.qli = QStringLiteral("12 q"); }, "«Quintali»"},
        {"containers", [&] { l.qtaContenitori = QStringLiteral("3,555"); }, "«Qta»"},
        {"number too long", [&] { l.nDoc = QString(25, QLatin1Char('9')); }, "«N. Doc.»"},
        {"time too long", [&] { l.ora = QStringLiteral("08:30:15"); }, "«Ora Cons.»"},
        {"note too long", [&] { l.note = QString(241, QLatin1Char('n')); }, "«Note»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields the cases touch are reset each time, so only one of them is wrong and the
        // message has to name that one. Farm and plots need no new choice, because a refused
        // insert keeps the row input.
        l.qli = QStringLiteral("15");
        l.qtaContenitori.clear();
        l.nDoc = QStringLiteral("101");
        l.ora.clear();
        l.note.clear();
        c.give();
        EXPECT_FALSE(l.insMod(DeliveryLogic::insertMode()));
        EXPECT_TRUE(prompter->lastMessage().contains(QString::fromUtf8(c.field))) << prompter->lastMessage().toStdString();
        EXPECT_EQ(storedRows(), 0);
    }
    // A stored document keeps its header when a longer note is left.
    l.note.clear();
    // The last case left its value behind, so the input is made valid again before the row that
    // should be stored.
    l.qli = QStringLiteral("15");
    l.qtaContenitori.clear();
    l.nDoc = QStringLiteral("101");
    ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode())) << prompter->lastMessage().toStdString();
    l.note = QString(241, QLatin1Char('n'));
    EXPECT_FALSE(l.aggiornaTestaDocumento());
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Note»")));
    // MAX skips nulls, so a null result means that no record of the account has a note.
    EXPECT_TRUE(storedValue("SELECT MAX(NOTE) FROM RACCOLTA WHERE ACCOUNT = 100").isNull());
}

// The yield percentage a row works out from its quintals and litres is kept
// in 32 bits (RESA_PERC, up to 21.474.836,47): at that limit it is stored,
// past it the row is refused as either figure is left and at INSERISCI,
// naming the field typed, and nothing is written (never −21.474.836,48).
TEST_F(DeliveryTest, AYieldPercentagePastItsColumnIsRefusedNamingTheTypedField) {
    QListWidget plots;
    DeliveryLogic l(&plots);
    l.startInsert();
    fillHeader(l);
    l.chooseFarm(HarvestEstate::kPoggio);
    // The column's limit is 2147483647 hundredths. With 1 quintal, 2147483,65 litres give
    // 21.474.836,50, just past it, and 2147483,64 give 21.474.836,40, the last value below it that
    // litres in cents can reach. In the first case both figures are ordinary and only their ratio,
    // 300.000.000, is too large.
    const struct {
        const char* name;
        const char* qli;
        const char* litri;
        bool refused;
    } cases[] = {
        {"0,01 q with 300.000 l", "0,01", "300000", true},
        {"a cent past the column", "1", "2147483,65", true},
        {"at the column's limit", "1", "2147483,64", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        l.qli = QString::fromLatin1(c.qli);
        l.litri = QString::fromLatin1(c.litri);
        // The same limit is checked for either field, and the text names the field passed in, so
        // the user is told about the figure just left. At INSERISCI the litres are named.
        EXPECT_EQ(l.percentBeyond(DeliveryLogic::FigureField::Quintals).contains(QStringLiteral("«Quintali»")), c.refused);
        EXPECT_EQ(l.percentBeyond(DeliveryLogic::FigureField::Litres).contains(QStringLiteral("«Litri»")), c.refused);
        EXPECT_EQ(l.insMod(DeliveryLogic::insertMode()), !c.refused) << prompter->lastMessage().toStdString();
        if (c.refused) {
            EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Litri»"))) << prompter->lastMessage().toStdString();
            EXPECT_EQ(storedRows(), 0);
        }
    }
    // The accepted case comes last on purpose: the refused ones before it can then check that the
    // table is still empty.
    EXPECT_EQ(storedRows(), 1);
    // The yield is shared over the two plots, and the shares add up to the full 2147483,64 × 10 ÷
    // 1.
    EXPECT_EQ(Decimal::fromVariant(storedValue("SELECT SUM(RESA_PERC) FROM RACCOLTA WHERE ACCOUNT = 100")),
              Decimal::fromString(QStringLiteral("21474836.40")));
    // A figure that wrapped around in 32 bits would be negative, so the smallest record must be
    // above zero.
    EXPECT_EQ(Decimal::fromVariant(storedValue("SELECT MIN(RESA_PERC) FROM RACCOLTA WHERE ACCOUNT = 100")).sign(), 1);
}

// Describes the delivery editor to the shared contract as a set of functions: how to prepare the
// data, open and fill the editor, run one storing action, and count what was stored.
ORV_ACTION_EDITOR_CONTRACT(deliveryDocument) {
    ActionEditorCase c;
    c.name = QStringLiteral("TfrmRaccolta");
    c.upgraded = true;
    c.prepare = [] {
        {
            AreaRegistry areas;
            land::registerLandArea(areas);
            harvest::registerHarvestArea(areas);
        }
        // The estate comes before the deliveries, which refer to its owners, farms and plots.
        HarvestEstate::build();
        HarvestEstate::buildOther();
        buildDeliveries();
    };
    c.open = [](QWidget* owner) -> QDialog* {
        // The dialog is created as a child of `owner`. Its mode and a fresh document id are set
        // before it is handed over, so it starts as an empty new document.
        auto* f = new TfrmRaccolta(owner);
        f->frmSTATO = DeliveryLogic::insertMode();
        f->id_Documento = getUniqueID();
        return f;
    };
    c.fill = [](QDialog* d) {
        auto* f = static_cast<TfrmRaccolta*>(d);
        // The date goes first because the header's variety looks up its regulation in the year
        // taken from the harvest date.
        f->logic().harvestDateChosen(QDate(2024, 9, 20));   // the regulation's year, whatever today is
        fillHeader(f->logic());
        f->logic().chooseFarm(HarvestEstate::kPoggio);
        f->logic().qli = QStringLiteral("10");
        // The values were set in the logic, so the widgets have to be refreshed before the action
        // is run from the editor.
        f->showState();
    };
    c.act = [](QDialog* d) { return static_cast<TfrmRaccolta*>(d)->inserisci(); };
    // Counts entered rows, so one successful action adds exactly one, even though it writes a
    // record for each of the two plots.
    c.committed = [] { return storedRows(); };
    // Joins the notes of the other account into one text, so a single comparison shows whether any
    // of them was changed.
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(NOTE) FROM RACCOLTA WHERE ACCOUNT = 200"))
            .toString();
    };
    // The table the action writes to, and the start of the message expected when that write fails.
    // An insert says INSERIMENTO where an edit says MODIFICA.
    c.failTable = QStringLiteral("RACCOLTA");
    c.failMessage = QStringLiteral("INSERIMENTO: Errore  inserimento RACCOLTO \r\n");
    return c;
}

} } // namespace ORV_FILE_NS
