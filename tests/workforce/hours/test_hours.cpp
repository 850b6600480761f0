// The hours dialog, the hours register and the clock-event list: their
// logic on the workforce tests' estate (operators of Rossi, farm Poggio of
// Colle with Vigna Alta and Vigna Bassa).
#include "WorkforceFixture.h"
#include "AppPeer.h"

#include "base/Decimal.h"
#include "events/Events.h"
#include "workforce/console/ClockEventsLogic.h"
#include "workforce/hours/HoursEntry.h"
#include "workforce/hours/HoursTimes.h"
#include "workforce/records/WorkWriter.h"

#include <QComboBox>
#include <QListWidget>
#include <QSqlQuery>
#include "toolkit/sql/ListHelpers.h"
#include "workforce/hours/TfrmOreOperatore.h"
#include <QDateEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include "toolkit/sql/ListHelpers.h"
#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QFocusEvent>
#include <QTest>
#include "workforce/console/HoursRegisterTab.h"
#include "workforce/console/MainRisorseUmane.h"
#include <QStandardItemModel>
#include "registries/RegistriesArea.h"
#include "workforce/console/ClockEventsTab.h"
#include "workforce/console/HoursRegisterTab.h"
#include "workforce/console/MainRisorseUmane.h"
#include <QCheckBox>
#include <QDir>
#include <QTabWidget>
#include <QTableView>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce;

