// Equipment: code and kind, missing data by kind, the next revision, the
// deadlines as alerts, the copy or transfer to another company, the editor
// under "Annulla" and the contract.
#include "EditorContract.h"
#include "EngineWords.h"
#include "RegistriesFixture.h"

#include "../../reports/ReportTestSupport.h"
#include "registries/equipment/Attrezzatura.h"
#include "registries/equipment/AttrezzatureTab.h"
#include "toolkit/records/Documents.h"
#include "reports/ReportModule.h"
#include "toolkit/net/MapView.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>

#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QSqlField>
#include <QSqlRecord>
#include <QTest>
#include <QCheckBox>
#include <QColor>
#include <QDateTime>
#include <QLabel>
#include <QHeaderView>
#include <QTableView>
#include <tuple>
#include <QTime>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::registries;
using namespace orv::test;

namespace {

// The receiving company in the transfer and loan tests. Several SQL texts below spell the number
// out as 1103, so the constant and those texts have to change together.
constexpr int kVerdi = 1103;   // a second company of our own

// Each test starts with two companies and exactly one machine in account 100, which is why a count
// of 1 means "nothing was added" further down. Dialogs are played by the prompter: texts queues
// typed replies, answers queues Yes or No, and messages keeps what was shown. Replies must be
// queued before the call that asks for them.
class EquipmentTest : public RegistriesTest {
protected:
    // The base class goes first, since it prepares the installation that the two inserts write to.
    void SetUp() override {
        RegistriesTest::SetUp();
        insertLandRow(QStringLiteral("AZIENDA"), {{"ID", kVerdi}, {"ACCOUNT", 100}, {"CODICE", "AZ1103"},
                                                  {"NOME", "Verdi Agricola"}, {"NOME_BREVE", "Verdi"},
                                                  {"TIPO_AZIENDA", "PROPRIA"}});
        // What this row leaves out matters as much as what it holds. It has no last revision, no
        // interval and no sale date, and tests rely on these being null. The code TRA77, the
        // purchase date, the price of 42000 and the USER_40 entry are compared or looked up later.
        insertLandRow(QStringLiteral("ATTREZZATURE"),
                      {{"ID", 5001}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi}, {"CODICE", "TRA77"},
                       {"DESCRIZIONE", "Trattore cingolato"}, {"TIPO_ATTREZZATURA", "TRATTORE"},
                       {"DATA_ACQUISTO", QDate(2019, 4, 1)}, {"PREZZO_ACQUISTO", "42000.00"},
                       {"TIPO_POSSESSO", "PROPRIETA"}, {"ATTIVO", "TRUE"}, {"USER_40", "rossi"}});
    }
    // A null field reads as an empty string here, so a failed comparison prints plain text. Dates
    // and null checks go through value() directly instead.
    static QString v(const AttrezzaturaLogic& l, const char* field) {
        return l.value(QLatin1String(field)).toString();
    }
};

} // namespace

TEST(EquipmentKinds, SixtyKindsTheLastStoredShort) {
    QStringList t = AttrezzaturaLogic::types();
    EXPECT_EQ(t.size(), 60);
    EXPECT_EQ(t.last(), QStringLiteral("VENDEMMIATRIC"));
    // removeDuplicates() returns how many entries it dropped, so 0 proves that all the kinds
    // differ. It also changes the list, so it comes after the size and the last entry have been
    // checked.
    EXPECT_EQ(t.removeDuplicates(), 0);
}

// A document attached to a machine brings the due date of the deadlines of
// its alert type, and the amount where the deadline has one.
TEST(EquipmentDocuments, DeadlinesTakenFromADocument) {
    using Set = QList<QPair<QString, QVariant>>;
    const QDate due(2025, 3, 31);
    const struct {
        const char* name;
        int type;
        QDate due;
        QVariant amount;
        // One inner list stands for one deadline, as pairs of column and value in the order they
        // are expected. An empty outer list means the document changes nothing on the machine. For
        // example, type 1057 with 120.50 gives one deadline with two pairs, while type 1032 has no
        // column for the amount and drops the 80.
        QList<Set> expected;
    } cases[] = {
        {"road tax with its amount", 1057, due, QVariant(QStringLiteral("120.50")),
         {{{QStringLiteral("DATA_SCAD_BOLLO"), due}, {QStringLiteral("IMPORTO_BOLLO"), QStringLiteral("120.50")}}}},
        {"road tax without amount", 1057, due, QVariant(), {{{QStringLiteral("DATA_SCAD_BOLLO"), due}}}},
        {"revision: no amount field", 1032, due, QVariant(QStringLiteral("80")),
         {{{QStringLiteral("DATA_PROSSIMA_REV"), due}}}},
        {"no due date", 1057, QDate(), QVariant(QStringLiteral("120.50")), {}},
        {"another alert type", 1016, due, QVariant(), {}},
    };
    for (const auto& c : cases) {
        // Puts the case name into any failure message, since all the cases share the same
        // expectation line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AttrezzaturaLogic::deadlinesFromDocument(c.type, c.due, c.amount), c.expected);
    }
}

TEST_F(EquipmentTest, NewMachineCodeFromItsKindAndKeptOnAChange) {
    AttrezzaturaLogic l;
    l.load();
    // load() without an id gives an empty record, and prepareNew() turns it into a new machine.
    // The id is already there at this point, before anything is saved.
    l.prepareNew();
    EXPECT_GT(l.machineId(), 0);
    l.chooseType(QStringLiteral("TRATTORE"));
    // Only the beginning of the code is checked, because the part after TRA is worked out by the
    // logic and is not fixed by this test.
    EXPECT_TRUE(v(l, "CODICE").startsWith(QStringLiteral("TRA"))) << v(l, "CODICE").toStdString();
    EXPECT_EQ(v(l, "FORMATO_FILE"), QStringLiteral(".jpeg"));
    EXPECT_EQ(v(l, "ATTIVO"), QStringLiteral("TRUE"));

    AttrezzaturaLogic stored;
    ASSERT_TRUE(stored.load(5001));
    // A stored machine keeps its code when its kind changes, so TRA77 stays although the new kind
    // is a sprayer. The sprayer section does follow the new kind at once, without a save or a
    // reload.
    stored.chooseType(QStringLiteral("ATOMIZZATORE"));
    EXPECT_EQ(v(stored, "CODICE"), QStringLiteral("TRA77"));
    EXPECT_TRUE(stored.sprayerShown());
}

