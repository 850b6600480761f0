// The harvest deliveries: the split of a row over its plots, the delivery
// editor's actions (each stored at once, a failed one leaving nothing), the
// harvest register, the harvest weights from the app, the document files,
// the tenant check, and the delivery editor in the contract of the editors
// that store per action.
#include "ActionEditorContract.h"
#include "EditorContract.h"
#include "HarvestFixture.h"
#include "SteadyLayout.h"

#include "base/Installation.h"
#include "data/NamedQuery.h"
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

namespace {

constexpr qint64 kCantina = 3001, kVendemmiatori = 3002, kAltroCliente = 3003;
constexpr qint64 kGroup = 5001;
constexpr qint64 kValle = 1202, kFondo = 1303, kValleVigna = 1407;
constexpr qint64 kAppUser = 7001;

Decimal D(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

// Recipients, a harvester, a Sangiovese regulation of 2024, a second place
// with one plot, an app user with its operator; another account's delivery.
void buildDeliveries() {
    namespace el = orv::estate::land;
    estate::Writer w(100);
    w.insert(QStringLiteral("ANACLIFOR"), {{"ID", kCantina}, {"CODICE", "C1"}, {"NOME_BREVE", "Cantina"},
                                           {"DENOMINAZIONE", "Cantina Sociale"}, {"TIPO", "CLIENTE"}});
    w.insert(QStringLiteral("ANACLIFOR"), {{"ID", kVendemmiatori}, {"CODICE", "F1"}, {"NOME_BREVE", "Vendemmiatori"},
                                           {"DENOMINAZIONE", "Vendemmiatori Srl"}, {"TIPO", "FORNITORE"}});
    w.insert(QStringLiteral("ANACLIFOR"), {{"ID", kAltroCliente}, {"CODICE", "C2"}, {"NOME_BREVE", "Enoteca"},
                                           {"DENOMINAZIONE", "Enoteca"}, {"TIPO", "CLIENTE"}});
    el::place(w, "LU1202", "Valle", "Valle", {{"ID", kValle}});
    el::farm(w, HarvestEstate::kRossi, kValle, "PO1303", "Fondo", {{"ID", kFondo}});
    el::plot(w, HarvestEstate::kRossi, kValle, kFondo, QStringLiteral("AP1407"), QStringLiteral("Vigna della Valle"),
             {{"ID", kValleVigna}, {"TIPO_COLTURA", HarvestEstate::kVite}, {"VARIETA_COLTURA", HarvestEstate::kSangiovese},
              {"ANNO_IMPIANTO", 2012}, {"SUPERFICIE_VITATA", "2000"}, {"DATA_ATTIVAZIONE", QDate(2010, 1, 1)},
              {"SUPERFICIE_CAT", "2000"}});
    estate::harvest::rule(w, 2024, QStringLiteral("Chianti"), QStringLiteral("DOC"), QStringLiteral("100"),
                          QStringLiteral("50"),
                          {{"TIPO_COLTURA", HarvestEstate::kVite}, {"VARIETA_COLTURA", HarvestEstate::kSangiovese},
                           {"ID_RAGGRUPPAMENTO", kGroup}, {"APPEZZAMENTO", HarvestEstate::kVecchia}});
    w.insertShared(QStringLiteral("UTENTE"), {{"ID", kAppUser}, {"EMAIL", "app@example.org"}, {"NOME", "APP"},
                                              {"ID_UTENTE_ACC_APP", kAppUser}});
    w.insert(QStringLiteral("OPERATORI"), {{"ID", 7101}, {"AZIENDA", HarvestEstate::kRossi}, {"COGNOME", "ROSSI"},
                                           {"NOME", "MARIO"}, {"TIPO_OPERATORE", "DIPENDENTE"},
                                           {"ID_UTENTE_ACC_APP", kAppUser}});
    // The other account: a delivery marked as such.
    estate::Writer o(200);
    o.insert(QStringLiteral("ANACLIFOR"), {{"ID", 3901}, {"CODICE", "X"}, {"NOME_BREVE", "ALTRO ACCOUNT"},
                                           {"DENOMINAZIONE", "ALTRO ACCOUNT"}, {"TIPO", "CLIENTE"}});
    estate::harvest::delivery(o, 2101, 3901, HarvestEstate::kOtherGroup, 2024,
                              {{"ID_DOCUMENTO", 99001}, {"ID_RIGA", 99002}, {"NUMERO_DOC", "ALTRO ACCOUNT"},
                               {"DATA_DOC", QDate(2024, 5, 2)}, {"AZIENDA_CHE_ESEGUE", 3901}, {"TIPO_RACCOLTA", "MANUALE"},
                               {"APPEZZAMENTO", 2401}, {"PODERE", 2301}, {"LUOGO", 2201}, {"VARIETA_COLTURA", 2011},
                               {"QLI_CONSEGNATI", "9"}, {"NOTE", "ALTRO ACCOUNT"}});
}

qint64 weighing(qint64 id, const char* kg, const QDateTime& when, qint64 place, const QVariant& note = {}) {
    estate::Writer w(100);
    return w.insert(QStringLiteral("EVENTO"), {{"ID", id}, {"TIPO_EVENTO", 905}, {"UTENTE", kAppUser}, {"MITTENTE", kAppUser},
                                               {"MOLTIPLICATORE", 1}, {"TIPO_LAVORAZIONE", 105}, {"QUANTITA", kg},
                                               {"LUOGO", place}, {"DATA_EVENTO", when}, {"NOTE", note}});
}

// Stored records of account 100 as another connection sees them:
// "plot qli litres percent containers", by record id.
QStringList storedRecords(const QString& extraWhere = {}) {
    QStringList out;
    QSqlQuery q = MDBData().read(DbRole::MainAux,
                                 QStringLiteral("SELECT APPEZZAMENTO, QLI_CONSEGNATI, RESA_LT, RESA_PERC, QTA_CONTENITORI "
                                                "FROM RACCOLTA WHERE ACCOUNT = 100 ") +
                                     extraWhere + QStringLiteral(" ORDER BY ID"));
    while (q.next())
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(q.value(0).toString(), Decimal::fromVariant(q.value(1)).toString(2),
                        Decimal::fromVariant(q.value(2)).toString(2), Decimal::fromVariant(q.value(3)).toString(2),
                        Decimal::fromVariant(q.value(4)).toString(0));
    return out;
}

QVariant storedValue(const char* sql) { return MDBData().scalar(DbRole::MainAux, QString::fromLatin1(sql)); }

int storedRows() { return storedValue("SELECT COUNT(DISTINCT ID_RIGA) FROM RACCOLTA WHERE ACCOUNT = 100").toInt(); }

void tick(QListWidget& plots, std::initializer_list<const char*> names) {
    for (int i = 0; i < plots.count(); ++i) {
        bool on = false;
        for (const char* n : names)
            on = on || plots.item(i)->text() == QString::fromUtf8(n);
        plots.item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

// A complete header for a new document.
void fillHeader(DeliveryLogic& l, const QString& number = QStringLiteral("101")) {
    l.chooseCrop(HarvestEstate::kVite);
    l.chooseOwner(HarvestEstate::kRossi);
    ASSERT_TRUE(l.chooseVariety(HarvestEstate::kSangiovese));
    ASSERT_FALSE(l.regulations.isEmpty());
    l.regulation = l.regulations.first().first;
    l.harvester = kVendemmiatori;
    l.recipient = kCantina;
    l.nDoc = number;
    l.tipoRaccolta = QStringLiteral("MANUALE");
}

class DeliveryTest : public HarvestTest {
protected:
    void SetUp() override {
        HarvestTest::SetUp();
        registerAreaGridRules(*areas);   // the harvest documents' "Doc" icons, as the program's main does
        buildDeliveries();
    }
};

// ---- The split ----------------------------------------------------------------

TEST(DeliverySplit, SharesAddUpExactly) {
    struct Case {
        const char* name;
        QList<Decimal> surfaces;
        DeliveryAmounts typed;
        QStringList expected;   // "qli litres percent containers" per plot
    };
    const QList<Case> cases{
        {"one plot keeps the typed values", {D("1234")}, {D("10.55"), D("700"), D("663.51"), D("7")},
         {"10.55 700.00 663.51 7"}},
        {"three equal plots", {D("1000"), D("1000"), D("1000")}, {D("10"), D("100"), D("100"), D("10")},
         {"3.33 33.33 33.33 3", "3.33 33.33 33.33 3", "3.34 33.34 33.34 4"}},
        {"1500 and 500", {D("1500"), D("500")}, {D("8"), D("0"), D("0"), D("10")},
         {"6.00 0.00 0.00 8", "2.00 0.00 0.00 2"}},
        {"one plot without surface", {D("0")}, {D("5"), D("0"), D("0"), D("1")}, {"5.00 0.00 0.00 1"}},
    };
    for (const Case& c : cases) {
        const auto split = splitDeliveryRow(c.surfaces, c.typed);
        ASSERT_TRUE(split.has_value()) << c.name;
        QStringList got;
        DeliveryAmounts sum;
        for (const DeliveryAmounts& a : *split) {
            got << QStringLiteral("%1 %2 %3 %4")
                       .arg(a.quintals.toString(2), a.litres.toString(2), a.percent.toString(2),
                            a.containers.toString(0));
            sum.quintals += a.quintals;
            sum.containers += a.containers;
            sum.litres += a.litres;
        }
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(sum.quintals, c.typed.quintals) << c.name;
        EXPECT_EQ(sum.litres, c.typed.litres) << c.name;
        EXPECT_EQ(sum.containers, c.typed.containers) << c.name;
    }
    EXPECT_FALSE(splitDeliveryRow({D("0"), D("0")}, {D("5"), {}, {}, {}}).has_value())
        << "several plots without surface cannot share";
    // The yield percentage: factor 10, 0 without quintals.
    EXPECT_EQ(deliveryYieldPercent(D("10"), D("700")), D("700"));
    EXPECT_EQ(deliveryYieldPercent(D("0"), D("700")), Decimal());
    EXPECT_EQ(deliveryYieldPercent(D("3"), D("10")), D("33.33"));
}

// ---- The editor's actions ------------------------------------------------------

TEST_F(DeliveryTest, RowsOverPlotsAreStoredAtOnceAndLockTheHeader) {
    QListWidget plots;
    DeliveryLogic l(&plots);
    l.startInsert();
    EXPECT_EQ(l.ultimoInsMod, "ULTIMO INSERIMENTO:");
    EXPECT_TRUE(l.closeNeedsQuestion());
    // Missing items, in order; nothing written.
    l.tipoRaccolta.clear();
    EXPECT_FALSE(l.insMod(DeliveryLogic::insertMode()));
    EXPECT_TRUE(prompter->lastMessage().startsWith(
        "Attenzione, ci sono delle informazioni mancanti \r\n- Azienda Proprietaria\r\n- Azienda che effettua la "
        "raccolta\r\n- Destinatario Raccolto\r\n- Disciplinare\r\n- Tipo Raccolta\r\n- Numero Documento\r\n"));
    fillHeader(l);
    l.chooseFarm(HarvestEstate::kPoggio);
    ASSERT_EQ(plots.count(), 2) << "the Sangiovese plots of the farm";
    EXPECT_EQ(l.surfaceText(), "15.000");
    l.qli = QStringLiteral("15");
    l.litri = QStringLiteral("1050");
    EXPECT_EQ(l.percentText(), "700,00");
    l.qtaContenitori = QStringLiteral("30");
    l.umContenitori = QStringLiteral("CASSE");
    underTenantCheck([&] { ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode())) << prompter->lastMessage().toStdString(); });
    EXPECT_EQ(storedRecords(), (QStringList{"1402 5.00 350.00 233.33 10", "1401 10.00 700.00 466.67 20"}))
        << "in list order (by name): Giovane, Vecchia";
    EXPECT_TRUE(l.headerLocked);
    EXPECT_TRUE(l.ultimoInsMod.startsWith("Ultimo INS: Rossi -> 15/05/2024 N. 101  Q.li 15 Cantina"))
        << l.ultimoInsMod.toStdString();
    EXPECT_FALSE(l.closeNeedsQuestion());
    EXPECT_TRUE(plots.count() == 0 && l.qli.isEmpty()) << "the row input is cleared for the next row";
    ASSERT_EQ(l.lines.size(), 1);
    EXPECT_EQ(l.lines[0].quintals, D("15"));
    EXPECT_EQ(l.lines[0].harvestType, "MAN");
    EXPECT_EQ(l.summary().plots, (QStringList{"Vigna Giovane", "Vigna Vecchia"}));
    // The header is the document's: ANNO_DISCIPLINARE and the dates.
    EXPECT_EQ(storedValue("SELECT MIN(ANNO_DISCIPLINARE) FROM RACCOLTA WHERE ACCOUNT = 100").toInt(), 2024);
}

TEST_F(DeliveryTest, ReplaceIsOneUnitAndDeleteReenablesTheHeader) {
    QListWidget plots;
    DeliveryLogic l(&plots);
    l.startInsert();
    fillHeader(l);
    l.chooseFarm(HarvestEstate::kPiano);
    tick(plots, {"Vigna Nuova", "Vigna Futura", "Vigna Senza Anno"});
    l.qli = QStringLiteral("12");
    ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode()));
    const qint64 firstRow = l.lines.at(0).row;
    const QStringList before = storedRecords();
    ASSERT_EQ(before.size(), 3);

