// Contractor works paid per unit: how one entry spreads over places and
// days, the price look-up's labels, the store as one unit of work (twice
// writes once, a failing row keeps the previous grouping, a billed grouping
// is refused) and the groupings list with its payments and deletion.
#include "../../workforce/WorkforceFixture.h"

#include "EditorContract.h"
#include "FieldValues.h"

#include "contractors/ContractorsArea.h"
#include "contractors/perunit/PerUnitWorks.h"
#include "contractors/perunit/TfrmTerzistiEttaro.h"
#include <QTest>
#include "estate/LandEstate.h"
#include "estate/RegistriesEstate.h"
#include "toolkit/Conversions.h"
#include "data/ListColumns.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <stdexcept>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors;
using namespace orv::test;

namespace {

Decimal D(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

// The member pointer chooses the column, so costs and quantities go through the same code. Two
// decimals are always written, which makes 2 and 2.00 compare equal.
QStringList texts(const QList<SpreadRow>& rows, Decimal SpreadRow::*field) {
    QStringList out;
    for (const SpreadRow& r : rows)
        out << (r.*field).toString(2);
    return out;
}

// ---- Spread ------------------------------------------------------------------------

struct SpreadCase {
    const char* name;
    // Each place comes with its surface, and the surfaces act as weights: 6000 and 4000 give
    // shares of 60 and 40 per cent.
    QList<PlaceSurface> places;
    int days;
    const char* um;
    const char* qta;
    const char* total;
    // The expected rows run place by place and, within a place, day by day. With two places and
    // two days, the first two figures belong to the first place.
    QStringList costs, quantities;
    // This is the sum over the rows, kept apart from the places' own surfaces because with HA the
    // two differ.
    const char* surfaceSum;
};

TEST(PerUnitSpread, RowsAddUpToTheTotalsWithRemaindersOnTheLastRows) {
    const QDate d(2024, 5, 13);
    // The total is shared among the places first and then among the days, and the last row takes
    // what rounding leaves. With 10.01 over 60/40 and two days, the first place gets 6.006,
    // rounded to 6.01, and the second the remaining 4.00. Then 6.01 / 2 = 3.005 gives 3.01 on the
    // first day and 3.00 on the last, while 4.00 splits into 2.00 and 2.00.
    const QList<SpreadCase> cases{
        {"one place, three days, NR", {{7, D("12345")}}, 3, "NR", "10", "100",
         {"33.33", "33.33", "33.34"}, {"3.33", "3.33", "3.34"}, "12345.00"},
        {"two places 60/40, one day", {{7, D("6000")}, {8, D("4000")}}, 1, "NR", "5", "101.01",
         {"60.61", "40.40"}, {"3.00", "2.00"}, "10000.00"},
        {"two places, two days: each place's last day takes its remainder", {{7, D("6000")}, {8, D("4000")}}, 2, "QLI",
         "1", "10.01", {"3.01", "3.00", "2.00", "2.00"}, {"0.30", "0.30", "0.20", "0.20"}, "10000.00"},
        {"HA: surfaces follow the quantity, not the plots", {{7, D("15000")}, {8, D("5000")}}, 2, "HA", "1.5",
         "300", {"112.50", "112.50", "37.50", "37.50"}, {"0.57", "0.56", "0.19", "0.18"}, "15000.00"},
        {"HA: a third of a hectare rounds to the square metre", {{7, D("1")}, {8, D("1")}, {9, D("1")}}, 1, "HA",
         "0.3333", "10", {"3.33", "3.33", "3.34"}, {"0.11", "0.11", "0.11"}, "3333.00"},
    };
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With HA the surface comes from the quantity: 1.5 hectares give 15000 square metres,
        // although the two plots measure 20000. With 0.3333 hectares the rows add up to 3333, and
        // each quantity of 0.1111 is kept as 0.11.
        const QList<SpreadRow> rows = spreadPerUnit(c.places, d, c.days, QString::fromLatin1(c.um), D(c.qta), D(c.total));
        ASSERT_EQ(rows.size(), c.places.size() * c.days);
        EXPECT_EQ(texts(rows, &SpreadRow::costoTotale), c.costs);
        EXPECT_EQ(texts(rows, &SpreadRow::quantita), c.quantities);
        Decimal s, q, t;
        // Whatever the rounding of the single rows, their sums must give back the entered figures
        // at two decimals. That is why 0.3333 is compared as 0.33.
        for (const SpreadRow& r : rows) {
            s += r.superficie;
            q += r.quantita;
            t += r.costoTotale;
        }
        EXPECT_EQ(s.toString(2), QString::fromLatin1(c.surfaceSum));
        EXPECT_EQ(t, D(c.total).rounded(2));
        EXPECT_EQ(q, D(c.qta).rounded(2));
        // The days follow one another from d, so three days end on d + 2. The last row is the last
        // day of the last place.
        EXPECT_EQ(rows.last().day, d.addDays(c.days - 1));
        EXPECT_EQ(rows.first().luogo, c.places.first().luogo);
    }
}

TEST(PerUnitSpread, WholeSquareMetresRoundHalfToEven) {
    // An exact half goes to the even neighbour, 2.5 down to 2 and 3.5 up to 4. The other two
    // values lie just off the half and go to the nearer side.
    EXPECT_EQ(roundHalfEven(D("2.5")), Decimal(2));
    EXPECT_EQ(roundHalfEven(D("3.5")), Decimal(4));
    EXPECT_EQ(roundHalfEven(D("3.5001")), Decimal(4));
    EXPECT_EQ(roundHalfEven(D("2.4999")), Decimal(2));
}

// ---- Price labels ------------------------------------------------------------------

TEST(PerUnitPrice, LabelUnitAndPriceByPriceListRow) {
    // noWork means that no work type is chosen yet. hit is the price list row found for the work,
    // empty when there is none.
    struct Case {
        bool noWork;
        std::optional<PriceListHit> hit;
        const char* label;
        QColor colour;
        const char* um;
        const char* price;
    };
    const QColor lime(0, 255, 0);
    // Prices pass through db::figure from their stored text, so a case can hold a figure larger
    // than the program computes with.
    const auto P = [](const char* stored) { return db::figure(QVariant(QString::fromLatin1(stored))); };
    // The first case has a price row and still shows dots, so a missing work type is looked at
    // before the hit. No work and no price row both leave HA and 0 to start from. A price by the
    // hour clears the unit as well, since it cannot be charged per unit.
    const QList<Case> cases{
        {true, PriceListHit{"NR", P("3")}, "...", lime, "HA", "0"},
        {false, std::nullopt, "NON VALORIZZATA A LISTINO", QColor(Qt::yellow), "HA", "0"},
        {false, PriceListHit{"ORA", P("22.5")}, "LISTINO VALORIZZATO A ORA", QColor(Qt::red), "", "0"},
        {false, PriceListHit{"QLI", P("1234.5")}, "UM (QLI) LISTINO OK", lime, "QLI", "1.234,50"},
        // Past what the program computes with: whole in the field, whose rule refuses it on saving.
        {false, PriceListHit{"QLI", P("9999999999999999.99")}, "UM (QLI) LISTINO OK", lime, "QLI",
         "9.999.999.999.999.999,99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const PriceLookup l = priceLookupFor(c.noWork, c.hit);
        EXPECT_EQ(l.label, QString::fromLatin1(c.label));
        EXPECT_EQ(l.colour, c.colour);
        EXPECT_EQ(l.um, QString::fromLatin1(c.um));
        EXPECT_EQ(l.price, QString::fromLatin1(c.price));
    }
}

// ---- The entry on the land tests' estate -------------------------------------------

constexpr qint64 kOrcia = 1150, kAltroConto = 1153;

// The tests share one entry with round figures: 20000 square metres are 2 hectares, at 120.00 each
// 240.00, over two places and two days and so in four rows. Each test calls entry() anew and
// changes what it needs.
class PerUnitTest : public WorkforceTest {
protected:
    void SetUp() override {
        WorkforceTest::SetUp();
        registerContractorsArea(*areas);
        company(kOrcia, "Servizi Orcia", "TERZISTA", 100);
        company(kAltroConto, "Altrui Servizi", "TERZISTA", 200);
        estate::Writer w(100);
        trinciatura = estate::registries::workType(w, "TRI", "TRINCIATURA", "MECCANICA", true);
        potatura = estate::registries::workType(w, "POT", "POTATURA", "MANUALE", false);
        // The price row is tied to the contractor by the code AZ1150 and to the work by its id.
        // This one is per hectare and gives the entry its unit and its price.
        w.insert("LISTINI_LAVO_CLI", {{"DATA", QDate(2024, 1, 1)}, {"COD_AZI_CLI", "AZ1150"}, {"TIPO_LAVO", trinciatura},
                                      {"UM", "HA"}, {"PREZZO", "120.00"}});
        // The same contractor has an hourly price for the other work, which the look-up must find
        // and yet not use as a price per unit.
        w.insert("LISTINI_LAVO_CLI", {{"DATA", QDate(2024, 1, 1)}, {"COD_AZI_CLI", "AZ1150"}, {"TIPO_LAVO", potatura},
                                      {"UM", "ORA"}, {"PREZZO", "22.00"}});
        // Account 200 has a row with the same company code and the same work, at 9.00 per NR. A
        // look-up that forgets the account could return it in place of 120.00 per hectare.
        estate::Writer other(200);
        other.insert("LISTINI_LAVO_CLI", {{"DATA", QDate(2024, 1, 1)}, {"COD_AZI_CLI", "AZ1150"},
                                          {"TIPO_LAVO", trinciatura}, {"UM", "NR"}, {"PREZZO", "9.00"}});
    }
    static void company(qint64 id, const char* name, const char* kind, int account) {
        insertLandRow("AZIENDA", {{"ID", id}, {"ACCOUNT", account}, {"CODICE", QStringLiteral("AZ%1").arg(id)},
                                  {"NOME", name}, {"NOME_BREVE", name}, {"TIPO_AZIENDA", kind}, {"ATTIVA", "TRUE"}});
    }
    // Trinciatura by Orcia on Rossi's vines of Colle (15000 m²) and Valle
    // (5000 m²), two days, per hectare.
    PerUnitEntry entry() {
        // The order of the steps matters. The contractor and the work are set before cercaPrezzo,
        // which looks up the price by them, and the unit it finds is there when setPlots turns the
        // surface into a quantity and a total. The third date of setRange is the day it falls back
        // on when the range is refused.
        PerUnitEntry e;
        e.startNew(QDate(2024, 5, 13));
        e.contractor = kOrcia;
        e.dove = LandEstate::kRossi;
        e.coltura = LandEstate::kVite;
        e.tipoLavo = trinciatura;
        e.cercaPrezzo();
        e.setRange(QDate(2024, 5, 13), QDate(2024, 5, 14), QDate(2024, 5, 15));
        e.setPlots({LandEstate::kAlta, LandEstate::kBassa, LandEstate::kVecchia, LandEstate::kSenzaData});
        return e;
    }
    // The count has no account filter, so a row of another account under the same key is included.
    // The deletion test relies on this.
    qint64 rows(const QString& key) const {
        return count("SELECT COUNT(*) FROM LAVORAZIONI WHERE NUMERO_DOC_INTERNO = :K", {{"K", key}});
    }
    // The column is put into the text because a name cannot be bound as a parameter, so pass
    // column names fixed in the code. The key is bound. Like rows(), the sum covers every account.
    QString sum(const char* column, const QString& key) const {
        return Decimal::fromVariant(MDBData().scalar(DbRole::MainAux,
                                                     QStringLiteral("SELECT SUM(%1) FROM LAVORAZIONI WHERE "
                                                                    "NUMERO_DOC_INTERNO = :K")
                                                         .arg(QLatin1String(column)),
                                                     {{"K", key}}))
            .toString(2);
    }
    qint64 trinciatura = 0, potatura = 0;
};

TEST_F(PerUnitTest, TheEntryDerivesQuantityTotalAndPriceFromThePlots) {
    PerUnitEntry e = entry();
    EXPECT_EQ(e.addebitare, LandEstate::kRossi);   // the only own company
    EXPECT_EQ(e.um, "HA");
    EXPECT_EQ(e.days, 2);
    // The vines of Colle (15000) and Valle (5000) add up to 20000 square metres, that is 2,00
    // hectares, and 2 x 120,00 makes 240,00.
    EXPECT_EQ(e.surface, Decimal(20000));
    EXPECT_EQ(e.qta, "2,00");
    EXPECT_EQ(e.prezzo, "120,00");
    EXPECT_EQ(e.totale, "240,00");
    e.totale = QStringLiteral("250");
    // This is the calculation in reverse: from a typed total of 250 and a quantity of 2 it gets a
    // price of 125,00.
    e.ricavaPrezzo();
    EXPECT_EQ(e.prezzo, "125,00");
    e.tipoLavo = potatura;   // priced per hour: no unit, no price
    // Besides returning the label, the look-up changes the entry: the unit is emptied and the
    // total falls to zero, so no figure of the former work stays behind.
    EXPECT_EQ(e.cercaPrezzo().label, "LISTINO VALORIZZATO A ORA");
    EXPECT_EQ(e.um, "");
    EXPECT_EQ(e.totale, "0,00");
    // The end lies before the start, so the range is refused and the entry moves to the third date
    // as a single day, instead of keeping the wrong dates or the earlier ones.
    EXPECT_FALSE(e.setRange(QDate(2024, 5, 14), QDate(2024, 5, 13), QDate(2024, 5, 15)));
    EXPECT_EQ(prompter->lastMessage(), "Data incongruente");
    EXPECT_EQ(e.from, QDate(2024, 5, 15));
    EXPECT_EQ(e.days, 1);
}

TEST_F(PerUnitTest, StoringTwiceWritesTheGroupingOnceAndItsSumsAreTheTotals) {
    PerUnitEntry e = entry();
    // The first store inserts and turns the state to MODIFICA, so the second one replaces the rows
    // under the same key. Were the state left as it was, the grouping would be written twice.
    underTenantCheck([&] { ASSERT_TRUE(e.store()); });
    EXPECT_EQ(prompter->lastMessage(), "INSERITA la Lavorazione  " + e.key + "\r\nInserimento Concluso");
    EXPECT_EQ(e.frmSTATO, "MODIFICA");
    ASSERT_TRUE(e.store());
    EXPECT_EQ(prompter->lastMessage(), "MODIFICATA la Lavorazione  " + e.key + "\r\nModifica Concluso");
    EXPECT_EQ(rows(e.key), 4);   // two places x two days
    // The sums equal the entry's totals because the shares are split without loss: 7500 on each of
    // two days for Colle and 2500 on each of two for Valle.
    EXPECT_EQ(sum("SUPERFICIE", e.key), "20000.00");
    EXPECT_EQ(sum("QUANTITA", e.key), "2.00");
    EXPECT_EQ(sum("COSTO_TOTALE", e.key), "240.00");
    // The stored rows are listed from the latest day, so 14 May comes before 13 May.
    const QList<QVariantMap> stored = e.storedRows();
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored.first().value("DATA_LAVORAZIONE").toDate(), QDate(2024, 5, 14));
    // Both days of Colle must match: one farm, its two plots and half of the 15000 square metres
    // on each day. ORE_GIORNO_TOT stays null, because a work paid per unit has no hours.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE NUMERO_DOC_INTERNO = :K AND LUOGHI_IDS = '1201' "
                    "AND APPEZZAMENTI_IDS = '1401,1402' AND PODERI_IDS = '1301' AND ORE_GIORNO_TOT IS NULL "
                    "AND LUNGHEZZA_FILARI = 2325 AND SUPERFICIE = 7500",
                    {{"K", e.key}}),
              2);

    // A loaded grouping shows what was stored.
    PerUnitEntry again;
    // A loaded entry is rebuilt from the rows alone: the plots are gathered from both places, the
    // total is the sum of the shares and the days are counted from the dates.
    ASSERT_TRUE(again.load(e.key));
    EXPECT_EQ(again.plots.size(), 4);
    EXPECT_EQ(again.totale, "240,00");
    EXPECT_EQ(again.contractor, kOrcia);
    EXPECT_EQ(again.days, 2);
    EXPECT_FALSE(again.load("nessuna"));
    EXPECT_EQ(prompter->lastMessage(), "Lavorazione NON Trovata");
}