TEST_F(EquipmentTest, MissingDataByKind) {
    struct Case {
        const char* name;
        const char* type;
        QStringList missing;
    };
    // The lists are compared as a whole, so the order of the labels counts as well as their text.
    const QStringList six{QStringLiteral("Capacità"), QStringLiteral("Erogazione LT/KG HA"),
                          QStringLiteral("Numero Colonne di Erogazione"), QStringLiteral("Tipo Ugelli"),
                          QStringLiteral("Numero Ugelli Totali"), QStringLiteral("Pressione di Erogazione")};
    const Case cases[] = {
        {"a sprayer needs its six items", "ATOMIZZATORE", six},
        {"a fertiliser spreader needs tank and output", "SPANDICONCIME",
         {QStringLiteral("Capacità"), QStringLiteral("Erogazione LT/KG HA")}},
        {"a tractor needs nothing more", "TRATTORE", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttrezzaturaLogic l;
        l.load();
        // Description and company are filled in so that the result holds just what the kind itself
        // asks for: six items for the sprayer, two for the fertiliser spreader and none for the
        // tractor.
        l.setValue(QStringLiteral("DESCRIZIONE"), QStringLiteral("Macchina"));
        l.setValue(QStringLiteral("AZIENDA"), LandEstate::kRossi);
        l.chooseType(QString::fromLatin1(c.type));
        EXPECT_EQ(l.missingItems(), c.missing);
    }
    AttrezzaturaLogic empty;
    empty.load();
    // With no kind chosen only the three general items are reported. The items that depend on a
    // kind cannot appear until there is one.
    EXPECT_EQ(empty.missingItems(), (QStringList{QStringLiteral("Descrizione"), QStringLiteral("Azienda"),
                                                 QStringLiteral("Tipo di Attrezzatura")}));
}

TEST_F(EquipmentTest, NextRevisionInCalendarDays) {
    AttrezzaturaLogic l;
    ASSERT_TRUE(l.load(5001));
    // The fixture's machine has neither a last revision nor an interval, so there is nothing to
    // compute from and the call answers false.
    EXPECT_FALSE(l.computeNextRevision());
    l.setValue(QStringLiteral("DATA_ULTIMA_REV"), QDate(2023, 3, 1));
    l.setValue(QStringLiteral("PERIODICITA_REV"), 365);
    ASSERT_TRUE(l.computeNextRevision());
    // 1 March 2023 plus 365 days is 29 February 2024, because 2024 is a leap year. Adding one
    // calendar year would give 1 March 2024 instead, so this date tells the two rules apart.
    EXPECT_EQ(l.value(QStringLiteral("DATA_PROSSIMA_REV")).toDate(), QDate(2024, 2, 29));
}

// An interval whose next revision would fall past 31/12/9999 is refused at
// «Ogni gg» as it is left, in Italian, and goes back to its figure: the
// next revision is never shown as 31/12/9999 and Conferma stores the
// interval before it.
TEST_F(EquipmentTest, AnIntervalPastTheLastDayIsRefusedAtItsField) {
    // The starting row is consistent in itself: 1 March 2023 plus 365 days gives the stored 29
    // February 2024. A refused interval must leave exactly this pair behind.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE ATTREZZATURE SET DATA_ULTIMA_REV = '2023-03-01', "
                                                 "PERIODICITA_REV = 365, DATA_PROSSIMA_REV = '2024-02-29' WHERE ID = 5001"));
    // From 1 March 2023 to 31 December 9999 there are 2913479 days, so that interval is the
    // largest accepted and 2913480 is the first one refused. The ordinary case of 730 days crosses
    // one 29 February and therefore ends on 28 February 2025.
    const struct {
        const char* typed;
        bool refused;
        QDate next;   // shown and stored
        int stored;
    } cases[] = {{"3000000", true, QDate(2024, 2, 29), 365},
                 {"2913480", true, QDate(2024, 2, 29), 365},   // one day past
                 {"2913479", false, QDate(9999, 12, 31), 2913479},
                 {"730", false, QDate(2025, 2, 28), 730}};
    // The refusal is a text, and an empty one means the interval is accepted. The limit is checked
    // here without the editor, so a failure shows whether the rule or the field is at fault.
    EXPECT_TRUE(AttrezzaturaLogic::revisionIntervalRefusal(QDate(2023, 3, 1), 2913479).isEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // An accepted case stores its own interval, so the row is set back before each round and
        // the cases do not depend on their order.
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE ATTREZZATURE SET PERIODICITA_REV = 365, "
                                                     "DATA_PROSSIMA_REV = '2024-02-29' WHERE ID = 5001"));
        auto* f = new TfrmAttrezzatura(nullptr);
        f->frmSTATO = QStringLiteral("MODIFICA");
        f->attrezzaturaID = 5001;
        f->show();
        QApplication::processEvents();
        // The user's visit to the field is played by hand. setText() clears the modified flag and
        // does not emit editingFinished, so entering the field, marking it as modified and leaving
        // it are each done explicitly.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(f->ePeriodicitaRev, &in);
        f->ePeriodicitaRev->setText(QString::fromLatin1(c.typed));
        f->ePeriodicitaRev->setModified(true);
        // Cleared just before the field is left, so whatever is found next was said by that step
        // and not by opening the editor.
        prompter->messages.clear();
        emit f->ePeriodicitaRev->editingFinished();
        if (c.refused) {
            EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Numero troppo grande in «Ogni gg»")))
                << prompter->lastMessage().toStdString();
            EXPECT_EQ(f->ePeriodicitaRev->text(), QStringLiteral("365"));
        } else {
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
        }
        // Confirming must work after a refusal too. The field is back at 365 by then, so the
        // dialog is accepted and stores the old interval with its old date.
        f->btConferma->click();
        EXPECT_TRUE(engineSpoken(prompter->messages).isEmpty()) << prompter->messages.join(" | ").toStdString();
        EXPECT_EQ(f->result(), QDialog::Accepted) << prompter->lastMessage().toStdString();
        // The editor is destroyed before the row is read, so the check sees what it left in the
        // database and not its own state.
        delete f;
        // If no row came back, value(0) would give an empty map, and the expectations below would
        // fail instead of reading past the end of the list.
        const QVariantMap row = MDBData()
                                    .readRows(DbRole::MainAux, QStringLiteral("SELECT PERIODICITA_REV, DATA_PROSSIMA_REV "
                                                                              "FROM ATTREZZATURE WHERE ID = 5001"))
                                    .value(0);
        EXPECT_EQ(row.value(QStringLiteral("PERIODICITA_REV")).toInt(), c.stored);
        EXPECT_EQ(row.value(QStringLiteral("DATA_PROSSIMA_REV")).toDate(), c.next);
    }
}

