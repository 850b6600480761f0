// The stock at cost of the items list ("Mag. al Costo"), of the stock
// report and of the movements print: computed once outside the engine, to
// the cent, with the engine's own figures wherever it could value them and
// exactly for any stock and cost the fields take; the list stays whole and
// shows them, a print whose rows or total no figure holds is refused naming
// the item.
#include "AccountingFixture.h"

#include "accounting/items/ArticoliTab.h"
#include "accounting/items/Items.h"
#include "accounting/stock/MagazzinoTab.h"
#include "accounting/stock/Movements.h"
#include "accounting/stock/StockRule.h"
#include "base/Clock.h"
#include "reports/RowSource.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/ListFigures.h"
#include "toolkit/grids/RegisterView.h"

#include <QAbstractItemModel>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::accounting;

namespace {

// The greatest cost and stock their fields take (eleven whole digits), and
// the most a figure holds.
const char* const kMostCost = "99999999999.9999";
const char* const kMostStock = "99999999999.999";
const char* const kMostFigure = "922337203685477.5807";

// Stock x cost as the engine computed them in the list (each of four
// decimals, the product cast to four) and in the report (stock of three
// decimals, cost of four, cast to cents).
QString engineProduct(const char* stock, const char* cost, int stockDecimals, int decimals) {
    const QVariant v = MDBData().scalar(DbRole::Main,
                                        QStringLiteral("SELECT CAST(CAST(:S AS DECIMAL(18,%1)) * CAST(:C AS DECIMAL(18,4)) "
                                                       "AS DECIMAL(18,%2)) FROM RDB$DATABASE")
                                            .arg(stockDecimals)
                                            .arg(decimals),
                                        {{QStringLiteral("S"), QString::fromLatin1(stock)},
                                         {QStringLiteral("C"), QString::fromLatin1(cost)}});
    return Decimal::fromVariant(v).toString(decimals);
}

} // namespace

TEST_F(AccountingTest, TheStockAtCostIsTheEnginesWhereverTheEngineCouldCompute) {
    // Halves at the last decimal, both signs, the report's single rounding
    // to cents (0,00495 is 0,00, not 0,01), near the engine's old limit.
    const struct {
        const char *stock, *cost;
    } cases[] = {{"23", "2.5"},        {"0.001", "0.5"},          {"-0.001", "0.5"},        {"0.001", "4.95"},
                 {"1.235", "0.0005"},  {"-10.125", "3.3333"},     {"1250", "0.0001"},       {"0.075", "1250.1235"},
                 {"92233", "999999.9999"}, {"-4.5", "20492.2222"}, {"99999.999", "922337.2036"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stock) + " x " + c.cost);
        const QVariant s = QString::fromLatin1(c.stock), k = QString::fromLatin1(c.cost);
        EXPECT_EQ(listProduct(s, k, 4).toString(), engineProduct(c.stock, c.cost, 4, 4));
        EXPECT_EQ(stockAtCost(s, k).toString(), engineProduct(c.stock, c.cost, 3, 2));
    }
}

TEST(ListFigures, TheProductOfAnyFiguresTheColumnsHoldComesOutWhole) {
    const struct {
        QVariant a, b;
        const char* product;
    } cases[] = {
        {QString::fromLatin1(kMostStock), QString::fromLatin1(kMostCost), "9999999999999890000000.00"},
        {QStringLiteral("9223372036854775.807"), QStringLiteral("922337203685477.5807"),
         "8507059173023461584739690778423.25"},   // the columns' own limits
        {QString::fromLatin1(kMostStock), QStringLiteral("0"), "0.00"},    // nothing to value
        {QString::fromLatin1(kMostFigure), QStringLiteral("-1"), "-922337203685477.58"},
        {QVariant(), QStringLiteral("5"), "0.00"},                          // no cost: 0
        {QStringLiteral("0.001"), QStringLiteral("4.95"), "0.00"},          // rounded once, not 0.0050 then 0.01
        {QStringLiteral("abc"), QStringLiteral("5"), "troppo grande"},     // no figure
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.toString().toStdString() + " x " + c.b.toString().toStdString());
        EXPECT_EQ(stockAtCost(c.a, c.b).toString(), QString::fromLatin1(c.product));
    }
    // A list's figure column shows it whole, past what a Decimal holds too.
    const struct {
        const char *machine, *shown;
    } shown[] = {{"9999999999999890000000.00", "9.999.999.999.999.890.000.000,00"},
                 {"-922337203685477.58", "-922.337.203.685.477,58"},
                 {"100000000000.00", "100.000.000.000,00"},
                 {"troppo grande", "troppo grande"}};
    for (const auto& c : shown)
        EXPECT_EQ(formatListValue(QString::fromLatin1(c.machine), ColumnFormat::Decimal, 2), QString::fromLatin1(c.shown));
}