TEST_F(PerUnitTest, AFailingRowKeepsThePreviousGrouping) {
    PerUnitEntry e = entry();
    ASSERT_TRUE(e.store());
    e.qta = QStringLiteral("3");
    // The new quantity would make a total of 360,00. The entry now differs from what is stored, so
    // the last checks can tell which version survived.
    e.calcolaCostoTotale();
    // The hook runs before each row is inserted and fails at Valle. Whatever the store had deleted
    // or written until then has to be undone, for a grouping is replaced whole or not at all.
    PerUnitEntry::beforeRowInsert = [](const workforce::ContractorWorkRow& r) {
        if (r.luoghi.value(0) == LandEstate::kValle)
            throw std::runtime_error("disk full");
    };
    EXPECT_FALSE(e.store());
    // The hook is static and would make the stores of later tests fail too, so it is taken off
    // before anything else is checked.
    PerUnitEntry::beforeRowInsert = nullptr;
    EXPECT_EQ(prompter->lastMessage(), "Errore inserimento Lavorazioni luogo 1202");
    EXPECT_EQ(rows(e.key), 4);
    EXPECT_EQ(sum("QUANTITA", e.key), "2.00");
}

TEST_F(PerUnitTest, RefusalsLeaveTheStoredGroupingAlone) {
    PerUnitEntry e = entry();
    ASSERT_TRUE(e.store());

    // No plot: refused before anything is deleted.
    e.setPlots({});
    // Emptying the plots can change the figures derived from them. Both are given again so that
    // the plots are the one thing missing.
    e.qta = QStringLiteral("2");
    e.totale = QStringLiteral("10");
    EXPECT_FALSE(e.store());
    EXPECT_EQ(prompter->lastMessage(), kNoPlot());
    EXPECT_EQ(rows(e.key), 4);

    // Missing items, one line each; "0,00" is a quantity, a total of 0 is not.
    PerUnitEntry empty;
    empty.qta = QStringLiteral("0,00");
    empty.totale = QStringLiteral("0");
    EXPECT_FALSE(empty.store());
    // This entry has no plot either, but the answer is the list of missing items: that check comes
    // before the one on plots. The quantity is not listed, since 0,00 counts as given.
    EXPECT_EQ(prompter->lastMessage(),
              "Attenzione, ci sono delle informazioni mancanti \r\n- Azienda CHE ESEGUE i Lavori\r\n"
              "- Azienda DOVE VENGONO eseguiti i Lavori\r\n- Azienda A CUI ADDEBITARE i Lavori\r\n"
              "- Coltura soggetta a Lavorazione\r\n- Tipo Lavorazione\r\n- Costo Totale del Lavoro\r\n");

    // A billed grouping is neither stored again nor deleted.
    e.setPlots({LandEstate::kAlta});
    // A single row of the four is billed, Valle on 14 May. This is enough to refuse both the new
    // store and the deletion of the whole grouping.
    updateWhere("LAVORAZIONI", {{"NDOC_INT_TER", 77}},
                Where()
                    .eq("NUMERO_DOC_INTERNO", e.key)
                    .listEquals(db::TableList{"LAVORAZIONI", QString(), "LUOGHI_IDS"}, "1202")
                    .eq("DATA_LAVORAZIONE", QDate(2024, 5, 14)));
    EXPECT_FALSE(e.store());
    EXPECT_EQ(prompter->lastMessage(), "Record già FATTURATO.");
    EXPECT_EQ(rows(e.key), 4);
    const QVariantMap line = groupingRows({}).value(0);
    // The queued Yes makes sure that the deletion is stopped by the billing and not by the answer.
    prompter->answers << true;
    EXPECT_FALSE(deleteGrouping(line));
    EXPECT_EQ(prompter->lastMessage(), "Record già FATTURATO.");
    EXPECT_EQ(rows(e.key), 4);
}