namespace {

constexpr int kPotatura = 3001, kRaccolta = 3002;
constexpr qint64 kTerzista = 1109;

class HoursTest : public WorkforceTest {
protected:
    void SetUp() override {
        WorkforceTest::SetUp();
        workType(kPotatura, "POTATURA", "ORA", "18.00");
        workType(kRaccolta, "RACCOLTA", "QLI", "20.00");
        insertRow("AZIENDA", {{"ID", kTerzista}, {"ACCOUNT", 100}, {"CODICE", "AZ1109"}, {"NOME", "Verdi Servizi"},
                              {"NOME_BREVE", "Verdi"}, {"TIPO_AZIENDA", "TERZISTA"}});
    }
    static void workType(int id, const char* name, const char* um, const char* price) {
        insertRow("TIPOLAVO", {{"ID", id}, {"ACCOUNT", 100}, {"CODICE", QStringLiteral("TL%1").arg(id)},
                               {"NOME", name}, {"TIPO_LAVORAZIONE", "MANUALE"}, {"SOGG_A_TRATTRICE", "FALSE"},
                               {"UM_SECONDARIA", um}, {"PREZZO_ORA", price}});
    }
    // Mario's typed day on Vigna Alta and Vigna Bassa.
    static HoursEntry mario() {
        HoursEntry e;
        e.operatore = kMario;
        e.operatoreName = QStringLiteral("ROSSI Mario");
        e.aziendaCheEsegue = LandEstate::kRossi;
        e.tipoLavo = kPotatura;
        e.umSecondaria = QStringLiteral("ORA");
        e.aziendaDove = LandEstate::kRossi;
        e.data = QDate(2024, 5, 14);
        e.in = QStringLiteral("08:00");
        e.out = QStringLiteral("12:00");
        e.costoOra = QStringLiteral("10,00");
        e.retriOra = QStringLiteral("9,00");
        e.raggruppa = QString::fromLatin1(kGroupDialog);
        e.poderi = {LandEstate::kPoggio};
        e.appezzamenti = {LandEstate::kAlta, LandEstate::kBassa};
        return e;
    }
    static HoursEntry verdi() {
        HoursEntry e = mario();
        e.mode = HoursMode::Contractors;
        e.operatore = kTerzista;
        e.operatoreName = QStringLiteral("Verdi");
        e.aziendaCheEsegue = kTerzista;
        e.prezzoTerzista = QStringLiteral("30,00");
        e.costoOra = e.retriOra = QStringLiteral("0");
        return e;
    }
    QVariantMap row(const char* table, qint64 id) const {
        QSqlQuery q = MDBData().read(DbRole::MainAux, QStringLiteral("SELECT * FROM %1 WHERE ID = %2")
                                                          .arg(QLatin1String(table)).arg(id));
        return q.next() ? DBData::rowOf(q) : QVariantMap();
    }
    qint64 hoursRows() const { return count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100"); }
    // Mario pruning on Poggio, chosen in the dialog's lists as a user does.
    template <class Dialog>
    static void chooseMarioOnPoggio(Dialog& f) {
        auto choose = [&](const char* combo, qint64 id) {
            auto* cb = f.template findChild<QComboBox*>(QLatin1String(combo));
            const int i = cb->findData(id);
            ASSERT_GE(i, 0) << combo;
            cb->setCurrentIndex(i);
            emit cb->activated(i);
        };
        choose("cbOperatore", kMario);
        choose("cbTipoLavo", kPotatura);
        choose("cbAziendaDove", LandEstate::kRossi);
        auto* farms = f.template findChild<QListWidget*>(QStringLiteral("clbPoderi"));
        for (int i = 0; i < farms->count(); ++i)
            if (stringObject(farms->item(i)).startsWith(QString::number(LandEstate::kPoggio)))
                farms->item(i)->setCheckState(Qt::Checked);
    }
    static QString money(const QVariant& v) { return Decimal::fromVariant(v).toString(2); }
};

// ---- Typing times -------------------------------------------------------------

TEST(HoursTimes, LeavingAnEditCompletesTheTime) {
    const struct {
        const char* typed;
        const char* kept;   // empty: refused and emptied
    } cases[] = {{"8", "08:00"}, {"14:3", "14:30"}, {"14:", "14:00"}, {"14", "14:00"}, {"25", ""}, {"8.30", ""},
                 {"23:59", "23:59"}};
    for (const auto& c : cases) {
        const PairLeave r = leavePair(QString::fromLatin1(c.typed), QString(), true);
        EXPECT_EQ(r.in, QString::fromLatin1(c.kept)) << c.typed;
        EXPECT_EQ(r.refocus, QByteArray(c.kept).isEmpty()) << c.typed;
    }
}

TEST(HoursTimes, AnExitBeforeItsEntryIsRefusedAndEqualTimesGiveZero) {
    const PairLeave bad = leavePair(QStringLiteral("14:00"), QStringLiteral("13:00"), false);
    EXPECT_EQ(bad.message, QString::fromUtf8(kOutBeforeIn));
    EXPECT_TRUE(bad.out.isEmpty());
    const PairLeave same = leavePair(QStringLiteral("14:00"), QStringLiteral("14"), false);
    EXPECT_TRUE(same.message.isEmpty());
    EXPECT_EQ(same.hours, QStringLiteral("00:00"));
}

TEST(HoursTimes, TheKeyFilterTakesDigitsAndPutsTheColon) {
    QString t;
    for (QChar k : QStringLiteral("0830"))
        t = timeKey(t, false, k).text;
    EXPECT_EQ(t, QStringLiteral("08:30"));
    EXPECT_FALSE(timeKey(QStringLiteral("08"), false, QLatin1Char('+')).accepted);
    EXPECT_FALSE(timeKey(QString(), false, QLatin1Char(':')).accepted);
    EXPECT_EQ(timeKey(QStringLiteral("8"), false, QLatin1Char(':')).text, QStringLiteral("08:"));
    EXPECT_TRUE(timeKey(QStringLiteral("0"), false, kEnter).moveFocus);
    // A whole time waits for Tab or Enter; a further key loses nothing.
    EXPECT_FALSE(timeKey(QStringLiteral("08:3"), false, QLatin1Char('0')).moveFocus);
    const TimeKey sixth = timeKey(QStringLiteral("08:30"), false, QLatin1Char('5'));
    EXPECT_EQ(sixth.text, QStringLiteral("08:30"));
    EXPECT_FALSE(sixth.moveFocus);
}

TEST(HoursTimes, EnterWalksTheDayAndStoresWhenNothingIsMissing) {
    const struct {
        const char* name;
        QStringList times;
        int at, target;   // -1: store
    } cases[] = {
        {"entry typed", {"07:30", "", "", ""}, 0, 1},
        {"first pair whole", {"07:30", "12:00", "", ""}, 1, 2},
        {"morning alone", {"07:30", "12:00", "", ""}, 2, -1},
        {"second entry typed", {"07:30", "12:00", "13:00", ""}, 2, 3},
        {"whole day", {"07:30", "12:00", "13:00", "17:00"}, 3, -1},
        {"correction in the morning", {"08:00", "12:00", "13:00", "17:00"}, 0, -1},
        {"exit typed first", {"", "12:00", "", ""}, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(enterTarget(c.times, c.at), c.target) << c.name;
}

TEST(HoursTimes, TheCorrectionBoxReadsPointsAsColons) {
    const struct {
        const char* typed;
        const char* stored;   // empty: refused
    } cases[] = {{"08.30", "08:30"}, {"8", "08:00"}, {"18", "18:00"}, {"08:3", "08:30"}, {"8.30", ""}, {"24", ""},
                 {"25", ""}, {"8:", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(correctionTime(QString::fromLatin1(c.typed)).value_or(QString()), QString::fromLatin1(c.stored))
            << c.typed;
}

// ---- The entry side ------------------------------------------------------------

TEST_F(HoursTest, ThreePersonsTwoPairsGiveTheDayTotalsAndCosts) {
    HoursEntry e = mario();
    e.in2 = QStringLiteral("13:00");
    e.out2 = QStringLiteral("17:30");
    e.persone = 3;
    const DayTotals t = calcola(e);
    EXPECT_EQ(t.oreTotGG, QStringLiteral("08:30"));
    EXPECT_EQ(t.costoTotGG, QStringLiteral("85,00"));
    EXPECT_EQ(t.lbTOT, QStringLiteral("Costo GG 85,00  Retrib. GG 76,50"));
    qint64 id = 0;
    underTenantCheck([&] { id = saveEntry(e, false, 0).id; });
    ASSERT_GT(id, 0);
    const QVariantMap r = row("ORE_OPERATORI", id);
    EXPECT_EQ(r.value("ORE_GIORNO_TOT").toTime(), QTime(8, 30));
    EXPECT_EQ(r.value("ORE_GIORNO_ALL_TOT_S").toString(), QStringLiteral("25:30"));
    EXPECT_EQ(money(r.value("COSTO_GG")), QStringLiteral("85.00"));
    EXPECT_EQ(money(r.value("COSTO_GG_ALL_TOT")), QStringLiteral("255.00"));
    EXPECT_EQ(r.value("TIPO_EU").toString(), QStringLiteral("EUF|UUF"));
    EXPECT_EQ(r.value("APPEZZAMENTI_IDS").toString(), QStringLiteral("1401,1402"));
    EXPECT_EQ(r.value("NOME_LUOGHI").toString(), QStringLiteral("Colle"));
}

// The note (641 and 1.000 characters typed): refused naming the field,
// nothing saved; at the column's length it is kept whole.
TEST_F(HoursTest, ANoteLongerThanItsColumnIsRefusedNotCut) {
    const int holds = MDBData()
                          .scalar(DbRole::Main, QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf "
                                                               "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                                               "where rf.rdb$relation_name = 'ORE_OPERATORI' "
                                                               "and trim(rf.rdb$field_name) = 'NOTE'"))
                          .toInt();
    ASSERT_GT(holds, 0);
    HoursEntry e = mario();
    for (int typed : {holds + 1, 1000}) {
        SCOPED_TRACE(typed);
        e.note = QString(typed, QLatin1Char('n'));
        EXPECT_EQ(saveEntry(e, false, 0).id, 0);
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Note»")) &&
                    prompter->lastMessage().contains(QString::number(holds)))
            << prompter->lastMessage().toStdString();
        EXPECT_EQ(hoursRows(), 0);
    }
    e.note = QString(holds - 4, QLatin1Char('n')) + QStringLiteral(" end");
    const qint64 id = saveEntry(e, false, 0).id;
    ASSERT_GT(id, 0) << prompter->lastMessage().toStdString();
    EXPECT_EQ(row("ORE_OPERATORI", id).value("NOTE").toString(), e.note);
}

TEST_F(HoursTest, ACostOfFiftyPassesAndAboveItAsks) {
    HoursEntry e = mario();
    e.costoOra = QStringLiteral("50,00");
    EXPECT_GT(saveEntry(e, false, 0).id, 0);
    EXPECT_TRUE(prompter->questions.isEmpty());
    e.in = QStringLiteral("13:00");
    e.out = QStringLiteral("14:00");
    e.costoOra = QStringLiteral("50,01");
    prompter->answers = {false};
    EXPECT_EQ(saveEntry(e, false, 0).id, 0);
    ASSERT_EQ(prompter->questions.size(), 1);
    EXPECT_TRUE(prompter->questions.first().contains(QStringLiteral("- Costo ORA € \t\t50,01")));
    EXPECT_EQ(hoursRows(), 1);
}

TEST_F(HoursTest, MissingItemsAndLandAreRefusedAndNothingIsSaved) {
    HoursEntry e = mario();
    e.tipoLavo = 0;
    e.out.clear();
    saveEntry(e, false, 0);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Manca Chi ha Lavorato o il Tipo Lavoro\r\nNon sono state "
                                                      "inserite ORE\r\nLavorazione NON Valorizzata.\r\nInserimento Impossibile"));
    e = mario();
    e.appezzamenti.clear();
    saveEntry(e, false, 0);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Non è stato selezionato nessun APPEZZAMENTO\n\rInserimento Impossibile."));
    e = mario();
    e.tipoLavo = kRaccolta;
    e.umSecondaria = QStringLiteral("QLI");
    saveEntry(e, false, 0);
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("PESO non Dichiarato ")));
    EXPECT_EQ(hoursRows(), 0);
}