TEST_F(EquipmentTest, DeadlineWritesItsAlertAndRegistrationFillsTheLastRevision) {
    AttrezzaturaLogic l;
    ASSERT_TRUE(l.load(5001));
    // setDate() does more than setValue(): it also carries out what depends on the date. A
    // deadline writes its row in ALERT straight away, with no separate save, and the registration
    // date becomes the last revision of this machine, which has none.
    l.setDate(QStringLiteral("DATA_SCAD_ASS"), QDate(2024, 9, 30));
    l.setDate(QStringLiteral("DATA_IMMATRICOLAZIONE"), QDate(2019, 5, 2));
    EXPECT_EQ(l.value(QStringLiteral("DATA_ULTIMA_REV")).toDate(), QDate(2019, 5, 2));
    // The alert points back to its machine through FROM_TABLE and FROM_ID. Counting exactly 1 also
    // shows that the registration date, set after the deadline, did not add a second alert of the
    // same type and date.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = 100 AND FROM_TABLE = 'ATTREZZATURE' "
                                   "AND FROM_ID = 5001 AND ID_TIPO_ALERT = 1058 AND DATA_SCADENZA = '2024-09-30'")),
              1);
}

// The alert of a machine's deadline is described by its description and its
// plate: a description of the full 128 characters keeps the plate whole.
TEST_F(EquipmentTest, DeadlineAlertKeepsTheWholeDescriptionAndPlate) {
    const QString description(128, QLatin1Char('D'));
    // Description and plate are written before load(), because the logic builds the alert's text
    // from the machine it has loaded.
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE ATTREZZATURE SET DESCRIZIONE = :D, TARGA = 'AB123CD' WHERE ID = 5001"),
                    {{QStringLiteral("D"), description}});
    AttrezzaturaLogic l;
    ASSERT_TRUE(l.load(5001));
    l.setDate(QStringLiteral("DATA_SCAD_ASS"), QDate(2024, 9, 30));
    // The expected text is 128 characters, a space and the 7 of the plate, 136 in all. An alert
    // column or a cut at 128 would lose the plate, which comes last.
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::Main, QStringLiteral("SELECT DESCRIZIONE FROM ALERT WHERE ACCOUNT = 100 AND "
                                                       "FROM_TABLE = 'ATTREZZATURE' AND FROM_ID = 5001"))
                  .toString(),
              description + QStringLiteral(" AB123CD"));
}

// The reason typed for a transfer becomes the copy's ownership: one longer
// than its column is refused naming "Motivo Cessione", before any question,
// and nothing is written.
TEST_F(EquipmentTest, TransferReasonLongerThanItsColumnIsRefused) {
    AttrezzaturaLogic l;
    ASSERT_TRUE(l.load(5001));
    // This date is queued in order to be left over. If the transfer asked for it before checking
    // the length of the reason, the queue would be empty at the end.
    prompter->texts << QStringLiteral("01/05/2024");
    EXPECT_FALSE(l.copySposta(kVerdi, QString(70, QLatin1Char('C'))));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Testo troppo lungo in «Motivo Cessione»: al massimo 60 caratteri "
                                                      "(ne ha 70). Nulla è stato registrato."));
    EXPECT_EQ(prompter->texts.size(), 1);   // the date was never asked
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ATTREZZATURE WHERE ACCOUNT = 100")), 1);
}

TEST_F(EquipmentTest, TransferRefusals) {
    AttrezzaturaLogic l;
    ASSERT_TRUE(l.load(5001));
    // A company of 0 and an empty reason both count as missing. They are reported together in one
    // message, not one at a time.
    EXPECT_FALSE(l.copySposta(0, QString()));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n"
                                                      "- Azienda A CUI SI CEDE\r\n- Tipo di Cessione\r\n"));
    // Machine 5001 already belongs to this company. No date is queued, because the refusal is
    // expected before the date is asked.
    EXPECT_FALSE(l.copySposta(LandEstate::kRossi, QStringLiteral("COMODATO")));
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Attenzione,Non puoi passare l'Attrezzatura alla stessa azienda \r\n"));
    // 31 February has the right form but does not exist. It has to be refused and not carried over
    // into March.
    prompter->texts << QStringLiteral("31/02/2024");
    EXPECT_FALSE(l.copySposta(kVerdi, QStringLiteral("COMODATO")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Data NON Valida"));
    // One count at the end covers all three refusals, as a copy written by any of them would raise
    // it to 2.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ATTREZZATURE WHERE ACCOUNT = 100")), 1);
}

TEST_F(EquipmentTest, SecondTransferToTheSameCompanyNamesItAndWritesNothing) {
    AttrezzaturaLogic l;
    ASSERT_TRUE(l.load(5001));
    // A loan asks for the date only, while a sale also asks for the price. That is why one text is
    // queued here and two for the sale further down.
    prompter->texts << QStringLiteral("01/05/2024");
    ASSERT_TRUE(l.copySposta(kVerdi, QStringLiteral("COMODATO")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Copia Effettuata con Successo."));
    // A copy made for a loan takes the typed reason as its ownership and keeps the purchase date
    // of the source. The portal user and the active flag are not carried over, so the copy does
    // not appear as a second machine of the same user.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ATTREZZATURE WHERE ACCOUNT = 100 AND AZIENDA = 1103 "
                                   "AND TIPO_POSSESSO = 'COMODATO' AND DATA_ACQUISTO = '2019-04-01' "
                                   "AND USER_40 IS NULL AND ATTIVO IS NULL")),
              1);
    prompter->texts << QStringLiteral("02/05/2024") << QStringLiteral("1500");
    EXPECT_FALSE(l.copySposta(kVerdi, QStringLiteral("VENDITA")));
    // A failed transfer speaks twice: first the reason, then the general closing message. The
    // reason is therefore the last but one, and this check keeps the index below from going under
    // zero.
    ASSERT_GE(prompter->messages.size(), 2);
    EXPECT_EQ(prompter->messages[prompter->messages.size() - 2],
              QStringLiteral("Attrezzatura già in CARICO all'Azienda Verdi\r\nCOPIA non Effettuata."));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Copia NON Effettuata."));
    // The failed sale left the source as it was.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ATTREZZATURE WHERE ID = 5001 AND DATA_VENDITA IS NULL")), 1);
    // The record in memory has to be as untouched as the row. A sale date left in it could
    // otherwise be written by a later save of the same object.
    EXPECT_TRUE(l.value(QStringLiteral("DATA_VENDITA")).isNull());
}

