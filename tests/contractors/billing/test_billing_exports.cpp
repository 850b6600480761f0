// The exports of the billing tab and the totals per work type, on the
// billing estate.
#include "BalanceBefore.h"
#include "BillingFixture.h"
#include "TenantCheck.h"

#include "contractors/billing/BalanceExport.h"
#include "contractors/billing/Exports.h"
#include "contractors/billing/WorkTypeTotals.h"
#include "reports/ReportEngine.h"
#include "reports/ReportModule.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"

#include <QFile>
#include <QFileInfo>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors::billing;
using namespace orv::test;

namespace {

// Writes the exports and totals from a known set of records and reads back what was written.
// contesto() runs the counts and packs the filters, the customer ids, the row count and the
// statement into the context the exporters take. The files are read back as lines, while opened
// documents, questions and progress texts are collected and not shown. The two fixtures further
// down build on this one: the first adds units and contractor transport for the totals per work
// type, the second adds cost records of March and mostly hands its own grid lines to the functions
// that make the balance.
class BillingExports : public BillingTest {
protected:
    void SetUp() override {
        BillingTest::SetUp();
        // Stands in for the program that would open the file: the path is only noted, and true
        // tells the caller that the opening worked.
        setDocumentOpener([this](const QString& p) {
            opened << p;
            return true;
        });
    }
    // The opener holds this fixture, so it is taken away before the base class tears down; a later
    // call would otherwise reach a fixture that is gone.
    void TearDown() override {
        setDocumentOpener({});
        BillingTest::TearDown();
    }

    // The counts of May run as the tab runs them, and the context of an export.
    ContestoEsportazione contesto(const ConteggiFiltri& f = maggio()) {
        // Each call puts new counts in place of the former ones, so conteggi->righe() belongs to
        // the latest context. A test that needs rows of an earlier call must keep them itself.
        conteggi = std::make_unique<ConteggiTER>(prompter.get());
        conteggi->filtri = f;
        conteggi->load_IDS_AzDove();
        conteggi->eseguiEGetTextConteggi(QStringLiteral("ESEGUI"));
        ContestoEsportazione c;
        c.filtri = f;
        c.idsAziDove = conteggi->idsAziDove();
        c.righeGriglia = int(conteggi->righe().size());
        // Read after the run, so the export starts from the statement that gave the rows counted
        // in righeGriglia.
        c.conteggi = conteggi->lastStatement();
        c.prompter = prompter.get();
        c.info = [this](const QString& t) { info << t; };
        return c;
    }

    // A file that is missing or cannot be read gives empty bytes, so the comparison in the test
    // fails instead of the helper.
    static QByteArray bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Latin-1 turns each byte into one character, so no byte is lost in reading. The text after
    // the last line break is an empty piece and is dropped: "a\r\nb\r\n" gives two lines, not
    // three. Only one such piece goes, so an empty line the export wrote itself stays.
    static QStringList lines(const QString& path) {
        QStringList out = QString::fromLatin1(bytes(path)).split(QStringLiteral("\r\n"));
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }
    // The first line holding both texts; b left empty matches any line. No match gives an empty
    // string, which the tests use to prove that a record was left out.
    static QString lineWith(const QStringList& ls, const QString& a, const QString& b = {}) {
        for (const QString& l : ls)
            if (l.contains(a) && l.contains(b))
                return l;
        return {};
    }