    // "MODIFICA" with no line selected: a message, nothing deleted.
    l.copyBack(0);
    l.selectedLine = -1;
    EXPECT_FALSE(l.insMod(DeliveryLogic::editMode()));
    EXPECT_EQ(prompter->lastMessage(),
              "MODIFICA: Errore  inserimento RACCOLTO \r\nSelezionare la riga del documento da modificare.");
    EXPECT_EQ(storedRecords(), before);

    // A failure while writing the new records keeps the old row.
    l.copyBack(0);
    EXPECT_EQ(l.qli, "12,00");
    l.qli = QStringLiteral("13");
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_RACC_FAIL (N INTEGER)"));
    d.write(DbRole::Main, QStringLiteral("CREATE TRIGGER GT_RACC_FAIL_TRG FOR RACCOLTA ACTIVE BEFORE INSERT POSITION 0 AS "
                                         "DECLARE X INTEGER; BEGIN IF (NEW.APPEZZAMENTO = %1 AND EXISTS(SELECT 1 FROM "
                                         "GT_RACC_FAIL)) THEN X = 1 / 0; END")
                                      .arg(HarvestEstate::kSenzaAnno));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_RACC_FAIL VALUES (1)"));
    EXPECT_FALSE(l.insMod(DeliveryLogic::editMode()));
    EXPECT_TRUE(prompter->lastMessage().startsWith("MODIFICA: Errore  inserimento RACCOLTO \r\n"));
    EXPECT_EQ(storedRecords(), before) << "the old row is still there";
    d.write(DbRole::Main, QStringLiteral("DELETE FROM GT_RACC_FAIL"));
    ASSERT_TRUE(l.insMod(DeliveryLogic::editMode())) << prompter->lastMessage().toStdString();
    EXPECT_EQ(storedRecords(), (QStringList{"1404 4.33 0.00 0.00 0", "1403 6.50 0.00 0.00 0", "1405 2.17 0.00 0.00 0"}))
        << "by name: Futura, Nuova, Senza Anno; the last takes the rest";
    ASSERT_EQ(l.lines.size(), 1);
    EXPECT_NE(l.lines[0].row, firstRow) << "a replaced row takes a new row id";
    EXPECT_TRUE(l.ultimoInsMod.startsWith("Ultima MOD: "));