// A figure left in its field shows what its column keeps; the total is
// made of those figures and they are what is stored.
TEST_F(PerUnitTest, AFigureLeftIsTheFigureComputedAndStored) {
    // In the first case 1,2345 becomes 1,23 and 10,005 becomes 10,01, and the total is made of
    // these: 1,23 x 10,01 = 12,3123, shown as 12,31. In the last one the typed total is rounded
    // and the price is not worked out again from it. A figure that already fits stays as typed, 2
    // and not 2,00.
    const struct {
        const char* name;
        const char *qta, *prezzo, *totale;            // typed (no total: computed)
        const char *shownQta, *shownPrezzo, *shownTotale;
        const char* stored;                           // "SUM(QUANTITA) MAX(COSTO) SUM(COSTO_TOTALE)"
    } cases[] = {
        {"quantity and price", "1,2345", "10,005", "", "1,23", "10,01", "12,31", "1.23 10.01 12.31"},
        {"price rounded down", "2", "120,004", "", "2", "120,00", "240,00", "2.00 120.00 240.00"},
        {"total typed", "2", "120", "250,555", "2", "120", "250,56", "2.00 120.00 250.56"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PerUnitEntry e = entry();
        ASSERT_TRUE(e.store());
        TfrmTerzistiEttaro f;
        f.frmSTATO = QStringLiteral("MODIFICA");
        // State and key are set before the form is shown, because that is when it loads the
        // grouping.
        f.eRaggruppamento->setText(e.key);
        f.show();
        QApplication::processEvents();
        // setText does not emit editingFinished, so leaving the field is imitated by hand. An
        // empty text skips the field, which keeps the total the form has computed.
        auto leave = [](QLineEdit* ed, const char* typed) {
            if (*typed == 0)
                return;
            ed->setText(QString::fromUtf8(typed));
            emit ed->editingFinished();
        };
        leave(f.eQta, c.qta);
        leave(f.eCostoLavoroUM, c.prezzo);
        leave(f.eCostoTotaleLavo, c.totale);
        EXPECT_EQ(f.eQta->text(), QString::fromUtf8(c.shownQta));
        EXPECT_EQ(f.eCostoLavoroUM->text(), QString::fromUtf8(c.shownPrezzo));
        EXPECT_EQ(f.eCostoTotaleLavo->text(), QString::fromUtf8(c.shownTotale));
        f.btInsModLavorazione->click();
        EXPECT_TRUE(prompter->lastMessage().startsWith("MODIFICATA")) << prompter->lastMessage().toStdString();
        // The price is the same on each row of the grouping, so it is read with MAX, while
        // quantity and total are shares and have to be summed.
        const QString maxCost = Decimal::fromVariant(MDBData().scalar(
                                                         DbRole::MainAux,
                                                         QStringLiteral("SELECT MAX(COSTO) FROM LAVORAZIONI WHERE "
                                                                        "NUMERO_DOC_INTERNO = :K"),
                                                         {{"K", e.key}}))
                                    .toString(2);
        EXPECT_EQ(sum("QUANTITA", e.key) + " " + maxCost + " " + sum("COSTO_TOTALE", e.key), QString::fromLatin1(c.stored));
    }
}

// Enter pressed as a grouping opens for editing, and on the "T" of the
// farms, ticks no farm and changes no figure: no button is the window's
// default, and it opens on a field.
TEST_F(PerUnitTest, EnterWhereItHasNoUseTicksNoFarm) {
    PerUnitEntry e = entry();
    ASSERT_TRUE(e.store());
    TfrmTerzistiEttaro f;
    f.frmSTATO = QStringLiteral("MODIFICA");
    f.eRaggruppamento->setText(e.key);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(defaultButtons(&f).join(QStringLiteral(", ")).toStdString(), "");
    // The cast gives null when the focus is on something other than a button, such as a text
    // field. On a button, the first Enter could press it.
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(f.focusWidget()));
    // The values of the fields are taken before the keys are sent and compared at the end, so a
    // change in a field nobody thought of is found too.
    const QStringList before = fieldValues(&f);
    pressEnterWhereTheFocusIs(&f);
    // Each button with this caption is given the focus and Enter in turn. Enter on a focused
    // button must neither press it nor reach another button of the dialog.
    for (QPushButton* b : f.findChildren<QPushButton*>())
        if (b->text() == QLatin1String("T")) {
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Return);
            QApplication::processEvents();
        }
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(changedValues(before, fieldValues(&f)).join(QStringLiteral("; ")).toStdString(), "");
}

