// The counts of the billing tab on one estate of all four sources.
#include "BillingFixture.h"

#include "TenantCheck.h"
#include "contractors/billing/CreaFatturaTER.h"
#include "data/StoredFigure.h"
#include "estate/LandEstate.h"

#include <functional>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors::billing;
using namespace orv::test;

namespace {

class CountsStatementTest : public BillingTest {
protected:
    QList<ConteggioRiga> run(const ConteggiFiltri& f) {
        ConteggiTER c(prompter.get());
        c.filtri = f;
        c.load_IDS_AzDove();
        c.eseguiEGetTextConteggi(QStringLiteral("ESEGUI"));
        return c.righe();
    }
    static int righeTemporanee() {
        return MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM ID_LISTA_TMP")).toInt();
    }
    static const ConteggioRiga* find(const QList<ConteggioRiga>& rows, const QString& cdc, const QString& descr,
                                     const QString& dove, const QString& um = {}) {
        for (const ConteggioRiga& r : rows)
            if (r.centroDiCosto == cdc && r.descrizione == descr && r.nomeAzDove == dove && (um.isEmpty() || r.um == um))
                return &r;
        return nullptr;
    }
};

TEST_F(CountsStatementTest, EverySourceCountedAndValued) {
    const QList<ConteggioRiga> rows = run(maggio());
    struct Case {
        const char *cdc, *descr, *dove, *um, *qtaStr, *qtaCent, *prezzo, *importo;
        int days;
    } cases[] = {
        // 7:30 + 0:45 by the hour.
        {"OPERATORI", "POTATURA", "AURORA", "ORA", "8:15", "8.250", "22.50", "185.63", 2},
        // No price row.
        {"OPERATORI", "VENDEMMIA MECCANICA", "AURORA", "NON VAL", "0", "0.000", "0.00", "0.00", 1},
        // Each plot once: A1 + A2 = 2.50 ha.
        {"OPERATORI", "VENDEMMIA MECCANICA", "POGGIO BASSO", "HA", "2.50", "2.500", "100.00", "250.00", 2},
        // A row on two places, pieces.
        {"OPERATORI", "POTATURA", "POGGIO BASSO", "NR", "200", "200.000", "0.35", "70.00", 1},
        // Contractor's hours for a client priced by the hectare.
        {"TERZISTI", "VENDEMMIA MECCANICA", "POGGIO BASSO", "UM <>", "0", "0.000", "100.00", "0.00", 1},
        {"TERZISTI", "POTATURA", "POGGIO BASSO", "NR", "100", "100.000", "0.35", "35.00", 1},
        {"TRATTAMENTI", "~ FITOFARMACI", "POGGIO BASSO", "QTA", "1", "1.000", "50.50", "50.50", 2},
        {"TRATTAMENTI", "~ FERTILIZZANTI", "POGGIO BASSO", "QTA", "1", "1.000", "30.00", "30.00", 1},
        // Unloaded at 17:00 on the period's last day.
        {"ARTICOLI", "PALI CASTAGNO", "POGGIO BASSO", "QTA", "4", "4.000", "2.50", "10.00", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cdc) + " " + c.descr + " " + c.dove);
        const ConteggioRiga* r = find(rows, QString::fromLatin1(c.cdc), QString::fromLatin1(c.descr),
                                      QString::fromLatin1(c.dove), QString::fromLatin1(c.um));
        if (!r) {
            for (const ConteggioRiga& x : rows)
                ADD_FAILURE() << x.centroDiCosto.toStdString() << "|" << x.descrizione.toStdString() << "|"
                              << x.nomeAzDove.toStdString() << "|" << x.um.toStdString();
        }
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->qtaStr.toDouble(), QString::fromLatin1(c.qtaStr).toDouble());
        if (QString::fromLatin1(c.qtaStr).contains(QLatin1Char(':'))) {
            EXPECT_EQ(r->qtaStr, QString::fromLatin1(c.qtaStr));
        }
        EXPECT_EQ(r->qtaCent.toString(3), QString::fromLatin1(c.qtaCent));
        EXPECT_EQ(r->prezzo.toString(2), QString::fromLatin1(c.prezzo));
        EXPECT_EQ(r->importo.toString(2), QString::fromLatin1(c.importo));
        EXPECT_EQ(r->nGiorniLav, c.days);
        EXPECT_EQ(r->nomeAzChe, QStringLiteral("LE CRETE"));
    }
    // Three rows of 0:20 split off by an end-of-work date: one hour, billed as one.
    const ConteggioRiga* split = nullptr;
    for (const ConteggioRiga& r : rows)
        if (r.raggruppamento == QLatin1String("DIVISO"))
            split = &r;
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->qtaStr, QStringLiteral("1:00"));
    EXPECT_EQ(split->minuti, 60);
    EXPECT_EQ(split->importo.toString(2), QStringLiteral("22.50"));
    EXPECT_EQ(split->dataFineLavoro, QDate(2024, 5, 15));
    // Nothing else: June, the absence, the contractor work not charged on,
    // the deleted unload and the closed row stay out.
    EXPECT_EQ(rows.size(), 10);
    Decimal total;
    for (const ConteggioRiga& r : rows)
        total += r.importo;
    EXPECT_EQ(total.toString(2), QStringLiteral("653.63"));
}