TEST_F(HoursTest, ADuplicateIsFoundInTheDatabaseInBothModes) {
    // Nothing loaded in a list: the check reads the stored rows.
    ASSERT_GT(saveEntry(mario(), false, 0).id, 0);
    EXPECT_EQ(saveEntry(mario(), false, 0).id, 0);
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Orario già Inserito, sei vuoi modificarlo usa il pulsante 'Modifica Ore Inserite'"));
    ASSERT_GT(saveEntry(verdi(), false, 0).id, 0);
    EXPECT_EQ(saveEntry(verdi(), false, 0).id, 0);
    EXPECT_EQ(hoursRows(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE ACCOUNT = 100"), 1);
}

TEST_F(HoursTest, TheDismissedPlotsQuestionStopsOnNo) {
    HoursEntry e = mario();
    e.poderi = {LandEstate::kPiano};
    e.appezzamenti = {LandEstate::kVecchia};
    prompter->answers = {false};
    EXPECT_EQ(saveEntry(e, false, 0).id, 0);
    ASSERT_EQ(prompter->questions.size(), 1);
    EXPECT_TRUE(prompter->questions.first().contains(QStringLiteral("Vecchia")));
}

TEST_F(HoursTest, TheContractorPriceLabelsFollowThePriceList) {
    const PriceLookup none = cercaPrezzoTerzista(kTerzista, kPotatura);
    EXPECT_EQ(none.label, QStringLiteral("NO LISTINO - USO € TL"));
    EXPECT_EQ(none.price, QStringLiteral("18,00"));
    insertRow("LISTINI_LAVO_CLI", {{"ID", 1}, {"ACCOUNT", 100}, {"DATA", LandEstate::today()}, {"COD_AZI_CLI", "AZ1109"},
                                   {"TIPO_LAVO", kPotatura}, {"UM", "QLI"}, {"PREZZO", "4.00"}});
    const PriceLookup qli = cercaPrezzoTerzista(kTerzista, kPotatura);
    EXPECT_EQ(qli.label, QStringLiteral("LISTINO A QLI NON OK"));
    EXPECT_EQ(qli.colour, QStringLiteral("red"));
    EXPECT_EQ(qli.price, QStringLiteral("0"));
    HoursEntry e = verdi();
    e.prezzoTerzista = qli.price;
    EXPECT_EQ(saveEntry(e, false, 0).id, 0);
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("Lavorazione NON Valorizzata.")));
    MDBData().write(DbRole::Main, "UPDATE LISTINI_LAVO_CLI SET UM = 'ORA' WHERE ID = 1 AND ACCOUNT = 100");
    EXPECT_EQ(cercaPrezzoTerzista(kTerzista, kPotatura).label, QStringLiteral("UM (ORA) LISTINO OK"));
    EXPECT_EQ(cercaPrezzoTerzista(kTerzista, kPotatura).price, QStringLiteral("4,00"));
}

TEST_F(HoursTest, CopyBackThenModifyChangesThatRowOnly) {
    const qint64 first = saveEntry(mario(), false, 0).id;
    HoursEntry other = mario();
    other.in = QStringLiteral("13:00");
    other.out = QStringLiteral("17:00");
    const qint64 second = saveEntry(other, false, 0).id;
    const QList<QVariantMap> list = loadList(HoursMode::Operators, {QDate(2024, 5, 1), QDate(2024, 5, 31)});
    ASSERT_EQ(list.size(), 2);
    const QVariantMap picked = list.value(list.first().value("ID").toLongLong() == second ? 0 : 1);
    HoursEntry back = copyBack(HoursMode::Operators, picked);
    EXPECT_EQ(back.in, QStringLiteral("13:00"));
    EXPECT_EQ(back.costoOra, QStringLiteral("10,00"));
    back.out = QStringLiteral("16:00");
    const SaveResult r = saveEntry(back, true, second);
    EXPECT_EQ(r.id, second);
    EXPECT_TRUE(r.caption.startsWith(QStringLiteral("MOD. ROSSI Ma - 14.05.2024 13:00-16:00")));
    EXPECT_EQ(row("ORE_OPERATORI", second).value("ORA_OUT").toTime(), QTime(16, 0));
    EXPECT_EQ(row("ORE_OPERATORI", first).value("ORA_OUT").toTime(), QTime(12, 0));
    EXPECT_EQ(hoursRows(), 2);
    saveEntry(back, true, 0);
    EXPECT_EQ(prompter->lastMessage(), QString::fromUtf8(kNoRecord));
}

// ---- The list ------------------------------------------------------------------

TEST_F(HoursTest, CorrectionsKeepEachRowsOwnRateAndMendTheMissingExit) {
    HoursEntry a = mario();
    const qint64 cheap = saveEntry(a, false, 0).id;
    a.in = QStringLiteral("13:00");
    a.out = QStringLiteral("15:00");
    a.costoOra = QStringLiteral("20,00");
    a.persone = 2;
    const qint64 dear = saveEntry(a, false, 0).id;
    MDBData().write(DbRole::Main, "UPDATE ORE_OPERATORI SET TIPO_EU = 'EAP|XXX' WHERE ACCOUNT = 100 AND ID = :ID",
                    {{"ID", dear}});
    underTenantCheck([&] {
        EXPECT_TRUE(correctTime(HoursTable::Operator, cheap, TimeColumn::Out, QStringLiteral("13.00")).stored);
        EXPECT_TRUE(correctTime(HoursTable::Operator, dear, TimeColumn::Out, QStringLiteral("17:00")).stored);
    });
    const QVariantMap c = row("ORE_OPERATORI", cheap), d = row("ORE_OPERATORI", dear);
    EXPECT_EQ(money(c.value("COSTO_GG")), QStringLiteral("50.00"));
    EXPECT_EQ(money(d.value("COSTO_GG")), QStringLiteral("80.00"));
    EXPECT_EQ(money(d.value("COSTO_GG_ALL_TOT")), QStringLiteral("160.00"));
    EXPECT_EQ(d.value("ORE_GIORNO_ALL_TOT_S").toString(), QStringLiteral("8:00"));
    EXPECT_EQ(d.value("TIPO_EU").toString(), QStringLiteral("EAP|UUX"));
    const CorrectionResult late = correctTime(HoursTable::Operator, cheap, TimeColumn::In, QStringLiteral("14:00"));
    EXPECT_FALSE(late.stored);
    EXPECT_EQ(late.message, QString::fromUtf8(kOutBeforeIn));
    EXPECT_EQ(correctTime(HoursTable::Operator, cheap, TimeColumn::In, QStringLiteral("8.30")).message,
              QStringLiteral("Valore non Valido 8:300"));
}

TEST_F(HoursTest, ABilledRowIsNeitherCorrectedNorDeleted) {
    const qint64 id = saveEntry(mario(), false, 0).id;
    MDBData().write(DbRole::Main, "UPDATE ORE_OPERATORI SET NDOC_INT_TER = 7 WHERE ACCOUNT = 100 AND ID = :ID", {{"ID", id}});
    EXPECT_EQ(correctTime(HoursTable::Operator, id, TimeColumn::Out, QStringLiteral("13:00")).message,
              QString::fromUtf8(kBilledRow));
    QString why;
    EXPECT_FALSE(deleteHoursRow(HoursTable::Operator, id, &why));
    EXPECT_EQ(why, QString::fromUtf8(kBilledRow));
    HoursEntry e = mario();
    EXPECT_EQ(saveEntry(e, true, id).id, 0);
    EXPECT_EQ(row("ORE_OPERATORI", id).value("ORA_OUT").toTime(), QTime(12, 0));
}