// A grouping reopened shows its figures with their thousands; one edited by
// keys and left keeps them thousands ("1.500,00" less ",00" is 1500), and
// MODIFICA stores what the field shows. The first row stores them untouched.
TEST_F(PerUnitTest, AGroupedFigureEditedAndLeftIsStoredAsShown) {
    // Three backspaces turn "1.500,00" into "1.500", where the point separates thousands: read as
    // a decimal point it would store 1.50. In the last case the price really changes, from
    // 1.234,50 to 1.234, and the total follows: 2 x 1234 = 2468.
    const struct {
        const char* name;
        const char *qta, *prezzo, *totale;   // stored first
        QLineEdit* TfrmTerzistiEttaro::*field;
        int backspaces;                      // from the field's end
        const char* shown;                   // the field once left
        const char* stored;                  // "SUM(QUANTITA) MAX(COSTO) SUM(COSTO_TOTALE)"
    } cases[] = {
        {"untouched", "2000", "0,75", "1500", &TfrmTerzistiEttaro::eCostoTotaleLavo, 0, "1.500,00",
         "2000.00 0.75 1500.00"},
        {"total less its ,00", "2000", "0,75", "1500", &TfrmTerzistiEttaro::eCostoTotaleLavo, 3, "1.500",
         "2000.00 0.75 1500.00"},
        {"quantity less its ,00", "2000", "0,75", "1500", &TfrmTerzistiEttaro::eQta, 3, "2.000",
         "2000.00 0.75 1500.00"},
        {"price less its ,50", "2", "1234,5", "2469", &TfrmTerzistiEttaro::eCostoLavoroUM, 3, "1.234",
         "2.00 1234.00 2468.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PerUnitEntry e = entry();
        // The unit is changed to NR, and quantity, price and total are set directly. These figures
        // go with pieces and have nothing to do with the 2 hectares of the plots.
        e.um = QStringLiteral("NR");
        e.qta = QString::fromLatin1(c.qta);
        e.prezzo = QString::fromLatin1(c.prezzo);
        e.totale = QString::fromLatin1(c.totale);
        ASSERT_TRUE(e.store()) << prompter->lastMessage().toStdString();
        TfrmTerzistiEttaro f;
        f.frmSTATO = QStringLiteral("MODIFICA");
        f.eRaggruppamento->setText(e.key);
        f.show();
        QApplication::processEvents();
        // Leaving a field depends on real focus changes, and a widget gets the keyboard focus when
        // its window is the active one.
        QApplication::setActiveWindow(&f);
        QLineEdit* ed = f.*c.field;
        ed->setFocus();
        // The cursor goes to the end without selecting. With the text selected, the first
        // backspace would clear the whole field.
        ed->end(false);
        for (int i = 0; i < c.backspaces; ++i)
            QTest::keyClick(ed, Qt::Key_Backspace);
        QTest::keyClick(ed, Qt::Key_Tab);   // left
        QApplication::processEvents();
        EXPECT_EQ(ed->text(), QString::fromLatin1(c.shown));
        f.btInsModLavorazione->click();
        EXPECT_TRUE(prompter->lastMessage().startsWith("MODIFICATA")) << prompter->lastMessage().toStdString();
        const QString maxCost = Decimal::fromVariant(MDBData().scalar(
                                                         DbRole::MainAux,
                                                         QStringLiteral("SELECT MAX(COSTO) FROM LAVORAZIONI WHERE "
                                                                        "NUMERO_DOC_INTERNO = :K"),
                                                         {{"K", e.key}}))
                                    .toString(2);
        EXPECT_EQ(sum("QUANTITA", e.key) + " " + maxCost + " " + sum("COSTO_TOTALE", e.key), QString::fromLatin1(c.stored));
    }
}

// Given without its field, a figure its column cannot keep, a text that is
// no figure or a note longer than its column is refused naming the field;
// the stored grouping stays.
TEST_F(PerUnitTest, WhatItsColumnCannotKeepIsRefusedNamingTheField) {
    PerUnitEntry stored = entry();
    ASSERT_TRUE(stored.store());
    // Each case spoils one figure of an entry that can otherwise be stored, and names the field
    // that the message has to mention. The values go straight into the entry, past the rounding
    // that the form does when a field is left.
    const struct {
        const char* name;
        std::function<void(PerUnitEntry&)> give;
        const char* named;
    } cases[] = {
        {"quantity", [](PerUnitEntry& e) { e.qta = QStringLiteral("1,2345"); }, "«Quantità»"},
        {"price", [](PerUnitEntry& e) { e.prezzo = QStringLiteral("10,005"); }, "«€ per UM»"},
        {"price no figure", [](PerUnitEntry& e) { e.prezzo = QStringLiteral("dieci"); }, "«€ per UM»"},
        {"total", [](PerUnitEntry& e) { e.totale = QStringLiteral("240,001"); }, "«Costo Totale €»"},
        // Figures of fewer digits than an e-invoice keeps, more than the column's type holds.
        {"quantity too large", [](PerUnitEntry& e) { e.qta = QStringLiteral("30000000"); }, "«Quantità»"},
        {"total too large", [](PerUnitEntry& e) { e.totale = QStringLiteral("30.000.000,00"); }, "«Costo Totale €»"},
        {"note", [](PerUnitEntry& e) { e.note = QString(641, QLatin1Char('n')); }, "«Note»"},
        // Past what the engine stores in 32 bits (21.474.836,47), whatever
        // the column declares.
        {"price past its column", [](PerUnitEntry& e) { e.prezzo = QStringLiteral("30000000"); }, "«€ per UM»"},
        // (A row's quantity and money are shares of figures their own
        // columns already hold, which the row's columns hold alike.)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case works on a fresh copy, so a wrong value does not carry over. The key is
        // copied too, which makes each store an attempt to replace the same grouping.
        PerUnitEntry e = stored;
        c.give(e);
        EXPECT_FALSE(e.store());
        EXPECT_TRUE(prompter->lastMessage().contains(QString::fromUtf8(c.named))) << prompter->lastMessage().toStdString();
        EXPECT_EQ(rows(stored.key), 4);
        EXPECT_EQ(sum("COSTO_TOTALE", stored.key), "240.00");
    }
}

TEST_F(PerUnitTest, GroupingsListPaymentsAndDeletion) {
    PerUnitEntry a = entry();
    ASSERT_TRUE(a.store());
    PerUnitEntry b = entry();
    // With Alta alone and one day this grouping costs 120,00, which together with the 240,00 of
    // the first gives the 360,00 checked below.
    b.setPlots({LandEstate::kAlta});
    b.setRange(QDate(2024, 6, 3), QDate(2024, 6, 3), QDate(2024, 5, 15));
    ASSERT_TRUE(b.store());
    // Another account's grouping never shows.
    insertLandRow("LAVORAZIONI", {{"ACCOUNT", 200}, {"ID", 99001}, {"NUMERO_DOC_INTERNO", a.key}, {"AZIENDA", 2101},
                                  {"AZIENDA_CHE_ESEGUE", kAltroConto}, {"TIPOLAVO", trinciatura},
                                  {"DATA_LAVORAZIONE", QDate(2024, 5, 13)}, {"LUOGHI_IDS", "2201"}, {"UM", "HA"},
                                  {"COSTO_TOTALE", "999.00"}, {"OPERATORI", 1}, {"OPERATORE_IDS", ""},
                                  {"LUOGHI", 1}, {"PODERI", 0}, {"PODERI_IDS", ""}, {"APPEZZAMENTI", 0},
                                  {"APPEZZAMENTI_IDS", ""}, {"PRODOTTI", 0}, {"PRODOTTI_IDS", ""}});

    QList<QVariantMap> lines;
    underTenantCheck([&] { lines = groupingRows({QDate(2024, 5, 1), QDate(2024, 6, 30)}); });
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).value("NUMERO_DOC_INTERNO").toString(), b.key);   // newest first
    EXPECT_EQ(lines.at(0).value("NOME_LUOGHI").toString(), "Colle");
    // A grouping on both places shows one label for all of them, while one on a single place shows
    // its name.
    EXPECT_EQ(lines.at(1).value("NOME_LUOGHI").toString(), "TUTTI I LUOGHI");
    EXPECT_EQ(Decimal::fromVariant(lines.at(1).value("COSTO_TOTALE_LAVORO")).toString(2), "240.00");
    EXPECT_EQ(lines.at(1).value("FLAG_PAGATO").toString(), "F");
    EXPECT_EQ(groupingsTotal(lines), "360,00");
    EXPECT_EQ(groupingRows({QDate(2024, 5, 1), QDate(2024, 5, 31)}).size(), 1);
    // Only the first grouping touches Valle. It is found although its rows are split by place and
    // some of them are at Colle.
    GroupingFilter valle{QDate(2024, 5, 1), QDate(2024, 6, 30)};
    valle.luogo = LandEstate::kValle;
    EXPECT_EQ(groupingRows(valle).size(), 1);

    underTenantCheck([&] { EXPECT_TRUE(setGroupingPaid(a.key, QDate(2024, 6, 15))); });
    // The key is shared with a row of account 200 and this count has no account filter, so 4 and
    // not 5 shows that the payment stayed within its account.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE NUMERO_DOC_INTERNO = :K AND DATA_PAGAMENTO = '2024-06-15'",
                    {{"K", a.key}}),
              4);
    EXPECT_EQ(groupingRows({QDate(2024, 5, 1), QDate(2024, 5, 31)}).value(0).value("FLAG_PAGATO").toString(), "T");

    const auto colours = highlightColours(lines);
    ASSERT_EQ(colours.size(), 2);
    // The colours come sorted by their first member, whatever the order of the lines.
    EXPECT_LT(colours.at(0).first, colours.at(1).first);

    prompter->answers << false;
    EXPECT_FALSE(deleteGrouping(lines.at(1)));
    // Four rows of the grouping and the one of account 200 under the same key: after a No all five
    // are there.
    EXPECT_EQ(rows(a.key), 5);
    prompter->answers << true;
    underTenantCheck([&] { EXPECT_TRUE(deleteGrouping(lines.at(1))); });
    EXPECT_EQ(rows(a.key), 1);   // only the other account's row is left
}