// Rows that name a company, work type or operator the account does not
// have, or work for a supplier, are not counted.
TEST_F(CountsStatementTest, RowsOfUnknownOrNonClientCompaniesStayOut) {
    estate::Writer w(100);
    const qint64 supplier = w.insert(QStringLiteral("AZIENDA"), {{"CODICE", "F9"}, {"NOME", "Vivai Fornitori"},
                                                                  {"NOME_BREVE", "VIVAI"}, {"TIPO_AZIENDA", "FORNITORE"}});
    const QList<ConteggioRiga> before = run(maggio());
    Decimal total;
    for (const ConteggioRiga& r : before)
        total += r.importo;
    const struct {
        const char* name;
        std::function<void()> add;
    } cases[] = {
        {"hours for a supplier", [&] { hours(supplier, QDate(2024, 5, 6), potatura, "2:00"); }},
        {"hours of an operator of no account", [&] { hours(aurora, QDate(2024, 5, 6), potatura, "2:00", {{"OPERATORE", 99999}}); }},
        {"hours of an unknown work type", [&] { hours(aurora, QDate(2024, 5, 6), 99998, "2:00"); }},
        {"hours done by an unknown company",
         [&] {
             estate::workforce::hours(w, aurora, person, QDate(2024, 5, 6), potatura,
                                      {{"AZIENDA_CHE_ESEGUE", 99997}, {"ORE_GIORNO_ALL_TOT_S", "2:00"}});
         }},
        {"contractor work for a supplier",
         [&] {
             estate::contractors::work(w, supplier, potatura, QDate(2024, 5, 12),
                                       {{"AZIENDA_DA_ADDEBITARE", own}, {"UM", "NR"}, {"QUANTITA", "10"}});
         }},
        {"treatment on a supplier's land",
         [&] {
             estate::notebook::treatmentRow(w, QDate(2024, 5, 4),
                                            {{"AZIENDA_ID", supplier}, {"AZIENDA_CHE_ESEGUE", own}, {"FITO_FERTI", "FITO"},
                                             {"PREZZO_TOTALE", "99.00"}, {"ALIVA", "22"}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MDBData().startTransaction(DbRole::Main);
        c.add();
        const QList<ConteggioRiga> after = run(maggio());
        MDBData().rollback(DbRole::Main);
        Decimal t;
        for (const ConteggioRiga& r : after)
            t += r.importo;
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(t, total);
    }
}

TEST_F(CountsStatementTest, PlacesAndPlotsByView) {
    ConteggiFiltri f = maggio();
    f.prodotti = f.terzisti = f.articoli = false;
    // Detailed: the two-place row keeps a line of its own place list.
    QList<ConteggioRiga> rows = run(f);
    const ConteggioRiga* two = find(rows, QStringLiteral("OPERATORI"), QStringLiteral("POTATURA"), QStringLiteral("POGGIO BASSO"));
    ASSERT_NE(two, nullptr);
    EXPECT_FALSE(two->idLuogo.has_value());
    EXPECT_TRUE(two->nomeLuogo.contains(QStringLiteral("MURLO")) && two->nomeLuogo.contains(QStringLiteral("VESCOVADO")))
        << two->nomeLuogo.toStdString();
    const ConteggioRiga* ha = find(rows, QStringLiteral("OPERATORI"), QStringLiteral("VENDEMMIA MECCANICA"), QStringLiteral("POGGIO BASSO"));
    ASSERT_NE(ha, nullptr);
    EXPECT_EQ(ha->idLuogo, murlo);
    EXPECT_EQ(ha->nomeLuogo, QStringLiteral("MURLO"));
    EXPECT_EQ(ha->nApz, QStringLiteral("2 di 3"));
    // Synthetic: places counted against the company's places.
    f.vista = Vista::Sintetica;
    rows = run(f);
    ha = find(rows, QStringLiteral("OPERATORI"), QStringLiteral("VENDEMMIA MECCANICA"), QStringLiteral("POGGIO BASSO"));
    ASSERT_NE(ha, nullptr);
    EXPECT_EQ(ha->nomeLuogo, QStringLiteral("LUOGHI 1 di 2"));
    EXPECT_EQ(ha->nomeLuoghi, QStringLiteral("MURLO"));
    const ConteggioRiga* au = find(rows, QStringLiteral("OPERATORI"), QStringLiteral("POTATURA"), QStringLiteral("AURORA"));
    ASSERT_NE(au, nullptr);
    EXPECT_EQ(au->nomeLuoghi, QStringLiteral("TUTTI I LUOGHI"));
    // Without land.
    f.vista = Vista::NoTerreni;
    rows = run(f);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows[0].nomeLuogo.isEmpty());
    EXPECT_TRUE(rows[0].nApz.isEmpty());
}

// A month of hectare work over changing plots: 100 rows of 8 plots each,
// four-digit ids, so that the group's distinct plot lists run to some 4,000
// characters. Every plot counts once, and the place and plot columns count
// them all, in each view.
TEST_F(CountsStatementTest, AMonthOfHectareWorkOverManyPlotsCountsEveryPlotOnce) {
    namespace el = estate::land;
    estate::Writer w(100);
    const qint64 place = el::place(w, QStringLiteral("LU9"), QStringLiteral("Campagna"), QStringLiteral("CAMPAGNA"));
    const qint64 farm = el::farm(w, poggio, place, QStringLiteral("PO9"), QStringLiteral("Campagna"));
    QList<qint64> many;
    for (int i = 0; i < 26; ++i)   // the last plot is never worked
        many << el::plot(w, poggio, place, farm, QStringLiteral("M%1").arg(i), QStringLiteral("M%1").arg(i),
                         {{"ID", 5001 + i}, {"SUPERFICIE_VITATA", "2000"}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
    for (int i = 0; i < 100; ++i) {
        QStringList list;
        for (int j = 0; j < 8; ++j)
            list << QString::number(many[(i % 25 + j * (1 + i / 25)) % 25]);
        hours(poggio, QDate(2024, 4, 1 + i % 30), vendemmia, "1:00",
              {{"LUOGHI_IDS", QString::number(place)}, {"APPEZZAMENTI_IDS", list.join(QLatin1Char(','))}});
    }
    ConteggiFiltri f;
    f.daData = QDate(2024, 4, 1);
    f.aData = QDate(2024, 4, 30);
    f.prodotti = f.terzisti = f.articoli = false;
    const struct {
        Vista vista;
        const char *nomeLuogo, *nApz;
    } cases[] = {
        {Vista::NoTerreni, "", ""},
        {Vista::Sintetica, "LUOGHI 1 di 3", "25 di 26"},
        {Vista::Dettagliata, "CAMPAGNA", "25 di 26"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.vista));
        f.vista = c.vista;
        const QList<ConteggioRiga> rows = run(f);
        ASSERT_EQ(rows.size(), 1);
        // 25 plots of 2,000 square metres.
        EXPECT_EQ(rows[0].um, QStringLiteral("HA"));
        EXPECT_EQ(rows[0].qtaCent.toString(2), QStringLiteral("5.00"));
        EXPECT_EQ(rows[0].importo.toString(2), QStringLiteral("500.00"));
        EXPECT_EQ(rows[0].nomeLuogo, QString::fromLatin1(c.nomeLuogo));
        EXPECT_EQ(rows[0].nApz, QString::fromLatin1(c.nApz));
        if (c.vista != Vista::NoTerreni) {
            EXPECT_TRUE(rows[0].nomeApz.startsWith(QStringLiteral("M0\rM1\r"))) << rows[0].nomeApz.toStdString();
            EXPECT_FALSE(rows[0].nomeApz.contains(QStringLiteral("M25")));
        }
    }
}

// A contractor's work whose client has no price for it is shown unvalued
// with its own quantity; only a unit other than the client's zeroes it.
TEST_F(CountsStatementTest, UnpricedContractorWorkKeepsItsQuantity) {
    estate::Writer w(100);
    const qint64 unpriced = estate::contractors::work(
        w, aurora, vendemmia, QDate(2024, 5, 13),
        {{"AZIENDA_DA_ADDEBITARE", own}, {"UM", "HA"}, {"QUANTITA", "3.5"}, {"DATA_FINE", QDate(2024, 5, 13)},
         {"LUOGHI_IDS", QString::number(aurora2)}});
    ConteggiFiltri f = maggio();
    f.operatori = f.prodotti = f.articoli = false;
    const QList<ConteggioRiga> rows = run(f);
    const ConteggioRiga* r = find(rows, QStringLiteral("TERZISTI"), QStringLiteral("VENDEMMIA MECCANICA"), QStringLiteral("AURORA"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ids, QString::number(unpriced));
    EXPECT_EQ(r->um, QStringLiteral("NON VAL"));
    EXPECT_EQ(r->qtaCent.toString(2), QStringLiteral("3.50"));
    EXPECT_EQ(r->qtaStr.toDouble(), 3.5);
    EXPECT_EQ(r->prezzo.toString(2), QStringLiteral("0.00"));
    EXPECT_EQ(r->importo.toString(2), QStringLiteral("0.00"));
    // The other unit is still zeroed.
    const ConteggioRiga* other = find(rows, QStringLiteral("TERZISTI"), QStringLiteral("VENDEMMIA MECCANICA"),
                                      QStringLiteral("POGGIO BASSO"), QStringLiteral("UM <>"));
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->qtaCent.isZero());
    // The invoicing warnings count it unvalued, not as a quantity below 0.
    const QStringList sl{voceSelezione(r->centroDiCosto, r->ids, true)};
    EXPECT_EQ(avvisiSelezione({*r}, sl), QStringLiteral("- C'è 1 Lavorazione NON VALORIZZATA\r\n"));
}

// An unload whose quantity is past what the program computes with (the app
// stored DECIMAL(18,3) at its top) is never counted as 0 and billed for
// nothing: the counts are refused naming the row and its figure, no line is
// given to bill.
TEST_F(CountsStatementTest, AQuantityPastWhatTheProgramComputesWithRefusesTheCountsNamingIt) {
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE EVENTO SET QUANTITA = 999999999999999.999 WHERE ACCOUNT = 100 AND ID = :ID"),
                    {{QStringLiteral("ID"), itemEvent}});
    ConteggiTER c(prompter.get());
    c.filtri = maggio();
    c.load_IDS_AzDove();
    try {
        c.eseguiEGetTextConteggi(QStringLiteral("ESEGUI"));
        ADD_FAILURE() << "counted";
    } catch (const db::FigureNotRead& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("«Quantità» della riga del 31/05/2024"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("999.999.999.999.999,999"))) << e.text().toStdString();
    }
    EXPECT_TRUE(c.righe().isEmpty());
}

// The worked-for company of the combo or of the "Multi AZ" list holds for
// every source, the items (whose company their place's farm gives) too.
TEST_F(CountsStatementTest, TheWorkedForCompaniesHoldForEverySource) {
    const auto testi = [&](const ConteggiFiltri& f, std::optional<qint64> dove) {
        QStringList out;
        for (const ConteggioRiga& r : run(f)) {
            if (dove) {
                EXPECT_EQ(r.idAzDove, *dove) << r.centroDiCosto.toStdString();
            }
            out << r.centroDiCosto + QLatin1Char('|') + r.ids + QLatin1Char('|') + r.importo.toString(2);
        }
        out.sort();
        return out;
    };
    const QStringList tutte = testi(maggio(), std::nullopt);
    QStringList perAzienda;
    for (qint64 dove : {poggio, aurora}) {
        ConteggiFiltri f = maggio();
        f.aziendaDove = dove;
        perAzienda += testi(f, dove);
    }
    perAzienda.sort();
    EXPECT_EQ(perAzienda, tutte);
    EXPECT_TRUE(perAzienda.join(QLatin1Char(' ')).contains(QStringLiteral("ARTICOLI")));
    ConteggiFiltri multi = maggio();
    multi.multiAz = true;
    multi.multiAzIds = {aurora};
    for (const QString& t : testi(multi, aurora))
        EXPECT_FALSE(t.startsWith(QStringLiteral("ARTICOLI"))) << "Aurora has no unloads";
}

TEST_F(CountsStatementTest, PerGiornoOnlyInTheDetailedView) {
    ConteggiFiltri f = maggio();
    f.prodotti = f.terzisti = f.articoli = false;
    f.aziendaDove = aurora;
    const auto potature = [&](const ConteggiFiltri& g) {
        int n = 0;
        for (const ConteggioRiga& r : run(g))
            n += r.descrizione == QLatin1String("POTATURA") ? 1 : 0;
        return n;
    };
    EXPECT_EQ(potature(f), 2);   // open group and split group
    f.perGiorno = true;
    EXPECT_EQ(potature(f), 5);   // one line per day
    f.vista = Vista::Sintetica;
    EXPECT_EQ(potature(f), 2);   // ignored outside the detailed view
}

TEST_F(CountsStatementTest, TextMarkersAndGuard) {
    ConteggiTER c(prompter.get());
    c.filtri = maggio();
    const QString text = c.eseguiEGetTextConteggi(QStringLiteral("GET TEXT"));
    EXPECT_FALSE(c.eseguito());
    for (int i = 0; i < kFonti; ++i)
        EXPECT_EQ(text.count(marcatore(static_cast<Fonte>(i))), 1);
    EXPECT_EQ(marcatore(Fonte::Operatori), QStringLiteral(" AND 'OPERATORI' = 'OPERATORI' "));
    EXPECT_EQ(c.eseguiEGetTextConteggi(QStringLiteral("ESEGUI")), QString());
    EXPECT_TRUE(c.eseguito());
    EXPECT_EQ(c.lastStatement().sql, text);
    // Values are bound, never in the text.
    EXPECT_FALSE(text.contains(QStringLiteral("2024")));

    // Only the contractors' switch: still runs.
    c.filtri.operatori = c.filtri.prodotti = c.filtri.articoli = false;
    c.eseguiEGetTextConteggi(QStringLiteral("ESEGUI"));
    EXPECT_EQ(c.righe().size(), 2);
    // No switch: the message, nothing run, the last counts kept.
    c.filtri.terzisti = false;
    EXPECT_EQ(c.eseguiEGetTextConteggi(QStringLiteral("ESEGUI")), QString());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessuna Costo Selezionato"));
    EXPECT_EQ(c.righe().size(), 2);
}

TEST_F(CountsStatementTest, ExclusionsRemoveExactlyTheListedRows) {
    ConteggiTER c(prompter.get());
    c.filtri = maggio();
    c.eseguiEGetTextConteggi(QStringLiteral("GET TEXT"));
    const CountsStatement base = c.lastStatement();
    const auto lines = [](const CountsStatement& s) {
        QStringList out;
        for (const ConteggioRiga& r : leggiConteggi(s, Vista::Dettagliata))
            out << r.centroDiCosto + QLatin1Char('/') + r.descrizione + QLatin1Char('/') + r.um + QLatin1Char('/') +
                       r.importo.toString(2);
        out.sort();
        return out;
    };
    const QStringList all = lines(base);
    ASSERT_EQ(all.size(), 10);
    // From the selection list: the NR contractor line and the item left out.
    QStringList sl{voceSelezione(QStringLiteral("TERZISTI"), QString::number(contractorNr), false),
                   voceSelezione(QStringLiteral("ARTICOLI"), QString::number(itemEvent), false),
                   voceSelezione(QStringLiteral("OPERATORI"), QString::number(closedHours), true)};
    bool ok = false;
    const auto excl = esclusiDaSelezione(sl, &ok);
    ASSERT_TRUE(ok);
    const CountsStatement marked = escludiRighe(base, excl);
    EXPECT_EQ(marked.sql.count(marcatore(Fonte::Terzisti)), 0);
    EXPECT_EQ(marked.sql.count(marcatore(Fonte::Operatori)), 1);
    const QStringList left = lines(marked);
    EXPECT_EQ(left.size(), 8);
    for (const QString& l : left)
        EXPECT_TRUE(all.contains(l));
    EXPECT_FALSE(left.join(QLatin1Char(' ')).contains(QStringLiteral("PALI")));
    EXPECT_FALSE(left.contains(QStringLiteral("TERZISTI/POTATURA/NR/35.00")));
    // Ids that are not whole numbers are refused.
    EXPECT_FALSE(idsControllati(QStringLiteral("1,2) OR (1=1")).has_value());
    esclusiDaSelezione({QStringLiteral("OPERATORI|1,x|0|")}, &ok);
    EXPECT_FALSE(ok);
    // A list longer than the engine's IN limit is read from the temporary
    // id table: the line goes, the others stay, and the rows go after.
    QList<qint64> many;
    for (int i = 0; i < 2000; ++i)
        many << 1000000 + i;
    many << contractorHa;
    const CountsStatement big = escludiRighe(base, {{Fonte::Terzisti, many}});
    EXPECT_FALSE(big.sql.contains(QStringLiteral(":ESCL_TERZISTI_1501")));
    EXPECT_EQ(lines(big).size(), 9);
    EXPECT_EQ(righeTemporanee(), 0);
    // Whole ids only: leaving out 1 of "12" keeps 12.
    const QString nr = QString::number(contractorNr);
    EXPECT_EQ(lines(escludiRighe(base, {{Fonte::Terzisti, {nr.left(nr.size() - 1).toLongLong(), 10 * contractorNr}}}))
                  .size(),
              10);
}

// The same exclusions as a bound list and through the temporary id table
// (the limit lowered to 2) give the same lines, whole ids only; the rows
// are gone after each run, inside a transaction too, and a list written
// again replaces its rows.
TEST_F(CountsStatementTest, LongExclusionListsMatchTheBoundForm) {
    ConteggiTER c(prompter.get());
    c.filtri = maggio();
    c.eseguiEGetTextConteggi(QStringLiteral("GET TEXT"));
    const CountsStatement base = c.lastStatement();
    const auto text = [](const QList<ConteggioRiga>& rows) {
        QStringList out;
        for (const ConteggioRiga& r : rows)
            out << r.centroDiCosto + QLatin1Char('/') + r.descrizione + QLatin1Char('/') + r.um + QLatin1Char('/') +
                       r.importo.toString();
        out.sort();
        return out;
    };
    const QString nr = QString::number(contractorNr);
    struct Case {
        const char* name;
        QMap<Fonte, QList<qint64>> esclusi;
        int lines;
    } cases[] = {
        {"a line and two ids that only look like it",
         {{Fonte::Terzisti, {nr.left(nr.size() - 1).toLongLong(), contractorNr, 10 * contractorNr}}},
         9},
        {"two sources, one long and one short",
         {{Fonte::Terzisti, {contractorNr, contractorHa, 99999999}}, {Fonte::Articoli, {itemEvent}}},
         7},
        {"nothing matches", {{Fonte::Operatori, {1, 2, 3}}}, 10},
    };
    TenantCheck check;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const CountsStatement corta = escludiRighe(base, k.esclusi);
        const CountsStatement lunga = escludiRighe(base, k.esclusi, 2);
        ASSERT_TRUE(corta.liste.isEmpty());
        ASSERT_FALSE(lunga.liste.isEmpty());
        const QStringList atteso = text(leggiConteggi(corta, Vista::Dettagliata));
        EXPECT_EQ(atteso.size(), k.lines);
        EXPECT_EQ(text(leggiConteggi(lunga, Vista::Dettagliata)), atteso);
        EXPECT_EQ(righeTemporanee(), 0);

        // Inside a transaction (an editor's unit of work) the rows are
        // written and read in it.
        MDBData().startTransaction();
        EXPECT_EQ(text(leggiConteggi(lunga, Vista::Dettagliata)), atteso);
        EXPECT_EQ(righeTemporanee(), 0);
        MDBData().rollback();

        // Written twice: the second write replaces the first.
        ListeTemporanee::scrivi(lunga.liste);
        ListeTemporanee::scrivi(lunga.liste);
        int ids = 0;
        for (const QList<qint64>& l : lunga.liste)
            ids += int(l.size());
        EXPECT_EQ(righeTemporanee(), ids);
        ListeTemporanee::cancella(lunga.liste.keys());
        EXPECT_EQ(righeTemporanee(), 0);
    }
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

TEST_F(CountsStatementTest, ClosedWorkShowsItsInvoice) {
    ConteggiFiltri f = maggio();
    f.chiuse = true;
    QList<ConteggioRiga> rows = run(f);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].nrFattura, QStringLiteral("7/A"));
    EXPECT_EQ(rows[0].ids, QString::number(closedHours));
    f.nDocInterno = 7002;
    EXPECT_TRUE(run(f).isEmpty());
    f.nDocInterno = 7001;
    EXPECT_EQ(run(f).size(), 1);
}