TEST_F(HoursTest, ListColoursPointAtOddDays) {
    auto r = [](QTime t, const char* code) { return QVariantMap{{"ORE_GIORNO_TOT", t}, {"TIPO_EU", code}}; };
    const HoursLook plain, details{1, 10, true};
    EXPECT_EQ(oreGGColour(r(QTime(0, 0), "EUF|UUF"), plain), QStringLiteral("red"));
    EXPECT_EQ(oreGGColour(r(QTime(0, 30), "EUF|UUF"), plain), QStringLiteral("yellow"));
    EXPECT_EQ(oreGGColour(r(QTime(10, 30), "EUF|UUF"), plain), QStringLiteral("yellow"));
    EXPECT_EQ(oreGGColour(r(QTime(10, 0), "EUF|UUF"), plain), QString());
    EXPECT_EQ(oreGGColour(r(QTime(8, 0), "EAP|XXX"), details), QStringLiteral("red"));
    EXPECT_EQ(oreGGColour(r(QTime(8, 0), "EUF|UUF"), details), QStringLiteral("lime"));
    EXPECT_EQ(noteIcon({{"NOTE", "3 ha"}, {"SUPERFICIE", QVariant()}}), 21);
    EXPECT_EQ(noteIcon({{"NOTE", "fatto"}, {"SUPERFICIE", 12}}), 20);
    EXPECT_EQ(noteIcon({{"NOTE", " "}}), -1);
}

TEST_F(HoursTest, ListTotalsAndTheOriginFilter) {
    HoursEntry e = mario();
    e.persone = 2;
    saveEntry(e, false, 0);
    const qint64 app = saveEntry(verdi(), false, 0).id;
    const ListFilter may{QDate(2024, 5, 1), QDate(2024, 5, 31)};
    const ListTotals t = listTotals(HoursMode::Operators, may);
    EXPECT_EQ(t.hours(), QStringLiteral("08:00"));
    EXPECT_EQ(t.cost.toString(2), QStringLiteral("80.00"));
    EXPECT_EQ(listTotals(HoursMode::Contractors, may).cost.toString(2), QStringLiteral("120.00"));
    ListFilter fromApp = may;
    fromApp.origin = QStringLiteral("AP");
    EXPECT_TRUE(loadList(HoursMode::Operators, fromApp).isEmpty());
    EXPECT_EQ(loadList(HoursMode::Contractors, may).value(0).value("ID").toLongLong(), app);
    const SaveResult label = deletionLabel(loadList(HoursMode::Operators, may).value(0));
    EXPECT_EQ(label.caption, QStringLiteral("CANC. ROSSI Ma - 14.05.2024 08:00-12:00"));
}

TEST_F(HoursTest, EveryReadOfTheListsStaysInTheAccount) {
    saveEntry(mario(), false, 0);
    saveEntry(verdi(), false, 0);
    const ListFilter may{QDate(2024, 5, 1), QDate(2024, 5, 31)};
    RegisterFilter reg{QDate(2024, 5, 1), QDate(2024, 5, 31)};
    reg.apzAtr = true;
    underTenantCheck([&] {
        for (HoursMode m : {HoursMode::Operators, HoursMode::Contractors}) {
            EXPECT_EQ(loadList(m, may).size(), 1);
            listTotals(m, may);
        }
        EXPECT_EQ(loadRegister(reg, kFirstScreenRows).size(), 1);
        loadClockEvents({QDate(2024, 5, 1), QDate(2024, 5, 31), LandEstate::kRossi, kMario, LandEstate::kColle});
        cercaPrezzoTerzista(kTerzista, kPotatura);
        readStandardDay();
    });
}

// ---- The register --------------------------------------------------------------

class RegisterTest : public HoursTest {
protected:
    qint64 hours(const QDate& day, int workType, bool fromApp = false) {
        HoursRow r;
        r.aziendaCheEsegue = r.azienda = LandEstate::kRossi;
        r.operatore = kMario;
        r.data = day;
        r.oraIn = QTime(8, 0);
        r.oraOut = QTime(12, 0);
        r.tipoLavo = workType;
        r.raggruppamento = QStringLiteral("L000001");
        r.luoghi = {LandEstate::kColle};
        r.poderi = {LandEstate::kPoggio};
        r.appezzamenti = {LandEstate::kAlta, LandEstate::kBassa};
        r.costoOra = Decimal(10);
        r.retribuzioneOra = Decimal(9);
        r.daApp = fromApp ? QStringLiteral("TRUE") : QString();
        return insertHours(r);
    }
    RegisterFilter may() const { return {QDate(2024, 5, 1), QDate(2024, 5, 31)}; }
    QList<QVariantMap> chart() const {
        QList<QVariantMap> out;
        QSqlQuery q = MDBData().read(DbRole::MainAux, "SELECT NOMECH, VALORE FROM CHART_APPO WHERE ACCOUNT = 100 ORDER BY ID");
        while (q.next())
            out << DBData::rowOf(q);
        return out;
    }
};

TEST_F(RegisterTest, AnEmptyRegisterTotalsZeroWithThreeBars) {
    RegisterTotals t;
    underTenantCheck([&] { t = registerTotals(may()); });
    EXPECT_EQ(t.hoursText(), QStringLiteral("00:00"));
    const QList<QVariantMap> bars = chart();
    ASSERT_EQ(bars.size(), 3);
    for (const QVariantMap& b : bars)
        EXPECT_EQ(Decimal::fromVariant(b.value("VALORE")), Decimal()) << b.value("NOMECH").toString().toStdString();
}

TEST_F(RegisterTest, WorkedHoursLeaveAbsencesOutOfListAndTotals) {
    hours(QDate(2024, 5, 13), kPotatura);
    hours(QDate(2024, 5, 14), 952);
    RegisterFilter f = may();
    EXPECT_EQ(registerTotals(f).minutes, 480);
    f.kind = HoursKind::Worked;
    f.apzAtr = true;
    QList<QVariantMap> rows;
    underTenantCheck([&] { rows = loadRegister(f); });
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value("TIPO_ORE").toString(), QStringLiteral("LAV"));
    // Colle holds Bianchi's olive grove too: not every plot of the place.
    EXPECT_EQ(rows.first().value("NOME_APZ").toString(), QStringLiteral("Vigna Alta\nVigna Bassa"));
    EXPECT_EQ(rows.first().value("NOME_ATR").toString(), QStringLiteral("NO ATTREZZATURA"));
    EXPECT_EQ(registerTotals(f).minutes, 240);
    EXPECT_EQ(chart().value(2).value("VALORE").toInt(), 4);
    f.apzAtr = false;
    EXPECT_EQ(loadRegister(f).first().value("NOME_APZ").toString(), QStringLiteral("Non Richiesto"));
}

