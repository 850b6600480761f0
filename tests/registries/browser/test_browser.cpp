// The master-data browser: its tabs, the grid tab every registry shares
// (filters, reset, other windows), the companies tab's guarded delete, its
// land export and the browser's statements against another account.
#include "RegistriesFixture.h"
#include "TenantCheck.h"

#include "data/NamedQuery.h"
#include "registries/browser/Anagrafiche.h"
#include "registries/browser/AnagraficheLogic.h"
#include "registries/browser/AnagraficheTabs.h"
#include "registries/equipment/HardwareTab.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/GridModel.h"

#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::registries;
using namespace orv::test;

namespace {

using E = LandEstate;

// Reads the grid's model and not the query, so the result has the rows and the order that the grid
// shows under its current filter.
QStringList shown(RegistryTab* reg, const char* field) {
    QStringList out;
    for (int r = 0; r < reg->rowCount(); ++r)
        out << reg->model().value(r, QLatin1String(field)).toString();
    return out;
}

// The closing key decides what happens to the text: Return applies it as the filter, while Right
// only ends the typing and leaves the list as it was.
void typeAndPress(QLineEdit* e, const QString& text, Qt::Key key) {
    e->setFocus();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, key);
}

// Uses an instance of its own, so the row is read fresh and no window's current row moves.
QSqlRecord companyRow(qint64 id) {
    std::unique_ptr<NamedQuery> q = MDBData().create(QStringLiteral("SQLAzienda"));
    q->open();
    // The list opens with one batch; without the rest, a company further down would not be
    // located.
    q->fetchAll();
    // EXPECT and not ASSERT, because a fatal GoogleTest assertion cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(q->locate(QStringLiteral("ID"), id));
    return q->record(q->currentRow());
}

} // namespace

TEST_F(RegistriesTest, TheRegistriesTileOpensTheBrowserOnTheCompaniesAmongNineTabs) {
    ASSERT_TRUE(areas->hasTile(kRegistriesTile));
    EXPECT_EQ(kRegistriesTile, 100);
    // The area hands out a factory, called here without a parent, so the pointer has to own the
    // dialog.
    std::unique_ptr<QDialog> d(areas->tileConsole(kRegistriesTile)(nullptr));
    auto* w = qobject_cast<TfrmAnagrafiche*>(d.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lbTitolo->text(), "ANAGRAFICHE DI BASE");
    QStringList captions;
    for (int i = 0; i < w->pgArchivi->count(); ++i)
        captions << w->pgArchivi->tabText(i);
    EXPECT_EQ(captions, (QStringList{"Aziende", "Operatori", "Clienti - Fornitori", "Attrezzature", "Coltura",
                                     "Tipo Lavorazioni", "Hardware", "Connetti con Attrezzatura 4.0",
                                     "Statistiche ATTREZZATURA"}));
    // A tab chosen before the window is shown does not last: show() goes back to the companies.
    // The registry of that tab must also still be closed afterwards.
    w->showTab(AnagraficheTab::TipoLavo);
    w->show();
    EXPECT_EQ(w->currentTab(), AnagraficheTab::Aziende);
    EXPECT_EQ(shown(w->tsAzienda->reg, "NOME_BREVE"), (QStringList{"Bianchi", "Rossi"}));
    EXPECT_TRUE(w->tsAzienda->reAziendaTutte->toPlainText().contains(QStringLiteral("Aziende")));
    // A later tab prepares itself when first shown.
    EXPECT_FALSE(w->tsTipoLavo->reg->query().isOpen());
    w->showTab(AnagraficheTab::TipoLavo);
    EXPECT_TRUE(w->tsTipoLavo->reg->query().isOpen());
    // findText gives -1 for a missing entry and 0 for the first one, so the kind must be present
    // and stand after the first entry.
    EXPECT_GT(w->tsTipoLavo->cbTipoLav->findText(QStringLiteral("GENERICA")), 0);
    w->showTab(AnagraficheTab::Hardware);
    EXPECT_TRUE(w->tsHardware->reg->query().isOpen());
    w->close();
}