    // Deleting the only row re-enables owner, crop, variety and regulation.
    prompter->answers << true;
    ASSERT_TRUE(l.deleteLine());
    EXPECT_TRUE(prompter->questions.last().startsWith(
        "Sei SICURO di voler cancellare questo inserimento ? \r\n\r\n\tPodere   : \tPiano\r\n\tRaccolta : \tMAN"));
    EXPECT_FALSE(l.headerLocked);
    EXPECT_EQ(storedRows(), 0);
}

TEST_F(DeliveryTest, DuplicateQuestionOnlyForARepeatedSinglePlotRow) {
    QListWidget plots;
    DeliveryLogic l(&plots);
    l.startInsert();
    fillHeader(l);
    auto row = [&](std::initializer_list<const char*> names, const char* qli) {
        l.chooseFarm(HarvestEstate::kPoggio);
        tick(plots, names);
        l.qli = QString::fromLatin1(qli);
        return l.insMod(DeliveryLogic::insertMode());
    };
    ASSERT_TRUE(row({"Vigna Vecchia"}, "8"));
    ASSERT_TRUE(row({"Vigna Vecchia", "Vigna Giovane"}, "9"));
    EXPECT_TRUE(prompter->questions.isEmpty());
    ASSERT_TRUE(row({"Vigna Vecchia", "Vigna Giovane"}, "9")) << "a row over two plots is not found by the check";
    EXPECT_TRUE(prompter->questions.isEmpty());
    prompter->answers << false;
    EXPECT_FALSE(row({"Vigna Vecchia"}, "8"));
    EXPECT_EQ(prompter->questions.last(), "Documento e peso  già Inserito.Vuoi Inserirlo Nuovamente?");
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
    l.chooseOwner(HarvestEstate::kRossi);
    EXPECT_FALSE(l.chooseVariety(HarvestEstate::kMerlot));
    EXPECT_EQ(prompter->lastMessage(), "Non trovo nessun Disciplinare per questo Tipo e Varietà Coltura");
    // The two date rules.
    l.harvestDateChosen(QDate(2024, 9, 20));
    EXPECT_EQ(l.dataConsegna, QDate(2024, 9, 20));
    EXPECT_EQ(l.anno, "2024");
    l.deliveryDateChosen(QDate(2025, 1, 3));
    EXPECT_EQ(l.dataRaccolto, QDate(2025, 1, 3));
    EXPECT_EQ(l.anno, "2024") << "the delivery date leaves the year";
    l.harvestDateChosen(QDate(2024, 9, 21));
    // No line yet: the header rewrite does nothing.
    EXPECT_FALSE(l.aggiornaTestaDocumento());
    fillHeader(l);
    l.chooseFarm(HarvestEstate::kPoggio);
    l.qli = QStringLiteral("4");
    ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode()));
    l.note = QStringLiteral("Uva dell'alta collina; \"scelta\"");
    l.ora = QStringLiteral("16:45");
    l.babo = QStringLiteral("19,5");
    l.transporter = kAltroCliente;
    underTenantCheck([&] { ASSERT_TRUE(l.aggiornaTestaDocumento()); });
    EXPECT_EQ(l.ultimoInsMod, "MODIFICATA TESTA DOCUMENTO");
    EXPECT_EQ(storedValue("SELECT MIN(NOTE) FROM RACCOLTA WHERE ACCOUNT = 100").toString(),
              "Uva dell'alta collina; \"scelta\"");
    EXPECT_EQ(storedValue("SELECT MIN(ORA_DOC) FROM RACCOLTA WHERE ACCOUNT = 100").toString(), "16:45");
    EXPECT_EQ(Decimal::fromVariant(storedValue("SELECT MIN(GRADI_BABO) FROM RACCOLTA WHERE ACCOUNT = 100")), D("19.5"));
    EXPECT_EQ(storedValue("SELECT MIN(DATA_RACCOLTO) FROM RACCOLTA WHERE ACCOUNT = 100").toDate(), QDate(2024, 9, 21));
    EXPECT_EQ(storedValue("SELECT MIN(AZIENDA_CHE_TRASPORTA) FROM RACCOLTA WHERE ACCOUNT = 100").toLongLong(),
              kAltroCliente);
    EXPECT_EQ(storedValue("SELECT COUNT(*) FROM RACCOLTA WHERE ACCOUNT = 200").toInt(), 1) << "the other account untouched";
    // "NUOVO DOCUMENTO": another document, a grouping code, the header open again.
    const qint64 first = l.idDocumento;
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
    QTemporaryDir src;
    QDir().mkpath(src.filePath(QStringLiteral("sub")));
    const QString odd = src.filePath(QStringLiteral("sub/../it's a ddt.PDF"));
    {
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
    EXPECT_FALSE(l.attachFile(text));
    EXPECT_EQ(prompter->lastMessage(), DeliveryLogic::badFileText());
    ASSERT_TRUE(l.attachFile(odd));
    const QString name = storedValue("SELECT MIN(NOME_FILE_DOC) FROM RACCOLTA WHERE ACCOUNT = 100").toString();
    EXPECT_EQ(name, QStringLiteral("000100.raccolta.000000.%1.00.pdf").arg(l.idDocumento, 6, 10, QLatin1Char('0')));
    const QString folder = Installation::current().resolve(QStringLiteral("Images_DB/RACCOLTA"));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(name))) << folder.toStdString();
    EXPECT_EQ(l.selectedFile().toString(), name);
    prompter->answers << true;
    ASSERT_TRUE(l.removeFile());
    EXPECT_TRUE(storedValue("SELECT MIN(NOME_FILE_DOC) FROM RACCOLTA WHERE ACCOUNT = 100").isNull());
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(name)));
}