TEST_F(RegisterTest, AppDeletionReleasesTheMarksUpToYesterdayAndAllKeepsThem) {
    constexpr qint64 kMarioApp = 7001;
    insertRow("UTENTE", {{"ID", kMarioApp}, {"EMAIL", "m@example.org"}, {"NOME", "Mario"},
                         {"AZIENDA", LandEstate::kRossi}, {"TIPO_UTENTE", "OPERATORE"}});
    MDBData().write(DbRole::Main, "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = :U WHERE ID = :ID AND ACCOUNT = 100",
                    {{"U", kMarioApp}, {"ID", kMario}});
    AppPeer peer(100);
    const qint64 old = peer.event(900, kMarioApp, QDateTime(QDate(2024, 5, 13), QTime(8, 0)), {{"LUOGO", LandEstate::kColle}});
    const qint64 today = peer.event(900, kMarioApp, QDateTime(LandEstate::today(), QTime(8, 0)), {{"LUOGO", LandEstate::kColle}});
    events::markClockImported({old, today}, LandEstate::today());
    hours(QDate(2024, 5, 13), kPotatura, true);
    hours(QDate(2024, 5, 13), kRaccolta, false);
    hours(LandEstate::today(), kPotatura, true);
    DeleteOutcome all;
    underTenantCheck([&] { all = deleteByFilter(QStringLiteral("TUTTE"), may(), LandEstate::today()); });
    EXPECT_EQ(all.rows, 2);
    EXPECT_EQ(all.released, 0);
    EXPECT_EQ(hoursRows(), 1);   // today's row stays
    hours(QDate(2024, 5, 13), kPotatura, true);
    hours(QDate(2024, 5, 12), kRaccolta, false);
    DeleteOutcome app;
    underTenantCheck([&] { app = deleteByFilter(QStringLiteral("APP"), may(), LandEstate::today()); });
    EXPECT_EQ(app.rows, 1);
    EXPECT_EQ(app.released, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EVENTO WHERE ID = :ID AND DATA_LAVORAZIONE IS NULL", {{"ID", old}}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EVENTO WHERE ID = :ID AND DATA_LAVORAZIONE IS NULL", {{"ID", today}}), 0);
    EXPECT_EQ(hoursRows(), 2);
}

TEST_F(RegisterTest, APeriodHoldingABilledRowIsNotDeleted) {
    const qint64 id = hours(QDate(2024, 5, 13), kPotatura);
    hours(QDate(2024, 5, 14), kPotatura);
    MDBData().write(DbRole::Main, "UPDATE ORE_OPERATORI SET NDOC_INT_TER = 7 WHERE ACCOUNT = 100 AND ID = :ID", {{"ID", id}});
    const DeleteOutcome out = deleteByFilter(QStringLiteral("TUTTE"), may(), LandEstate::today());
    EXPECT_EQ(out.message, QString::fromUtf8(kBilledRow));
    EXPECT_EQ(hoursRows(), 2);
}

TEST_F(RegisterTest, TheOperatorListFollowsTheEmployingCompanyAndTheActiveSwitch) {
    constexpr qint64 kPiero = 2104;
    operatore(kPiero, "BIANCHI", "Piero", {{"AZIENDA", LandEstate::kBianchi}});
    const struct {
        qint64 company;
        bool employing, activeOnly;
        QList<qint64> ids;   // by surname
    } cases[] = {
        {0, true, false, {kPiero, kAnna, kMario, kLuca}},
        {0, true, true, {kPiero, kAnna, kMario}},   // Luca left yesterday, Anna leaves today
        {LandEstate::kRossi, true, false, {kAnna, kMario, kLuca}},
        {LandEstate::kRossi, true, true, {kAnna, kMario}},
        {LandEstate::kRossi, false, false, {kPiero, kAnna, kMario, kLuca}},   // where they worked: no narrowing
    };
    for (const auto& c : cases) {
        QList<qint64> ids;
        underTenantCheck([&] {
            for (const QVariantList& r : registerOperators(c.company, c.employing, c.activeOnly, LandEstate::today()).rows())
                ids << r.value(0).toLongLong();
        });
        EXPECT_EQ(ids, c.ids) << c.company << " " << c.employing << " " << c.activeOnly;
    }
}

TEST(HoursRegisterSort, TitleClicksSortByValueAndTurnOnTheSecondClick) {
    auto row = [](const char* total, const char* cost, QDate day) {
        return QVariantMap{{"ORE_GIORNO_ALL_TOT_S", total}, {"COSTO_GG", cost}, {"DATA", day}};
    };
    const QList<QVariantMap> start{row("12:30", "9.50", QDate(2024, 5, 3)), row("100:00", "10.00", QDate(2024, 5, 1)),
                                   row("08:00", "120.00", QDate(2024, 5, 2))};
    auto firstOf = [](const QList<QVariantMap>& rows, const char* col) {
        QStringList out;
        for (const QVariantMap& r : rows)
            out << r.value(col).toString();
        return out.join(' ');
    };
    const struct {
        QString title;
        const char* column;
        QString ascending, descending;
    } cases[] = {
        // Text order would put 100:00 before 12:30 and 120.00 before 9.50.
        {"Ore TOT", "ORE_GIORNO_ALL_TOT_S", "08:00 12:30 100:00", "100:00 12:30 08:00"},
        {"Costo gg", "COSTO_GG", "9.50 10.00 120.00", "120.00 10.00 9.50"},
        {"Data", "COSTO_GG", "10.00 120.00 9.50", "9.50 120.00 10.00"},
    };
    for (const auto& c : cases) {
        ColumnSort sort;
        QList<QVariantMap> rows = start;
        sort.click(int(registerTitles().indexOf(c.title)));
        sortRegister(rows, sort);
        EXPECT_EQ(firstOf(rows, c.column), c.ascending) << c.title.toStdString();
        sort.click(int(registerTitles().indexOf(c.title)));
        sortRegister(rows, sort);
        EXPECT_EQ(firstOf(rows, c.column), c.descending) << c.title.toStdString();
    }
}

// ---- Clock events --------------------------------------------------------------

TEST(ClockEventSort, PersonsAndDatesSortByValue) {
    const QList<QVariantMap> rows{{{"MOLTIPLICATORE", 10}, {"DATA", QDate(2024, 5, 9)}, {"NOME_UTENTE", "ROSSI  MARIO"}},
                                  {{"MOLTIPLICATORE", 2}, {"DATA", QDate(2024, 5, 10)}, {"NOME_UTENTE", "NERI  ANNA"}}};
    const struct {
        int column;   // "N.Per", "Data", "Operatore"
        const char* first;
    } cases[] = {{11, "NERI  ANNA"}, {11, "ROSSI  MARIO"}, {5, "ROSSI  MARIO"}, {4, "NERI  ANNA"}};   // text would put 10 before 2
    QList<QVariantMap> sorted = rows;
    ColumnSort sort;
    for (const auto& c : cases) {
        sort.click(c.column);   // the first click ascending, a second on the same column descending
        const int col = c.column;
        sort.apply(sorted, [col](const QVariantMap& r) { return clockEventSortKey(r, col); });
        EXPECT_EQ(sorted.first().value("NOME_UTENTE").toString(), QLatin1String(c.first)) << c.column;
    }
}


class ClockEventsTest : public HoursTest {
protected:
    static constexpr qint64 kMarioApp = 7001;
    void SetUp() override {
        HoursTest::SetUp();
        insertRow("UTENTE", {{"ID", kMarioApp}, {"EMAIL", "m@example.org"}, {"NOME", "Mario"},
                             {"AZIENDA", LandEstate::kRossi}, {"TIPO_UTENTE", "OPERATORE"}});
        MDBData().write(DbRole::Main, "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = :U WHERE ID = :ID AND ACCOUNT = 100",
                        {{"U", kMarioApp}, {"ID", kMario}});
    }
    qint64 event(int type, int hour, QVariantMap more = {}) {
        more.insert("LUOGO", LandEstate::kColle);
        more.insert("TIPO_LAVORAZIONE", kPotatura);
        return AppPeer(100).event(type, kMarioApp, QDateTime(QDate(2024, 5, 14), QTime(hour, 0)), more);
    }
    QVariantMap listed(qint64 id, EventValidity v = EventValidity::All) const {
        for (const QVariantMap& r : loadClockEvents({QDate(2024, 5, 1), QDate(2024, 5, 31), 0, 0, 0, v}))
            if (r.value("ID").toLongLong() == id)
                return r;
        return {};
    }
    QString note(qint64 id) const {
        return MDBData().scalar(DbRole::MainAux, "SELECT NOTE FROM EVENTO WHERE ID = :ID", {{"ID", id}}).toString();
    }
};