    std::unique_ptr<ConteggiTER> conteggi;
    QStringList opened, info;
};

// ---- "Dettaglio Lavorazioni" ----

TEST_F(BillingExports, CountsDetailWritesTheHeaderAndOneQuotedHoursLinePerCountsLine) {
    ContestoEsportazione c = contesto();
    // Answers the question whether to open the file with yes, which is why the path must then turn
    // up in opened.
    prompter->answers << true;
    const QString path = EsportaLavoTerzi(c, QStringLiteral("NORMALE"));
    ASSERT_FALSE(path.isEmpty()) << prompter->lastMessage().toStdString();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Lavorazioni_01.05.2024_31.05.2024_DETTAGLIO.csv"));
    EXPECT_EQ(opened, QStringList{path});
    ASSERT_FALSE(prompter->questions.isEmpty());
    EXPECT_TRUE(prompter->questions.last().startsWith(QStringLiteral("Il file creato si trova \r\n")));
    EXPECT_TRUE(prompter->questions.last().endsWith(QStringLiteral("\r\nVuoi Aprirlo?")));

    const QStringList ls = lines(path);
    // One line for the header and one for each row of the grid.
    ASSERT_EQ(ls.size(), c.righeGriglia + 1);
    EXPECT_EQ(ls[0], QStringLiteral("AZIENDA CHE;AZIENDA DOVE;LUOGHI;N.APZ;NOME APZ;DESCRIZIONE;TIPOLOGIA;UM;"
                                    "QTA (Ore in 60);QTA (Ore in 100);PREZZO;IMPORTO;IVA %;PERIODO;MESE;ANNO;"
                                    "GG DI LAV;DATA FINE LAVORO;CENTRO DI COSTO;NR DOCUMENTO"));
    // Aurora's pruning by the hour: the hours text between quotes, the amount.
    const QString l = lineWith(ls, QStringLiteral(";AURORA;"), QStringLiteral(";\"8:15\";"));
    ASSERT_FALSE(l.isEmpty());
    // 8:15 is 8,25 hours, and 8,25 * 22,50 = 185,625, written as 185,63. The hours are quoted, the
    // other figures are not.
    EXPECT_TRUE(l.contains(QStringLiteral(";\"8:15\";8,25;22,50;185,63;"))) << l.toStdString();
    // The header names twenty columns with nineteen separators between them; a data line closes
    // its last field too and so has twenty. The sequence of a separator between two quotes is
    // taken off the count.
    for (int i = 1; i < ls.size(); ++i)
        EXPECT_EQ(ls[i].count(QLatin1Char(';')) - ls[i].count(QStringLiteral("\";\"")), 20) << ls[i].toStdString();
    EXPECT_EQ(info.last(), QStringLiteral("...."));
    // The progress text counts the lines against the rows of the grid, starting from 1.
    EXPECT_TRUE(info.contains(QStringLiteral("1 di %1").arg(c.righeGriglia)));
}

// A selection that leaves out more ids than one bound list takes: the
// export reads them from the temporary id table and leaves nothing there.
TEST_F(BillingExports, CountsDetailWithALongExclusionList) {
    ContestoEsportazione c = contesto();
    QStringList ids{QString::number(contractorNr)};
    // With the contractor's id already in the list, this makes kMaxValoriIn + 1 ids, one more than
    // fits. The added ids are made up to lengthen the list: the size checked below shows that they
    // leave out no further line.
    for (int i = 0; i < kMaxValoriIn; ++i)
        ids << QString::number(50000000 + i);
    c.slConteggioCheck << voceSelezione(QStringLiteral("TERZISTI"), ids.join(QLatin1Char(',')), false);
    prompter->answers << false;
    TenantCheck check;
    const QString path = EsportaLavoTerzi(c, QStringLiteral("NORMALE"));
    ASSERT_FALSE(path.isEmpty()) << prompter->lastMessage().toStdString();
    const QStringList ls = lines(path);
    // The header is one line more and the excluded work one line less, so the file has as many
    // lines as the grid has rows.
    EXPECT_EQ(ls.size(), c.righeGriglia);
    // Only the contractor line in pieces is gone. The next check finds another contractor line
    // still there, so the exclusion went by id and not by the whole source.
    EXPECT_TRUE(lineWith(ls, QStringLiteral(";TERZISTI;"), QStringLiteral(";NR;")).isEmpty());
    EXPECT_FALSE(lineWith(ls, QStringLiteral(";TERZISTI;")).isEmpty());
    // The rows put there for the long list must be gone after the export, or a later list could
    // pick up ids that are not its own.
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM ID_LISTA_TMP")).toInt(), 0);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

TEST_F(BillingExports, CountsDetailRefusals) {
    // message is what the user is told and label the last progress text. The empty grid is refused
    // before any progress is shown, so its label is empty; the other case gets as far as looking
    // for rows.
    struct Case {
        const char* name;
        bool emptyGrid;
        const char* message;
        const char* label;
    } cases[] = {
        {"empty grid", true, "Nessun Record Trovato", ""},
        {"no rows once unticked lines are out", false, "Nessun record Rilevato", "No Rec."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        info.clear();
        ConteggiFiltri f = maggio();
        if (!k.emptyGrid) {
            // Only the contractors' source, both its lines unticked.
            f.operatori = f.prodotti = f.articoli = false;
        }
        ContestoEsportazione c = contesto(f);
        // Only the row count in the context is set to zero. The statement still finds rows, so the
        // refusal must come from the count of the grid.
        if (k.emptyGrid)
            c.righeGriglia = 0;
        // Unticks each line the counts gave, by its source and its ids, so that nothing is left to
        // write.
        for (const ConteggioRiga& r : conteggi->righe())
            c.slConteggioCheck << voceSelezione(r.centroDiCosto, r.ids, false);
        EXPECT_TRUE(EsportaLavoTerzi(c, QStringLiteral("NORMALE")).isEmpty());
        EXPECT_EQ(prompter->lastMessage(), QString::fromLatin1(k.message));
        EXPECT_EQ(info.isEmpty() ? QString() : info.last(), QString::fromLatin1(k.label));
        // A refused export must not leave a file behind, not even one with the header alone.
        EXPECT_FALSE(QFile::exists(tmpFolder() + QStringLiteral("/") + nomeFileDettaglioLavorazioni(c)));
    }
}

TEST_F(BillingExports, ASelectionThatIsNotIdsIsRefusedByBothExports) {
    // A malformed entry must not turn into "nothing left out".
    ContestoEsportazione c = contesto();
    // The entry is text that would widen a condition if it were put into a statement as it stands.
    // The export has to refuse it, and not skip it, because skipping would write records the user
    // had unticked.
    c.slConteggioCheck = {voceSelezione(QStringLiteral("OPERATORI"), QStringLiteral("12 OR 1=1"), false)};
    EXPECT_TRUE(EsportaLavoTerzi(c, QStringLiteral("NORMALE")).isEmpty());
    EXPECT_EQ(prompter->lastMessage(), kSelezioneNonValida);
    EXPECT_FALSE(QFile::exists(tmpFolder() + QStringLiteral("/") + nomeFileDettaglioLavorazioni(c)));
    // Cleared so that the message checked next can only come from the second export.
    prompter->messages.clear();
    EXPECT_TRUE(esportaStampaLavoroDipTER(c, QStringLiteral("NO ANTEPRIMA")).isEmpty());
    EXPECT_EQ(prompter->lastMessage(), kSelezioneNonValida);
}

// ---- File names ----

TEST_F(BillingExports, FileNamesFollowTheFiltersAndAreSafe) {
    // The detail's name starts with the customer, or with "Lavorazioni" when none is chosen, and
    // does not use the company that does the work. The other name has both: with no customer it
    // says "TUTTE LE AZIENDE", and an empty second company leaves two underscores side by side. A
    // null lavori means that name is not checked for the case.
    struct Case {
        const char *dove, *che;
        Vista vista;
        const char *lavorazioni, *lavori;
    } cases[] = {
        {"", "", Vista::Dettagliata, "Lavorazioni_01.05.2024_31.05.2024_DETTAGLIO.csv",
         "TUTTE LE AZIENDE__01.05.2024_31.05.2024_DETTAGLIO_LAVORI.csv"},
        {"AURORA", "LE CRETE", Vista::Sintetica, "AURORA_01.05.2024_31.05.2024_SINTETICA.csv",
         "AURORA_LE CRETE_01.05.2024_31.05.2024_DETTAGLIO_LAVORI.csv"},
        {"", "", Vista::NoTerreni, "Lavorazioni_01.05.2024_31.05.2024_NO_TERRENI.csv", nullptr},
    };
    for (const Case& k : cases) {
        // No counts are run here: the names come from the filters and the two company texts alone.
        ContestoEsportazione c;
        c.filtri = maggio();
        c.filtri.vista = k.vista;
        c.testoAzDove = QString::fromUtf8(k.dove);
        c.testoAzChe = QString::fromUtf8(k.che);
        EXPECT_EQ(nomeFileDettaglioLavorazioni(c), QString::fromUtf8(k.lavorazioni));
        if (k.lavori) {
            EXPECT_EQ(nomeFileDettaglioLavori(c), QString::fromUtf8(k.lavori));
        }
    }
    // A company name with a folder separator or ";" never leaves Tmp/.
    ContestoEsportazione c;
    c.filtri = maggio();
    c.testoAzDove = QStringLiteral("../A;B/C");
    // Both names are checked because each is built by its own function, the second also with a
    // prefix in front. The leading dots of the company text must not survive at the start of the
    // name either.
    for (const QString& n : {nomeFileDettaglioLavorazioni(c), nomeFileDettaglioLavori(c, QStringLiteral("VERIFICA_"))}) {
        EXPECT_FALSE(n.contains(QLatin1Char('/'))) << n.toStdString();
        EXPECT_FALSE(n.startsWith(QLatin1Char('.'))) << n.toStdString();
    }
}

// ---- "Dettaglio lavoro Dipendenti e Terzisti" ----

TEST_F(BillingExports, WorkRecordsLeaveOutUntickedAndUnchargedRowsAndWriteOneLineEach) {
    estate::Writer w(100);
    // A record of no hours and a note on two lines with an accented letter.
    hours(aurora, QDate(2024, 5, 27), potatura, "0",
          {{"LUOGHI_IDS", QString::number(aurora2)}, {"NOTE", QStringLiteral("prima riga\r\npotatura à mano")}});
    // A customer whose short name holds ";".
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE AZIENDA SET NOME_BREVE = 'AUR;ORA' WHERE ID = :ID"),
                    {{QStringLiteral("ID"), aurora}});
    // The latest record of the month, later unticked. If it were written it would be the first
    // data line, so the check on that line also shows that it is out.
    const qint64 unticked = hours(poggio, QDate(2024, 5, 28), potatura, "2:00", {{"LUOGHI_IDS", QString::number(murlo)}});

    // The context is built after the records and the new name are stored, because the counts are
    // run inside this call.
    ContestoEsportazione c = contesto();
    c.slConteggioCheck << voceSelezione(QStringLiteral("OPERATORI"), QString::number(unticked), false)
                       << voceSelezione(QStringLiteral("TERZISTI"), QString::number(contractorNr), false);
    const QString path = esportaStampaLavoroDipTER(c, QStringLiteral("NO ANTEPRIMA"));
    ASSERT_FALSE(path.isEmpty()) << prompter->lastMessage().toStdString();
    // No answer was queued here, unlike in the test that opens its file.
    EXPECT_TRUE(opened.isEmpty());   // the question answered No
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("TUTTE LE AZIENDE__01.05.2024_31.05.2024_DETTAGLIO_LAVORI.csv"));
    const QByteArray raw = bytes(path);
    // The line break in the note is taken out with nothing in its place, so the words on both
    // sides of it run together. A break left in would split one record over two lines of the file.
    EXPECT_TRUE(raw.contains("prima rigapotatura \xE0 mano")) << "the note on one line, \"à\" in Windows-1252";

    const QStringList ls = lines(path);
    // Four lines stand before the records: title, period, customer and captions. The data
    // therefore starts at index 4.
    ASSERT_GE(ls.size(), 5);
    EXPECT_EQ(ls[0], QStringLiteral("DETTAGLIO LAVORAZIONI"));
    EXPECT_EQ(ls[1], QStringLiteral("Periodo dal 01.05.2024 al 31.05.2024"));
    EXPECT_EQ(ls[2], QStringLiteral("Lavori Effettuati per TUTTE LE AZIENDE"));
    EXPECT_EQ(ls[3], QStringLiteral("DATA;LAVORAZIONE;UM SECONDARIA;RAGGRUPPAMENTO STAMPA;CLIENTE;LUOGO;N.APA;TUTTI;"
                                    "APPEZZAMENTI;SUPERFICIE HA;SUPERFICIE DICHIARATA DA;OPERATORI;DIP-TER;OPERATORE;"
                                    "ORE 60 TOTALI;ORE 100 TOTALI;ORA_IN;ORA_OUT;ORA_IN2;ORA_OUT2;NOTE; ****** INFO "
                                    "CONTEGGIO CLIENTE  ****** ;UM;QUANTITA;PREZZO;IMPORTO;"));
    // Dates descending; every record once: 10 hours rows of May (not the
    // closed one, not the absence, not the unticked one) and the charged
    // contractor work that is still ticked.
    const QStringList data = ls.mid(4);
    EXPECT_EQ(data.size(), 10 + 1);
    EXPECT_TRUE(data.first().startsWith(QStringLiteral("27/05/2024;")));
    EXPECT_TRUE(lineWith(data, QStringLiteral("28/05/2024")).isEmpty());
    // The unticked contractor work was pruning and is gone, while the harvest of the next check
    // was not unticked and stays.
    EXPECT_TRUE(lineWith(data, QStringLiteral(";TER;"), QStringLiteral("POTATURA")).isEmpty());
    EXPECT_FALSE(lineWith(data, QStringLiteral(";TER;"), QStringLiteral("VENDEMMIA")).isEmpty());
    // 999 is the quantity of contractor work that is charged to nobody, which must not reach this
    // file.
    EXPECT_TRUE(lineWith(data, QStringLiteral("999")).isEmpty());
    // The customer's name quoted; the 7:30 row in hundredths; "0" hours leave it empty.
    const QString l730 = lineWith(data, QStringLiteral("06/05/2024"));
    EXPECT_TRUE(l730.contains(QStringLiteral(";\"AUR;ORA\";"))) << l730.toStdString();
    EXPECT_TRUE(l730.contains(QStringLiteral(";DIP;ROSSI MARIO;7:30;7,50;")) ||
                l730.contains(QStringLiteral(";DIP;MARIO ROSSI;7:30;7,50;")))
        << l730.toStdString();
    // The charge uses the hours in hundredths: 7:30 is 7,50, and 7,50 * 22,50 = 168,75.
    EXPECT_TRUE(l730.endsWith(QStringLiteral(";ORA;7:30;22,50;168,75"))) << l730.toStdString();
    const QString l0 = lineWith(data, QStringLiteral("27/05/2024"));
    EXPECT_TRUE(l0.contains(QStringLiteral(";0;;"))) << l0.toStdString();
}

TEST_F(BillingExports, WorkRecordsWithNothingInThePeriodWriteNoFile) {
    ConteggiFiltri f = maggio();
    // Both ends on one day without records give a valid but empty period. Both exports then return
    // no path, and no file is made.
    f.daData = f.aData = QDate(2023, 1, 1);
    ContestoEsportazione c = contesto(f);
    EXPECT_TRUE(esportaStampaLavoroDipTER(c, QStringLiteral("NO ANTEPRIMA")).isEmpty());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun record Rilevato"));
    EXPECT_TRUE(VERIFICATOTALI(c, QStringLiteral("SI APZ")).isEmpty());
    EXPECT_FALSE(QFile::exists(tmpFolder() + QStringLiteral("/") + nomeFileDettaglioLavori(c)));
}

// ---- One record's values and the verification lines ----

TEST_F(BillingExports, RecordValuesAndVerificationSurfacesByMode) {
    // Surfaces are held in square metres and shown in hectares: 5000 is 0,50 and the plots' 12000
    // is 1,20. At a price of 10, 7:45 hours make 7,75 * 10 = 77,50. Without plots only a declared
    // surface is shown, otherwise 0,00; with plots the plots' surface fills in where none is
    // declared. The column da tells which of the two sources applies.
    struct Case {
        const char* name;
        const char* um;
        const char* ore;
        const char* declared;   // m², null: none
        const char* quantity;
        const char *qtaStr, *importo, *haNoApz, *haSiApz, *da;
    } cases[] = {
        {"hours", "ORA", "7:45", nullptr, nullptr, "7:45", "77,50", "0,00", "1,20", "ANAGRAFICA"},
        {"declared 5000 m2", "HA", "1:00", "5000", nullptr, "0,50", "5,00", "0,50", "0,50", "DICHIARATA"},
        {"plots' surface", "HA", "1:00", nullptr, nullptr, "1,20", "12,00", "0,00", "1,20", "ANAGRAFICA"},
        {"pieces", "NR", "", nullptr, "12", "12", "120,00", "0,00", "1,20", "ANAGRAFICA"},
        {"no price list", "NON VAL", "2:00", nullptr, "3", "0", "0,00", "0,00", "1,20", "ANAGRAFICA"},
    };
    ContestoEsportazione c;
    c.filtri = maggio();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RecordLavoro r;
        r.fonte = QStringLiteral("DIP");
        r.data = QDate(2024, 5, 3);
        r.um = QString::fromLatin1(k.um);
        // A record without a price list has no price. Its quantity of 3 is then shown as 0, so no
        // amount can arise from it.
        r.prezzo = k.um == QLatin1String("NON VAL") ? Decimal() : Decimal(10);
        r.oreS = QString::fromLatin1(k.ore);
        r.superficieAnagrafica = Decimal(12000);
        if (k.declared)
            r.superficieDichiarata = Decimal::fromString(QString::fromLatin1(k.declared));
        if (k.quantity)
            r.quantita = Decimal::fromString(QString::fromLatin1(k.quantity));
        r.note = QStringLiteral("a\r\nb");
        EXPECT_EQ(r.qtaStr(), QString::fromLatin1(k.qtaStr));
        EXPECT_EQ(ftos(r.importo()), QString::fromLatin1(k.importo));
        // The record's own line is the last one, after the header lines. The last argument chooses
        // between the two ways of showing the surface.
        const QString no = righeVerificaTotali(c, {r}, false).last();
        const QString si = righeVerificaTotali(c, {r}, true).last();
        EXPECT_TRUE(no.startsWith(QStringLiteral("03/05/2024;;;;;;;") + QString::fromLatin1(k.haNoApz) + u';' +
                                  QString::fromLatin1(k.da) + u';'))
            << no.toStdString();
        EXPECT_TRUE(si.contains(QStringLiteral(";;") + QString::fromLatin1(k.haSiApz) + u';' + QString::fromLatin1(k.da)))
            << si.toStdString();
        EXPECT_TRUE(no.contains(QStringLiteral(";ab;"))) << no.toStdString();
    }
}