// ---- The register ----------------------------------------------------------------

TEST_F(DeliveryTest, RegisterLinesFiltersAndDocumentDelete) {
    QListWidget plots;
    DeliveryLogic l(&plots);
    l.startInsert();
    fillHeader(l, QStringLiteral("7"));
    l.babo = QStringLiteral("20");
    // One row over three plots (MANUALE), one MECCANICA row in another place.
    l.chooseFarm(HarvestEstate::kPiano);
    l.qli = QStringLiteral("12");
    l.litri = QStringLiteral("900");
    ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode()));
    l.chooseFarm(kFondo);
    l.tipoRaccolta = QStringLiteral("MECCANICA");
    l.qli = QStringLiteral("5");
    ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode()));

    // A record written before deliveries had plots stays out of the lists.
    estate::Writer old(100);
    estate::harvest::delivery(old, HarvestEstate::kRossi, kCantina, kGroup, 2024,
                              {{"NUMERO_DOC", "7"}, {"DATA_DOC", QDate(2024, 3, 1)}, {"AZIENDA_CHE_ESEGUE", kVendemmiatori},
                               {"VARIETA_COLTURA", HarvestEstate::kSangiovese}, {"TIPO_RACCOLTA", "MANUALE"},
                               {"QLI_CONSEGNATI", "99"}});
    TfrmMainRaccolta w(nullptr);
    w.show();
    QCoreApplication::processEvents();
    HarvestRegisterTab* t = w.tsRaccolta;
    EXPECT_EQ(t->dtpDaDataRAC->date(), QDate(2024, 1, 1));
    EXPECT_EQ(t->dtpADataRAC->date(), QDate(2024, 5, 16));
    EXPECT_EQ(t->cbNDocRAC->currentText(), "7") << "the only number of the year is chosen";
    ASSERT_EQ(t->list->rowCount(), 2) << "two harvest types, two lines; three plots one line";
    EXPECT_EQ(t->lbRiepRAC->text(), "QUINTALI:  MAN 12,00 - MEC 5,00 - TOT 17,00    -    MEDIA BABO: 20,00");
    int man = t->list->model().value(0, QStringLiteral("TIPO_RACCOLTA")).toString() == QLatin1String("MANUALE") ? 0 : 1;
    EXPECT_EQ(Decimal::fromVariant(t->list->model().value(man, QStringLiteral("RESA_LT"))), D("900"));
    EXPECT_EQ(Decimal::fromVariant(t->list->model().value(man, QStringLiteral("RESA_PERC"))), D("750"))
        << "900 litres × 10 ÷ 12 quintals";
    EXPECT_TRUE(t->reLuoghi->toPlainText().contains("Vigna Nuova")) << prompter->messages.join('|').toStdString()
                                                                      << t->list->currentRow();
    // The place filter counts only its records.
    t->cbLuogoRAC->setCurrentIndex(t->cbLuogoRAC->findText(QStringLiteral("Valle")));
    t->FiltraRaccolta();
    ASSERT_EQ(t->list->rowCount(), 1);
    EXPECT_EQ(t->lbRiepRAC->text(), "QUINTALI:  MAN 0,00 - MEC 5,00 - TOT 5,00    -    MEDIA BABO: 20,00");
    // The number list follows the from-date's year.
    t->dtpDaDataRAC->setDate(QDate(2023, 1, 1));
    t->fillNumbers();
    EXPECT_EQ(t->cbNDocRAC->count(), 1) << "no number in 2023";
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
    EXPECT_EQ(t->lbRiepRAC->text(), "QUINTALI:  MAN 0 - MEC 0 - TOT 0    -    MEDIA BABO: 0");
}

// One double click on a register line opens the delivery editor once.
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
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<TfrmRaccolta*>(QApplication::activeModalWidget()); d && d->isVisible()) {
            ++opened;
            d->done(QDialog::Rejected);
        }
    });
    closer.start();
    // Closing an editor that stored nothing asks first: yes.
    prompter->answers = {true, true, true};
    emit t->list->dbg->doubleClicked(t->list->dbg->model()->index(0, 1));
    QCoreApplication::processEvents();
    closer.stop();
    EXPECT_EQ(opened, 1);
}

// ---- What is typed, shown, computed and stored ------------------------------------

// A figure left in its field shows what its column keeps; the yield, the
// plots' shares and the stored records are made of that figure.
TEST_F(DeliveryTest, AFigureLeftIsTheFigureSharedAndStored) {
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
        TfrmRaccolta f(nullptr);
        f.frmSTATO = DeliveryLogic::insertMode();
        f.id_Documento = getUniqueID();
        f.show();
        QCoreApplication::processEvents();
        f.logic().harvestDateChosen(QDate(2024, 9, 20));
        fillHeader(f.logic(), QString::fromLatin1(c.name));
        f.logic().chooseFarm(HarvestEstate::kPoggio);   // two plots, 5.000 and 10.000 m²
        f.showState();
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
        const QList<QVariantMap> rows = MDBData().readRows(
            DbRole::MainAux,
            QStringLiteral("SELECT SUM(QLI_CONSEGNATI) AS Q, SUM(RESA_LT) AS L, SUM(RESA_PERC) AS P, MAX(GRADI_BABO) AS B "
                           "FROM RACCOLTA WHERE ACCOUNT = 100 AND NUMERO_DOC = :N"),
            {{QStringLiteral("N"), QString::fromLatin1(c.name)}});
        const QVariantMap& r = rows.first();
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
    l.qli = QStringLiteral("15");
    l.qtaContenitori.clear();
    l.nDoc = QStringLiteral("101");
    ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode())) << prompter->lastMessage().toStdString();
    l.note = QString(241, QLatin1Char('n'));
    EXPECT_FALSE(l.aggiornaTestaDocumento());
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Note»")));
    EXPECT_TRUE(storedValue("SELECT MAX(NOTE) FROM RACCOLTA WHERE ACCOUNT = 100").isNull());
}

