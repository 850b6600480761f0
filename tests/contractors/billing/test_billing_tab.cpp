// The rules of the TERZISTI tab: when invoicing is offered, the selection
// with its totals, the closed-work documents, the companies, the export
// lock, the painting and a failed run.
#include "BillingFixture.h"

#include "TenantCheck.h"
#include "contractors/billing/BillingTab.h"
#include "toolkit/AccountingWindowState.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors::billing;
using namespace orv::test;

namespace {

// Drives the tab's logic with no widget: filters are set directly and results read back from the
// logic, the shared window state and the prompter. SetUp only prepares the May filter and the two
// companies, so each test that needs counted lines calls esegui() itself.
class BillingTabTest : public BillingTest {
protected:
    void SetUp() override {
        BillingTest::SetUp();
        logic = std::make_unique<BillingTabLogic>(&state, prompter.get());
        // Assigning maggio() replaces the whole filter, company ids included, so choose() has to
        // come after it.
        logic->filtri() = maggio();
        choose(own, QStringLiteral("LE CRETE"), poggio, QStringLiteral("POGGIO BASSO"));
    }
    // The ids go into the filter while the names sit on the logic itself. Both must be set:
    // clearing a name alone is enough to make prontaPerFattura() false.
    void choose(qint64 che, const QString& nomeChe, qint64 dove, const QString& nomeDove) {
        logic->filtri().aziendaChe = che;
        logic->nomeAziendaChe = nomeChe;
        logic->filtri().aziendaDove = dove;
        logic->nomeAziendaDove = nomeDove;
    }
    // Gives the first line whose description matches exactly, or -1, which callers rule out before
    // indexing. The index holds only until the next sort or run.
    int rowOf(const QString& descr) const {
        for (int i = 0; i < logic->righe().size(); ++i)
            if (logic->righe()[i].descrizione == descr)
                return i;
        return -1;
    }
    // Declared before the logic, which is given its address: members are destroyed in reverse
    // order, so the state outlives its user.
    AccountingWindowState state;
    std::unique_ptr<BillingTabLogic> logic;
};

TEST_F(BillingTabTest, InvoicingOfferedOnlyWhenReady) {
    // Each case starts from a good run and then changes one thing, so a false result can be put
    // down to that change alone.
    struct Case {
        const char* what;
        std::function<void(BillingTabLogic&)> change;
        bool ready;
    } cases[] = {
        {"everything ready", [](BillingTabLogic&) {}, true},
        {"another company after the run", [](BillingTabLogic& l) { l.filtroCambiato(); }, false},
        {"Per Giorno ticked", [](BillingTabLogic& l) { l.filtri().perGiorno = true; }, false},
        {"closed work", [](BillingTabLogic& l) { l.filtri().chiuse = true; }, false},
        {"no worked-for company", [](BillingTabLogic& l) { l.nomeAziendaDove.clear(); }, false},
        {"no invoicing company", [](BillingTabLogic& l) { l.nomeAziendaChe.clear(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same logic object serves all the cases, so the filter and names that the previous
        // case altered are put back before the next run.
        logic->filtri() = maggio();
        choose(own, QStringLiteral("LE CRETE"), poggio, QStringLiteral("POGGIO BASSO"));
        ASSERT_TRUE(logic->esegui());
        c.change(*logic);
        EXPECT_EQ(logic->prontaPerFattura(), c.ready);
    }
    // A run with no lines is never ready.
    logic->filtri() = maggio();
    // A single day without work: the run itself succeeds and returns true, so success alone does
    // not mean there is something to invoice.
    logic->filtri().daData = logic->filtri().aData = QDate(2023, 1, 1);
    ASSERT_TRUE(logic->esegui());
    EXPECT_EQ(logic->info(), QStringLiteral("Nessun Movimento per il filtro selezionato."));
    EXPECT_FALSE(logic->prontaPerFattura());
}

TEST_F(BillingTabTest, SelectionTotalsAndDiscount) {
    ASSERT_TRUE(logic->esegui());
    // Poggio in May: 250 + 70 + 35 + 0 + 50.50 + 30 + 10.
    EXPECT_EQ(logic->importo, QStringLiteral("445,50"));
    EXPECT_EQ(logic->info(), QStringLiteral("7 Movimenti per il filtro selezionato."));
    // One entry for each line, and the ending "|1|" marks it as ticked: after a run the whole list
    // starts selected.
    EXPECT_EQ(state.slConteggioCheck.size(), 7);
    for (const QString& e : state.slConteggioCheck)
        EXPECT_TRUE(e.endsWith(QStringLiteral("|1|")));
    // "0": no discount, the taxable amount is the total's text.
    EXPECT_EQ(logic->scontoE, QStringLiteral("0"));
    EXPECT_EQ(logic->imponibile, QStringLiteral("445,50"));
    // This is a plain field, so writing it recalculates nothing. The new discount shows in the
    // totals once toggleSelezione() works them out again.
    logic->scontoPerc = QStringLiteral("10");
    const int fito = rowOf(QStringLiteral("~ FITOFARMACI"));
    ASSERT_GE(fito, 0);
    logic->toggleSelezione(fito);
    EXPECT_FALSE(logic->selezionata(fito));
    // 445,50 less the 50,50 of the unticked line.
    EXPECT_EQ(logic->importo, QStringLiteral("395,00"));
    // Each ticked line discounted as the document will hold it, on its exact
    // amount: 200 pieces at 0,35 give 63,00 (never 64,00 at a price first
    // made 0,32), 100 of them 31,50; 225 + 63 + 31,50 + 0 + 27 + 9.
    EXPECT_EQ(logic->scontoE, QStringLiteral("39,50"));
    // 395,00 - 39,50 = 355,50, which is also the sum of the discounted lines listed above.
    EXPECT_EQ(logic->imponibile, QStringLiteral("355,50"));
    EXPECT_EQ(logic->coloreTesto(Colonna::Importo, fito), QColor(QStringLiteral("#FF0000")));
    EXPECT_EQ(logic->icona(Colonna::Sel, fito), 10);
    // The invoicing step reads the left-out line from the selection list.
    const auto excl = esclusiDaSelezione(state.slConteggioCheck);
    // One unticked line gives two entries under Trattamenti, because a line on screen can group
    // several stored rows.
    EXPECT_EQ(excl.value(Fonte::Trattamenti).size(), 2);
    // A second toggle restores the line and the 10 percent now falls on the full total: 44,55 off
    // 445,50 leaves 400,95.
    logic->toggleSelezione(fito);
    EXPECT_EQ(logic->importo, QStringLiteral("445,50"));
    EXPECT_EQ(logic->scontoE, QStringLiteral("44,55"));
    EXPECT_EQ(logic->imponibile, QStringLiteral("400,95"));
}

TEST_F(BillingTabTest, ResortLocksTheExportUntilTheNextRun) {
    ASSERT_TRUE(logic->esegui());
    EXPECT_TRUE(logic->esportazioneConsentita());
    // The first sort on a column is ascending, so the 0.00 line comes first; repeating it on the
    // same column reverses the order and brings up 250.00.
    logic->ordina(Colonna::Importo);
    EXPECT_EQ(logic->righe().first().importo.toString(2), QStringLiteral("0.00"));
    logic->ordina(Colonna::Importo);
    EXPECT_EQ(logic->righe().first().importo.toString(2), QStringLiteral("250.00"));
    // The question has a side effect: a refusal also shows the message, so the call must come
    // before lastMessage() is read.
    EXPECT_FALSE(logic->esportazioneConsentita());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("E' stato modificato l'ordine della Tabella.\r\n"
                                                      "Esportazione possibile dopo aver Riattivato la query."));
    // Sorting blocks the export but does not make the counts out of date; the two conditions are
    // kept apart.
    EXPECT_FALSE(logic->stale());
    ASSERT_TRUE(logic->esegui());
    EXPECT_TRUE(logic->esportazioneConsentita());
}

TEST_F(BillingTabTest, ClosedWorkListsTheYearsDocuments) {
    estate::Writer w(100);
    estate::accounting::documentLine(w, own, QStringLiteral("FT"), 8, QDate(2024, 2, 1), poggioParty,
                                     {{"NUMERO_DOC_INTERNO", "7002"}, {"NR_DOC_FINALE", "8/A"}});
    // Last year's and another customer's are not offered.
    estate::accounting::documentLine(w, own, QStringLiteral("FT"), 3, QDate(2023, 12, 1), poggioParty,
                                     {{"NUMERO_DOC_INTERNO", "6001"}, {"NR_DOC_FINALE", "3/A"}});
    const qint64 auroraParty =
        MDBData().scalar(DbRole::Main, QStringLiteral("SELECT ID FROM ANACLIFOR WHERE ACCOUNT = 100 AND CODICE = 'C3'")).toLongLong();
    // Same year as the wanted documents but another customer, while the row before it has the
    // right customer and the wrong year, so each condition is tested alone.
    estate::accounting::documentLine(w, own, QStringLiteral("FT"), 9, QDate(2024, 3, 1), auroraParty,
                                     {{"NUMERO_DOC_INTERNO", "7003"}, {"NR_DOC_FINALE", "9/A"}});
    TenantCheck check;
    EXPECT_TRUE(logic->documentiChiusi().isEmpty());   // open work
    logic->filtri().chiuse = true;
    ASSERT_TRUE(logic->documentoVisibile());
    const QList<DocumentoVoce> docs = logic->documentiChiusi();
    // The 8/A written above and 7/A, internal number 7001, which was already in the data. The
    // dates ascend although the document numbers do not.
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0].testo, QStringLiteral("8/A  (01/02/2024)"));
    EXPECT_EQ(docs[1].testo, QStringLiteral("7/A  (25/05/2024)"));
    EXPECT_EQ(docs[1].numeroDocInterno, 7001);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

TEST_F(BillingTabTest, CompaniesAndMultiAz) {
    // A name with an apostrophe filters as typed.
    estate::Writer w(100);
    estate::land::company(w, QStringLiteral("C4"), QStringLiteral("Podere dell'Olmo"), QStringLiteral("DELL'OLMO"),
                          {{"TIPO_AZIENDA", "CLIENTE"}});
    TenantCheck check;
    // An apostrophe would end an SQL text literal if pasted in raw. The lower-case "o" also shows
    // that the match ignores case, since both stored names have a capital there.
    const QList<AziendaVoce> found = logic->aziendeDove(QStringLiteral("dell'o"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].nomeBreve, QStringLiteral("DELL'OLMO"));
    EXPECT_EQ(logic->aziendeDove(QString()).size(), 4);   // own company and three clients
    // "Multi AZ": 12 is added though 112 is listed; a second 12 is not.
    logic->filtri().multiAz = true;
    // Ids are compared whole: a text search would find 12 inside 112 and wrongly refuse it. The
    // result tells whether the company was added, and the ids keep the order of adding.
    EXPECT_TRUE(logic->aggiungiMultiAz(112, QStringLiteral("CLI 112")));
    EXPECT_TRUE(logic->aggiungiMultiAz(12, QStringLiteral("CLI 12")));
    EXPECT_FALSE(logic->aggiungiMultiAz(12, QStringLiteral("CLI 12")));
    EXPECT_EQ(logic->filtri().multiAzIds, (QList<qint64>{112, 12}));
    logic->multiAz[0].spuntata = false;
    // Unticking only changes the list entry, so the filter's ids have to be rebuilt from the ticks
    // afterwards.
    logic->aggiornaMultiAzIds();
    EXPECT_EQ(logic->riepilogoAziende(5), QStringLiteral("N.Az 5 Sel. 1 di 2"));
    // The reset: the only own company, SINTETICA, this month.
    QString mese, anno;
    // Set against the expected value first, so that finding it true later proves the reset
    // restored it.
    logic->filtri().operatori = false;
    // The month and year texts come back through the pointers. The values expected below hold only
    // while the current date, as the logic sees it, is in May 2024.
    logic->reset(&mese, &anno);
    EXPECT_EQ(logic->filtri().aziendaChe, own);
    EXPECT_FALSE(logic->filtri().multiAz);
    EXPECT_TRUE(logic->multiAz.isEmpty());
    EXPECT_TRUE(logic->filtri().operatori);
    EXPECT_EQ(logic->filtri().vista, Vista::Sintetica);
    EXPECT_EQ(mese, QStringLiteral("05- MAG"));
    EXPECT_EQ(anno, QStringLiteral("2024"));
    EXPECT_EQ(logic->filtri().aData, QDate(2024, 5, 31));
    EXPECT_EQ(logic->riepilogoAziende(5), QStringLiteral("N.Az 5"));
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

TEST_F(BillingTabTest, Painting) {
    // Removes the restriction to Poggio set in SetUp, so the lines painted are not limited to that
    // customer.
    logic->filtri().aziendaDove.reset();
    ASSERT_TRUE(logic->esegui());
    const QColor red(QStringLiteral("#FF0000"));
    struct Case {
        const char* descr;
        Colonna col;
        QColor color;
    } cases[] = {
        {"~ FITOFARMACI", Colonna::CentroDiCosto, QColor(QStringLiteral("#FF4500"))},
        {"~ FERTILIZZANTI", Colonna::CentroDiCosto, QColor(QStringLiteral("#ADFF2F"))},
        {"PALI CASTAGNO", Colonna::CentroDiCosto, QColor(QStringLiteral("#00FF7F"))},
        {"~ FITOFARMACI", Colonna::GG, red},                               // two days
        {"PALI CASTAGNO", Colonna::GG, QColor(QStringLiteral("#00FF00"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descr);
        const int row = rowOf(QString::fromLatin1(c.descr));
        ASSERT_GE(row, 0);
        EXPECT_EQ(logic->coloreTesto(c.col, row), c.color);
    }
    // Hours by the hectare over two days: picture 12; the price colours.
    for (int i = 0; i < logic->righe().size(); ++i) {
        const ConteggioRiga& r = logic->righe()[i];
        if (r.centroDiCosto == QLatin1String("OPERATORI") && r.um == QLatin1String("HA")) {
            EXPECT_EQ(logic->icona(Colonna::Ver, i), 12);
        }
        // These two texts stand in the unit column in place of a real unit, and the cell turns
        // red.
        if (r.um == QLatin1String("NON VAL") || r.um == QLatin1String("UM <>")) {
            EXPECT_EQ(logic->coloreTesto(Colonna::UM, i), red);
        }
        if (r.um == QLatin1String("ORA")) {
            EXPECT_EQ(logic->coloreTesto(Colonna::Prezzo, i), QColor(QStringLiteral("#00FFFF")));
        }
        if (r.nApz == QLatin1String("2 di 3")) {
            EXPECT_EQ(logic->coloreTesto(Colonna::NApz, i), QColor(QStringLiteral("#FFFF00")));
        }
    }
    // Called on the class: this colour depends on the text passed in, not on a row or a run.
    EXPECT_EQ(BillingTabLogic::coloreProvenienza(QStringLiteral("TERZISTI")), QColor(QStringLiteral("#7FFFD4")));
}

TEST_F(BillingTabTest, FailedRunLeavesNoCountsAndStale) {
    // A good run first, so that the empty lists below prove the failed run removed the earlier
    // lines.
    ASSERT_TRUE(logic->esegui());
    ASSERT_FALSE(logic->righe().isEmpty());
    // The statement cannot run once a column it reads is gone.
    MDBData().write(DbRole::Main, QStringLiteral("ALTER TABLE TRATTAMENTI ALTER COLUMN NDOC_INT_TER TO NDOC_INT_TER_X"));
    logic->filtroCambiato();
    EXPECT_FALSE(logic->esegui());
    EXPECT_FALSE(prompter->lastMessage().isEmpty());
    EXPECT_TRUE(logic->righe().isEmpty());
    // The shared selection list must be emptied too, because the invoicing step reads it and would
    // otherwise find entries of the previous run.
    EXPECT_TRUE(state.slConteggioCheck.isEmpty());
    // filtroCambiato() marked the counts as out of date, and a failed run does not lift that mark.
    EXPECT_TRUE(logic->stale());
    EXPECT_FALSE(logic->prontaPerFattura());
}

} // namespace

} } // namespace ORV_FILE_NS