TEST_F(EquipmentTest, SaleSetsTheSourceSaleAndANewOwnedRow) {
    AttrezzaturaLogic l;
    ASSERT_TRUE(l.load(5001));
    // The price is typed the Italian way, with a point for thousands and a comma for decimals, so
    // "1.500,00" is 1500.
    prompter->texts << QStringLiteral("10/05/2024") << QStringLiteral("1.500,00");
    ASSERT_TRUE(l.copySposta(kVerdi, QStringLiteral("VENDITA")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ATTREZZATURE WHERE ID = 5001 "
                                   "AND DATA_VENDITA = '2024-05-10' AND PREZZO_VENDITA = 1500")),
              1);
    // The new row is owned from the transfer date and carries the sale data
    // the source had before (none).
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ATTREZZATURE WHERE AZIENDA = 1103 AND CODICE = 'TRA77' "
                                   "AND TIPO_POSSESSO = 'PROPRIETA' AND DATA_ACQUISTO = '2024-05-10' "
                                   "AND DATA_VENDITA IS NULL AND PREZZO_ACQUISTO = 42000")),
              1);
    // The loaned record is brought up to date together with the row, so an editor that shows it
    // has the sale date without loading again.
    EXPECT_EQ(l.value(QStringLiteral("DATA_VENDITA")).toDate(), QDate(2024, 5, 10));
}

// The sale price is asked for its column: it is stored with the decimals the
// column keeps (rounded half away from zero), and a price that is no figure
// is refused naming the field, nothing written.
TEST_F(EquipmentTest, TheSalePriceIsTheFigureItsColumnKeeps) {
    AttrezzaturaLogic l;
    ASSERT_TRUE(l.load(5001));
    // The date is valid, so the transfer gets as far as the price before it stops. Both the sale
    // on the source and the new row must then be missing, which the two counts below check
    // separately.
    prompter->texts << QStringLiteral("10/05/2024") << QStringLiteral("1500 euro");
    EXPECT_FALSE(l.copySposta(kVerdi, QStringLiteral("VENDITA")));
    ASSERT_GE(prompter->messages.size(), 2);
    EXPECT_EQ(prompter->messages[prompter->messages.size() - 2],
              QStringLiteral("Numero non valido in «Prezzo di Vendita»: \"1500 euro\". Nulla è stato registrato."));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Copia NON Effettuata."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ATTREZZATURE WHERE ID = 5001 AND DATA_VENDITA IS NULL")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ATTREZZATURE WHERE ACCOUNT = 100")), 1);
    // The same object is used again after the refusal, so the failed attempt must not block a
    // correct one. The typed 1.500,00005 lies halfway between two values with four decimals and
    // goes up to 1500.0001.
    prompter->texts << QStringLiteral("10/05/2024") << QStringLiteral("1.500,00005");
    ASSERT_TRUE(l.copySposta(kVerdi, QStringLiteral("VENDITA")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ATTREZZATURE WHERE ID = 5001 AND PREZZO_VENDITA = 1500.0001")),
              1);
}

TEST_F(EquipmentTest, CancelledNewMachineLeavesNoRowNorAlert) {
    auto* form = new TfrmAttrezzatura(nullptr);
    form->frmSTATO = QStringLiteral("INSERIMENTO");
    form->show();
    QTest::keyClicks(form->eDescrizione, QStringLiteral("Atomizzatore nuovo"));
    form->cbTipoAttrezzatura->setCurrentIndex(form->cbTipoAttrezzatura->findText(QStringLiteral("ATOMIZZATORE")));
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user.
    // It is emitted by hand so that the form reacts as it would to a click.
    emit form->cbTipoAttrezzatura->activated(form->cbTipoAttrezzatura->currentIndex());
    // The sprayer's group follows the chosen kind, while the group for copying stays hidden
    // because the machine is not stored yet.
    EXPECT_TRUE(form->gbInfoAtr->isVisible());
    EXPECT_FALSE(form->gbDuplica->isVisible());
    form->dbAziendaNome->setCurrentIndex(form->dbAziendaNome->findData(LandEstate::kRossi));
    emit form->dbAziendaNome->activated(form->dbAziendaNome->currentIndex());
    QDateEdit* ass = form->dates.value(QStringLiteral("DATA_SCAD_ASS"));
    ass->setSpecialValueText(QString());
    ass->setDate(QDate(2024, 12, 31));
    // The logic used on its own writes the alert as soon as the date is set. Behind an open editor
    // that write must stay uncommitted, so a count taken now finds none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ALERT WHERE FROM_TABLE = 'ATTREZZATURE'")), 0)
        << "nothing is committed while the editor is open";
    // The Yes for the question that leaving an editor with changes puts to the user. It must be
    // queued before reject().
    prompter->answers << true;
    form->reject();
    delete form;
    // The one row left is the fixture's tractor. The new machine and its alert have to disappear
    // together, or the alert would point to a machine that does not exist.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ATTREZZATURE WHERE ACCOUNT = 100")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ALERT WHERE FROM_TABLE = 'ATTREZZATURE'")), 0);
}

