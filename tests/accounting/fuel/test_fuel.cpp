// Farm-fuel allotments: the bought quantity from the company's supplier
// loads of the fuel in the year, the save that finds its row again by year,
// company and fuel, the refusals, the grid edits and the tab itself.
#include "AccountingFixture.h"
#include "TenantCheck.h"

#include "accounting/fuel/BenzineTab.h"
#include "accounting/fuel/Fuel.h"
#include "base/Clock.h"
#include "estate/Estate.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/RegisterView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

using namespace orv::accounting::fuel;

namespace {

Decimal D(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

class FuelTest : public AccountingTest {
protected:
    static constexpr int kOther = 8;

    void SetUp() override {
        AccountingTest::SetUp();
        estate::Writer w(100);
        estate::land::company(w, QStringLiteral("AZ8"), QStringLiteral("Podere Sant'Anna"), QStringLiteral("S.ANNA"),
                              {{"ID", kOther}, {"TIPO_AZIENDA", "PROPRIA"}, {"COLORE", "clRed"}});
    }

    QString line(const QString& type, const QDate& day, qint64 party, const char* qty, const char* azione,
                 qint64 company = kCompany, int item = 910, const QString& internal = {}) {
        estate::Writer w(100);
        const QString nDoc =
            internal.isEmpty() ? QString::number(w.nextValue(QStringLiteral("GEN_UNIQUE_ID"))) : internal;
        const int n = ++number;
        estate::accounting::documentLine(w, company, type, n, day, party,
                                         {{"NUMERO_DOC_INTERNO", nDoc}, {"NR_DOC_FINALE", QString::number(n)},
                                          {"ARTICOLO", item}, {"UM", "LT"}, {"QUANTITA_ART", qty},
                                          {"PREZZO_ART", "1.10"}, {"AZIONE", azione}});
        return nDoc;
    }

    FuelPanel panel(qint64 company, const char* kind, const char* year, const char* qta) const {
        FuelPanel p;
        p.azienda = company;
        p.prodotto = QString::fromUtf8(kind);
        p.anno = QString::fromLatin1(year);
        p.um = QStringLiteral("LT");
        p.qta = QString::fromLatin1(qta);
        p.dataDoc = QDate(2025, 1, 20);
        return p;
    }

    QVariantMap listRow(qint64 id) const {
        for (const QVariantMap& r : DBData::instance().readRows(DbRole::Main, allotmentsSql(),
                                                                {{QStringLiteral("ACCOUNT"), 100}}))
            if (r.value(QStringLiteral("ID")).toLongLong() == id)
                return r;
        return {};
    }

    int allotments() const {
        return DBData::instance()
            .scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM BENZINE WHERE ACCOUNT = :A"),
                    {{QStringLiteral("A"), 100}})
            .toInt();
    }

    int number = 500;
};

} // namespace