// ---- Totals per work type ----

class WorkTypeTotalsTest : public BillingExports {
protected:
    // The secondary unit of a work type decides what is added up for it: pieces for pruning,
    // hectares for harvest, kilometres for transport. Each of the three gets another unit, so one
    // estate covers all the cases.
    void SetUp() override {
        BillingExports::SetUp();
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE TIPOLAVO SET UM_SECONDARIA = 'NR' WHERE ID = :ID"),
                        {{QStringLiteral("ID"), potatura}});
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE TIPOLAVO SET UM_SECONDARIA = 'HA' WHERE ID = :ID"),
                        {{QStringLiteral("ID"), vendemmia}});
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE TIPOLAVO SET UM_SECONDARIA = 'KM' WHERE ID = :ID"),
                        {{QStringLiteral("ID"), trasporto}});
        // Transport done by contractors only.
        estate::Writer w(100);
        estate::contractors::work(w, poggio, trasporto, QDate(2024, 5, 14),
                                  {{"AZIENDA_DA_ADDEBITARE", own}, {"UM", "KM"}, {"QUANTITA", "12.5"},
                                   {"LUOGHI_IDS", QString::number(murlo)}});
    }
    // Changes the grouping of the harvest alone. The other work types keep theirs, so the grouping
    // named in their cases has no bearing on them.
    void raggruppa(const char* r) {
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE TIPOLAVO SET RAGGRUPPAMENTO_STAMPA = :R WHERE ID = :ID"),
                        {{QStringLiteral("R"), QString::fromLatin1(r)}, {QStringLiteral("ID"), vendemmia}});
    }
    FiltroTotali maggioTotali() const {
        FiltroTotali f;
        f.daData = QDate(2024, 5, 1);
        f.aData = QDate(2024, 5, 31);
        return f;
    }
    // Finds the total of one work type, or null when it is not in the list. The pointer leads into
    // the list it was given, so that list has to outlive it.
    static const TotaleLavorazione* of(const QList<TotaleLavorazione>& l, qint64 id) {
        for (const TotaleLavorazione& t : l)
            if (t.tipoLavo == id)
                return &t;
        return nullptr;
    }
};