TEST_F(EquipmentTest, StoredKindShownByExactMatchFirst) {
    // The kind is looked up as a whole text. A search by beginning could stop at a longer kind
    // that starts with the same letters, and the editor would then show a kind other than the
    // stored one.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE ATTREZZATURE SET TIPO_ATTREZZATURA = 'TRINCIA' WHERE ID = 5001"));
    TfrmAttrezzatura form(nullptr);
    form.frmSTATO = QStringLiteral("BROWSE");
    form.attrezzaturaID = 5001;
    form.show();
    EXPECT_EQ(form.cbTipoAttrezzatura->currentText(), QStringLiteral("TRINCIA"));
    EXPECT_EQ(form.eCodice->text(), QStringLiteral("TRA77"));
    // For a stored machine the copy group is offered even while browsing. The sprayer's group
    // stays hidden, since this kind is not a sprayer.
    EXPECT_TRUE(form.gbDuplica->isVisible());
    EXPECT_FALSE(form.gbInfoAtr->isVisible());
    form.reject();
}

TEST_F(EquipmentTest, ActiveFilterByFlagWhileThePrintGoesBySaleDate) {
    // Retired without a sale date; and a machine lent to Verdi.
    insertLandRow(QStringLiteral("ATTREZZATURE"),
                  {{"ID", 5002}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi}, {"CODICE", "ATO5"},
                   {"DESCRIZIONE", "Atomizzatore vecchio"}, {"TIPO_ATTREZZATURA", "ATOMIZZATORE"},
                   {"ATTIVO", "FALSE"}});
    insertLandRow(QStringLiteral("ATTREZZATURE"),
                  {{"ID", 5003}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi}, {"CODICE", "RIM9"},
                   {"DESCRIZIONE", "Rimorchio prestato"}, {"TIPO_ATTREZZATURA", "RIMORCHIO AGRICOLO"},
                   {"ATTIVO", "TRUE"}, {"CONCESSO_IN_USO_A", kVerdi}, {"PREZZO_ACQUISTO", "3000"},
                   {"TIPO_POSSESSO", "PROPRIETA"}});
    AttrezzatureTab tab;
    tab.prepare();
    tab.reg->refresh();
    // The fixture's tractor and the two machines added above. The list starts without the active
    // filter, so the retired sprayer is still counted.
    EXPECT_EQ(tab.reg->rowCount(), 3);
    tab.rbAttiveATR->click();
    EXPECT_EQ(tab.reg->rowCount(), 2);
    // Every remaining row is searched, so the check does not depend on the order of the list.
    for (int r = 0; r < tab.reg->rowCount(); ++r)
        EXPECT_FALSE(tab.reg->rowTexts(r).contains(QStringLiteral("Atomizzatore vecchio")));

    // The layout is copied into the test's own installation under the name held by kRiepilogoATR,
    // and the reports folder is pointed there, so the print does not work on the source tree.
    const QString layouts = inst->path(QStringLiteral("Reports"));
    QDir().mkpath(layouts);
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/RiepilogoATR.rtm"), QDir(layouts).filePath(kRiepilogoATR));
    reports::setReportsFolder(layouts);
    // This is a reference to the shared report, so the device and file name set here are the ones
    // the print uses.
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppATR"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = inst->path(QStringLiteral("atr.pdf"));
    // The filter is taken from the tab while "active" is still selected. The retired sprayer is
    // printed all the same, because it has no sale date and its flag does not count here.
    ASSERT_TRUE(printEquipmentSummary(tab.printFilter()));
    // simplified() turns every run of blanks and line breaks into one space, so a phrase broken
    // across lines in the PDF is still found.
    const QString pdf = pdfText(rep.pdfFileName).simplified();
    reports::setReportsFolder({});
    // The text is already held in a string. The report reference belongs to the module, so it is
    // not used after the reset.
    reports::ReportModule::reset();
    EXPECT_TRUE(pdf.contains(QStringLiteral("RIEPILOGO ATTREZZATURE")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Atomizzatore vecchio"))) << "the print goes by the sale date";
    // A machine on loan is expected twice in the summary, and the line checked next names Rossi as
    // the company that lends it.
    EXPECT_EQ(pdf.count(QStringLiteral("Rimorchio prestato")), 2) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("CONCESSO IN USO DA Rossi")));

    // The statement binds what the filter holds.
    EquipmentPrintFilter quote;
    // The apostrophe is the point of this value: pasted into the statement it would end the SQL
    // string early. It has to travel as the bound TIPO and be missing from the statement's text.
    quote.tipo = QStringLiteral("O'BRIEN");
    QVariantMap binds;
    const QString sql = equipmentSummaryStatement(quote, binds);
    EXPECT_FALSE(sql.contains(QStringLiteral("BRIEN")));
    EXPECT_EQ(binds.value(QStringLiteral("TIPO")).toString(), QStringLiteral("O'BRIEN"));
    prompter->messages.clear();
    // The same filter is now run against the database. The statement executes, finds no machine of
    // that kind and ends with the usual message for an empty print.
    EXPECT_FALSE(printEquipmentSummary(quote));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Record Trovato"));
}