TEST_F(ClockEventsTest, ValidityRadiosSplitLiveAndCancelledEvents) {
    const qint64 live = event(900, 8), gone = event(901, 12);
    prompter->answers = {true};
    QVariantMap r = listed(gone);
    underTenantCheck([&] { EXPECT_TRUE(modifySingleEvent(&r, QStringLiteral("ANNULLATO"))); });
    EXPECT_FALSE(listed(live, EventValidity::Valid).isEmpty());
    EXPECT_TRUE(listed(gone, EventValidity::Valid).isEmpty());
    EXPECT_TRUE(listed(live, EventValidity::Cancelled).isEmpty());
    const QVariantMap c = listed(gone, EventValidity::Cancelled);
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(eventCellColour(c, QStringLiteral("Ora")), QStringLiteral("red"));
    EXPECT_EQ(note(gone), QStringLiteral(" ANNULLATO MAN PC"));
    EXPECT_EQ(listed(live).value("IN_OUT").toString(), QStringLiteral("ENTRA"));
    EXPECT_EQ(listed(live).value("NOME_APZ").toString(), QStringLiteral("TUTTI APZ"));
    const qint64 plots = event(900, 13, {{"APPEZZAMENTI_IDS", "1402,1401"}});
    EXPECT_EQ(listed(plots).value("NOME_APZ").toString(), QStringLiteral("Vigna Alta\nVigna Bassa"));
    EXPECT_EQ(listed(plots).value("NOME_ATR").toString(), QStringLiteral("NO ATTREZZATURA"));
}

TEST_F(ClockEventsTest, AnAppNoteSurvivesCancelAndReenable) {
    const qint64 id = event(900, 8, {{"NOTE", "cancello rotto"}});
    prompter->answers = {true, true};
    QVariantMap r = listed(id);
    modifySingleEvent(&r, QStringLiteral("ANNULLATO"));
    EXPECT_EQ(note(id), QStringLiteral(" ANNULLATO MAN PC") + QStringLiteral("cancello rotto"));
    r = listed(id);
    modifySingleEvent(&r, QStringLiteral("RIABILITATO"));
    EXPECT_EQ(note(id), QStringLiteral(" RIABILITATO MAN PC") + QStringLiteral("cancello rotto"));
    EXPECT_TRUE(listed(id).value("DATA_ELIMINAZIONE").isNull());
    // A re-enabled event is read again by the import.
    const QList<events::ClockEventRow> pending =
        events::pendingClockEvents(QStringLiteral("OPERATORE"), QDate(2024, 5, 14), QDate(2024, 5, 14), std::nullopt, false);
    EXPECT_EQ(pending.size(), 1);
}

// The pending clock events come in the order the pairing relies on, the
// engine's own for the same keys (a null before any value), with and
// without the plot among the keys.
TEST_F(ClockEventsTest, PendingEventsComeInTheEnginesOrder) {
    AppPeer peer(100);
    const QDateTime at(QDate(2024, 5, 14), QTime(8, 0));
    const QVariant none;
    const QList<QVariantMap> shapes{
        {{"LUOGO", LandEstate::kColle}, {"TIPO_LAVORAZIONE", kPotatura}, {"APPEZZAMENTO", 1402}},
        {{"LUOGO", none}, {"TIPO_LAVORAZIONE", kPotatura}},
        {{"LUOGO", LandEstate::kColle}, {"TIPO_LAVORAZIONE", none}, {"APPEZZAMENTO", 1401}},
        {{"LUOGO", LandEstate::kColle}, {"TIPO_LAVORAZIONE", kPotatura}, {"APPEZZAMENTO", 1401}},
        {{"LUOGO", LandEstate::kColle}, {"TIPO_LAVORAZIONE", kPotatura}},
        {{"LUOGO", none}, {"TIPO_LAVORAZIONE", none}},
    };
    for (int i = 0; i < 12; ++i)
        peer.event(i % 3 ? 901 : 900, kMarioApp, i < 8 ? at : at.addSecs(3600 * (14 - i)), shapes[i % shapes.size()]);
    for (bool byPlot : {false, true}) {
        SCOPED_TRACE(byPlot);
        QSqlQuery q = MDBData().read(
            DbRole::Main,
            QStringLiteral("SELECT A.ID FROM EVENTO A JOIN UTENTE U ON U.ID = A.UTENTE WHERE A.ACCOUNT = 100 "
                           "AND A.DATA_LAVORAZIONE IS NULL AND A.TIPO_EVENTO IN (900, 901) "
                           "AND A.DATA_ELIMINAZIONE IS NULL AND U.TIPO_UTENTE = 'OPERATORE' ORDER BY U.AZIENDA, "
                           "A.UTENTE, A.DATA_EVENTO, A.LUOGO, ") +
                (byPlot ? QStringLiteral("A.APPEZZAMENTO, ") : QString()) + QStringLiteral("A.TIPO_LAVORAZIONE, A.ID"));
        QList<qint64> engine, read;
        while (q.next())
            engine << q.value(0).toLongLong();
        for (const events::ClockEventRow& r : events::pendingClockEvents(QStringLiteral("OPERATORE"), QDate(2024, 5, 14),
                                                                          QDate(2024, 5, 14), std::nullopt, byPlot))
            read << r.id;
        EXPECT_EQ(engine.size(), 12);
        EXPECT_EQ(read, engine);
    }
}