// A paid work whose price is corrected keeps its payment: every row written
// again carries the day it was paid, and the console still lists it paid.
TEST_F(PerUnitTest, ACorrectedPaidWorkStaysPaid) {
    PerUnitEntry e = entry();
    ASSERT_TRUE(e.store());
    ASSERT_TRUE(setGroupingPaid(e.key, QDate(2026, 12, 11)));
    // The entry is loaded after the payment was set. Storing deletes and writes the rows again, so
    // the date has to be carried over or it would be lost with the old ones.
    PerUnitEntry again;
    ASSERT_TRUE(again.load(e.key));
    again.prezzo = QStringLiteral("130,00");
    again.calcolaCostoTotale();
    underTenantCheck([&] { ASSERT_TRUE(again.store()) << prompter->lastMessage().toStdString(); });
    // 2 hectares at the corrected 130,00 make 260,00, so the rows really were written again.
    EXPECT_EQ(sum("COSTO_TOTALE", e.key), "260.00");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE NUMERO_DOC_INTERNO = :K AND DATA_PAGAMENTO = '2026-12-11'",
                    {{"K", e.key}}),
              rows(e.key));
    const QList<QVariantMap> listed = groupingRows({QDate(2024, 5, 1), QDate(2024, 5, 31)});
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().value("FLAG_PAGATO").toString(), "T");
    EXPECT_EQ(listed.first().value("DATA_PAGAMENTO").toDate(), QDate(2026, 12, 11));
    // One not paid stays not paid.
    ASSERT_TRUE(setGroupingPaid(e.key, std::nullopt));
    // This entry was loaded while the grouping was paid. The store must go by the payment as it
    // now stands in the table and not bring the old date back.
    ASSERT_TRUE(again.store());
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE NUMERO_DOC_INTERNO = :K AND DATA_PAGAMENTO IS NOT NULL",
                    {{"K", e.key}}),
              0);
}

} // namespace