// ---- Harvest weights --------------------------------------------------------------

TEST_F(DeliveryTest, WeightCorrectionsCancelAndRestore) {
    struct Case {
        const char* name;
        QVariant note;
        QStringList steps;   // "kg:<new>" or "toggle"
        const char* kg;
        const char* finalNote;
        bool cancelled;
    };
    const QList<Case> cases{
        {"correction without note", {}, {"kg:320"}, "320", " PESO ORIGINALE 350", false},
        {"correction with note", QStringLiteral("cassette piene"), {"kg:320"}, "320",
         "cassette piene PESO ORIGINALE 350", false},
        {"second correction keeps the first weight", {}, {"kg:320", "kg:300"}, "300", " PESO ORIGINALE 350", false},
        {"decimal comma", {}, {"kg:12,5"}, "12.5", " PESO ORIGINALE 350", false},
        {"cancel without note", {}, {"toggle"}, "350", "ANNULLATO ", true},
        {"cancel and restore", {}, {"toggle", "toggle"}, "350", "", false},
        {"cancel with note, twice", QStringLiteral("a"), {"toggle", "toggle", "toggle"}, "350", "ANNULLATO a", true},
    };
    qint64 id = 8000;
    for (const Case& c : cases) {
        ++id;
        weighing(id, "350", QDateTime(QDate(2024, 5, 10), QTime(8, 15)), HarvestEstate::kColle, c.note);
        QString shown = QStringLiteral("350");
        for (const QString& s : c.steps) {
            const QList<QVariantMap> rows = MDBData().readRows(
                DbRole::Main, QStringLiteral("SELECT * FROM EVENTO WHERE ID = :ID"), {{QStringLiteral("ID"), id}});
            AppWeight w;
            w.id = id;
            w.place = QStringLiteral("Colle");
            w.kg = rows.first().value(QStringLiteral("QUANTITA"));
            w.note = rows.first().value(QStringLiteral("NOTE"));
            w.cancelled = rows.first().value(QStringLiteral("DATA_ELIMINAZIONE"));
            prompter->answers << true;
            if (s == QLatin1String("toggle")) {
                underTenantCheck([&] { ASSERT_TRUE(AppWeightsLogic::toggle(w)) << c.name; });
            } else {
                const QString typed = s.mid(3);
                ASSERT_TRUE(AppWeightsLogic::correct(w, shown, typed)) << c.name;
                shown = typed;
            }
        }
        const QList<QVariantMap> rows = MDBData().readRows(
            DbRole::MainAux, QStringLiteral("SELECT QUANTITA, NOTE, DATA_ELIMINAZIONE FROM EVENTO WHERE ID = :ID"),
            {{QStringLiteral("ID"), id}});
        EXPECT_EQ(Decimal::fromVariant(rows.first().value(QStringLiteral("QUANTITA"))), D(c.kg)) << c.name;
        EXPECT_EQ(rows.first().value(QStringLiteral("NOTE")).toString(), QString::fromLatin1(c.finalNote)) << c.name;
        EXPECT_EQ(!rows.first().value(QStringLiteral("DATA_ELIMINAZIONE")).isNull(), c.cancelled) << c.name;
    }
    // No answers Yes: the old weight stays; a weight that is not a number is refused.
    AppWeight w;
    w.id = 8001;
    w.kg = QStringLiteral("320");
    prompter->answers << false;
    EXPECT_FALSE(AppWeightsLogic::correct(w, QStringLiteral("320"), QStringLiteral("100")));
    EXPECT_TRUE(prompter->questions.last().startsWith("Vuoi Modificare il peso      \r\ndel Luogo    "));
    EXPECT_FALSE(AppWeightsLogic::correct(w, QStringLiteral("320"), QStringLiteral("dodici")));
    EXPECT_EQ(prompter->lastMessage(), AppWeightsLogic::notNumberText());
}

// The note keeps the weight the app sent and its whole text through a
// correction, a cancel and a restore; a note its column cannot hold is
// refused naming the weighing, and the weight stays.
TEST_F(DeliveryTest, AWeighingsLongNoteIsKeptWholeOrRefused) {
    const int column = MDBData()
                           .scalar(DbRole::MainAux,
                                   QStringLiteral("SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS r JOIN "
                                                  "RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE WHERE "
                                                  "r.RDB$RELATION_NAME = 'EVENTO' AND r.RDB$FIELD_NAME = 'NOTE'"))
                           .toInt();
    ASSERT_GT(column, 300);
    auto stored = [](qint64 id) {
        return MDBData()
            .readRows(DbRole::MainAux, QStringLiteral("SELECT QUANTITA, NOTE FROM EVENTO WHERE ID = :ID"),
                      {{QStringLiteral("ID"), id}})
            .first();
    };
    auto weight = [&](qint64 id) {
        const QVariantMap r = stored(id);
        AppWeight w;
        w.id = id;
        w.place = QStringLiteral("Colle");
        w.date = QStringLiteral("10/05/2024");
        w.kg = r.value(QStringLiteral("QUANTITA"));
        w.note = r.value(QStringLiteral("NOTE"));
        w.cancelled = MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT DATA_ELIMINAZIONE FROM EVENTO WHERE ID = :ID"),
                                       {{QStringLiteral("ID"), id}});
        return w;
    };
    // The longest note the app sends: the old cut at 255 lost what was added to it.
    const QString note(255, QLatin1Char('n'));
    weighing(8201, "350", QDateTime(QDate(2024, 5, 10), QTime(8, 15)), HarvestEstate::kColle, note);
    prompter->answers << true << true << true;
    ASSERT_TRUE(AppWeightsLogic::correct(weight(8201), QStringLiteral("350"), QStringLiteral("320")));
    EXPECT_EQ(stored(8201).value(QStringLiteral("NOTE")).toString(), note + QStringLiteral(" PESO ORIGINALE 350"));
    ASSERT_TRUE(AppWeightsLogic::toggle(weight(8201)));
    EXPECT_EQ(stored(8201).value(QStringLiteral("NOTE")).toString(),
              QStringLiteral("ANNULLATO ") + note + QStringLiteral(" PESO ORIGINALE 350"));
    ASSERT_TRUE(AppWeightsLogic::toggle(weight(8201)));
    EXPECT_EQ(stored(8201).value(QStringLiteral("NOTE")).toString(), note + QStringLiteral(" PESO ORIGINALE 350"));

    // A note that fills the column: the weight the app sent would not fit.
    const QString full(column - 5, QLatin1Char('f'));
    weighing(8202, "350", QDateTime(QDate(2024, 5, 10), QTime(9, 5)), HarvestEstate::kColle, full);
    prompter->answers << true;
    EXPECT_FALSE(AppWeightsLogic::correct(weight(8202), QStringLiteral("350"), QStringLiteral("320")));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("Pesata del 10/05/2024 09:05")))
        << prompter->lastMessage().toStdString();
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Note»")));
    EXPECT_EQ(Decimal::fromVariant(stored(8202).value(QStringLiteral("QUANTITA"))), D("350"));
    EXPECT_EQ(stored(8202).value(QStringLiteral("NOTE")).toString(), full);
}