TEST_F(ClockEventsTest, AnImportedEventCannotBeCancelledAndAnEmptyListSaysSo) {
    const qint64 id = event(900, 8);
    events::markClockImported({id}, LandEstate::today());
    QVariantMap r = listed(id);
    EXPECT_FALSE(modifySingleEvent(&r, QStringLiteral("ANNULLATO")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Evento già IMPORTATO Annullamento Impossibile."));
    EXPECT_TRUE(prompter->questions.isEmpty());
    EXPECT_FALSE(modifySingleEvent(nullptr, QStringLiteral("ANNULLATO")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Record Presente."));
    EXPECT_THROW(events::cancelClockEvent(id, QDateTime::currentDateTime()), DbError);
    prompter->answers = {false};
    EXPECT_FALSE(beforeEventEditor(r));
    EXPECT_EQ(prompter->questions.value(0), QString::fromUtf8(kImportedWarning));
}

TEST_F(ClockEventsTest, TheEditorOnACancelledEventOffersReenablingFirst) {
    const qint64 id = event(900, 8);
    events::cancelClockEvent(id, QDateTime(QDate(2024, 5, 14), QTime(9, 0)));
    prompter->answers = {false};
    EXPECT_FALSE(beforeEventEditor(listed(id)));
    EXPECT_EQ(prompter->questions.value(0), QString::fromUtf8(kReenableQuestion));
    EXPECT_FALSE(listed(id).value("DATA_ELIMINAZIONE").isNull());
    prompter->answers = {true};
    EXPECT_TRUE(beforeEventEditor(listed(id)));
    EXPECT_TRUE(listed(id).value("DATA_ELIMINAZIONE").isNull());
}

} // namespace

// ---- The dialog on screen ------------------------------------------------------

namespace {

// The form's five keys act only away from a text field: in the note they
// are the characters typed, in a quantity or a rate a figure's keys are
// typed (the point as the decimal comma) and the others refused, and the
// day stays; in a time
// (digits only) and on the other controls they keep their meaning.
TEST_F(HoursTest, TheCommandKeysActOnlyOutsideTextFields) {
    TfrmOreOperatore f(nullptr);
    f.show();
    QApplication::processEvents();
    auto edit = [&](const char* name) { return f.findChild<QLineEdit*>(QLatin1String(name)); };
    auto* dtpData = f.findChild<QDateEdit*>(QStringLiteral("dtpData"));
    auto* persons = f.findChild<QSpinBox*>(QStringLiteral("seNPersone"));
    auto *eNote = edit("eNote"), *eIN = edit("eIN");
    const QDate day = dtpData->date();
    // A figure takes a figure's keys only: the others are not typed.
    for (const auto& [e, shown] : {std::pair{eNote, "1-12.5+2/3*4 q"}, std::pair{edit("eQuantita"), "112,5234"},
                                   std::pair{edit("eCostoORA"), "112,5234"}}) {
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, QStringLiteral("1-12.5+2/3*4 q"));
        EXPECT_EQ(e->text(), QString::fromLatin1(shown)) << e->objectName().toStdString();
    }
    EXPECT_EQ(dtpData->date(), day);
    EXPECT_TRUE(prompter->questions.isEmpty());
    edit("eCostoORA")->setText(QStringLiteral("0"));
    edit("eQuantita")->clear();
    // A time takes none of them as text: "+" and "-" move the day.
    eIN->setFocus();
    eIN->clear();
    QTest::keyClicks(eIN, QStringLiteral("+-"));
    EXPECT_EQ(eIN->text(), QString());
    EXPECT_EQ(dtpData->date(), day);
    QTest::keyClick(eIN, '+');
    EXPECT_EQ(dtpData->date(), day.addDays(1));
    // Away from a text field: "-" moves back, "." asks, "*" saves.
    persons->setFocus();
    QTest::keyClick(persons, '-');
    EXPECT_EQ(dtpData->date(), day);
    prompter->answers = {false};
    QTest::keyClick(persons, '.');
    EXPECT_EQ(prompter->questions.value(0), QStringLiteral("Vuoi MODIFICARE il record selezionato"));
    QTest::keyClick(persons, '*');   // a save with nothing chosen: refused
    EXPECT_TRUE(prompter->lastMessage().endsWith(QStringLiteral("Inserimento Impossibile")));
    EXPECT_EQ(persons->value(), 1);
    // A time typed key by key in the real edit.
    eIN->setFocus();
    QTest::keyClicks(eIN, QStringLiteral("0830"));
    EXPECT_EQ(eIN->text(), QStringLiteral("08:30"));
    EXPECT_EQ(hoursRows(), 0);
}

// On a 1366 x 768 screen the entry side's buttons show their whole caption.
TEST_F(HoursTest, TheCommandButtonsShowTheirWholeCaptionOnALaptop) {
    TfrmOreOperatore f(nullptr);
    f.resize(1350, 720);
    f.show();
    QApplication::processEvents();
    for (const char* name : {"btInsORE", "btModOre", "btCopiaStandard", "btClear", "btClearALL", "btVediStandard"}) {
        auto* b = f.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        EXPECT_GE(b->width(), b->sizeHint().width()) << name << ": " << b->text().toStdString();
        EXPECT_LE(b->mapTo(&f, QPoint(b->width(), 0)).x(), f.width()) << name;
    }
}

// A day typed as a user types it: two pairs with Tab, one time corrected by
// clicking it and typing over it, Enter to store.
TEST_F(HoursTest, ADayTypedWithTabCorrectedByTypingOverAndStoredWithEnter) {
    TfrmOreOperatore f(nullptr);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto edit = [&](const char* name) { return f.findChild<QLineEdit*>(QLatin1String(name)); };
    chooseMarioOnPoggio(f);
    auto focused = [] { return QApplication::focusWidget(); };
    auto keys = [&](const QString& text) {
        QTest::keyClicks(focused(), text);
        QApplication::processEvents();
    };
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(focused(), k, m);
        QApplication::processEvents();
    };
    edit("eIN")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    keys(QStringLiteral("0730"));
    EXPECT_EQ(focused(), edit("eIN"));   // four digits do not move on by themselves
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), edit("eOUT"));
    keys(QStringLiteral("1200"));
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), edit("eIN2"));   // the hours field is passed over
    keys(QStringLiteral("1300"));
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), edit("eOUT2"));
    keys(QStringLiteral("1700"));
    key(Qt::Key_Tab);
    for (const auto& [name, text] : {std::pair{"eIN", "07:30"}, std::pair{"eOUT", "12:00"}, std::pair{"eOre", "04:30"},
                                     std::pair{"eIN2", "13:00"}, std::pair{"eOUT2", "17:00"}, std::pair{"eOre2", "04:00"}})
        EXPECT_EQ(edit(name)->text(), QLatin1String(text)) << name;
    // Clicking a time selects it: what is typed replaces it.
    QTest::mouseClick(edit("eIN"), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QApplication::processEvents();
    EXPECT_EQ(edit("eIN")->selectedText(), QStringLiteral("07:30"));
    keys(QStringLiteral("0800"));
    EXPECT_EQ(edit("eIN")->text(), QStringLiteral("08:00"));
    EXPECT_EQ(hoursRows(), 0);
    key(Qt::Key_Return);
    ASSERT_EQ(hoursRows(), 1) << prompter->lastMessage().toStdString();
    QSqlQuery q = MDBData().read(DbRole::MainAux, QStringLiteral("SELECT ORA_IN, ORA_OUT, ORA_IN2, ORA_OUT2, ORE_GIORNO_TOT "
                                                                 "FROM ORE_OPERATORI WHERE ACCOUNT = 100"));
    ASSERT_TRUE(q.next());
    QStringList stored;
    for (int c = 0; c < 5; ++c)
        stored << q.value(c).toTime().toString(QStringLiteral("hh:mm"));
    EXPECT_EQ(stored.join(QLatin1Char(' ')), QStringLiteral("08:00 12:00 13:00 17:00 08:00"));
}