TEST_F(WorkTypeTotalsTest, QuantitiesHoursAndHectaresPerWorkType) {
    // Poggio's harvest rows: A1 + A2 on the 9th, A1 again on the 10th.
    FiltroTotali poggioSolo = maggioTotali();
    poggioSolo.idsAziDove = {poggio};
    poggioSolo.aziendaChe = own;
    // By year each plot counts once, so both hectare figures are 2.5. By day the plot A1 counts
    // again on the 10th: the total becomes 4.0 while the single plots stay at 2.5, which makes A1
    // 1.5 and A2 1.0. The pieces of the first case are 5 + 200 + 10 = 215 for employees and 100 +
    // 999 = 1099 for contractors; with a company chosen the 999 drops out.
    struct Case {
        const char* name;
        FiltroTotali f;
        const char* raggruppamento;
        qint64 tipo;
        const char *valDip, *valTer, *ore, *haSDip, *haTDip;
    } cases[] = {
        // Five rows without quantity count one each, plus 200 and 10; the
        // uncharged 999 counts as contractors' work when no company is chosen.
        {"pieces", maggioTotali(), "GIORNO", potatura, "215.0000", "1099.0000", "13:15", "0.0000", "0.0000"},
        {"pieces, own company", poggioSolo, "GIORNO", potatura, "210.0000", "100.0000", "4:00", "0.0000", "0.0000"},
        {"hectares by year", poggioSolo, "ANNO", vendemmia, "0.0000", "0.0000", "8:00", "2.5000", "2.5000"},
        {"hectares by day", poggioSolo, "GIORNO", vendemmia, "0.0000", "0.0000", "8:00", "2.5000", "4.0000"},
        {"kilometres", poggioSolo, "GIORNO", trasporto, "0.0000", "12.5000", "0", "0.0000", "0.0000"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Written before the totals are calculated, because they read the grouping from the stored
        // work type.
        raggruppa(k.raggruppamento);
        // Kept in a variable of its own: t points into this list, and a temporary would be gone
        // before the checks.
        const QList<TotaleLavorazione> l = calcolaTotaliPerLavorazione(k.f, QStringLiteral("TUTTE"));
        const TotaleLavorazione* t = of(l, k.tipo);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->valoreDip.toString(), QString::fromLatin1(k.valDip));
        EXPECT_EQ(t->valoreTer.toString(), QString::fromLatin1(k.valTer));
        EXPECT_EQ(t->oreDip, QString::fromLatin1(k.ore));
        EXPECT_EQ(t->haSingoliDip.toString(), QString::fromLatin1(k.haSDip));
        EXPECT_EQ(t->haTotDip.toString(), QString::fromLatin1(k.haTDip));
    }
    // "EFFETTUATE": only work types with employees' hours.
    const QList<TotaleLavorazione> fatte = calcolaTotaliPerLavorazione(poggioSolo, QStringLiteral("EFFETTUATE"));
    EXPECT_NE(of(fatte, vendemmia), nullptr);
    // The transport was done by contractors only, so it has no employees' hours and is missing
    // here, though it was present under "TUTTE".
    EXPECT_EQ(of(fatte, trasporto), nullptr);
}