TEST_F(DeliveryTest, WeightsListAndThePanelOfTheEditor) {
    weighing(8101, "1250", QDateTime(QDate(2024, 5, 10), QTime(7, 45)), HarvestEstate::kColle);
    weighing(8102, "0", QDateTime(QDate(2024, 5, 11), QTime(7, 45)), HarvestEstate::kColle);
    weighing(8103, "400", QDateTime(QDate(2024, 5, 12), QTime(9, 5)), kValle);
    weighing(8104, "300", QDateTime(QDate(2023, 9, 12), QTime(9, 5)), HarvestEstate::kColle);
    events::cancelHarvestWeight(8103, QDateTime(QDate(2024, 5, 13), QTime(9, 0)));
    TfrmMainRaccolta win(nullptr);
    win.show();
    QCoreApplication::processEvents();
    AppWeightsTab* t = win.tsInfoAPP;
    EXPECT_EQ(t->list->rowCount(), 2) << "this year's weighings above 0 kg";
    EXPECT_EQ(t->lbInfoAPP->text(), "INFORMAZIONI DA APP");
    t->rbAnnullati->setChecked(true);
    EXPECT_EQ(t->list->rowCount(), 1);
    t->cbLuogoAPP->setCurrentIndex(t->cbLuogoAPP->findText(QStringLiteral("Colle")));
    t->filtrainfoAPP();
    EXPECT_EQ(t->list->rowCount(), 0);
    EXPECT_EQ(t->lbInfoAPP->text(), "NESSUNA INFORMAZIONE DA APP");
    EXPECT_FALSE(t->gbModificaPeso->isVisibleTo(&win));
    t->resetFilters();
    EXPECT_EQ(t->list->rowCount(), 2);

    // The editor's panel: active weighings of the delivery year only.
    QListWidget plots;
    DeliveryLogic l(&plots);
    l.startInsert();
    l.loadEntered();
    l.visualizzaInfoAPP();
    ASSERT_EQ(l.weights.size(), 1) << "no farm and no line: every place, active ones only";
    EXPECT_EQ(l.infoAppText(), "INFORMAZIONI DA APP");
    // Only the "Q.li" column copies, never in "MODIFICA".
    EXPECT_FALSE(l.copyWeight(0, QStringLiteral("Data")));
    EXPECT_TRUE(l.qli.isEmpty());
    ASSERT_TRUE(l.copyWeight(0, QStringLiteral("Q.li")));
    EXPECT_EQ(l.qli, "12,50");
    EXPECT_EQ(l.ora, "07:45");
    EXPECT_EQ(l.dataRaccolto, QDate(2024, 5, 10));
    EXPECT_EQ(l.dataConsegna, QDate(2024, 5, 10));
    // Written as a row of the weighing's place, it is marked used.
    fillHeader(l);
    l.chooseFarm(HarvestEstate::kPoggio);
    tick(plots, {"Vigna Vecchia"});
    l.qli = QStringLiteral("12,50");
    ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode()));
    EXPECT_FALSE(l.weightUsed(l.weights.first())) << "the list was read when the editor opened";
    DeliveryLogic again(&plots);
    again.startInsert();
    again.regulation = kGroup;
    again.loadEntered();
    again.visualizzaInfoAPP();
    ASSERT_EQ(again.weights.size(), 1);
    EXPECT_TRUE(again.weightUsed(again.weights.first()));
    EXPECT_EQ(again.enteredShown().size(), 1) << "another account's rows never show";
    again.frmSTATO = DeliveryLogic::editMode();
    EXPECT_FALSE(again.copyWeight(0, QStringLiteral("Q.li")));
    EXPECT_EQ(prompter->lastMessage(), "Funzione abilitata solo in modalità INSERIMENTO");
}

// The editor's documents panel marks each line's file with its picture of
// the shared list, as shipped: a PDF, another file, none.
TEST_F(DeliveryTest, TheDocumentsPanelMarksEachLinesFileWithItsPicture) {
    QListWidget plots;
    for (const char* number : {"DDT 1", "DDT 2", "DDT 3"}) {
        DeliveryLogic l(&plots);
        l.startInsert();
        fillHeader(l, QString::fromLatin1(number));
        l.chooseFarm(HarvestEstate::kPoggio);
        l.qli = QStringLiteral("4");
        ASSERT_TRUE(l.insMod(DeliveryLogic::insertMode())) << prompter->lastMessage().toStdString();
    }
    for (const auto& [number, file] : {std::pair{"DDT 1", "a.PDF"}, std::pair{"DDT 2", "b.jpg"}})
        MDBData().write(DbRole::Main,
                        QStringLiteral("UPDATE RACCOLTA SET NOME_FILE_DOC = :F WHERE ACCOUNT = 100 AND NUMERO_DOC = :N"),
                        {{QStringLiteral("F"), QString::fromLatin1(file)}, {QStringLiteral("N"), QString::fromLatin1(number)}});
    TfrmRaccolta f(nullptr);
    f.frmSTATO = DeliveryLogic::insertMode();
    f.id_Documento = getUniqueID();
    f.show();
    QCoreApplication::processEvents();
    fillHeader(f.logic(), QStringLiteral("DDT 9"));
    f.btDoc->click();
    ASSERT_EQ(f.dbgRaccolta->rowCount(), 3);
    auto mark = [&](const char* number) {
        for (int r = 0; r < f.dbgRaccolta->rowCount(); ++r)
            if (f.dbgRaccolta->item(r, 4)->text() == QLatin1String(number))
                return f.dbgRaccolta->item(r, 0)->icon();
        return QIcon();
    };
    auto image = [](const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); };
    ASSERT_FALSE(mark("DDT 1").isNull());
    EXPECT_EQ(image(mark("DDT 1").pixmap(20, 20)), image(gridIcon(4)));
    ASSERT_FALSE(mark("DDT 2").isNull());
    EXPECT_EQ(image(mark("DDT 2").pixmap(20, 20)), image(gridIcon(9)));
    EXPECT_TRUE(mark("DDT 3").isNull());
    EXPECT_TRUE(f.dbgRaccolta->item(0, 0)->text().isEmpty()) << "a picture, no text";
    // The pictures are the shipped ones.
    for (const char* name : {"Lista_04.png", "Lista_09.png"}) {
        const QString file = iconFolderFile(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    }
    EXPECT_EQ(image(gridIcon(4)), image(QPixmap(iconFolderFile(QStringLiteral("Lista_04.png")))));
    f.done(QDialog::Accepted);
}