TEST_F(EquipmentTest, DeleteRefusedWhileAnHourRowNamesTheMachineAsAWholeElement) {
    insertLandRow(QStringLiteral("ATTREZZATURE"),
                  {{"ID", 12}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi}, {"CODICE", "ERP12"},
                   {"DESCRIZIONE", "Erpice"}, {"TIPO_ATTREZZATURA", "ERPICE"}});
    insertLandRow(QStringLiteral("ATTREZZATURE"),
                  {{"ID", 5}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi}, {"CODICE", "ARA5"},
                   {"DESCRIZIONE", "Aratro"}, {"TIPO_ATTREZZATURA", "ARATRO"}});
    // ATR_IDS holds machine ids as one text separated by commas. Everything else in the hour row
    // is the same filling for each call, so the rows differ only by id and by that list.
    auto hours = [](int id, const char* atr) {
        insertLandRow(QStringLiteral("ORE_OPERATORI"),
                      {{"ID", id}, {"ACCOUNT", 100}, {"DATA", QDate(2024, 5, 2)}, {"ATR_IDS", atr},
                       {"AZIENDA", LandEstate::kRossi}, {"AZIENDA_CHE_ESEGUE", LandEstate::kRossi}, {"OPERATORE", 1},
                       {"ORA_IN", QTime(8, 0)}, {"ORA_OUT", QTime(12, 0)}, {"TIPOLAVO", 1},
                       {"LAVO_RAGGRUPPAMENTO", "GIORNO"}, {"LUOGHI", 1}, {"LUOGHI_IDS", "1201"}, {"PODERI", 1},
                       {"PODERI_IDS", "1301"}, {"APPEZZAMENTI", 1}, {"APPEZZAMENTI_IDS", "1401"},
                       {"ORE_GIORNO_TOT", QTime(4, 0)}});
    };
    // "5,12" holds 12 as an element of its own, while "112" only contains the same digits. A plain
    // text search would take both for machine 12.
    hours(9001, "5,12");
    hours(9002, "112");
    // Builds by hand the kind of record deleteEquipment() is given, with the id, the description
    // and the company. The description is a dummy, as these checks look at the id only.
    auto row = [](qint64 id) {
        QSqlRecord r;
        QSqlField fid(QStringLiteral("ID"), QMetaType(QMetaType::LongLong));
        fid.setValue(id);
        r.append(fid);
        QSqlField d(QStringLiteral("DESCRIZIONE"), QMetaType(QMetaType::QString));
        d.setValue(QStringLiteral("x"));
        r.append(d);
        QSqlField a(QStringLiteral("AZIENDA"), QMetaType(QMetaType::LongLong));
        a.setValue(LandEstate::kRossi);
        r.append(a);
        return r;
    };
    // No answer is queued, since the refusal must come before any question to the user.
    EXPECT_FALSE(deleteEquipment(row(12)));
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("ID movimentato in")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ATTREZZATURE WHERE ID = 12")), 1);
    // 112 is not 12: with the user's Yes the machine and what hangs on it go.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE ORE_OPERATORI SET ATR_IDS = '112' WHERE ID = 9001"));
    // Both hour rows now read "112", so nothing names machine 12 any more and the delete gets as
    // far as its question.
    prompter->answers << true;
    EXPECT_TRUE(deleteEquipment(row(12)));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ATTREZZATURE WHERE ID = 12")), 0);
}

TEST_F(EquipmentTest, TabShowsDocumentsWithPassedDueDatesInRedAndTheirTotal) {
    // The two due dates lie on either side of the test's today, so one document is overdue and the
    // other is not. Moving the fixture's clock past 30 September 2024 would turn both red.
    for (const auto& [id, due, amount] : {std::tuple{8001, QDate(2024, 5, 1), "120.50"},
                                          std::tuple{8002, QDate(2024, 9, 30), "80"}})
        insertLandRow(QStringLiteral("DOCUMENTI"),
                      {{"ID", id}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi}, {"TIPO_DOCUMENTO", "ASSICURAZIONE"},
                       {"FROM_TABLE", "ATTREZZATURE"}, {"FROM_ID", 5001}, {"ANNO", 2024},
                       {"DATA_INSERIMENTO", QDateTime(QDate(2024, 1, 2), QTime(9, 0))}, {"DATA_SCADENZA", due},
                       {"IMPORTO", amount}});
    AttrezzatureTab tab;
    tab.prepare();
    tab.reg->refresh();
    // The documents belong to the selected machine, so a row must be selected before the grid has
    // anything to show. The fixture's tractor is the only one.
    tab.reg->selectRow(0);
    tab.tsDocMan->setChecked(false);
    ASSERT_NE(tab.dbgSelDoc->model(), nullptr);
    ASSERT_EQ(tab.dbgSelDoc->model()->rowCount(), 2);
    QAbstractItemModel* m = tab.dbgSelDoc->model();
    // Row 0 is the document due on 1 May. The other row gives no colour at all instead of black,
    // which leaves the grid to use its normal text colour.
    EXPECT_EQ(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(m->data(m->index(1, 0), Qt::ForegroundRole).isValid());
    // 120.50 plus 80 is 200.50, written with the Italian comma. The total covers both documents,
    // overdue or not, and the two spaces after the euro sign are part of the text.
    EXPECT_EQ(tab.lbTotManu->text(), QStringLiteral("Tot €  200,50"));
}