// A title longer than its scratch column is refused naming the field, and
// the rows of the last build stay as they were: nothing is cut.
TEST_F(WorkTypeTotalsTest, ATitlePastItsScratchColumnIsRefusedNamingIt) {
    const QList<TotaleLavorazione> l = calcolaTotaliPerLavorazione(maggioTotali(), QStringLiteral("TUTTE"));
    ASSERT_FALSE(l.isEmpty());
    const QString whole(240, QLatin1Char('T'));
    // 240 characters still fit. This first build also leaves the rows that must survive the
    // refused one.
    scriviTotaliChartAppo(l, whole);
    try {
        scriviTotaliChartAppo(l, whole + QLatin1Char('T'));
        ADD_FAILURE() << "a title of 241 characters was written";
    } catch (const DbError& e) {
        // The message must name the field as the user knows it, not the column it is stored in.
        EXPECT_TRUE(e.text().contains(QStringLiteral("«Titolo»"))) << e.text().toStdString();
    }
    const QList<QVariantMap> rows = MDBData().readRows(
        DbRole::Main, QStringLiteral("SELECT OPERATORI FROM CHART_APPO WHERE ACCOUNT = 100"));
    // One row per work type, all with the former title: the refused build neither removed the old
    // rows nor added some of its own.
    ASSERT_EQ(rows.size(), l.size());
    for (const QVariantMap& r : rows)
        EXPECT_EQ(r.value(QStringLiteral("OPERATORI")).toString(), whole);
}

TEST_F(WorkTypeTotalsTest, TheScratchRowsAreTheAccountsOwnAndReplacedAtEveryBuild) {
    const QList<TotaleLavorazione> l = calcolaTotaliPerLavorazione(maggioTotali(), QStringLiteral("TUTTE"));
    ASSERT_FALSE(l.isEmpty());
    // Another account's scratch rows stay as they are.
    insertRow(QStringLiteral("CHART_APPO"), {{QStringLiteral("ID"), 999999}, {QStringLiteral("ACCOUNT"), 101},
                                             {QStringLiteral("NOMECH"), QStringLiteral("ALTRO")},
                                             {QStringLiteral("DATA_INIZIO"), kToday}});
    scriviTotaliChartAppo(l, QStringLiteral("T1"));
    // The highest id of the first build. The rows of the second must all lie above it, which shows
    // that numbering goes on after the old rows are deleted.
    const qint64 firstMax = MDBData().scalar(DbRole::Main, QStringLiteral("SELECT MAX(ID) FROM CHART_APPO WHERE ACCOUNT = 100")).toLongLong();
    scriviTotaliChartAppo(l, QStringLiteral("T2"));
    // Reads the table without an account condition on purpose, so that a row written under a wrong
    // account would be counted and upset the total below.
    const QList<QVariantMap> rows = MDBData().readRows(
        DbRole::Main, QStringLiteral("SELECT ID, ACCOUNT, OPERATORI FROM CHART_APPO ORDER BY ID"));
    int own = 0;
    for (const QVariantMap& r : rows) {
        if (r.value(QStringLiteral("ACCOUNT")).toInt() == 101)
            continue;
        ++own;
        EXPECT_EQ(r.value(QStringLiteral("OPERATORI")).toString(), QStringLiteral("T2"));
        EXPECT_GT(r.value(QStringLiteral("ID")).toLongLong(), firstMax);   // never reset
    }
    // As many rows as work types, not twice as many: the second build took the place of the first.
    EXPECT_EQ(own, l.size());
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM CHART_APPO WHERE ACCOUNT = 101")).toInt(), 1);
}

TEST_F(WorkTypeTotalsTest, ThePrintShowsTitleAndTotals) {
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/TotaliPerLavorazione.rtm"),
                QDir(layouts).filePath(QStringLiteral("TotaliPerLavorazione.rtm")));
    // The report is set up before it is run: sent to a PDF at a known path, so no preview opens
    // and the text can be read back.
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppTotOreLavo"));
    rep.device = reports::Report::Device::Pdf;
    const QString out = inst->path(QStringLiteral("totali.pdf"));
    rep.pdfFileName = out;
    ASSERT_TRUE(totaliPerLavorazione(maggioTotali(), QStringLiteral("TUTTE"), [this](const QString& t) { info << t; }));
    // Runs of blanks and line breaks become single blanks, so a text broken over lines on the page
    // still matches.
    const QString text = pdfText(out).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("TOTALI PER LAVORAZIONE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Azienda CHE: Tutte Azienda DOVE: Tutte da Data 01/05/2024 a Data 31/05/2024")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("POTATURA"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("13:15"))) << text.toStdString();
    EXPECT_EQ(info.last(), QStringLiteral("..."));
    // Pieces are a quantity, drawn as one: "215", "1.099", never "215,00".
    QStringList drawn;
    // The text pieces are compared whole, one by one. Searching the page's text would not do,
    // since "215" is also found inside "215,00". The sum of both sources is 215 + 1099 = 1314.
    for (const reports::RenderedPage& page : rep.render().pages)
        for (const reports::DrawItem& it : page.items)
            if (it.kind == reports::DrawItem::Kind::Text)
                drawn << it.text;
    for (const char* pieces : {"215", "1.099", "1.314"})
        EXPECT_TRUE(drawn.contains(QString::fromLatin1(pieces))) << pieces << ": " << drawn.join(QLatin1Char('|')).toStdString();
    for (const char* money : {"215,00", "1.099,00", "1.314,00"})
        EXPECT_FALSE(drawn.contains(QString::fromLatin1(money))) << money;
}

} // namespace

// ---- Work detail with balance ----

namespace {

class BalanceTest : public BillingExports {
protected:
    // Six cost records in March, apart from the estate's work of May. Together they hold 39:30
    // hours and a cost of 800, the figures the totals line must show. On the 20th two operators
    // work at the same place, so that day tests the grouping by operator.
    void SetUp() override {
        BillingExports::SetUp();
        estate::Writer w(100);
        bianchi = estate::registries::person(w, own, QStringLiteral("BIANCHI"), QStringLiteral("LUCA"),
                                             QStringLiteral("DIPENDENTE"));
        auto costo = [&](qint64 company, int day, const char* hm, const char* cost, const QString& luogo,
                         qint64 who = 0) {
            // The hourly cost is 20 for every record, but the cost of the day is given apart. The
            // second operator's single hour costs 30, which shows that the export prints the
            // stored cost and does not work it out again from the hours.
            estate::Row more{{"LUOGHI_IDS", luogo}, {"COSTO_GG_ALL_TOT", cost}, {"COSTO_ORA", "20"},
                             {"AZIENDA_CHE_ESEGUE", own}, {"ORE_GIORNO_ALL_TOT_S", QString::fromLatin1(hm)}};
            // Without an operator named, the record goes to the estate's usual person.
            estate::workforce::hours(w, company, who ? who : person, QDate(2024, 3, day), potatura, more);
        };
        costo(aurora, 10, "12:30", "250", QString::number(aurora2));
        costo(aurora, 14, "20:00", "400", QString::number(aurora2));
        costo(aurora, 20, "4:00", "80", QString::number(aurora2));
        costo(aurora, 20, "1:00", "30", QString::number(aurora2), bianchi);
        costo(aurora, 5, "1:00", "20", QString::number(murlo));
        costo(aurora, 6, "1:00", "20", QString::number(murlo));
    }