// ---- The demo ------------------------------------------------------------------------

TEST(DemoDeliveries, ASeasonOfDocumentsAndWeighingsThatTheEditorReopens) {
    {
        AreaRegistry areas;
        land::registerLandArea(areas);
        harvest::registerHarvestArea(areas);
    }
    TestInstallation inst(TestInstallation::Options{.upgraded = true});
    inst.connectAccount(100);
    const QDate today(2025, 1, 2);
    Clock::set(QDateTime(today, QTime(10, 0)));
    auto prompter = scriptedPrompter();
    writeDemoEstate(100, today);
    HarvestRegisterFilter f;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 12, 31);
    QVariantMap params;
    NamedQuery q(harvestRegisterDef());
    q.setSql(harvestRegisterSql(f, params));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    ASSERT_GT(q.count(), 2);
    EXPECT_GT(Decimal::fromVariant(q.aggregate(QStringLiteral("SUM_QLI_MANUALE"))).sign(), 0);
    EXPECT_GT(Decimal::fromVariant(q.aggregate(QStringLiteral("SUM_QLI_MECCANICA"))).sign(), 0);
    // A document reopens in the editor with its row over several plots.
    QListWidget plots;
    DeliveryLogic l(&plots);
    ASSERT_TRUE(l.loadDocument(q.value(0, QStringLiteral("ID_DOCUMENTO")).toLongLong(),
                               q.value(0, QStringLiteral("RAGGRUPPAMENTO")).toString()));
    ASSERT_EQ(l.lines.size(), 1);
    EXPECT_EQ(l.lines[0].quintals, Decimal::fromVariant(q.value(0, QStringLiteral("QLI_CONSEGNATI"))));
    EXPECT_FALSE(l.regulations.isEmpty());
    // The season's weighings: the entered loads marked used, one not yet.
    l.regulation = 0;
    l.loadEntered();
    l.placeOnly = false;
    l.dataConsegna = QDate(2024, 10, 1);
    l.visualizzaInfoAPP();
    ASSERT_GT(l.weights.size(), 1);
    int used = 0;
    for (const QVariantMap& w : l.weights)
        used += l.weightUsed(w) ? 1 : 0;
    EXPECT_EQ(used, l.weights.size() - 1);
    Clock::reset();
    DBData::shutdown();
}

// ---- The window ---------------------------------------------------------------------

TEST_F(DeliveryTest, TheEditorWindowStoresPerActionAndAsksOnlyBeforeTheFirst) {
    TfrmRaccolta f(nullptr);
    f.frmSTATO = DeliveryLogic::insertMode();
    f.id_Documento = getUniqueID();
    f.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.lbUltimoInsMod->text(), "ULTIMO INSERIMENTO:");
    EXPECT_FALSE(f.gbDove->isVisible());
    prompter->answers << false;
    f.reject();
    EXPECT_EQ(prompter->questions.last(), DeliveryLogic::closeQuestion());
    EXPECT_TRUE(f.isVisible());
    EXPECT_LE(f.width(), 1366);
    EXPECT_LE(f.height(), 768);
}

// What was typed in the row stays when the farm, the owner, the crop type
// or a date is chosen afterwards.
TEST_F(DeliveryTest, TheEditorKeepsTheTypedRowWhenTheHeaderIsChosen) {
    TfrmRaccolta f(nullptr);
    f.frmSTATO = DeliveryLogic::insertMode();
    f.id_Documento = getUniqueID();
    f.show();
    QCoreApplication::processEvents();
    f.logic().harvestDateChosen(QDate(2024, 9, 20));
    fillHeader(f.logic());
    f.showState();
    auto choose = [](QComboBox* cb, qint64 id) {
        const int i = cb->findData(id);
        ASSERT_GE(i, 0);
        cb->setCurrentIndex(i);
        emit cb->activated(i);
    };
    choose(f.cbVarietaColtura, HarvestEstate::kSangiovese);   // the farms of the variety
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"farm", [&] { choose(f.cbPodere, HarvestEstate::kPoggio); }},
        {"owner", [&] { choose(f.cbAziProprietaria, HarvestEstate::kRossi); }},
        {"harvest date", [&] {
             f.dtpDataRaccolto->setDate(QDate(2024, 9, 21));
             emit f.dtpDataRaccolto->editingFinished();
         }},
        {"crop type", [&] { choose(f.cbTipoColtura, HarvestEstate::kVite); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.eQli->setText(QStringLiteral("12,5"));
        f.eResaLitri->setText(QStringLiteral("800"));
        f.eQtaContenitori->setText(QStringLiteral("6"));
        f.cbTipoRaccolta->setCurrentText(QStringLiteral("MECCANICA"));
        f.cbUMContenitori->setCurrentText(QStringLiteral("BINS"));
        c.act();
        EXPECT_EQ(f.eQli->text(), QStringLiteral("12,5"));
        EXPECT_EQ(f.eResaLitri->text(), QStringLiteral("800"));
        EXPECT_EQ(f.eQtaContenitori->text(), QStringLiteral("6"));
        EXPECT_EQ(f.cbTipoRaccolta->currentText(), QStringLiteral("MECCANICA"));
        EXPECT_EQ(f.cbUMContenitori->currentText(), QStringLiteral("BINS"));
    }
    f.done(QDialog::Rejected);
}