TEST_F(RegistriesTest, TheGridFilterMatchesTypedTextLiterallyAndStaysInItsGrid) {
    insertLandRow("AZIENDA", {{"ID", 1103}, {"ACCOUNT", 100}, {"CODICE", "AZ1103"}, {"NOME", "100% Bio d'Oro"},
                              {"NOME_BREVE", "Oro"}, {"TIPO_AZIENDA", "CLIENTE"}, {"LOCALITA", "Siena"}});
    insertLandRow("AZIENDA", {{"ID", 1104}, {"ACCOUNT", 100}, {"CODICE", "AZ1104"}, {"NOME", "Grossi e Figli"},
                              {"NOME_BREVE", "Grossi"}, {"TIPO_AZIENDA", "PROPRIA"}, {"LOCALITA", "Montalcino"}});
    CompaniesTab tab;
    // The list of places must be filled before Montalcino is picked from it further down.
    tab.loadLocalities();
    RegistryTab* reg = tab.reg;
    reg->refresh();
    const QStringList all{"Bianchi", "Grossi", "Oro", "Rossi"};
    ASSERT_EQ(shown(reg, "NOME_BREVE"), all);
    // The shared instance stands for another window on the same statement. It is closed and opened
    // again so that it holds the two companies just added, four in all.
    NamedQuery& shared = MDBData().query(QStringLiteral("SQLAzienda"));
    shared.close();
    shared.open();

    struct Case {
        const char* name;
        const char* text;
        QStringList expected;
    };
    // The texts are chosen so that a LIKE pattern would give itself away: as wildcards, % would
    // match all four companies and R_SSI would match Rossi. The text may stand anywhere in the
    // name, which is why "ross" finds Grossi too.
    const QList<Case> cases{
        {"lower case, shown in capitals", "ross", {"Grossi", "Rossi"}},
        {"a percent sign is a character", "100%", {"Oro"}},
        {"a lone percent sign", "%", {"Oro"}},
        {"an apostrophe", "D'ORO", {"Oro"}},
        {"an underscore is no wildcard", "R_SSI", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reg->eFiltro->clear();
        typeAndPress(reg->eFiltro, QString::fromUtf8(c.text), Qt::Key_Return);
        // The edit turns what is typed into capitals, and the match ignores case, since the stored
        // names are in mixed case.
        EXPECT_EQ(reg->eFiltro->text(), QString::fromUtf8(c.text).toUpper());
        EXPECT_EQ(shown(reg, "NOME_BREVE"), c.expected);
        EXPECT_EQ(shared.count(), 4) << "another window sees every company";
        // The cursor stands after the last character, where Delete would normally remove nothing.
        // In this edit it empties the text and brings the full list back.
        QTest::keyClick(reg->eFiltro, Qt::Key_Delete);
        EXPECT_EQ(reg->eFiltro->text(), QString());
        EXPECT_EQ(shown(reg, "NOME_BREVE"), all);
    }

    // Kinds and localities by equality, with the text.
    tab.cbTipoAz->setCurrentIndex(tab.cbTipoAz->findText(QStringLiteral("PROPRIA")));
    // setCurrentIndex called from code does not emit activated, which Qt keeps for a choice by the
    // user, so the test emits it.
    emit tab.cbTipoAz->activated(tab.cbTipoAz->currentIndex());
    EXPECT_EQ(shown(reg, "NOME_BREVE"), (QStringList{"Grossi", "Rossi"}));
    // The place narrows the kind already chosen: of Grossi and Rossi only Grossi is left.
    tab.cbComune->setCurrentIndex(tab.cbComune->findText(QStringLiteral("Montalcino")));
    emit tab.cbComune->activated(tab.cbComune->currentIndex());
    EXPECT_EQ(shown(reg, "NOME_BREVE"), QStringList{"Grossi"});
    // "rossi" is also part of Grossi. Rossi itself stays out, which shows that kind and place
    // still apply beside the text.
    typeAndPress(reg->eFiltro, QStringLiteral("rossi"), Qt::Key_Return);
    EXPECT_EQ(shown(reg, "NOME_BREVE"), QStringList{"Grossi"});
    // Reading the list again keeps the filter; "RESET FILTRO" empties it all.
    reg->refresh();
    EXPECT_EQ(shown(reg, "NOME_BREVE"), QStringList{"Grossi"});
    reg->btReset->click();
    EXPECT_EQ(tab.cbTipoAz->currentIndex(), 0);
    EXPECT_EQ(tab.cbComune->currentIndex(), 0);
    EXPECT_EQ(shown(reg, "NOME_BREVE"), all);
    EXPECT_EQ(reg->btReset->toolTip(), "RESET FILTRO");

    // Leaving the edit applies its text, or the reset when it is empty.
    auto leave = [reg] {
        // The event is sent straight to the edit, because the tab is never shown here and a real
        // change of focus cannot be relied on.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(reg->eFiltro, &out);
    };
    // Right does not apply the text, so the list is still full until the edit is left.
    typeAndPress(reg->eFiltro, QStringLiteral("bianchi"), Qt::Key_Right);
    EXPECT_EQ(shown(reg, "NOME_BREVE"), all);
    leave();
    EXPECT_EQ(shown(reg, "NOME_BREVE"), QStringList{"Bianchi"});
    reg->eFiltro->clear();
    leave();
    EXPECT_EQ(shown(reg, "NOME_BREVE"), all);
}

TEST_F(RegistriesTest, ACompanyDeleteIsRefusedOrTakesItsDocumentsAndPriceListAlong) {
    const qint64 lone = 1105;
    // The document points to the company by table name and id, the price list row by the company's
    // code. A delete has to follow both links.
    auto makeLone = [&] {
        insertLandRow("AZIENDA", {{"ID", lone}, {"ACCOUNT", 100}, {"CODICE", "AZ1105"}, {"NOME", "Sola"},
                                  {"NOME_BREVE", "Sola"}, {"TIPO_AZIENDA", "CLIENTE"}});
        insertLandRow("DOCUMENTI", {{"ID", 9101}, {"ACCOUNT", 100}, {"AZIENDA", lone}, {"DESCRIZIONE", "Visura"},
                                    {"FROM_TABLE", "AZIENDA"}, {"FROM_ID", lone}, {"ANNO", 2024},
                                    {"TIPO_DOCUMENTO", "VISURA"}, {"DATA_INSERIMENTO", QDateTime(QDate(2024, 5, 2), QTime(9, 0))}});
        insertLandRow("LISTINI_LAVO_CLI", {{"ID", 9201}, {"ACCOUNT", 100}, {"DATA", QDate(2024, 1, 1)},
                                           {"COD_AZI_CLI", "AZ1105"}, {"TIPO_LAVO", 100}});
    };
    makeLone();
    // Company/documents/price list rows still stored: 1/1/1 as long as nothing was deleted, 0/0/0
    // after a complete delete.
    auto left = [&] {
        return QStringLiteral("%1/%2/%3")
            .arg(count(QStringLiteral("SELECT COUNT(*) FROM AZIENDA WHERE ID = %1").arg(lone)))
            .arg(count(QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI WHERE FROM_TABLE = 'AZIENDA' AND FROM_ID = %1").arg(lone)))
            .arg(count(QStringLiteral("SELECT COUNT(*) FROM LISTINI_LAVO_CLI WHERE COD_AZI_CLI = 'AZ1105'")));
    };

    // 1. An app login.
    insertLandRow("UTENTE", {{"ID", 7001}, {"EMAIL", "sola@example.it"}, {"NOME_BREVE", "Sola"}});
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE AZIENDA SET ID_UTENTE_ACC_APP = 7001 WHERE ID = :I"), {{"I", lone}});
    // Yes to whatever may be asked, so the refusal can only come from the app login and not from a
    // declined question.
    prompter->answers = {true, true};
    EXPECT_FALSE(deleteCompany(companyRow(lone)));
    EXPECT_EQ(prompter->lastMessage(), "Record non Cancellabile xchè abilitato APP.");
    EXPECT_EQ(left(), "1/1/1");
    // Each obstacle is taken away after its case, so that the next refusal has one cause only.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE AZIENDA SET ID_UTENTE_ACC_APP = NULL WHERE ID = :I"), {{"I", lone}});

    // 2. Used by a treatment.
    insertLandRow("TRATTAMENTI", {{"ID", 9301}, {"ACCOUNT", 100}, {"ID_TRATTAMENTO", 9301}, {"AZIENDA_ID", lone},
                                  {"DATA", QDate(2024, 4, 1)}, {"NOME", "Rame"}});
    // Emptied so that the check below cannot be met by the message of the previous case.
    prompter->messages.clear();
    EXPECT_FALSE(deleteCompany(companyRow(lone)));
    ASSERT_FALSE(prompter->messages.isEmpty());
    EXPECT_TRUE(prompter->lastMessage().endsWith(QStringLiteral("Eliminazione Impossibile."))) << prompter->lastMessage().toStdString();
    EXPECT_EQ(left(), "1/1/1");
    MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM TRATTAMENTI WHERE ID = 9301"));

    // 3. No at the documents question.
    prompter->questions.clear();
    prompter->answers = {false};
    EXPECT_FALSE(deleteCompany(companyRow(lone)));
    // Must hold before the first question is read by index.
    ASSERT_EQ(prompter->questions.size(), 1);
    EXPECT_TRUE(prompter->questions[0].contains(QStringLiteral("Documenti e Immagini")));
    EXPECT_EQ(left(), "1/1/1");

    // 4. The database refuses (a fuel assignment still names the company):
    // everything stays.
    insertLandRow("BENZINE", {{"ID", 9401}, {"ACCOUNT", 100}, {"AZIENDA", lone}, {"ARTICOLO", 912}, {"ANNO", 2024}});
    // This time the question is answered with yes, so the delete really starts and fails in the
    // database. The 1/1/1 below then means that documents and price list were not removed without
    // their company.
    prompter->answers = {true};
    prompter->messages.clear();
    EXPECT_FALSE(deleteCompany(companyRow(lone)));
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Errore Cancellazione azienda\r\n")));
    // Something must follow the fixed first line, so the user is told more than that the delete
    // failed.
    EXPECT_GT(prompter->lastMessage().size(), QStringLiteral("Errore Cancellazione azienda\r\n").size());
    EXPECT_EQ(left(), "1/1/1");
    MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM BENZINE WHERE ID = 9401"));

    // 5. Deleted, with its documents and price list, in the grid's navigator.
    CompaniesTab tab;
    tab.reg->refresh();
    ASSERT_TRUE(tab.reg->locateId(lone));
    prompter->answers = {true};
    // Goes through the button of the grid instead of calling deleteCompany directly, which also
    // checks that the grid drops the row afterwards.
    tab.reg->btElimina->click();
    EXPECT_EQ(left(), "0/0/0");
    EXPECT_EQ(shown(tab.reg, "NOME_BREVE"), (QStringList{"Bianchi", "Rossi"}));
    // The other account's rows stay.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AZIENDA WHERE ACCOUNT = 200")), 1);
}

TEST_F(RegistriesTest, TheLandExportListsEveryPlotWithItsCompanyPlaceCropAndVariety) {
    // Two plots of their own estate: another account's and this one's
    // land estate are left aside by a fresh crop of ids.
    MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM SUBFILARE WHERE ACCOUNT = 100"));
    // Leaves two plots in the account, one of each company, so the expected export stays at two
    // lines.
    MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND ID <> :A AND ID <> :B"),
                    {{"A", E::kAlta}, {"B", E::kOliveto}});
    // Only Rossi gets its tax numbers. Bianchi stays without, and its line must keep the two empty
    // fields in place.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE AZIENDA SET PARTITA_IVA = '01234567890', "
                                                 "CODICE_FISCALE = 'RSSMRA80A01H501U' WHERE ID = :I"),
                    {{"I", E::kRossi}});
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE LUOGO SET CAP = '53024', PROVINCIA = 'SI' WHERE ID = :I"),
                    {{"I", E::kColle}});
    // Square metres: 9876.5 / 10000 = 0.98765 hectares, written as 0,9877 with four decimals. The
    // other plot has no drawn area, and its last field is empty rather than 0.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET SUPERFICIE_DISEGNATA = 9876.5 WHERE ID = :I"),
                    {{"I", E::kAlta}});
    const QStringList lines = landExportLines(E::today());
    // Compared as whole lines, so the double blank before the date, the blank at the end of the
    // header and the semicolon closing each row are part of the format. Numbers have a decimal
    // comma and no trailing zeros.
    EXPECT_EQ(lines, (QStringList{
                         "RIEPILOGO AZIENDE E TERRENI ALLA DATA  15.05.2024",
                         "AZIENDA;PI;CF;LUOGO;NOME BREVE LUOGO;CAP;LOCALITA;PROVINCIA;APPEZZAMENTO;COLTURA;VARIETA;"
                         "HA VITATI; HA CATASTALI;HA DISEGNATI ",
                         "Rossi Società Agricola;01234567890;RSSMRA80A01H501U;Colle;Colle;53024;Montalcino;SI;"
                         "Vigna Alta;VITE;SANGIOVESE;1;1,2;0,9877;",
                         "Bianchi Fratelli;;;Colle;Colle;53024;Montalcino;SI;Oliveto;OLIVO;LECCINO;0,4;0,5;;",
                     }));

    // The file of the day, opened on request.
    QStringList opened;
    // Takes the place of the real opener, so the test records the path and no program is started.
    setDocumentOpener([&opened](const QString& p) {
        opened << p;
        return true;
    });
    prompter->answers = {true};
    EXPECT_TRUE(exportLandSummary());
    // The date in the name comes from the fixture's fixed day, 15 May 2024.
    const QString path = tmpFolder() + QStringLiteral("/RIEPILOGO_AZIENDE_TERRENI_15052024.csv");
    EXPECT_EQ(opened, QStringList{path});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file is checked as bytes, since line ends and encoding would be lost in decoded text.
    EXPECT_TRUE(bytes.startsWith("RIEPILOGO AZIENDE E TERRENI ALLA DATA  15.05.2024\r\n"));
    EXPECT_TRUE(bytes.contains("Rossi Societ\xE0 Agricola;"));   // Windows-1252
    // The opener holds a reference to the local list and must not outlive it.
    setDocumentOpener({});

    // No plot: a message and no file.
    QFile::remove(path);
    MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM APPEZZAMENTO WHERE ACCOUNT = 100"));
    prompter->messages.clear();
    EXPECT_FALSE(exportLandSummary());
    EXPECT_EQ(prompter->messages, QStringList{"Nessuna azienda presente"});
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(RegistriesTest, TheBrowsersStatementsStayInsideTheAccount) {
    // Created before the window, so that the statements run while it is built and opened are
    // watched too.
    TenantCheck check;
    // The other account's data as it stands before the browser runs, for the comparison at the
    // end.
    const auto before = check.snapshot(200);
    {
        // The window lives in a block of its own, so what it does while closing is covered before
        // the findings are read.
        TfrmAnagrafiche w;
        w.show();
        // A tab opens its statements only when it is first shown, so each one has to be visited.
        for (AnagraficheTab t : {AnagraficheTab::Coltura, AnagraficheTab::TipoLavo, AnagraficheTab::Hardware})
            w.showTab(t);
        w.tsColtura->regTipoColtura->selectRow(1);
        w.tsColtura->UpdateImgColture();
        w.tsAzienda->riepilogoComunale();
        (void)landExportLines(E::today());
        // No to the question, so the delete runs its checks without going through with it.
        prompter->answers = {false};
        w.tsAzienda->reg->locateId(E::kRossi);
        deleteCompany(companyRow(E::kRossi));
        w.close();
    }
    // Guards the next line: an empty list of findings proves something only if statements were
    // really seen.
    EXPECT_GT(check.statements(), 10);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    // The findings are about the statements; this compares the stored data, so a change in account
    // 200 would show here as well.
    EXPECT_EQ(check.snapshot(200), before);
}

} } // namespace ORV_FILE_NS