    // Builds a grid line as the counts would give it. Price and description are the same for every
    // line, which is why the harvest and the treatment also read POTATURA in the expected texts.
    ConteggioRiga riga(const char* fonte, qint64 tipo, qint64 luogo, const char* um, const char* qta, int fine,
                       const char* importo) const {
        ConteggioRiga r;
        r.idAzChe = own;
        r.idAzDove = aurora;
        r.tipoLavo = tipo;
        r.idsLuoghi = QString::number(luogo);
        r.um = QString::fromLatin1(um);
        r.qtaStr = QString::fromLatin1(qta);
        r.prezzo = Decimal(20);
        r.importo = Decimal::fromString(QString::fromLatin1(importo));
        r.descrizione = QStringLiteral("POTATURA");
        r.centroDiCosto = QString::fromLatin1(fonte);
        r.dataFineLavoro = QDate(2024, 3, fine);
        return r;
    }

    // The lines of the grid in the counts' order.
    QList<ConteggioRiga> griglia() const {
        return {riga("OPERATORI", potatura, aurora2, "ORA", "30:15", 15, "700"),
                riga("OPERATORI", potatura, aurora2, "ORA", "4:00", 31, "100"),
                // A new place: its costs from the period start again.
                riga("OPERATORI", potatura, murlo, "ORA", "2:00", 31, "40"),
                // No cost records.
                riga("OPERATORI", vendemmia, aurora2, "HA", "2.50", 31, "50"),
                // Treatments have no cost statement.
                riga("TRATTAMENTI", 0, aurora2, "QTA", "1", 31, "30")};
    }

    // A context without counts, enough for the functions that get their grid lines directly.
    ContestoEsportazione marzo() const {
        ContestoEsportazione c;
        c.filtri.daData = QDate(2024, 3, 1);
        c.filtri.aData = QDate(2024, 3, 31);
        c.prompter = prompter.get();
        return c;
    }