// Filled in as a user fills it, header first, on a laptop screen: the
// choices that show as the header fills take their own place, and nothing
// already shown moves.
TEST_F(DeliveryTest, FillingInMovesNothing) {
    TfrmRaccolta f(nullptr);
    f.frmSTATO = DeliveryLogic::insertMode();
    f.id_Documento = getUniqueID();
    f.show();
    f.resize(1366, 700);
    auto choose = [](QComboBox* cb, qint64 id) {
        const int i = cb->findData(id);
        ASSERT_GE(i, 0) << cb->objectName().toStdString();
        cb->setCurrentIndex(i);
        emit cb->activated(i);
    };
    auto type = [](QLineEdit* e, const QString& text) {
        e->setText(text);
        emit e->editingFinished();
    };
    const QList<FillStep> steps{
        {"data raccolto", [&] {
             f.dtpDataRaccolto->setDate(QDate(2024, 9, 20));
             emit f.dtpDataRaccolto->editingFinished();
         }},
        {"tipo coltura", [&] { choose(f.cbTipoColtura, HarvestEstate::kVite); }},
        {"proprietaria", [&] { choose(f.cbAziProprietaria, HarvestEstate::kRossi); }},
        {"varieta", [&] { choose(f.cbVarietaColtura, HarvestEstate::kSangiovese); }},
        {"disciplinare", [&] {
             ASSERT_GT(f.cbDisciplinare->count(), 1);
             f.cbDisciplinare->setCurrentIndex(1);
             emit f.cbDisciplinare->activated(1);
         }},
        {"chi raccoglie", [&] { choose(f.cbAziCheRaccoglie, kVendemmiatori); }},
        {"chi trasporta", [&] { choose(f.cbAziCheTrasporta, kVendemmiatori); }},
        {"destinatario", [&] { choose(f.cbDestinatarioRaccolto, kCantina); }},
        {"numero", [&] { type(f.eNDoc, QStringLiteral("DDT 2024/000123-BIS")); }},
        {"ora e babo", [&] {
             type(f.eOraConsegna, QStringLiteral("17:45"));
             type(f.eBabo, QStringLiteral("19,8"));
         }},
        {"note", [&] { type(f.eNote, QStringLiteral("Uve sane, raccolta mattutina con cassette da 20 kg")); }},
        {"podere", [&] { choose(f.cbPodere, HarvestEstate::kPoggio); }},
        {"appezzamenti", [&] { tick(*f.clbAppezza, {"Vigna Vecchia"}); }},
        {"quantita", [&] {
             f.cbTipoRaccolta->setCurrentText(QStringLiteral("MANUALE"));
             f.eQli->setText(QStringLiteral("124,60"));
             f.eResaLitri->setText(QStringLiteral("8700"));
             f.eQtaContenitori->setText(QStringLiteral("620"));
         }},
        {"inserisci", [&] { ASSERT_TRUE(f.inserisci()) << prompter->lastMessage().toStdString(); }},
    };
    const QStringList jumps = jumpsWhileFilling(&f, steps);
    EXPECT_TRUE(jumps.isEmpty()) << jumps.join(QLatin1Char('\n')).toStdString();
    f.done(QDialog::Accepted);
}

// Pictures, written when ORV_HARVEST_SCREENSHOTS names a folder (run under
// Xvfb with a 1366x768 screen).
TEST_F(DeliveryTest, Screenshots) {
    const QString out = qEnvironmentVariable("ORV_HARVEST_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_HARVEST_SCREENSHOTS not set";
    weighing(8201, "1250", QDateTime(QDate(2024, 5, 10), QTime(7, 45)), HarvestEstate::kColle);
    weighing(8202, "980", QDateTime(QDate(2024, 5, 11), QTime(8, 10)), HarvestEstate::kColle, QStringLiteral("bins"));
    weighing(8203, "2210", QDateTime(QDate(2024, 5, 9), QTime(11, 5)), HarvestEstate::kColle,
             QStringLiteral("pesata doppia"));
    events::cancelHarvestWeight(8203, QDateTime(QDate(2024, 5, 9), QTime(18, 0)));
    {
        // An earlier document of the weighing of 10 May, by machine.
        QListWidget plots;
        DeliveryLogic earlier(&plots);
        earlier.startInsert();
        earlier.harvestDateChosen(QDate(2024, 5, 10));
        fillHeader(earlier, QStringLiteral("DDT 40"));
        earlier.tipoRaccolta = QStringLiteral("MECCANICA");
        earlier.babo = QStringLiteral("20,1");
        earlier.chooseFarm(HarvestEstate::kPoggio);
        tick(plots, {"Vigna Vecchia"});
        earlier.qli = QStringLiteral("12,50");
        earlier.litri = QStringLiteral("900");
        ASSERT_TRUE(earlier.insMod(DeliveryLogic::insertMode()));
    }
    TfrmRaccolta f(nullptr);
    f.frmSTATO = DeliveryLogic::insertMode();
    f.id_Documento = getUniqueID();
    f.setWindowTitle(QStringLiteral("INSERIMENTO"));
    f.resize(1366, 740);
    f.show();
    QCoreApplication::processEvents();
    DeliveryLogic& l = f.logic();
    fillHeader(l, QStringLiteral("DDT 41"));
    l.babo = QStringLiteral("19,8");
    l.note = QStringLiteral("Uve sane, raccolta mattutina");
    l.chooseFarm(HarvestEstate::kPiano);
    l.qli = QStringLiteral("24,60");
    l.litri = QStringLiteral("1700");
    l.umContenitori = QStringLiteral("CASSE");
    l.qtaContenitori = QStringLiteral("120");
    f.showState();
    ASSERT_TRUE(f.inserisci()) << prompter->lastMessage().toStdString();
    f.btDoc->click();
    f.btinfoAPP->click();
    f.tsFiltraAPP->setChecked(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.grab().save(out + QStringLiteral("/harvest-delivery-editor.png")));
    f.done(QDialog::Accepted);

    TfrmMainRaccolta w(nullptr);
    w.resize(1366, 740);
    w.show();
    QCoreApplication::processEvents();
    w.pcRaccolta->setCurrentWidget(w.tsRaccolta);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(out + QStringLiteral("/harvest-register-tab.png")));
    w.pcRaccolta->setCurrentWidget(w.tsInfoAPP);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(out + QStringLiteral("/harvest-app-weights-tab.png")));
}

} // namespace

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
        HarvestEstate::build();
        HarvestEstate::buildOther();
        buildDeliveries();
    };
    c.open = [](QWidget* owner) -> QDialog* {
        auto* f = new TfrmRaccolta(owner);
        f->frmSTATO = DeliveryLogic::insertMode();
        f->id_Documento = getUniqueID();
        return f;
    };
    c.fill = [](QDialog* d) {
        auto* f = static_cast<TfrmRaccolta*>(d);
        f->logic().harvestDateChosen(QDate(2024, 9, 20));   // the regulation's year, whatever today is
        fillHeader(f->logic());
        f->logic().chooseFarm(HarvestEstate::kPoggio);
        f->logic().qli = QStringLiteral("10");
        f->showState();
    };
    c.act = [](QDialog* d) { return static_cast<TfrmRaccolta*>(d)->inserisci(); };
    c.committed = [] { return storedRows(); };
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(NOTE) FROM RACCOLTA WHERE ACCOUNT = 200"))
            .toString();
    };
    c.failTable = QStringLiteral("RACCOLTA");
    c.failMessage = QStringLiteral("INSERIMENTO: Errore  inserimento RACCOLTO \r\n");
    return c;
}

} } // namespace ORV_FILE_NS