// The documents grid sorts on a title click (again: descending); a click in
// its fourth column opens the document of the row under it, whatever the order.
TEST_F(EquipmentTest, DocumentsSortByTitleAndTheFourthColumnOpensTheRowsDocument) {
    // The due dates are out of step with the ids: by date the order is 8002, 8003, 8001. A sort
    // that did nothing, or went by id, could not pass.
    for (const auto& [id, due, type] : {std::tuple{8001, QDate(2024, 9, 30), "REVISIONE"},
                                        std::tuple{8002, QDate(2024, 5, 1), "ASSICURAZIONE"},
                                        std::tuple{8003, QDate(2024, 7, 1), "BOLLO"}})
        insertLandRow(QStringLiteral("DOCUMENTI"),
                      {{"ID", id}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi}, {"TIPO_DOCUMENTO", type},
                       {"FROM_TABLE", "ATTREZZATURE"}, {"FROM_ID", 5001}, {"ANNO", 2024},
                       {"DATA_INSERIMENTO", QDateTime(QDate(2024, 1, 2), QTime(9, 0))}, {"DATA_SCADENZA", due}});
    AttrezzatureTab tab;
    tab.prepare();
    tab.reg->refresh();
    tab.reg->selectRow(0);
    tab.tsDocMan->setChecked(false);
    QAbstractItemModel* m = tab.dbgSelDoc->model();
    ASSERT_EQ(m->rowCount(), 3);
    // The columns are found by their titles, so the test survives a change of their order. A title
    // that is not found leaves -1 and stops the test before it is used as an index.
    int dueCol = -1, noteCol = -1;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString t = m->headerData(c, Qt::Horizontal).toString();
        if (t == QLatin1String("Data Scad."))
            dueCol = c;
        if (t == QLatin1String("Note"))
            noteCol = c;
    }
    ASSERT_GE(dueCol, 0);
    ASSERT_GE(noteCol, 0);
    // Reads the ids in the order shown on screen. attachmentRowOf() turns a place in the sorted
    // grid into the row of the shared query, where the id is found.
    auto ids = [&] {
        QList<qint64> out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << attachmentsQuery().value(attachmentRowOf(m->index(r, 0)), QStringLiteral("ID")).toLongLong();
        return out;
    };
    emit tab.dbgSelDoc->horizontalHeader()->sectionClicked(dueCol);
    EXPECT_EQ(ids(), (QList<qint64>{8002, 8003, 8001}));
    // A second click on the same title reverses the order, so the latest due date now comes first.
    emit tab.dbgSelDoc->horizontalHeader()->sectionClicked(dueCol);
    EXPECT_EQ(ids(), (QList<qint64>{8001, 8003, 8002}));
    prompter->messages.clear();
    emit tab.dbgSelDoc->clicked(m->index(1, dueCol));
    EXPECT_TRUE(prompter->messages.isEmpty()) << "another column only selects";
    // Document 8003 was inserted last but stands in the middle of the sorted grid. Finding it
    // proves that the clicked place is translated into the query's row, and that the query is left
    // on that row.
    emit tab.dbgSelDoc->clicked(m->index(1, noteCol));
    EXPECT_EQ(attachmentsQuery().value(attachmentsQuery().currentRow(), QStringLiteral("ID")).toLongLong(), 8003);
    // The row has no file behind it, so this message shows that opening the document was really
    // tried.
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Documento NON TROVATO"));
}

TEST_F(EquipmentTest, MaintenanceInvoicesTotalAndPrintAsACheckWithoutPreview) {
    // The supplier is inserted first because the invoice rows refer to it by id.
    insertLandRow(QStringLiteral("ANACLIFOR"), {{"ID", 4001}, {"ACCOUNT", 100}, {"CODICE", "FOR1"},
                                                {"DENOMINAZIONE", "Officina Neri"}, {"NOME_BREVE", "Neri"},
                                                {"TIPO", "FORNITORE"}});
    // Both rows carry the same internal number, date and supplier: they are two lines of one
    // invoice. The grid is expected to show them as one row with 100.00 + 22.00 = 122.00.
    for (const auto& [id, amount] : {std::pair{8101, "100.00"}, {8102, "22.00"}})
        insertLandRow(QStringLiteral("DOCUMENTI_GEST"),
                      {{"ID", id}, {"ACCOUNT", 100}, {"TIPO_DOC", "FATTURA FOR"}, {"AZIENDA", LandEstate::kRossi},
                       {"ANNO", 2024}, {"DATA_DOC", QDate(2024, 4, 3)}, {"NUMERO_DOC", 17}, {"CLI_FOR", 4001},
                       {"NUMERO_DOC_INTERNO", "FF-2024-17"}, {"ATTREZZATURA", 5001},
                       {"IMPORTO_E_IMPOSTA_ART", amount}});
    QVariantMap asked;
    areas->addOpener(QStringLiteral("accounting.printDocument"), [&](const OpenRequest& r) {
        asked = r.args;
        return 1;
    });
    AttrezzatureTab tab;
    tab.prepare();
    tab.reg->refresh();
    tab.reg->selectRow(0);
    tab.refreshDocManu();
    ASSERT_EQ(tab.dbgManu->model()->rowCount(), 1);
    EXPECT_EQ(tab.lbTotManu->text(), QStringLiteral("Tot €  122,00"));
    emit tab.dbgManu->doubleClicked(tab.dbgManu->model()->index(0, 0));
    // The invoice is handed over by its internal number and not by a row id, which fits a grid row
    // that stands for two stored rows.
    EXPECT_EQ(asked.value(QStringLiteral("nDocInterno")).toString(), QStringLiteral("FF-2024-17"));
    EXPECT_FALSE(asked.value(QStringLiteral("anteprima")).toBool());
    EXPECT_TRUE(asked.value(QStringLiteral("verifica")).toBool());
}

TEST_F(EquipmentTest, PortalListsMachinesWithAUserAndOpensTheRootInItsTab) {
    Atr40Tab tab;
    tab.refresh();
    ASSERT_EQ(tab.cbAtr40->count(), 2);   // the empty choice and the tractor
    tab.cbAtr40->setCurrentIndex(1);
    // The step after the choice is called directly, so the test does not depend on how the combo
    // box signals it.
    tab.choose();
    // Only the address that was asked for is checked, not a loaded page, so the test needs no
    // network.
    const QUrl opened = tab.wbAtr40_Edge->requestedUrl();
    EXPECT_EQ(opened.path(), QStringLiteral("/"));
    EXPECT_EQ(opened.query(), QStringLiteral("orvantia"));
    EXPECT_EQ(opened.scheme(), QStringLiteral("https"));
}