    qint64 bianchi = 0;
};

TEST_F(BalanceTest, CostWindowsLinesAndTotalsByMode) {
    const ContestoEsportazione c = marzo();
    const CostiBilancio costi(c.filtri.daData, c.filtri.aData);
    struct Case {
        const char* modo;
        // Expected lines from the header's next one, each checked by its prefix (after the three
        // leading fields) or whole when it starts with ";".
        QStringList lines;
    } cases[] = {
        {"SINTETICO",
         {// Up to 15 March included: 12:30 + 20:00, days newest first.
          "15/03/2024;POTATURA;OPERATORI;Aurora;;;ORA;30:15;;;20,00;700,00;;;14/03/2024 - 10/03/2024;ORA;32:30;32,50;"
          "650,00;50,00;MARIO ROSSI;;",
          // From 16 March: both operators of the 20th in one group.
          "31/03/2024;POTATURA;OPERATORI;Aurora;;;ORA;4:00;;;20,00;100,00;;;20/03/2024;ORA;5:00;5,00;110,00;-10,00;"
          "MARIO ROSSI, LUCA BIANCHI;;",
          // A new place: from the period's first day again.
          "31/03/2024;POTATURA;OPERATORI;Murlo;;;ORA;2:00;;;20,00;40,00;;;06/03/2024 - 05/03/2024;ORA;2:00;2,00;40,00;"
          "0,00;MARIO ROSSI;;",
          "31/03/2024;POTATURA;OPERATORI;;; **** NESSUN RECORD ****;HA;;2,50;;20,00;50,00;;;",
          "31/03/2024;POTATURA;TRATTAMENTI;;; **** NESSUN RECORD ****;QTA;;;1;20,00;30,00;;;"}},
        {"OPERATORI SINGOLI",
         {// Two entries (one per day): the main line ends after DELTA, then one line each.
          "15/03/2024;POTATURA;OPERATORI;Aurora;;;ORA;30:15;;;20,00;700,00;;;14/03/2024 - 10/03/2024;ORA;32:30;32,50;"
          "650,00;50,00;",
          ";;;;;;;;;;;;;;;;;;;;MARIO ROSSI;20:00;20,00;400,00;;", ";;;;;;;;;;;;;;;;;;;;MARIO ROSSI;12:30;20,00;250,00;;",
          "31/03/2024;POTATURA;OPERATORI;Aurora;;;ORA;4:00;;;20,00;100,00;;;20/03/2024;ORA;5:00;5,00;110,00;-10,00;",
          ";;;;;;;;;;;;;;;;;;;;MARIO ROSSI;4:00;20,00;80,00;;", ";;;;;;;;;;;;;;;;;;;;LUCA BIANCHI;1:00;20,00;30,00;;"}},
        {"OPERATORI SINGOLI TOT RIPETUTI",
         {"15/03/2024;POTATURA;OPERATORI;Aurora;;;ORA;30:15;;;20,00;700,00;;;14/03/2024 - 10/03/2024;ORA;32:30;32,50;"
          "650,00;50,00;MARIO ROSSI;20:00;20,00;400,00;;",
          "15/03/2024;POTATURA;OPERATORI;Aurora;;;ORA;30:15;;;20,00;700,00;;;14/03/2024 - 10/03/2024;ORA;32:30;32,50;"
          "650,00;50,00;MARIO ROSSI;12:30;20,00;250,00;;",
          "31/03/2024;POTATURA;OPERATORI;Aurora;;;ORA;4:00;;;20,00;100,00;;;20/03/2024;ORA;5:00;5,00;110,00;-10,00;"
          "MARIO ROSSI;4:00;20,00;80,00;;",
          "31/03/2024;POTATURA;OPERATORI;Aurora;;;ORA;4:00;;;20,00;100,00;;;20/03/2024;ORA;5:00;5,00;110,00;-10,00;"
          "LUCA BIANCHI;1:00;20,00;30,00;;",
          "31/03/2024;POTATURA;OPERATORI;Murlo;;;ORA;2:00;;;20,00;40,00;;;06/03/2024 - 05/03/2024;ORA;2:00;2,00;40,00;"
          "0,00;MARIO ROSSI;1:00;20,00;20,00;;"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.modo);
        int senza = 0;
        const QStringList out = righeBilancio(c, griglia(), QString::fromLatin1(k.modo), costi, &senza);
        // Stops the test before the loop below would read past the end. For the last two modes
        // only the leading lines are listed and compared.
        ASSERT_GE(out.size(), 4 + k.lines.size());
        EXPECT_EQ(out[0], QStringLiteral("PROSPETTO LAVORAZIONI"));
        // Counts the harvest line, which could have costs but has none. The treatment shows the
        // same words in the file but is not counted, because no costs are looked for there.
        EXPECT_EQ(senza, 1);
        for (int i = 0; i < k.lines.size(); ++i)
            EXPECT_EQ(out[4 + i], k.lines[i]) << i;
        // The totals: charged hours, hectares and pieces, amounts, cost hours beyond 24.
        EXPECT_TRUE(out[out.size() - 2].isEmpty());
        // The totals do not depend on the mode: 920 charged less 800 of cost leaves 120. Hours run
        // on beyond a day, so 39:30 is not turned into 15:30.
        EXPECT_EQ(out.last(), QStringLiteral(";;;;;;TOTALI;36:15;2,50;1;;920,00;;;;;39:30;;800,00;120,00;"));
    }
}

// A quantity, charged or as cost, keeps every decimal it has and no money
// padding in each export of the tab: the counts' detail, the work records,
// the verification and the balance in its three modes.
TEST_F(BalanceTest, QuantitiesKeepTheirDecimalsInEveryExport) {
    // The stored point becomes a comma and nothing else changes: no rounding to two decimals, no
    // zeros added, and no thousands separator in 1250.
    const struct {
        const char *stored, *written;
    } cases[] = {{"1.235", "1,235"}, {"0.075", "0,075"}, {"0.125", "0,125"}, {"10.125", "10,125"}, {"1250", "1250"}};
    // Finds a field by its caption, so the check still holds if columns move. An unknown caption
    // gives a text in angle brackets that can equal no quantity, so a renamed column fails with
    // its name in the log.
    const auto field = [](const QString& header, const QString& line, const QString& caption) {
        const int i = int(header.split(QLatin1Char(';')).indexOf(caption));
        return i < 0 ? QStringLiteral("<%1?>").arg(caption) : line.split(QLatin1Char(';')).value(i);
    };
    const ContestoEsportazione c = marzo();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stored);
        const QString written = QString::fromLatin1(k.written);
        const Decimal q = Decimal::fromString(QString::fromLatin1(k.stored));
        ConteggioRiga line = riga("TERZISTI", potatura, aurora2, "NR", k.stored, 31, "30");
        // Both forms of the quantity are filled in, since the detail has one column for each. The
        // first is quoted, as hours are, and the second is not.
        line.qtaCent = q;
        const QStringList dettaglio = righeDettaglioLavorazioni({line}, {});
        EXPECT_EQ(field(dettaglio[0], dettaglio[1], QStringLiteral("QTA (Ore in 60)")), u'"' + written + u'"');
        EXPECT_EQ(field(dettaglio[0], dettaglio[1], QStringLiteral("QTA (Ore in 100)")), written);

        RecordLavoro r;
        r.fonte = QStringLiteral("TER");
        r.data = QDate(2024, 3, 20);
        r.um = QStringLiteral("NR");
        r.quantita = q;
        const QStringList lavori = righeDettaglioLavori(c, {r});
        // The captions are the fourth line, after title, period and customer, and the only record
        // follows them.
        EXPECT_EQ(field(lavori[3], lavori[4], QStringLiteral("QUANTITA")), written);
        const QStringList verifica = righeVerificaTotali(c, {r}, false);
        EXPECT_EQ(field(verifica[3], verifica[4], QStringLiteral("QUANTITA")), written);

        // The contractor's work of the line, its one cost record.
        CostiBilancio::Record cost;
        // Marks the cost as a contractor's, to go with the grid line of that source. Company,
        // customer, work type, place and date have to agree with the line as well, or the balance
        // would find no cost for it.
        cost.operatori = false;
        cost.azChe = own;
        cost.azDove = aurora;
        cost.tipoLavo = potatura;
        cost.data = QDate(2024, 3, 20);
        cost.luoghiIds = QString::number(aurora2);
        cost.nomeLuogo = QStringLiteral("Aurora");
        cost.nomeOperatore = QStringLiteral("VERDI");
        cost.um = QStringLiteral("NR");
        cost.quantita = q;
        cost.costo = Decimal(2);
        cost.costoTotale = Decimal(5);
        const CostiBilancio costi({cost});
        for (const char* modo : {"SINTETICO", "OPERATORI SINGOLI"}) {
            SCOPED_TRACE(modo);
            const QStringList out = righeBilancio(c, {line}, QString::fromLatin1(modo), costi);
            // Four header lines, the work, an empty line and the totals make seven, so the indexes
            // used below exist.
            ASSERT_GE(out.size(), 7);
            EXPECT_EQ(field(out[3], out[4], QStringLiteral("NR")), written);
            // Taken by position: in a line of the balance the cost's hours stand in field 16 and
            // its quantity in field 17.
            EXPECT_EQ(out[4].split(QLatin1Char(';')).value(17), written) << out[4].toStdString();   // cost's QTA
            // With a single cost entry the operator's figures stand on the main line itself, so
            // the same line is read.
            if (QLatin1String(modo) == QLatin1String("OPERATORI SINGOLI")) {
                EXPECT_EQ(field(out[3], out[4], QStringLiteral("ORE OPE")), written);
            }
            // In the totals line the word TOTALI is field 6, followed by hours, hectares and
            // pieces, so the pieces are field 9.
            EXPECT_EQ(out.last().split(QLatin1Char(';')).value(9), written) << out.last().toStdString();   // NR total
        }
    }
}

// The file of May in each mode, on the billing estate (every source, a
// place list of two places) with cost records whose place lists the join of
// before names or not (trailing blanks; a leading zero; an unknown place),
// is byte for byte the file made from the records of the statements of
// before.
TEST_F(BalanceTest, TheFileIsTheFileOfTheStatementsOfBefore) {
    const QString place = QString::number(aurora2);
    for (const QString& list : {place + QStringLiteral("  "), QLatin1Char('0') + place, QStringLiteral("999999")})
        hours(aurora, QDate(2024, 5, 7), potatura, "1:00", {{"LUOGHI_IDS", list}, {"COSTO_GG_ALL_TOT", "15"}});
    const ContestoEsportazione c = contesto();
    const QList<ConteggioRiga> righe = conteggi->righe();
    ASSERT_FALSE(righe.isEmpty());
    // Work in the counts can end after the period does. The records to compare with must reach the
    // latest end date, or costs would be missing on one side only.
    QDate fine = c.filtri.aData;
    for (const ConteggioRiga& r : righe)
        fine = std::max(fine, r.dataFineLavoro);
    const CostiBilancio prima(primabilancio::records(c.filtri.daData, fine));
    for (const char* modo : {"SINTETICO", "OPERATORI SINGOLI", "OPERATORI SINGOLI TOT RIPETUTI"}) {
        SCOPED_TRACE(modo);
        const QString path = exportLavorazioniConBilancio(c, righe, QString::fromLatin1(modo));
        ASSERT_FALSE(path.isEmpty()) << prompter->lastMessage().toStdString();
        const QString before = path + QStringLiteral(".prima");
        // Written with the same function and settings for each mode, next to the exported file, so
        // that encoding and line ends are part of the comparison.
        ASSERT_TRUE(WriteFileWhole(before, righeBilancio(c, righe, QString::fromLatin1(modo), prima)));
        const QByteArray file = bytes(path);
        // Compared as standard strings, so that a failure prints both texts.
        EXPECT_EQ(file.toStdString(), bytes(before).toStdString());
        // The place named by its id alone, also with trailing blanks.
        EXPECT_TRUE(file.contains(";Aurora;")) << file.toStdString();
    }
}