// The dialog's figures and times through their fields: typed, shown when
// the field is left (the figure its column keeps, the time whole), stored
// as shown; a text that is no figure or no time is refused naming the field
// and nothing is written.
TEST_F(HoursTest, TheDialogsFiguresAndTimesAreStoredAsShownOrRefusedByName) {
    TfrmOreOperatore f(nullptr);
    f.show();
    QApplication::processEvents();
    auto edit = [&](const char* name) { return f.findChild<QLineEdit*>(QLatin1String(name)); };
    auto leave = [&](QLineEdit* e) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &out);
        emit e->editingFinished();
    };
    auto typeIn = [&](const char* name, const char* typed) {
        edit(name)->setText(QString::fromUtf8(typed));
        leave(edit(name));
    };
    const struct {
        int workType;
        const char* field;
        const char* typed;
        const char* shown;    // nullptr: refused, naming the caption
        const char* column;   // stored
        const char* stored;
        const char* caption;
    } cases[] = {
        {kPotatura, "eCostoORA", "10,555", "10,56", "COSTO_ORA", "10.56", "Costo h"},
        {kPotatura, "eCostoORA", "7.5", "7,5", "COSTO_ORA", "7.50", "Costo h"},
        {kPotatura, "eRetriORA", "9,999", "10,00", "RETRIBUZIONE_ORA", "10.00", "Retri h"},
        {kRaccolta, "eQuantita", "15,005", "15,01", "QUANTITA", "15.01", "Peso in Q.li"},
        {kPotatura, "eIN", "8.5", "08:50", "ORA_IN", "08:50", "IN"},
        {kPotatura, "eCostoORA", "12 q", nullptr, nullptr, nullptr, "Costo h"},
        {kRaccolta, "eQuantita", "1000", nullptr, nullptr, nullptr, "Peso in Q.li"},
        {kPotatura, "eIN", "ab:cd", nullptr, nullptr, nullptr, "IN"},
    };
    int day = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        chooseMarioOnPoggio(f);
        f.findChild<QDateEdit*>(QStringLiteral("dtpData"))->setDate(QDate(2024, 5, 6).addDays(day++));
        auto* types = f.findChild<QComboBox*>(QStringLiteral("cbTipoLavo"));
        types->setCurrentIndex(types->findData(c.workType));
        emit types->activated(types->currentIndex());
        typeIn("eIN", "08:00");
        typeIn("eOUT", "12:00");
        if (c.workType == kRaccolta)
            typeIn("eQuantita", "10");
        prompter->messages.clear();
        const qint64 before = hoursRows();
        typeIn(c.field, c.typed);
        if (c.shown) {
            EXPECT_EQ(edit(c.field)->text(), QString::fromUtf8(c.shown));
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
            ASSERT_TRUE(f.InsMod(QStringLiteral("Inserisci"))) << prompter->lastMessage().toStdString();
            const QVariant v = MDBData().scalar(
                DbRole::MainAux, QStringLiteral("SELECT FIRST 1 %1 FROM ORE_OPERATORI WHERE ACCOUNT = 100 ORDER BY ID DESC")
                                     .arg(QLatin1String(c.column)));
            EXPECT_EQ(v.typeId() == QMetaType::QTime ? v.toTime().toString(QStringLiteral("hh:mm")) : money(v),
                      QString::fromUtf8(c.stored));
        } else {
            // Refused when left, and again when stored without leaving it.
            EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«%1»").arg(QString::fromUtf8(c.caption))))
                << prompter->lastMessage().toStdString();
            edit(c.field)->setText(QString::fromUtf8(c.typed));
            prompter->messages.clear();
            EXPECT_FALSE(f.InsMod(QStringLiteral("Inserisci")));
            EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«%1»").arg(QString::fromUtf8(c.caption))))
                << prompter->lastMessage().toStdString();
            EXPECT_EQ(hoursRows(), before);
        }
        f.AggiornaDatiDaGrid(QStringLiteral("CLEAR ALL"));
    }
}

TEST_F(HoursTest, TheDialogsActiveOperatorsIncludeThoseLeavingToday) {
    TfrmOreOperatore f(nullptr);
    f.show();
    QApplication::processEvents();
    auto* cb = f.findChild<QComboBox*>(QStringLiteral("cbOperatore"));
    EXPECT_GE(cb->findData(kAnna), 0);   // leaves today
    EXPECT_LT(cb->findData(kLuca), 0);   // left yesterday
}

} // namespace

// ---- The hours register follows the dialog ----------------------------------------

namespace {

TEST_F(HoursTest, TheHoursRegisterShowsWhatTheDialogStores) {
    TfrmMainRisorseUmane w(nullptr);
    w.show();
    QApplication::processEvents();
    w.registro->filtraOre();
    const int before = w.registro->model->rowCount();
    {
        TfrmOreOperatore f(nullptr);
        f.show();
        QApplication::processEvents();
        chooseMarioOnPoggio(f);
        f.findChild<QLineEdit*>(QStringLiteral("eIN"))->setText(QStringLiteral("08:00"));
        f.findChild<QLineEdit*>(QStringLiteral("eOUT"))->setText(QStringLiteral("12:00"));
        ASSERT_TRUE(f.InsMod(QStringLiteral("Inserisci"))) << prompter->lastMessage().toStdString();
        EXPECT_EQ(w.registro->model->rowCount(), before + 1);   // while the dialog is still open
        prompter->answers = {true};
        EXPECT_TRUE(f.eliminaSelezionato()) << prompter->lastMessage().toStdString();
    }
    EXPECT_EQ(w.registro->model->rowCount(), before);
}

} // namespace

// ---- Screenshots of the demo ----------------------------------------------------

namespace {

TEST(HoursScreenshots, DialogRegisterAndClockEventsOfTheDemo) {
    const QString out = qEnvironmentVariable("ORV_WORKFORCE_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_WORKFORCE_SCREENSHOTS not set";
    QDir().mkpath(out);
    auto prompter = scriptedPrompter();
    AreaRegistry areas;
    land::registerLandArea(areas);
    registries::registerRegistriesArea(areas);
    workforce::registerWorkforceArea(areas);
    TestInstallation inst(TestInstallation::Options{.upgraded = true});
    inst.connectAccount(100);
    const QDate today(2024, 5, 15);
    Clock::set(QDateTime(today, QTime(10, 0)));
    writeDemoEstate(100, today);
    for (const char* mode : {"RISORSE UMANE", "TERZISTI"}) {
        TfrmOreOperatore f(nullptr);
        f.fromFORM = QLatin1String(mode);
        f.resize(1366, 728);
        f.show();
        QApplication::processEvents();
        f.FiltraGrid();
        auto* grid = f.findChild<QTableView*>(QStringLiteral("dbgOreLavo"));
        if (grid->model()->rowCount() > 0) {
            grid->selectRow(0);
            f.AggiornaDatiDaGrid(QString());
        }
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + (QLatin1String(mode) == QLatin1String("TERZISTI")
                                              ? QStringLiteral("/workforce-hours-dialog-contractors.png")
                                              : QStringLiteral("/workforce-hours-dialog-operators.png"))));
        f.close();
    }
    {
        TfrmMainRisorseUmane w(nullptr);
        w.resize(1366, 728);
        w.show();
        QApplication::processEvents();
        w.pcRisorseUmane->setCurrentWidget(w.tsEntrateUscite);
        w.registro->chkApzAtr->setChecked(true);
        w.registro->filtraOre();
        w.registro->evidenziaDate();
        w.registro->dbg1->selectRow(0);
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/workforce-hours-register.png")));
        w.pcRisorseUmane->setCurrentWidget(w.tsTimbrature);
        w.timbrature->filtraEventi();
        w.timbrature->dbgEventi->selectRow(0);
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/workforce-clock-events.png")));
        w.close();
    }
    Clock::reset();
}

} // namespace

} } // namespace ORV_FILE_NS