// ---- The form ----------------------------------------------------------------------

namespace {

TEST_F(PerUnitTest, TheFormShowsAStoredGroupingAndStoresItAgainOnce) {
    PerUnitEntry e = entry();
    e.note = QStringLiteral("Trinciatura interfilari dopo la pioggia");
    ASSERT_TRUE(e.store());

    TfrmTerzistiEttaro f;
    f.frmSTATO = QStringLiteral("MODIFICA");
    f.eRaggruppamento->setText(e.key);
    f.resize(1366, 728);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.windowTitle(), "MODIFICA LAVORAZIONE TERZISTA");
    EXPECT_EQ(f.btInsModLavorazione->text(), "MODIFICA");
    EXPECT_EQ(f.cbAziendaTERHA->currentData().toLongLong(), kOrcia);
    // The four plots of the grouping are listed again, although each stored row knows just the
    // plots of its own place.
    EXPECT_EQ(f.clbAppezza->count(), 4);
    EXPECT_EQ(f.eQta->text(), "2,00");
    EXPECT_EQ(f.eCostoTotaleLavo->text(), "240,00");
    EXPECT_EQ(f.lbSuperficie->text(), "20.000");
    EXPECT_EQ(f.mGiaInseriti->rowCount(), 4);

    // The picture is saved when this variable names a folder. Without it the step is skipped and
    // the test checks the same things.
    const QString out = qEnvironmentVariable("ORV_CONTRACTORS_SCREENSHOTS");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        f.grab().save(QDir(out).filePath(QStringLiteral("per-unit-entry.png")));
    }

    f.btInsModLavorazione->click();
    EXPECT_EQ(prompter->lastMessage(), "MODIFICATA la Lavorazione  " + e.key + "\r\nModifica Concluso");
    EXPECT_EQ(rows(e.key), 4);
    // The new entry gets a key of its own, so storing it cannot replace the grouping just edited,
    // and the list of rows already stored is emptied.
    f.btNuovo->click();
    EXPECT_EQ(f.windowTitle(), "INSERIMENTO LAVORAZIONE TERZISTA");
    EXPECT_NE(f.eRaggruppamento->text(), e.key);
    EXPECT_EQ(f.mGiaInseriti->rowCount(), 0);
}

} // namespace