TEST_F(BalanceTest, GatheringListsEachValueOnce) {
    // The values are added in turn to one text that starts empty. An empty value adds neither text
    // nor separator, so the last case gives "A" and not " - A".
    struct Case {
        QStringList values;
        const char* expected;
    } cases[] = {
        {{"MURLO", "MURLO"}, "MURLO"},
        {{"MURLO", "AURORA"}, "MURLO - AURORA"},
        // A name contained in an earlier one is not listed again.
        {{"VESCOVADO ALTO", "VESCOVADO"}, "VESCOVADO ALTO"},
        {{"", "A"}, "A"},
    };
    for (const Case& k : cases) {
        QString t;
        for (const QString& v : k.values)
            raccogli(t, v);
        EXPECT_EQ(t, QString::fromLatin1(k.expected));
    }
    // 36 * 60 + 5 is 2165 minutes: the hours go past 24 and the minutes keep two digits.
    EXPECT_EQ(oreMinuti(36 * 60 + 5), QStringLiteral("36:05"));
}

TEST_F(BalanceTest, RefusalsAndTheFile) {
    ContestoEsportazione c = marzo();
    // The view is checked before the lines: this grid is full, and only the summary view stands in
    // the way.
    c.filtri.vista = Vista::Sintetica;
    EXPECT_TRUE(exportLavorazioniConBilancio(c, griglia(), QStringLiteral("SINTETICO")).isEmpty());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("L'Esportazione è possibile solo con la VISUALIZZAZIONE CON DETTAGLIO"));
    c.filtri.vista = Vista::Dettagliata;
    // An empty grid is refused with a message of its own once the view is right.
    EXPECT_TRUE(exportLavorazioniConBilancio(c, {}, QStringLiteral("SINTETICO")).isEmpty());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Record Selezionato."));

    // The daily option adds GIORNO to the file name, and the mode comes last. The company that
    // does the work is not set, hence the two underscores after the customer.
    c.filtri.perGiorno = true;
    c.testoAzDove = QStringLiteral("AURORA");
    const QString path = exportLavorazioniConBilancio(c, griglia(), QStringLiteral("SINTETICO"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("AURORA__01.03.2024_31.03.2024_DETTAGLIO_LAVORI_GIORNO_SINTETICO.csv"));
    // The user is told once for the whole export, although two lines of this grid are written
    // without a cost record.
    EXPECT_EQ(prompter->messages.count(QStringLiteral("NESSUN RECORD")), 1);
    EXPECT_TRUE(prompter->questions.last().endsWith(QStringLiteral("Vuoi Aprirlo?")));
}

} // namespace

namespace {

// Every statement of the exports, the totals and the balance stays in the account.
TEST_F(BalanceTest, EveryStatementStaysInTheAccount) {
    // Gives the harvest a unit in hectares, so that the totals below also have surfaces to work
    // out.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE TIPOLAVO SET UM_SECONDARIA = 'HA' WHERE ACCOUNT = 100 AND ID = :ID"),
                    {{QStringLiteral("ID"), vendemmia}});
    TenantCheck check;
    ContestoEsportazione c = contesto();
    EXPECT_FALSE(EsportaLavoTerzi(c, QStringLiteral("NORMALE")).isEmpty());
    EXPECT_FALSE(esportaStampaLavoroDipTER(c, QStringLiteral("NO ANTEPRIMA")).isEmpty());
    EXPECT_FALSE(VERIFICATOTALI(c, QStringLiteral("SI APZ")).isEmpty());
    // The costs of March are read while the check is watching; the balance lines made from them
    // afterwards take their grid from the fixture.
    const CostiBilancio costi(QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_FALSE(righeBilancio(marzo(), griglia(), QStringLiteral("SINTETICO"), costi).isEmpty());
    FiltroTotali f;
    f.daData = QDate(2024, 5, 1);
    f.aData = QDate(2024, 5, 31);
    f.aziendaChe = own;
    f.idsAziDove = {poggio};
    scriviTotaliChartAppo(calcolaTotaliPerLavorazione(f, QStringLiteral("TUTTE")), titoloTotali(f));
    // An empty list of findings proves something only if statements were watched, so a minimum is
    // asked for.
    EXPECT_GT(check.statements(), 8);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

} // namespace

namespace {

// The costs read once and grouped give, line by line, what one statement per
// line gives.
TEST_F(BalanceTest, GroupedCostsEqualOneStatementPerLine) {
    const CostiBilancio costi(QDate(2024, 3, 1), QDate(2024, 3, 31));
    const QList<ConteggioRiga> g = griglia();
    struct Case {
        int line;
        QDate from;
        bool included;
    } cases[] = {{0, QDate(2024, 3, 1), true}, {1, QDate(2024, 3, 15), false}, {2, QDate(2024, 3, 1), true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        const ConteggioRiga& r = g[k.line];
        const QList<QVariantMap> rows = MDBData().readRows(
            DbRole::Main,
            QStringLiteral("SELECT r.DATA, SUM(r.COSTO_GG_ALL_TOT) AS COSTO, COUNT(*) AS N FROM ORE_OPERATORI r "
                           "WHERE r.ACCOUNT = :ACCOUNT AND r.LUOGHI_IDS = :L AND r.TIPOLAVO = :TL AND r.DATA %1 :DA "
                           "AND r.DATA <= :A AND r.AZIENDA_CHE_ESEGUE = :CHE AND r.AZIENDA = :DOVE "
                           "GROUP BY r.AZIENDA_CHE_ESEGUE, r.AZIENDA, r.DATA, r.TIPOLAVO, r.LUOGHI_IDS, r.APPEZZAMENTI_IDS "
                           "ORDER BY r.DATA DESC")
                .arg(k.included ? QStringLiteral(">=") : QStringLiteral(">")),
            {{QStringLiteral("ACCOUNT"), 100}, {QStringLiteral("L"), r.idsLuoghi}, {QStringLiteral("TL"), *r.tipoLavo},
             {QStringLiteral("DA"), k.from}, {QStringLiteral("A"), r.dataFineLavoro}, {QStringLiteral("CHE"), r.idAzChe},
             {QStringLiteral("DOVE"), r.idAzDove}});
        const QList<VoceCosto> voci = costi.voci(r, k.from, k.included, false);
        // The sizes must agree before the entries are compared by index. Both sides run from the
        // newest day to the oldest, so a difference in order fails as well.
        ASSERT_EQ(voci.size(), rows.size());
        for (int i = 0; i < voci.size(); ++i) {
            EXPECT_EQ(voci[i].data, rows[i].value(QStringLiteral("DATA")).toDate());
            EXPECT_EQ(voci[i].costoTotale, Decimal::fromVariant(rows[i].value(QStringLiteral("COSTO"))));
        }
    }
}

} // namespace

} } // namespace ORV_FILE_NS