TEST_F(CountsStatementTest, CompanyIdsMatchWholeAndStayInTheAccount) {
    namespace el = estate::land;
    estate::Writer w(100);
    for (qint64 idc : {12, 112}) {
        el::company(w, QStringLiteral("X%1").arg(idc), QStringLiteral("Cliente %1").arg(idc), QStringLiteral("CLI %1").arg(idc),
                    {{"ID", idc}, {"TIPO_AZIENDA", "CLIENTE"}});
        hours(idc, QDate(2024, 5, 6), potatura, "1:00");
    }
    TenantCheck check;
    ConteggiFiltri f = maggio();
    f.aziendaDove = 12;
    QList<ConteggioRiga> rows = run(f);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].idAzDove, 12);
    // "Multi AZ" with 12 ticked.
    f.multiAz = true;
    f.multiAzIds = {12};
    rows = run(f);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].idAzDove, 12);
    // "Multi AZ" with nothing ticked: the message and no restriction.
    f.multiAzIds.clear();
    rows = run(f);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Hai attivato MULTIAZIENDA, ma non hai selezionato nessuna Azienda."));
    EXPECT_EQ(rows.size(), 12);
    // The invoicing company.
    f.multiAz = false;
    f.aziendaDove.reset();
    f.aziendaChe = aurora;
    EXPECT_TRUE(run(f).isEmpty());
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

} // namespace

} } // namespace ORV_FILE_NS