// ---- The editor contract: each store is its own unit of work ------------------------

namespace {

// Both accounts get the same small estate under the same codes. A non-empty mark is added to the
// full names, so a row of the other account that shows up in the form can be recognised.
void perUnitEstate(int account, const QString& mark) {
    namespace el = estate::land;
    estate::Writer w(account);
    const QString tag = mark.isEmpty() ? QString() : QStringLiteral(" ") + mark;
    // Short names hold 16 characters: the mark goes in the full names.
    const qint64 own = el::company(w, "P1", "Tenuta" + tag, "Tenuta", {{"TIPO_AZIENDA", "PROPRIA"}});
    el::company(w, "T1", "Terzista" + tag, mark.isEmpty() ? "Terzista" : "Altro", {{"TIPO_AZIENDA", "TERZISTA"}});
    const qint64 crop = el::cropType(w, "VITE" + tag);
    const qint64 place = el::place(w, "LU1", "Colle" + tag, "Colle");
    const qint64 farm = el::farm(w, own, place, "PO1", "Poggio" + tag);
    // One plot of 12000 square metres, that is 1.2 hectares, so a grouping entered on it for one
    // day is a single row.
    el::plot(w, own, place, farm, "A1", "Vigna" + tag,
             {{"TIPO_COLTURA", crop}, {"SUPERFICIE_VITATA", "12000"}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
    estate::registries::workType(w, "TRI", "TRINCIATURA" + tag, "MECCANICA", true);
}

// One store may write several rows under one key, so groupings are counted by distinct key and not
// by row.
int storedGroupings(int account) {
    return MDBData()
        .scalar(DbRole::MainAux,
                QStringLiteral("SELECT COUNT(DISTINCT NUMERO_DOC_INTERNO) FROM LAVORAZIONI WHERE ACCOUNT = :A"),
                {{"A", account}})
        .toInt();
}

} // namespace

ORV_PER_ACTION_CONTRACT(perUnitEntry) {
    PerActionCase c;
    c.name = QStringLiteral("TfrmTerzistiEttaro");
    c.upgraded = true;
    // The other account has a full estate and a grouping of its own, so lists and stores that
    // overlook the account have something to show or damage.
    c.prepare = [] {
        perUnitEstate(100, {});
        perUnitEstate(200, kOtherAccountMark);
        // A grouping of the other account.
        insertLandRow("LAVORAZIONI", {{"ACCOUNT", 200}, {"ID", 99002}, {"NUMERO_DOC_INTERNO", "99"}, {"AZIENDA", 1},
                                      {"TIPOLAVO", 1}, {"DATA_LAVORAZIONE", QDate(2024, 5, 13)}, {"LUOGHI_IDS", "1"},
                                      {"UM", "HA"}, {"NOTE", kOtherAccountMark}, {"OPERATORI", 1},
                                      {"OPERATORE_IDS", ""}, {"LUOGHI", 1}, {"PODERI", 0}, {"PODERI_IDS", ""},
                                      {"APPEZZAMENTI", 0}, {"APPEZZAMENTI_IDS", ""}, {"PRODOTTI", 0},
                                      {"PRODOTTI_IDS", ""}});
    };
    // The state is set before the dialog is shown, since the form reads it at opening. The widget
    // passed in becomes its Qt parent.
    c.open = [](QWidget* owner) -> QDialog* {
        auto* f = new TfrmTerzistiEttaro(owner);
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        return f;
    };
    c.fill = [](QDialog* d) {
        auto* f = static_cast<TfrmTerzistiEttaro*>(d);
        // The signal is emitted after the index is set, because Qt sends activated for the user's
        // choice alone and the form's look-ups hang on it.
        auto pick = [](QComboBox* cb) {
            cb->setCurrentIndex(1);
            emit cb->activated(1);
        };
        pick(f->cbAziendaTERHA);
        pick(f->cbTipoLavo);
        pick(f->cbAzDove);
        pick(f->cbColtura);
        // This estate has no price list, so the look-up finds no price. Without one typed here the
        // total would stay at zero, which the store refuses as missing.
        f->eCostoLavoroUM->setText(QStringLiteral("100"));
        emit f->eCostoLavoroUM->editingFinished();
    };
    c.store = [](QDialog* d) { static_cast<TfrmTerzistiEttaro*>(d)->btInsModLavorazione->click(); };
    c.committed = [] { return storedGroupings(100); };
    // Count and note of account 200 in one text: if it is the same before and after, the store
    // left the other account's grouping alone.
    c.otherRows = [] {
        return QString::number(storedGroupings(200)) +
               MDBData()
                   .scalar(DbRole::MainAux, QStringLiteral("SELECT MAX(NOTE) FROM LAVORAZIONI WHERE ACCOUNT = 200"))
                   .toString();
    };
    // All rows of a grouping go to this table, so a failure here strikes in the middle of the
    // store's unit of work.
    c.failTable = QStringLiteral("LAVORAZIONI");
    return c;
}

} } // namespace ORV_FILE_NS