// Items at their fields' limits, and one whose loads push its stock past
// them: the list opens with every item, each value shown whole; the stock
// report and the movements print refuse naming the item, the engine silent.
TEST_F(AccountingTest, ItemsAtTheirColumnsLimitsLeaveTheListWhole) {
    Clock::set(QDateTime(QDate(2025, 12, 31), QTime(10, 0)));
    estate::Writer w(100);
    const auto item = [&](const char* code, const char* cost, const char* initial) {
        return estate::accounting::item(w, QString::fromLatin1(code), QStringLiteral("ARTICOLO ") + QLatin1String(code),
                                        {{"UM", "KG"}, {"COSTO", cost}, {"ALIQUOTA_IVA", "4"},
                                         {"ABILITA_MAGAZZINO", "TRUE"}, {"GIACENZA_INIZIALE", initial}});
    };
    const qint64 limits = item("LIMITI", kMostCost, kMostStock);
    const qint64 loaded = item("CARICATO", "99999999999.9999", "10");
    const qint64 large = item("GRANDE", "1000000", "100000");
    const qint64 plain = item("NORMALE", "2.5", "4");
    estate::accounting::documentLine(w, kCompany, QStringLiteral("FATTURA FOR"), 901, QDate(2025, 2, 1), supplier,
                                     {{"NUMERO_DOC_INTERNO", "V901"}, {"NR_DOC_FINALE", "901"}, {"ARTICOLO", loaded},
                                      {"UM", "KG"}, {"QUANTITA_ART", "99999999999.999"}, {"PREZZO_ART", "1"},
                                      {"IMPORTO_ART", "0"}, {"AZIONE", "+ CARICO"}});

    items::ArticoliTab tab(nullptr);
    tab.show();
    tab.prepare();
    RegisterView& list = *tab.dbgArticoli;
    const QAbstractItemModel& m = list.model();
    const auto column = [&](const char* caption) {
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.headerData(c, Qt::Horizontal).toString() == QLatin1String(caption))
                return c;
        return -1;
    };
    const auto shown = [&](qint64 id, const char* caption) {
        for (int r = 0; r < list.rowCount(); ++r)
            if (list.idAt(r).toLongLong() == id)
                return m.index(r, column(caption)).data().toString();
        return QStringLiteral("<assente>");
    };
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
    EXPECT_EQ(shown(limits, "Mag. al Costo"), QStringLiteral("9.999.999.999.999.890.000.000,00"));
    EXPECT_EQ(shown(limits, "Giacenza"), QStringLiteral("99999999999,999"));
    EXPECT_EQ(shown(loaded, "Mag. al Costo"), QStringLiteral("10.000.000.000.999.890.000.000,00"));
    EXPECT_EQ(shown(loaded, "Giacenza"), QStringLiteral("100000000009,999"));
    EXPECT_EQ(shown(large, "Mag. al Costo"), QStringLiteral("100.000.000.000,00"));
    EXPECT_EQ(shown(plain, "Mag. al Costo"), QStringLiteral("10,00"));

    const QString named =
        QStringLiteral("Il magazzino al costo (giacenza × costo) di «ARTICOLO CARICATO» è troppo grande");
    QString refusal;
    EXPECT_EQ(stock::stockReportRows({0, {}, QDate(2025, 12, 31)}, stock::StockOrder::Alfabetico, &refusal)->rowCount(),
              0);
    EXPECT_TRUE(refusal.startsWith(named)) << refusal.toStdString();
    EXPECT_FALSE(stock::stampaGiacenza({0, {}, QDate(2025, 12, 31)}, stock::StockOrder::Alfabetico, nullptr));
    EXPECT_TRUE(prompter->lastMessage().startsWith(named)) << prompter->lastMessage().toStdString();
    // The load alone, valued in the movements print.
    stock::MovementFilter period;
    period.from = QDate(2025, 1, 1);
    period.to = QDate(2025, 12, 31);
    prompter->messages.clear();
    EXPECT_FALSE(stock::stampaMag(loaded, period, nullptr));
    EXPECT_TRUE(prompter->lastMessage().startsWith(named)) << prompter->lastMessage().toStdString();
    Clock::reset();
}

} } // namespace ORV_FILE_NS