TEST_F(FuelTest, BoughtCountsSupplierLoadsOfTheYearOnly) {
    const QDate day(2025, 4, 2);
    // A delivery note loads the fuel, its invoice (stock box unticked) does not load it again.
    line(QStringLiteral("DDT FOR"), day, supplier, "1000", "+ CARICO");
    line(QStringLiteral("FATTURA FOR"), {2025, 4, 30}, supplier, "1000", "NON MOVIMENTA");
    // An invoice that loads on its own, a stock load, a credit note back to the supplier.
    line(QStringLiteral("FATTURA FOR"), {2025, 6, 3}, supplier, "300", "+ CARICO");
    line(QStringLiteral("CARICO MAG"), {2025, 7, 1}, supplier, "50", "+ CARICO");
    line(QStringLiteral("NOTA CREDITO FOR"), {2025, 6, 20}, supplier, "20", "- SCARICO");
    // Never counted: a sale, another year, another company, another fuel.
    line(QStringLiteral("FATTURA"), {2025, 5, 5}, customer, "400", "- SCARICO");
    line(QStringLiteral("DDT FOR"), {2024, 12, 31}, supplier, "77", "+ CARICO");
    line(QStringLiteral("DDT FOR"), day, supplier, "88", "+ CARICO", kOther);
    line(QStringLiteral("DDT FOR"), day, supplier, "99", "+ CARICO", kCompany, 911);

    TenantCheck check;
    struct Case {
        const char* name;
        qint64 company;
        const char* kind;
        const char* year;
        const char* allotted;
        const char *bought, *left;
        QColor leftColour;
    } cases[] = {
        {"anno con carichi e nota di credito", kCompany, "GASOLIO AGRICOLO", "2025", "2000", "1330", "670",
         QColor(Qt::darkGreen)},
        {"superata", kCompany, "GASOLIO AGR. SERRE", "2025", "50", "99", "-49", QColor(Qt::red)},
        {"nessun documento nell'anno", kCompany, "BENZINA AGRICOLA", "2025", "300", "0", "300",
         QColor(Qt::darkGreen)},
        {"anno precedente", kCompany, "GASOLIO AGRICOLO", "2024", "77", "77", "0", QColor(Qt::red)},
        {"altra azienda", kOther, "GASOLIO AGRICOLO", "2025", "100", "88", "12", QColor(Qt::darkGreen)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<qint64> id = saveAllotment(panel(c.company, c.kind, c.year, c.allotted));
        ASSERT_TRUE(id) << prompter->lastMessage().toStdString();
        const QVariantMap row = listRow(*id);
        EXPECT_EQ(Decimal::fromVariant(row.value(QStringLiteral("QTA_ACQUISTATA"))), D(c.bought));
        EXPECT_EQ(Decimal::fromVariant(row.value(QStringLiteral("QTA_RIMANENTE"))), D(c.left));
        const RowValues values = [&](const QString& f) { return row.value(f); };
        EXPECT_EQ(cellColour(QStringLiteral("QTA_RIMANENTE"), values), c.leftColour);
        // The documents grid lists exactly what makes up the bought quantity.
        Decimal listed;
        for (const QVariantMap& d : documents(itemOfKind(QString::fromUtf8(c.kind)), QString::fromLatin1(c.year).toInt(),
                                              c.company))
            listed += Decimal::fromVariant(d.value(QStringLiteral("QUANTITA_ART")));
        EXPECT_EQ(listed, D(c.bought));
    }
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

TEST_F(FuelTest, SaveFindsTheRowAgainAndKeepsTheDateWithoutNumber) {
    FuelPanel p = panel(kCompany, "GASOLIO AGRICOLO", "2025", "1.500,50");
    p.numeroDoc = QStringLiteral(" 4411 ");
    p.note = QStringLiteral("  assegnazione UMA ");
    const std::optional<qint64> id = saveAllotment(p);
    ASSERT_TRUE(id);
    std::optional<FuelPanel> back = panelOf(*id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->numeroDoc, QStringLiteral("4411"));
    EXPECT_EQ(back->dataDoc, QDate(2025, 1, 20));
    EXPECT_EQ(back->note, QStringLiteral("assegnazione UMA"));
    EXPECT_EQ(back->qta, QStringLiteral("1.500,50"));

    // The same year, company and fuel again, without a number: the same row,
    // the new quantity, the old date; an empty note becomes null.
    FuelPanel again = panel(kCompany, "GASOLIO AGRICOLO", "2025", "1800");
    again.dataDoc = QDate(2025, 9, 9);
    EXPECT_EQ(saveAllotment(again), id);
    back = panelOf(*id);
    EXPECT_EQ(back->qta, QStringLiteral("1.800,00"));
    EXPECT_EQ(back->dataDoc, QDate(2025, 1, 20));
    EXPECT_TRUE(back->numeroDoc.isEmpty());
    EXPECT_TRUE(back->note.isEmpty());
    // Another fuel is another row.
    EXPECT_NE(saveAllotment(panel(kCompany, "BENZINA AGRICOLA", "2025", "10")), id);
    EXPECT_EQ(allotments(), 2);
}

TEST_F(FuelTest, RefusalsWriteNothing) {
    FuelPanel longNote = panel(kCompany, "GASOLIO AGRICOLO", "2025", "10");
    longNote.note = QString(257, QLatin1Char('n'));
    struct Case {
        const char* name;
        FuelPanel p;
        const char* message;
    } cases[] = {
        {"tutto mancante", FuelPanel{},
         "Attenzione, ci sono delle informazioni mancanti \n- Azienda di Riferimento\n- Prodotto\n"
         "- Anno di Riferimento\n- Unità di Misura\n- Quantità Assegnata\n"},
        {"quantità mancante", panel(kCompany, "GASOLIO AGRICOLO", "2025", ""),
         "Attenzione, ci sono delle informazioni mancanti \n- Quantità Assegnata\n"},
        {"anno non numerico", panel(kCompany, "GASOLIO AGRICOLO", "2O25", "10"), "Anno NON VALIDO 2O25"},
        {"quantità non valida", panel(kCompany, "GASOLIO AGRICOLO", "2025", "1,2,3"), "Quantità NON VALIDA 1,2,3"},
        {"nota troppo lunga", longNote, "Testo troppo lungo in «Note»: al massimo 256 caratteri (ne ha 257). "
                                        "Nulla è stato registrato."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(saveAllotment(c.p));
        EXPECT_EQ(prompter->lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(allotments(), 0);
    }
}

TEST_F(FuelTest, GridEditsAndTheUniqueRefusal) {
    const qint64 a = *saveAllotment(panel(kCompany, "GASOLIO AGRICOLO", "2025", "100"));
    const qint64 b = *saveAllotment(panel(kCompany, "GASOLIO AGRICOLO", "2024", "200"));
    EXPECT_TRUE(editCell(a, QStringLiteral("QTA_ASSEGNATA"), QStringLiteral("150,25")));
    EXPECT_EQ(panelOf(a)->qta, QStringLiteral("150,25"));
    // A second allotment for the same year, company and fuel: refused, nothing changes.
    EXPECT_FALSE(editCell(b, QStringLiteral("ANNO"), QStringLiteral("2025")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Esiste già un'assegnazione per lo stesso Anno, Azienda e Prodotto."));
    EXPECT_EQ(panelOf(b)->anno, QStringLiteral("2024"));
    EXPECT_FALSE(editCell(b, QStringLiteral("ANNO"), QStringLiteral("duemila")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Anno NON VALIDO duemila"));
    EXPECT_TRUE(editCell(b, QStringLiteral("ANNO"), QStringLiteral("2023")));
    EXPECT_EQ(panelOf(b)->anno, QStringLiteral("2023"));
    // Only the row's own columns.
    EXPECT_FALSE(editCell(b, QStringLiteral("AZIENDA"), QStringLiteral("8")));
}

TEST_F(FuelTest, TabLoadsTheCurrentAllotmentAndItsDocuments) {
    line(QStringLiteral("DDT FOR"), {2025, 4, 2}, supplier, "40", "+ CARICO");
    FuelPanel p = panel(kOther, "GASOLIO AGRICOLO", "2025", "10");
    saveAllotment(p);
    p = panel(kCompany, "GASOLIO AGRICOLO", "2025", "100");
    p.numeroDoc = QStringLiteral("12");
    saveAllotment(p);
    BenzineTab tab(nullptr);
    tab.prepare();
    ASSERT_EQ(tab.dbgBA->rowCount(), 2);
    int mine = -1;
    for (int r = 0; r < 2; ++r)
        if (tab.dbgBA->model().value(r, QStringLiteral("AZIENDA")).toInt() == kCompany)
            mine = r;
    tab.dbgBA->selectRow(mine);
    tab.copiaBA();
    EXPECT_EQ(tab.cbAziendaBA->currentData().toInt(), kCompany);
    EXPECT_EQ(tab.cbProdottoBA->currentText(), QStringLiteral("GASOLIO AGRICOLO"));
    EXPECT_EQ(tab.eNumeroDocBA->text(), QStringLiteral("12"));
    ASSERT_EQ(tab.dbgDocBA->rowCount(), 1);
    EXPECT_EQ(tab.dbgDocBA->item(0, 1)->text(), QStringLiteral("CONSORZIO"));
    // With the switch off the documents of the last allotment stay.
    tab.tsVediDocBA->setChecked(false);
    tab.dbgBA->selectRow(1 - mine);
    tab.copiaBA();
    EXPECT_EQ(tab.dbgDocBA->rowCount(), 1);
    // New allotment: the panel is cleared, the year is this year's.
    tab.btNuovoBAClick();
    EXPECT_EQ(tab.cbAziendaBA->currentIndex(), 0);
    EXPECT_TRUE(tab.eQtaBA->text().isEmpty());
    EXPECT_EQ(tab.cbAnnoBA->currentText(), QString::number(Clock::today().year()));
    // A grid edit re-reads the list and stays on its row.
    EXPECT_TRUE(tab.editGridCell(mine, QStringLiteral("QTA_ASSEGNATA"), QStringLiteral("30")));
    EXPECT_EQ(Decimal::fromVariant(tab.dbgBA->model().value(tab.dbgBA->currentRow(), QStringLiteral("QTA_RIMANENTE"))),
              D("-10"));
}

// The allotted quantity is one figure: a point typed becomes a comma, what
// is no figure's key does not go in, the field left shows the cents it
// stores. The grid's own question refuses naming the column what is no
// figure, and the row stays as it was.
TEST_F(FuelTest, TheAllottedQuantityIsShownAsItIsStored) {
    BenzineTab tab(nullptr);
    tab.prepare();
    const struct {
        const char* keys;
        const char* typed;   // what the field holds after the keys
        const char* shown;   // after the field is left
        const char* stored;
    } cases[] = {
        {"150.255", "150,255", "150,26", "150.26"},
        {"q12,5", "12,5", "12,5", "12.50"},   // the letter refused, the keys after it taken
        {"0,005", "0,005", "0,01", "0.01"},
    };
    const auto stored = [] {
        return Decimal::fromVariant(DBData::instance().scalar(
            DbRole::Main,
            QStringLiteral("SELECT QTA_ASSEGNATA FROM BENZINE WHERE ACCOUNT = 100 AND AZIENDA = :A AND ANNO = 2025 "
                           "AND ARTICOLO = 910"),
            {{QStringLiteral("A"), kCompany}}));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        tab.btNuovoBAClick();
        tab.cbAziendaBA->setCurrentIndex(tab.cbAziendaBA->findData(qint64(kCompany)));
        tab.cbProdottoBA->setCurrentIndex(tab.cbProdottoBA->findText(QStringLiteral("GASOLIO AGRICOLO")));
        tab.cbAnnoBA->setCurrentText(QStringLiteral("2025"));
        QTest::keyClicks(tab.eQtaBA, QString::fromLatin1(c.keys));
        EXPECT_EQ(tab.eQtaBA->text(), QString::fromLatin1(c.typed));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(tab.eQtaBA, &out);
        EXPECT_EQ(tab.eQtaBA->text(), QString::fromLatin1(c.shown));
        tab.btInserisciBAClick();
        EXPECT_EQ(stored(), D(c.stored));
    }
    // An allotment is never negative: its sign is refused at once, naming the
    // field, which keeps its figure.
    tab.eQtaBA->setText(QStringLiteral("0,01"));
    tab.eQtaBA->selectAll();
    prompter->messages.clear();
    QTest::keyClicks(tab.eQtaBA, QStringLiteral("-"));
    QApplication::processEvents();
    EXPECT_EQ(tab.eQtaBA->text(), QStringLiteral("0,01"));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("è negativo"))) << prompter->lastMessage().toStdString();
    const int r = tab.dbgBA->currentRow();
    ASSERT_GE(r, 0);
    const int column = [&] {
        for (int i = 0; i < tab.dbgBA->model().columnCount(); ++i)
            if (tab.dbgBA->model().column(i).field == QLatin1String("QTA_ASSEGNATA"))
                return i;
        return -1;
    }();
    ASSERT_GE(column, 0);
    prompter->texts = {QStringLiteral("12 q")};
    emit tab.dbgBA->dbg->doubleClicked(tab.dbgBA->dbg->model()->index(r, column));
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Numero non valido in «Qta Assegnata»: \"12 q\". Nulla è stato registrato."));
    EXPECT_EQ(stored(), D("0.01"));
}

// Round allotments (which the driver hands as "1e+05" and "2e+06") and
// allotments with decimals show in the list as they are stored, and the
// grid's edit takes its own proposal back as it is.
TEST_F(FuelTest, RoundAllotmentsAreListedAndEditedWhole) {
    BenzineTab tab(nullptr);
    tab.prepare();
    const auto stored = [] {
        return DBData::instance()
            .scalar(DbRole::Main,
                    QStringLiteral("SELECT QTA_ASSEGNATA FROM BENZINE WHERE ACCOUNT = 100 AND AZIENDA = :A AND "
                                   "ANNO = 2025 AND ARTICOLO = 910"),
                    {{QStringLiteral("A"), kCompany}})
            .toString();
    };
    for (const char* quantity : {"100000", "2000000", "1250", "1249.43"}) {
        SCOPED_TRACE(quantity);
        const QString typed = QString::fromLatin1(quantity).replace(QLatin1Char('.'), QLatin1Char(','));
        tab.btNuovoBAClick();
        tab.cbAziendaBA->setCurrentIndex(tab.cbAziendaBA->findData(qint64(kCompany)));
        tab.cbProdottoBA->setCurrentIndex(tab.cbProdottoBA->findText(QStringLiteral("GASOLIO AGRICOLO")));
        tab.cbAnnoBA->setCurrentText(QStringLiteral("2025"));
        tab.eQtaBA->setText(typed);
        tab.btInserisciBAClick();
        EXPECT_EQ(stored(), QString::fromLatin1(quantity));
        const int r = tab.dbgBA->currentRow();
        ASSERT_GE(r, 0);
        int column = -1;
        for (int i = 0; i < tab.dbgBA->model().columnCount(); ++i)
            if (tab.dbgBA->model().column(i).field == QLatin1String("QTA_ASSEGNATA"))
                column = i;
        ASSERT_GE(column, 0);
        const QModelIndex cell = tab.dbgBA->dbg->model()->index(r, column);
        EXPECT_EQ(cell.data().toString(), typed);
        EXPECT_EQ(quantityShown(tab.dbgBA->model().value(r, QStringLiteral("QTA_ASSEGNATA"))), typed);
        // The edit takes back what it proposes: no refusal, the row as it was.
        prompter->messages.clear();
        prompter->texts = {typed};
        emit tab.dbgBA->dbg->doubleClicked(cell);
        EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
        EXPECT_EQ(stored(), QString::fromLatin1(quantity));
    }
}

} } // namespace ORV_FILE_NS