TEST_F(EquipmentTest, Screenshots) {
    // Here the variable only has to be set and its value is not read. The pictures go into
    // docs/screenshots of the source tree and replace those already there.
    if (!qEnvironmentVariableIsSet("ORV_SCREENSHOTS"))
        GTEST_SKIP() << "ORV_SCREENSHOTS not set";
    // A sprayer with its technical data, an insurance deadline and a loan to Verdi, so that the
    // sections of the editor that depend on them are filled in the picture.
    insertLandRow(QStringLiteral("ATTREZZATURE"),
                  {{"ID", 5004}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi}, {"CODICE", "ATO4"},
                   {"DESCRIZIONE", "Atomizzatore Martignani 1000 lt"}, {"TIPO_ATTREZZATURA", "ATOMIZZATORE"},
                   {"MARCA", "MARTIGNANI"}, {"MODELLO", "KWH 1000"}, {"ATTIVO", "TRUE"}, {"TIPO_POSSESSO", "PROPRIETA"},
                   {"CAPACITA_LT", "1000"}, {"VOLUME_ACQUA_LT_HA", "600"}, {"N_COLONNE", 2}, {"N_UGELLI_PER_LATO", 8},
                   {"N_UGELLI_TOT", 16}, {"TIPO_UGELLI", "ROSSO (AL)"}, {"PRESSIONE", "10"}, {"VELOCITA", "6"},
                   {"DATA_ACQUISTO", QDate(2020, 3, 2)}, {"PREZZO_ACQUISTO", "18500"},
                   {"DATA_SCAD_ASS", QDate(2024, 9, 30)}, {"IMPORTO_ASS", "320"},
                   {"CONCESSO_IN_USO_A", kVerdi}});
    TfrmAttrezzatura f(nullptr);
    f.frmSTATO = QStringLiteral("MODIFICA");
    f.attrezzaturaID = 5004;
    f.resize(1280, 780);
    f.show();
    QApplication::processEvents();
    f.grab().save(QStringLiteral(ORV_SOURCE_DIR "/docs/screenshots/attrezzatura-editor.png"));
    f.reject();
    AttrezzatureTab tab;
    tab.resize(1280, 640);
    tab.show();
    tab.prepare();
    tab.reg->refresh();
    QApplication::processEvents();
    tab.grab().save(QStringLiteral(ORV_SOURCE_DIR "/docs/screenshots/attrezzature-tab.png"));

    const QString layouts = inst->path(QStringLiteral("Reports"));
    QDir().mkpath(layouts);
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/RiepilogoATR.rtm"), QDir(layouts).filePath(kRiepilogoATR));
    reports::setReportsFolder(layouts);
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppATR"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = inst->path(QStringLiteral("atr.pdf"));
    // An empty filter leaves the choice of machines open, so the tractor and the sprayer can both
    // be printed.
    ASSERT_TRUE(printEquipmentSummary(EquipmentPrintFilter{}));
    // execute() waits for pdftoppm to end, so the PDF is still in place while it is read. No page
    // range is given: -singlefile alone limits the output to the first page.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                   QStringLiteral("-singlefile"), rep.pdfFileName,
                                                   QStringLiteral(ORV_SOURCE_DIR "/docs/screenshots/riepilogo-atr")});
    reports::setReportsFolder({});
    reports::ReportModule::reset();
}

ORV_EDITOR_CONTRACT(equipment) {
    EditorCase c;
    c.name = QStringLiteral("TfrmAttrezzatura");
    // Runs before the editor is opened. The columns must be added first, because the editor works
    // with them and its statements would fail on a table that lacks them.
    c.prepare = [] {
        // The contract's installation is not upgraded: these columns come
        // with upgrade steps.
        for (const char* column : {"ATTIVO VARCHAR(8)", "N_UGELLI_TOT INTEGER", "TIPO_UGELLI VARCHAR(16)",
                                   "PRESSIONE DECIMAL(5,2)", "N_COLONNE INTEGER", "N_UGELLI_PER_LATO INTEGER",
                                   "GIRI_CARDANO INTEGER", "SUPERFICIE_PREVISTA DECIMAL(5,2)"})
            MDBData().write(DbRole::Main, QStringLiteral("ALTER TABLE ATTREZZATURE ADD ") + QLatin1String(column));
        insertRow(QStringLiteral("AZIENDA"), {{"ID", 1101}, {"ACCOUNT", 100}, {"CODICE", "AZ1101"}, {"NOME", "Rossi"},
                                              {"NOME_BREVE", "Rossi"}, {"TIPO_AZIENDA", "PROPRIA"}});
        // Account 200 gets a company and a machine that both carry kOtherAccountMark, so data from
        // the other account can be recognised by its text if it turns up in the editor of account
        // 100.
        insertRow(QStringLiteral("AZIENDA"), {{"ID", 2101}, {"ACCOUNT", 200}, {"CODICE", "AZ2101"},
                                              {"NOME", kOtherAccountMark}, {"NOME_BREVE", kOtherAccountMark},
                                              {"TIPO_AZIENDA", "PROPRIA"}});
        insertRow(QStringLiteral("ATTREZZATURE"),
                  {{"ID", 6001}, {"ACCOUNT", 200}, {"AZIENDA", 2101}, {"CODICE", "TRA6001"},
                   {"DESCRIZIONE", kOtherAccountMark}, {"TIPO_ATTREZZATURA", "TRATTORE"}});
    };
    // Returns the editor in insert state without showing it. The id is left unset, since the
    // machine does not exist yet.
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new TfrmAttrezzatura(owner);
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        return f;
    };
    // The cast holds because open() above creates exactly this form. The steps end with the
    // insurance deadline, which makes the editor write to ALERT as well as to its own table.
    c.fill = [](EditorForm* e) {
        auto* f = static_cast<TfrmAttrezzatura*>(e);
        QTest::keyClicks(f->eDescrizione, QStringLiteral("Trattore"));
        f->cbTipoAttrezzatura->setCurrentIndex(f->cbTipoAttrezzatura->findText(QStringLiteral("TRATTORE")));
        emit f->cbTipoAttrezzatura->activated(f->cbTipoAttrezzatura->currentIndex());
        f->dbAziendaNome->setCurrentIndex(f->dbAziendaNome->findData(1101));
        emit f->dbAziendaNome->activated(f->dbAziendaNome->currentIndex());
        QDateEdit* ass = f->dates.value(QStringLiteral("DATA_SCAD_ASS"));
        ass->setSpecialValueText(QString());
        ass->setDate(QDate(2025, 12, 31));
    };
    // prepare() adds no machine to account 100, so this count tells how many the editor has really
    // stored. It is read through MainAux, apart from the editor's own work.
    c.committed = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM ATTREZZATURE WHERE ACCOUNT = 100"))
            .toInt();
    };
    // Joins the id and description of each machine of account 200 into one text. Comparing it
    // before and after shows a row that was added, removed or renamed, which a plain count could
    // miss.
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT LIST(ID || ':' || DESCRIZIONE) FROM ATTREZZATURE WHERE ACCOUNT = 200"))
            .toString();
    };
    c.failTable = QStringLiteral("ATTREZZATURE");
    c.sideTables = {QStringLiteral("ALERT")};   // the insurance deadline
    return c;
}

} } // namespace ORV_FILE_NS
