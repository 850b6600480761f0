// The documents register: paid and residual by type, colours, filter, the
// one document delete, the export; the changes of a document's data.
#include "AccountingFixture.h"
#include "Pictures.h"
#include "TenantCheck.h"

#include "../../net/LocalServers.h"
#include "base/Crypto.h"
#include "base/Installation.h"
#include "toolkit/net/MailComposer.h"

#include "accounting/entry/DocumentEntryLogic.h"
#include "accounting/entry/EmployeeNotes.h"
#include "accounting/register/DocumentChange.h"
#include "accounting/AccountingArea.h"
#include "accounting/register/DocumentRegister.h"
#include "accounting/register/DocumentiTab.h"
#include "accounting/einvoice/EInvoiceFiles.h"
#include "data/Db.h"
#include "data/NamedQuery.h"
#include "accounting/window/MainContabilita.h"
#include "estate/Estate.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/ColorNames.h"
#include "estate/AccountingEstate.h"
#include "estate/ContractorsEstate.h"
#include "estate/MonitoringEstate.h"
#include "estate/NotebookEstate.h"
#include "estate/WorkforceEstate.h"
#include "base/Clock.h"
#include "core/Styles.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/files/Files.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"

#include <QApplication>
#include <QSet>
#include <QTableView>
#include <QStyledItemDelegate>
#include <QPainter>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTimer>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

using namespace orv::accounting;

namespace {

// Wraps a UTF-8 literal as a QString. The conversion has to be UTF-8 because expected texts hold
// accented letters, as in "Documento già inviato".
QString S(const char* s) { return QString::fromUtf8(s); }

// Gives the filter from 1 January to 31 December of the year, both days included. The remaining
// fields keep their defaults, which restrict neither the type nor the party, so delivery notes
// come through as well.
DocumentFilter wholeYear(int year = 2025) {
    DocumentFilter f;
    f.da = QDate(year, 1, 1);
    f.a = QDate(year, 12, 31);
    return f;
}

// Finds a document by its internal number, which stays the same when the day, the series or the
// final number change. A number not found gives an empty map, so a test that needs the row should
// check isEmpty() before trusting its values.
QVariantMap rowOf(const QList<QVariantMap>& rows, const QString& nDoc) {
    for (const QVariantMap& r : rows)
        if (r.value(S("NUMERO_DOC_INTERNO")).toString() == nDoc)
            return r;
    return {};
}

// The binds are taken by value so that the account can be added without touching the caller's map.
// Callers write :ACCOUNT in their statement and leave its value to this helper.
QVariant scalar(const QString& sql, QVariantMap binds = {}) {
    binds.insert(S("ACCOUNT"), 100);
    return DBData::instance().scalar(DbRole::Main, sql, binds);
}

// Table and column names cannot be bound, so they are joined into the text and must be plain
// identifiers written in the test. Only the value is bound. The comparison is an equality, so a
// null value would match no row.
int count(const char* table, const char* where, const QVariant& value) {
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + S(table) + S(" WHERE ACCOUNT = :ACCOUNT AND ") + S(where) +
                      S(" = :V"),
                  {{S("V"), value}})
        .toInt();
}

// Writes straight to the tables, past the program's own logic, to bring about states the tests
// need. Unlike scalar(), it does not add the account: the caller binds :ACCOUNT or writes it in
// the statement.
void exec(const QString& sql, const QVariantMap& binds = {}) {
    runInUnit([&] { DBData::instance().write(DbRole::Main, sql, binds); });
}

// Tells a missing figure from a zero one: a null becomes the text "NULL", while a stored zero
// becomes "0.00". The register relies on that difference, since a delivery note has no residual at
// all.
QString money(const QVariant& v) { return v.isNull() ? S("NULL") : Decimal::fromVariant(v).toString(2); }

} // namespace

// Base of the register's tests, on top of the accounting fixture's company and parties. Its one
// helper gives every document the same amounts, so the expected figures of the tests can be worked
// out from a single number.
class DocumentsRegister : public AccountingTest {
protected:
    // One line of 2 at 100.00 with 22 per cent tax: 200.00 taxable, 44.00 tax, 244.00 in all. The
    // return value is the internal number, the key the other helpers search by. Without
    // instalments no due dates are asked for, and the residual of an invoice or credit note is
    // then its whole total.
    QString invoice(const QString& type, int number, qint64 party, const QList<DocInstalment>& due = {},
                    const QVariant& term = 902) {
        return document(type, number, party, {{S("Vendemmia"), S("2"), S("100.00"), S("22")}}, term, due);
    }
};

TEST_F(DocumentsRegister, PaidAndResidualByType) {
    TenantCheck check;
    const QString fattura = invoice(S("FATTURA"), 1, customer, {{{2025, 4, 30}, S("122.00")}, {{2025, 5, 31}, S("122.00")}});
    const QString nonPagata = invoice(S("FATTURA"), 2, customer, {{{2025, 4, 30}, S("244.00")}});
    const QString ddt = invoice(S("DDT"), 3, customer);
    const QString ncFor = invoice(S("NOTA CREDITO FOR"), 4, supplier);
    // Pays only the first of the two instalments, the one due on 30 April. That leaves 122.00 paid
    // and 122.00 still open on a document of 244.00.
    exec(S("UPDATE SCADENZIARIO SET DATA_PAGAMENTO = :D WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"
           " AND DATA_SCADENZA = :S"),
         {{S("ACCOUNT"), 100}, {S("N"), fattura}, {S("D"), QDate(2025, 5, 2)}, {S("S"), QDate(2025, 4, 30)}});
    // The machine flag is set on the document line itself; the register turns it into "SI" in the
    // ATR column, and the three documents left alone show "NO".
    exec(S("UPDATE DOCUMENTI_GEST SET ATTREZZATURA = 1 WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
         {{S("ACCOUNT"), 100}, {S("N"), ddt}});

    // The rows come from the same moment for all the checks below: the figures, the colours, the
    // comparison with the tab's query and the totals.
    const QList<QVariantMap> rows = readDocuments(wholeYear());
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    ASSERT_EQ(rows.size(), 4);   // one row per document, whatever its lines

    // For each document, the paid and residual figures as money() writes them, the machine flag,
    // and the colours of the type and residual cells. "NULL" stands for a figure that is absent,
    // not for zero.
    struct Case {
        const char* name;
        QString nDoc;
        const char *pagato, *residuo, *atr;
        QColor tipo, residuoColour;
    };
    const QColor red(255, 0, 0), green(0, 128, 0), yellow(255, 255, 0);
    // The two sides of the residual colour: a document with something left to pay is red, the
    // delivery note without a residual is green. The supplier's credit note has no due dates, so
    // its residual is the full 244.00 and it is red too.
    const Case cases[] = {
        {"invoice half paid", fattura, "122.00", "122.00", "NO", green, red},
        {"invoice nothing paid", nonPagata, "NULL", "244.00", "NO", green, red},
        {"delivery note", ddt, "NULL", "NULL", "SI", yellow, green},
        {"supplier credit note", ncFor, "NULL", "244.00", "NO", green, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap r = rowOf(rows, c.nDoc);
        ASSERT_FALSE(r.isEmpty());
        EXPECT_EQ(money(r.value(S("TOT_PAGATO"))), S(c.pagato));
        EXPECT_EQ(money(r.value(S("TOT_RESIDUO"))), S(c.residuo));
        EXPECT_EQ(r.value(S("ATR")).toString(), S(c.atr));
        // documentCellColour takes a function from field name to value, not a row, so the same
        // rule can serve a row read at once and a row of the grid's model.
        const auto get = [&](const QString& f) { return r.value(f); };
        EXPECT_EQ(documentCellColour(S("TIPO_DOC"), get), c.tipo);
        EXPECT_EQ(documentCellColour(S("TOTALE_DOCUMENTO"), get), c.tipo);
        EXPECT_EQ(documentCellColour(S("TOT_RESIDUO"), get), c.residuoColour);
        EXPECT_EQ(documentCellColour(S("ATR"), get), S(c.atr) == S("SI") ? green : red);
    }

    // The tab's query makes the same residual and flag as the rows read at once.
    NamedQuery q(documentsQuery());
    QVariantMap binds;
    q.setSql(documentsSql(wholeYear(), binds));
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    q.fetchAll();
    // Equal counts alone would not show that the rows agree, so each row of the query is then
    // matched by internal number. The order of the two results plays no part here.
    ASSERT_EQ(q.count(), rows.size());
    for (int r = 0; r < q.count(); ++r) {
        const QVariantMap row = rowOf(rows, q.value(r, S("NUMERO_DOC_INTERNO")).toString());
        for (const char* f : {"TOT_PAGATO", "TOT_RESIDUO"})
            EXPECT_EQ(money(q.value(r, S(f))), money(row.value(S(f)))) << f;
        EXPECT_EQ(q.value(r, S("ATR")).toString(), row.value(S("ATR")).toString());
    }
    // The totals can be taken from an open query or from a list of rows, and both must agree. The
    // residual is 122.00 + 244.00 + 244.00 = 610.00; the delivery note adds nothing.
    EXPECT_EQ(documentTotals(q).residuo.value().toString(2), S("610.00"));

    // The delivery note counts in the number and in the total, 4 x 244.00 = 976.00, though it has
    // neither a paid nor a residual figure. A null among the rows must therefore leave a sum as it
    // is, not make it null.
    const DocumentTotals t = documentTotals(rows);
    EXPECT_EQ(t.documenti, 4);
    EXPECT_EQ(t.totale.value().toString(2), S("976.00"));
    EXPECT_EQ(t.pagato.value().toString(2), S("122.00"));
    EXPECT_EQ(t.residuo.value().toString(2), S("610.00"));
}

// The e-invoice column: the sending day, "CREATO" for a written file of an
// unsent sales invoice or credit note, else empty; a load reads the same
// statements however many documents it shows.
TEST_F(DocumentsRegister, EInvoiceColumnReadsOncePerLoad) {
    namespace fe = accounting::einvoice;
    // Puts a file where the register looks for a written e-invoice: the folder depends on the
    // company and the day, the name on the internal number. A failed assertion in here leaves only
    // the lambda, and the test goes on.
    const auto writeFile = [](const QString& internal) {
        const QString folder = fe::getCreateFolderFE(QString::number(kCompany), fe::kClienti, kDay);
        QFile f(folder + fe::getNomeFileSDI(S("01234560521"), internal.toLongLong()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<xml/>");
    };
    // Opens the register's query once, counts the statements sent meanwhile, and returns the state
    // of the XML_FE column by internal number.
    const auto load = [](int* statements) {
        NamedQuery q(documentsQuery());
        QVariantMap binds;
        q.setSql(documentsSql(wholeYear(), binds));
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            q.setParam(it.key(), it.value());
        int n = 0;
        // The trace is set just before the opening and taken off right after the last fetch, so
        // preparing the query is not counted. It holds a reference to the local counter and must
        // not outlive this call.
        db::setStatementTrace([&n](const QString&, const QString&, const QVariantMap&) { ++n; });
        q.open();
        q.fetchAll();
        db::setStatementTrace({});
        *statements = n;
        QHash<QString, QString> states;
        for (int r = 0; r < q.count(); ++r)
            states.insert(q.value(r, S("NUMERO_DOC_INTERNO")).toString(), q.value(r, S("XML_FE")).toString());
        return states;
    };

    const QString written = invoice(S("FATTURA"), 1, customer);
    const QString unwritten = invoice(S("FATTURA"), 2, customer);
    const QString credit = invoice(S("NOTA CREDITO"), 3, customer);
    const QString sent = invoice(S("FATTURA"), 4, customer);
    const QString supplierInvoice = invoice(S("FATTURA FOR"), 5, supplier);
    const QString ddt = invoice(S("DDT"), 6, customer);
    // Files are written for the sent invoice, the supplier's invoice and the delivery note as
    // well. Their states below are therefore decided by the type and the sending day, not by a
    // missing file.
    for (const QString& n : {written, credit, sent, supplierInvoice, ddt})
        writeFile(n);
    exec(S("UPDATE DOCUMENTI_GEST SET INVIATO_XML = :D WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
         {{S("ACCOUNT"), 100}, {S("N"), sent}, {S("D"), QDate(2025, 3, 9)}});

    // The first load, with six documents, gives the number of statements that the load of 46 must
    // not exceed.
    int few = 0;
    const QHash<QString, QString> states = load(&few);
    const struct {
        const char* name;
        QString nDoc;
        const char* state;
    } cases[] = {
        {"written, unsent", written, "CREATO"},
        {"not written", unwritten, ""},
        {"credit note written", credit, "CREATO"},
        {"sent", sent, "09/03/2025"},
        {"supplier invoice", supplierInvoice, ""},
        {"delivery note", ddt, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(states.value(c.nDoc), S(c.state)) << c.name;

    // Adds 40 documents, half invoices and half credit notes, with a file for every third one, 14
    // in all. Both kinds thus appear with and without a file, so a lookup made for each document
    // would show in the count.
    for (int i = 0; i < 40; ++i) {
        const QString n = invoice(i % 2 ? S("FATTURA") : S("NOTA CREDITO"), 100 + i, customer);
        if (i % 3 == 0)
            writeFile(n);
    }
    int many = 0;
    // The six documents from before and the 40 new ones make 46 states. The map is keyed by
    // internal number, so its size also shows that no two documents share one.
    EXPECT_EQ(load(&many).size(), 46);
    EXPECT_EQ(many, few);
    EXPECT_LE(few, 3);   // the register's statement and the own companies
}

// The lines are grouped by their document: three lines make one row with
// the document's header, and a machine on its last line only still marks it.
TEST_F(DocumentsRegister, ManyLinesOneRowAndAMachineOnAnyLine) {
    // The three lines are 2 x 100.00, 1 x 50.00 and 3 x 10.00, so 280.00 taxable, 61.60 tax and
    // 341.60 in all.
    const QString nDoc = document(S("FATTURA"), 7, customer,
                                  {{S("Vendemmia"), S("2"), S("100.00"), S("22")},
                                   {S("Potatura"), S("1"), S("50.00"), S("22")},
                                   {S("Trasporto"), S("3"), S("10.00"), S("22")}},
                                  902, {});
    // The highest ID belongs to the line written last. Marking just that one shows that the flag
    // is gathered over all the lines and not read from the first.
    exec(S("UPDATE DOCUMENTI_GEST SET ATTREZZATURA = 1 WHERE ACCOUNT = :ACCOUNT AND ID = "
           "(SELECT MAX(ID) FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N)"),
         {{S("ACCOUNT"), 100}, {S("N"), nDoc}});
    // Makes sure there really are three lines, otherwise the single row expected below would prove
    // nothing about the grouping.
    ASSERT_EQ(count("DOCUMENTI_GEST", "NUMERO_DOC_INTERNO", nDoc), 3);
    const QList<QVariantMap> rows = readDocuments(wholeYear());
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap r = rows.first();
    EXPECT_EQ(r.value(S("NUMERO_DOC_INTERNO")).toString(), nDoc);
    EXPECT_EQ(r.value(S("TIPO_DOC")).toString(), S("FATTURA"));
    EXPECT_EQ(r.value(S("ATR")).toString(), S("SI"));
    EXPECT_EQ(money(r.value(S("TOTALE_DOCUMENTO"))), S("341.60"));
    // The total must enter once per document. Adding it once per line would give 3 x 341.60 =
    // 1024.80.
    EXPECT_EQ(documentTotals(rows).totale.value().toString(2), S("341.60"));
}

// Documents whose totals together pass what the program computes with (each
// at its column's top) are all in the register's totals, summed exactly and
// shown whole: none is dropped, nothing wraps.
TEST_F(DocumentsRegister, TotalsPastWhatTheProgramComputesWithAreWhole) {
    for (int n : {8, 9}) {
        // The line is written at a rate of 0, so the document has no tax. The amounts are raised
        // afterwards directly in the table, which passes by the computation of the document form.
        const QString nDoc = document(S("FATTURA"), n, customer, {{S("Vendemmia"), S("1"), S("100.00"), S("0"), S("N4")}});
        exec(S("UPDATE DOCUMENTI_GEST SET TOTALE_IMPONIBILE_DOC = 922337203685477.5807, TOTALE_DOCUMENTO = "
               "922337203685477.5807 WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
             {{S("ACCOUNT"), 100}, {S("N"), nDoc}});
    }
    // Twice 922337203685477.5807 is 1844674407370955.1614, shown with two decimals as
    // 1.844.674.407.370.955,16. The residual reaches the same sum because neither document has due
    // dates.
    const DocumentTotals t = documentTotals(readDocuments(wholeYear()));
    EXPECT_EQ(t.documenti, 2);
    for (const db::FigureTotal* total : {&t.imponibile, &t.totale, &t.residuo})
        EXPECT_EQ(total->shown(2), S("1.844.674.407.370.955,16"));
    // Only the taxable amount and the total were raised, so the tax stays at nothing. It also
    // shows that a sum without overflow is written in the same format.
    EXPECT_EQ(t.imposta.shown(2), S("0,00"));
}

// Documents that tie on day, company, type and final number (three
// suppliers' invoices number 5 of one day) come by their internal number,
// whatever order the engine meets them in.
TEST_F(DocumentsRegister, DocumentsThatTieComeByTheirInternalNumber) {
    // A third party is needed because the three invoices carry the same number, day, type and
    // company and differ only in who they come from.
    estate::Writer w(100);
    const qint64 third =
        estate::registries::party(w, S("F2"), S("Vivai Cooperativi Senesi"), S("VIVAI"), S("FORNITORE"));
    const struct {
        qint64 party;
        const char* internal;
    } written[] = {{supplier, "7"}, {third, "3685"}, {customer, "35"}};
    // Each invoice is created while the binds are being built, and the number it returns is then
    // replaced by the one the test wants. They are written in the order 7, 3685, 35, which differs
    // from the expected order.
    for (const auto& d : written)
        exec(S("UPDATE DOCUMENTI_GEST SET NUMERO_DOC_INTERNO = :NEW WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
             {{S("ACCOUNT"), 100}, {S("N"), invoice(S("FATTURA FOR"), 5, d.party)}, {S("NEW"), S(d.internal)}});
    // A lower final number but a later day. It has to come first, which shows that the day, newest
    // first, weighs more than the number.
    const QString later = invoice(S("FATTURA FOR"), 4, supplier);
    exec(S("UPDATE DOCUMENTI_GEST SET DATA_DOC = :D WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
         {{S("ACCOUNT"), 100}, {S("N"), later}, {S("D"), kDay.addDays(1)}});
    QStringList order;
    for (const QVariantMap& r : readDocuments(wholeYear()))
        order << r.value(S("NUMERO_DOC_INTERNO")).toString();
    // Internal numbers are compared as text, so "35" comes before "3685" and "3685" before "7".
    // Compared as numbers, 7 would lead.
    EXPECT_EQ(order, (QStringList{later, S("35"), S("3685"), S("7")}));
}

TEST_F(DocumentsRegister, FilterByToggleTypePartyAndDates) {
    invoice(S("FATTURA"), 1, customer);
    invoice(S("NOTA CREDITO"), 2, customer);
    invoice(S("DDT"), 3, customer);
    invoice(S("FATTURA FOR"), 4, supplier);
    invoice(S("ORDINE FOR"), 5, supplier);   // supplier orders never appear
    // Sorts the types before returning them, so this test says which documents pass the filter and
    // nothing about their order.
    auto types = [](const DocumentFilter& f) {
        QStringList out;
        for (const QVariantMap& r : readDocuments(f))
            out << r.value(S("TIPO_DOC")).toString();
        out.sort();
        return out;
    };
    DocumentFilter f = wholeYear();
    EXPECT_EQ(types(f), (QStringList{S("DDT"), S("FATTURA"), S("FATTURA FOR"), S("NOTA CREDITO")}));
    // With the toggle off only the accounting documents are left: the delivery note drops out,
    // while invoices and credit notes of both sides stay.
    f.tuttiDocumenti = false;
    EXPECT_EQ(types(f), (QStringList{S("FATTURA"), S("FATTURA FOR"), S("NOTA CREDITO")}));
    // The toggle is still off here, so the party condition is added to it. Starting again from
    // wholeYear() below clears both before the type is tried.
    f.cliFor = supplier;
    EXPECT_EQ(types(f), QStringList{S("FATTURA FOR")});
    f = wholeYear();
    f.tipoDoc = S("DDT");
    EXPECT_EQ(types(f), QStringList{S("DDT")});
    // All the documents are dated in 2025, so the year before must give an empty list and no
    // error.
    EXPECT_TRUE(readDocuments(wholeYear(2024)).isEmpty());
}

TEST_F(DocumentsRegister, TabFiltersOnlyOnRefreshAndTheToggleKeepsInvoices) {
    // The window takes its opening year from the clock, so the clock is set to the documents' day
    // before the window is built. It is put back at the end because later tests share it.
    Clock::set(QDateTime(kDay, QTime(10, 0)));
    invoice(S("FATTURA"), 1, customer, {{{2025, 4, 30}, S("244.00")}});
    invoice(S("DDT"), 2, terCustomer);
    AreaRegistry areas;
    registerAccountingArea(areas);
    TfrmMainContabilita win(nullptr);
    win.show();
    QApplication::processEvents();
    auto* tab = win.findChild<DocumentiTab*>();
    ASSERT_NE(tab, nullptr);
    // The figures below are those of the tab once it has been chosen; no refresh has been pressed
    // yet.
    chooseTabOf(win.PageControl1, tab);
    EXPECT_EQ(tab->list->rowCount(), 2);
    EXPECT_EQ(tab->eNDoc->text(), S("2"));
    // Both documents count in the total, 2 x 244,00 = 488,00, but only the invoice has something
    // left to pay, hence 244,00 of residual.
    EXPECT_EQ(tab->eTotDocIvato->text(), S("488,00"));
    EXPECT_EQ(tab->eResiduo->text(), S("244,00"));
    // The register opens with its year chosen: a month picked filters that month.
    EXPECT_EQ(tab->cbAnnoDOC->currentText(), QString::number(kDay.year()));
    // Position 3 of the list is March. Setting the index from code does not emit activated, which
    // Qt keeps for a choice by the user, so the signal is sent by hand to run the tab's reaction.
    tab->cbMeseDOC->setCurrentIndex(3);
    emit tab->cbMeseDOC->activated(3);
    EXPECT_EQ(tab->dtpDaDataDOC->date(), QDate(kDay.year(), 3, 1));
    EXPECT_EQ(tab->dtpADataDOC->date(), QDate(kDay.year(), 3, 31));
    tab->resetFiltro();

    // A customer chosen without "REFRESH RIEPILOGO" leaves the list as it is.
    tab->cbCliForDOC->setCurrentIndex(tab->cbCliForDOC->findData(terCustomer));
    EXPECT_EQ(tab->list->rowCount(), 2);
    tab->imgRefresh->click();
    EXPECT_EQ(tab->list->rowCount(), 1);

    // The summary print of the register as filtered.
    reports::Report& rep = reports::MDBReport().report(S("ppRiepilogoDoc"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = pdfPath(S("riepilogo.pdf"));
    ASSERT_TRUE(tab->stampaRiepilogo()) << prompter->lastMessage().toStdString();
    const QString text = flat(pdfText(rep.pdfFileName));
    EXPECT_TRUE(text.contains(S("RIEPILOGO DOCUMENTI"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("POGGIO BASSO"))) << text.toStdString();
    EXPECT_FALSE(text.contains(S("IL CALICE"))) << text.toStdString();

    tab->resetFiltro();
    // A delivery note type is chosen first on purpose. The toggle leaves that type out of the
    // list, so the choice has to be cleared, or the filter would ask for a type that is no longer
    // offered.
    tab->cbTipoDoc->setCurrentText(S("DDT"));
    tab->tsTipoDoc->click();   // "Solo Doc Contabili"
    EXPECT_EQ(tab->tsTipoDoc->text(), S("Solo Doc Contabili"));
    EXPECT_EQ(tab->cbTipoDoc->currentIndex(), -1);
    EXPECT_EQ(tab->cbTipoDoc->count(), 4);
    // No refresh is pressed between the toggle and this check: the toggle reads the register again
    // by itself, unlike the choice of a customer.
    ASSERT_EQ(tab->list->rowCount(), 1);
    EXPECT_EQ(tab->currentDocument().value(S("TIPO_DOC")).toString(), S("FATTURA"));

    // The navigator's delete: asked, deleted, the register and its totals read again.
    prompter->answers = {true};
    tab->list->btElimina->click();
    EXPECT_EQ(tab->list->rowCount(), 0);
    EXPECT_EQ(tab->eNDoc->text(), S("0"));
    // An empty register shows a bare "0" here, not "0,00" as a formatted amount would be.
    EXPECT_EQ(tab->eTotDocIvato->text(), S("0"));
    Clock::reset();
}

TEST_F(DocumentsRegister, ADocumentConfirmedElsewhereShowsInTheOpenRegister) {
    Clock::set(QDateTime(kDay, QTime(10, 0)));
    invoice(S("FATTURA"), 1, customer, {{{2025, 4, 30}, S("244.00")}});
    AreaRegistry areas;
    registerAccountingArea(areas);
    TfrmMainContabilita win(nullptr);
    win.show();
    QApplication::processEvents();
    auto* tab = win.findChild<DocumentiTab*>();
    ASSERT_NE(tab, nullptr);
    chooseTabOf(win.PageControl1, tab);
    // One row before the other document is confirmed, so that the second row below can only come
    // from it.
    ASSERT_EQ(tab->list->rowCount(), 1);
    estate::Writer w(100);
    const qint64 item = estate::accounting::item(w, S("CONS"), S("Consulenza agronomica"),
                                                 {{"UM", "ORA"}, {"COSTO", "30.00"}, {"PREZZO", "40.00"},
                                                  {"ALIQUOTA_IVA", 22}, {"ABILITA_MAGAZZINO", "FALSE"}});
    // A document confirmed through the document form's logic, as the
    // billing of "TERZISTI" confirms its invoice.
    DocumentEntryLogic l;
    // The steps follow the form's order: open for a new document, type, party, product, then
    // quantity and price over what the product proposed. The amount is computed again after those,
    // and only then is the line stored.
    l.open(kInserimento);
    l.setTipoDoc(S("FATTURA"));
    l.setCliFor(customer);
    l.chooseProduct(LineKind::Articolo, item);
    l.line.qta = S("1");
    l.line.prezzo = S("40,00");
    l.recomputeAmount();
    ASSERT_TRUE(l.storeLine(kInserimento)) << prompter->lastMessage().toStdString();
    // The single scripted answer is No, and the document is confirmed all the same.
    prompter->answers = {false};
    ASSERT_TRUE(l.confirm()) << prompter->lastMessage().toStdString();
    // Nothing in the test refreshes the tab. The confirmation itself has to reach the open
    // register, both the list and the number in its totals.
    EXPECT_EQ(tab->list->rowCount(), 2);
    EXPECT_EQ(tab->eNDoc->text(), S("2"));
    Clock::reset();
}

// The grid's cells look as the styled delegate paints them from every role
// of the model (the company's colour made readable, figures to the right,
// the machine flag centred, the current row selected, the grid focused, the
// empty cells), in Qt's style and in the program's, a light and a dark one:
// the tab's delegate asks the model only for the roles it gives, and paints
// an empty cell that is neither selected nor current as its ground.
TEST_F(DocumentsRegister, TheGridPaintsItsCellsAsTheStyledDelegate) {
    invoice(S("FATTURA"), 1, customer, {{{2025, 4, 30}, S("244.00")}});
    invoice(S("FATTURA FOR"), 2, supplier, {{{2025, 4, 30}, S("100.00")}});
    invoice(S("NOTA CREDITO"), 3, terCustomer);
    invoice(S("DDT"), 4, terCustomer);
    exec(S("UPDATE AZIENDA SET COLORE = 'clNavy' WHERE ACCOUNT = 100"));
    // The tab stands alone here, without the main window. The clock is not set either, so the
    // dates are filled in by hand and the list is read by calling the filter directly.
    DocumentiTab tab(nullptr, nullptr);
    tab.resize(1360, 700);
    tab.dtpDaDataDOC->setDate(QDate(2025, 1, 1));
    tab.dtpADataDOC->setDate(QDate(2025, 12, 31));
    tab.show();
    tab.filtraSQLDoc();
    ASSERT_EQ(tab.list->rowCount(), 4);

    // The former delegate: every role asked through the styled delegate.
    class Styled : public QStyledItemDelegate {
    public:
        // Keeps a plain pointer to the list, which has to outlive the delegate. Here the list
        // belongs to the tab and the delegate lives only within one comparison.
        explicit Styled(RegisterView* list) : QStyledItemDelegate(list), m_list(list) {}
        void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
            const QString field = m_list->def().columns.value(index.column()).field;
            QStyleOptionViewItem o(option);
            initStyleOption(&o, index);
            const QColor ground(52, 55, 62);
            // A selected cell keeps the ground that the style paints for the selection; filling it
            // here would leave a different colour around the text.
            if (!(o.state & QStyle::State_Selected))
                p->fillRect(o.rect, ground);
            // initStyleOption copies the model's background into the option, and the base paint
            // would lay it over the ground just filled. Clearing the brush prevents that.
            o.backgroundBrush = Qt::NoBrush;
            const QColor font = documentCellColour(field, m_list->model().rowValues(index.row()));
            // The text colour is adjusted twice because it is drawn on two grounds: the grid's own
            // and the highlight of a selected row. A dark company colour such as the navy set
            // above needs it on the grid's ground.
            o.palette.setColor(QPalette::Text, readableOn(font, ground));
            o.palette.setColor(QPalette::HighlightedText, readableOn(font, o.palette.color(QPalette::Highlight)));
            if (field == QLatin1String("ATR"))
                o.displayAlignment = Qt::AlignCenter;
            QStyledItemDelegate::paint(p, o, index);
        }

    private:
        RegisterView* m_list;
    };
    // Takes one picture with the tab's own delegate and one with the reference, in the same state
    // of selection and focus, and expects no pixel to differ.
    const auto compare = [&](const QString& look) {
        SCOPED_TRACE(look.toStdString());
        tab.list->selectRow(1);
        tab.list->dbg->setFocus();
        // Lets pending selection, focus and layout events run first, so that both pictures show
        // the same settled state.
        QApplication::processEvents();
        const QImage mine = tab.list->dbg->viewport()->grab().toImage();
        QAbstractItemDelegate* own = tab.list->dbg->itemDelegate();
        Styled styled(tab.list);
        tab.list->dbg->setItemDelegate(&styled);
        const QImage reference = tab.list->dbg->viewport()->grab().toImage();
        // setItemDelegate takes no ownership, and the reference delegate is a local. The tab's own
        // must be back before the lambda ends, or the view would keep a pointer to a destroyed
        // object.
        tab.list->dbg->setItemDelegate(own);
        EXPECT_EQ(test::differingPixels(mine, reference), 0);
        // Something was painted: the rows' texts in more than the grid's two colours.
        QSet<QRgb> colours;
        for (int y = 0; y < mine.height(); y += 2)
            for (int x = 0; x < mine.width(); x += 2)
                colours.insert(mine.pixel(x, y));
        // Two blank pictures would also be equal. Sampling every second pixel both ways is enough
        // to tell painted text from an empty grid.
        EXPECT_GT(colours.size(), 10);
    };
    compare(S("Qt"));
    // And in the program's own style, a light and a dark one, its style
    // sheet over it; the application's look put back after.
    const QString was = QApplication::style()->name();
    const QPalette palette = QApplication::palette();
    for (const QString& look : {S("Windows"), styles::defaultName()}) {
        styles::apply(look);
        compare(look);
    }
    // The sheet goes first, then the style, and the palette last, because setting a style may
    // replace the palette.
    qApp->setStyleSheet(QString());
    QApplication::setStyle(was);
    QApplication::setPalette(palette);
}

// The register on the demo estate, written when ORV_ACCOUNTING_SCREENSHOTS
// names a folder.
TEST_F(AccountingTest, DocumentsRegisterScreenshot) {
    // Without the variable the test is skipped, not passed, so a normal run shows that no picture
    // was made.
    const QString out = qEnvironmentVariable("ORV_ACCOUNTING_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_ACCOUNTING_SCREENSHOTS not set";
    QDir().mkpath(out);
    // A fixed day feeds both the clock and the demo estate, so the data falls in the year the
    // register opens with and the picture can be made again alike.
    const QDate today(2025, 11, 20);
    Clock::set(QDateTime(today, QTime(10, 0)));
    estate::Writer w(100);
    estate::buildEstate(w, estate::EstateSize::Demo, today);
    AreaRegistry areas;
    registerAccountingArea(areas);
    TfrmMainContabilita win(nullptr);
    win.resize(1366, 768);
    win.show();
    QApplication::processEvents();
    auto* tab = win.findChild<DocumentiTab*>();
    ASSERT_NE(tab, nullptr);
    chooseTabOf(win.PageControl1, tab);
    for (int i = 0; i < win.PageControl1->count(); ++i)
        if (win.PageControl1->tabText(i) == QLatin1String("Documenti"))
            win.PageControl1->setCurrentIndex(i);
    tab->list->selectRow(0);
    QApplication::processEvents();
    EXPECT_GT(tab->list->rowCount(), 0);
    EXPECT_TRUE(win.grab().save(QDir(out).filePath(QStringLiteral("accounting-documents-register.png"))));
    Clock::reset();
}

// Tests of the delete start from two documents linked in the same way. The one deleted shows what
// is released, the other that the statements touch nothing beyond their document.
class DocumentDelete : public DocumentsRegister {
protected:
    // A contractor invoice with its due dates, the hours, works and
    // treatment billed into it and an app event imported into it; a second
    // document whose links must stay.
    void SetUp() override {
        // The base comes first: the parties and the database used below are set up there.
        DocumentsRegister::SetUp();
        nDoc = invoice(S("FATTURA"), 7, terCustomer, {{{2025, 4, 30}, S("244.00")}});
        other = invoice(S("FATTURA"), 8, terCustomer, {{{2025, 4, 30}, S("244.00")}});
        estate::Writer w(100);
        const qint64 work = estate::registries::workType(w, S("POT"), S("POTATURA"), S("MANUALE"), false);
        const qint64 user = estate::registries::appUser(w, S("Mario"), S("mario@example.org"));
        // Gives both documents one hour entry, one work, one treatment and one imported event. The
        // first three hold the internal number as a number, the event as text, which is why
        // expectLinked passes it in two forms.
        for (const QString& n : {nDoc, other}) {
            estate::workforce::hours(w, kCompany, 1, kDay, work, {{"NDOC_INT_TER", n.toLongLong()}});
            estate::contractors::work(w, kCompany, work, kDay, {{"NDOC_INT_TER", n.toLongLong()}});
            estate::notebook::treatmentRow(w, kDay, {{"NDOC_INT_TER", n.toLongLong()}});
            estate::monitoring::event(w, QDateTime(kDay, QTime(8, 0)), 900, user,
                                      {{"NUMERO_DOC_INTERNO", n}, {"TP_IMPORTATO", "05.03.2025 08:00"}});
        }
    }

    // Each document has exactly one row in every table, so the count is 1 or 0. A zero means that
    // no row carries the number any longer; it does not tell a released row from a deleted one.
    void expectLinked(const QString& n, bool linked) {
        const int want = linked ? 1 : 0;
        EXPECT_EQ(count("ORE_OPERATORI", "NDOC_INT_TER", n.toLongLong()), want);
        EXPECT_EQ(count("LAVORAZIONI", "NDOC_INT_TER", n.toLongLong()), want);
        EXPECT_EQ(count("TRATTAMENTI", "NDOC_INT_TER", n.toLongLong()), want);
        EXPECT_EQ(count("EVENTO", "NUMERO_DOC_INTERNO", n), want);
        EXPECT_EQ(count("SCADENZIARIO", "NUMERO_DOC_INTERNO", n), want);
        EXPECT_EQ(count("DOCUMENTI_GEST", "NUMERO_DOC_INTERNO", n), want);
    }

    QString nDoc, other;
};

TEST_F(DocumentDelete, FreesWorksAndEventsAndRemovesDueDates) {
    TenantCheck check;
    // Another account's data is pictured before the delete and compared after, so a statement that
    // forgot its account would show.
    const auto otherAccount = check.snapshot(101);
    prompter->answers = {true};
    ASSERT_TRUE(eliminaDocumento(rowOf(readDocuments(wholeYear()), nDoc)));
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    EXPECT_EQ(check.snapshot(101), otherAccount);
    ASSERT_EQ(prompter->questions.size(), 1);
    EXPECT_TRUE(prompter->questions[0].startsWith(S("SEI SICURO DI VOLER CANCELLARE IL DOCUMENTO        \n\n\tTipo   \tFATTURA\n")));
    expectLinked(nDoc, false);
    // The event itself must survive with its import mark cleared. The mark was set on both events,
    // so exactly one without it is the one of the deleted document.
    EXPECT_EQ(scalar(S("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = :ACCOUNT AND TP_IMPORTATO IS NULL")).toInt(), 1);
    expectLinked(other, true);
}

TEST_F(DocumentDelete, NoOrSentDocumentChangesNothing) {
    // The first attempt is stopped by the answer, before anything is written.
    prompter->answers = {false};
    EXPECT_FALSE(eliminaDocumento(rowOf(readDocuments(wholeYear()), nDoc)));
    exec(S("UPDATE DOCUMENTI_GEST SET INVIATO_XML = CURRENT_TIMESTAMP WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
         {{S("ACCOUNT"), 100}, {S("N"), nDoc}});
    // A Yes is ready, yet it must not be used: a sent document is refused before the question. The
    // number of questions therefore stays at the one from the first attempt.
    prompter->answers = {true};
    EXPECT_FALSE(eliminaDocumento(rowOf(readDocuments(wholeYear()), nDoc)));
    EXPECT_EQ(prompter->lastMessage(), S("Documento già inviato \nall'AGENZIA delle ENTRATE."));
    EXPECT_EQ(prompter->questions.size(), 1);
    expectLinked(nDoc, true);
}

TEST_F(DocumentDelete, AFailureInTheLastStepLeavesEverything) {
    // The events' release, the last step, is refused by the database.
    exec(S("CREATE EXCEPTION E_NO_RELEASE 'no'"));
    // The trigger fails any update of an event. By then the earlier steps have already run, so
    // finding every link, due date and line in place shows that the whole delete is undone
    // together.
    exec(S("CREATE TRIGGER T_NO_RELEASE FOR EVENTO BEFORE UPDATE AS BEGIN EXCEPTION E_NO_RELEASE; END"));
    EXPECT_THROW(deleteDocument(nDoc), DbError);
    expectLinked(nDoc, true);
}

// A document deleted meanwhile by another computer: nothing to delete is
// told, never a success, and the other documents keep their links.
TEST_F(DocumentDelete, AGoneDocumentIsToldNotDeleted) {
    // The row is read while the document still exists and used after it is gone, as an open
    // register on another computer would do.
    const QVariantMap row = rowOf(readDocuments(wholeYear()), nDoc);
    deleteDocument(nDoc);
    prompter->answers = {true};
    EXPECT_FALSE(eliminaDocumento(row));
    EXPECT_EQ(prompter->lastMessage(), nothingDeletedText());
    // The return value is the number of lines deleted or zero, and a missing document is no error.
    // The registry's service passes the same zero on, so its callers can tell the cases apart.
    EXPECT_EQ(deleteDocument(nDoc), 0);
    AreaRegistry areas;
    registerAccountingArea(areas);
    EXPECT_EQ(areas.call(S(openers::kDeleteDocument), {{S("nDocInterno"), nDoc}}).toInt(), 0);
    expectLinked(other, true);
}

TEST_F(DocumentDelete, IsTheRegistryService) {
    AreaRegistry areas;
    registerAccountingArea(areas);
    // The service is called by its identifier with the internal number as its one argument, and
    // its result counts as true when something was deleted. It must release the same links as the
    // direct call.
    EXPECT_TRUE(areas.call(S(openers::kDeleteDocument), {{S("nDocInterno"), nDoc}}).toBool());
    expectLinked(nDoc, false);
    expectLinked(other, true);
}

TEST_F(DocumentsRegister, ExportHoldsEveryRowUnderThePartsName) {
    invoice(S("FATTURA"), 1, customer, {{{2025, 4, 30}, S("244.00")}});
    invoice(S("DDT"), 2, customer);
    // A semicolon in the note is the separator of the file, so this row makes the export quote the
    // field.
    exec(S("UPDATE DOCUMENTI_GEST SET NOTE = 'consegna; piazzale' WHERE ACCOUNT = :ACCOUNT AND TIPO_DOC = 'DDT'"),
         {{S("ACCOUNT"), 100}});
    // Without a party the name begins with "Tutti_Cli_For". The dates are written with dots, since
    // slashes could not stand in a file name.
    EXPECT_EQ(exportFileName(QString(), QDate(2026, 1, 1), QDate(2026, 12, 31)),
              S("Tutti_Cli_For_01.01.2026_31.12.2026_"));
    const QList<QVariantMap> rows = readDocuments(wholeYear());
    // No to the question that goes with the export; the file is written and the result is still
    // true.
    prompter->answers = {false};
    ASSERT_TRUE(exportDocuments(rows, S("IL CALICE"), QDate(2025, 1, 1), QDate(2025, 12, 31)));
    QFile f(QDir(tmpFolder()).filePath(S("IL CALICE_01.01.2025_31.12.2025_.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is read as Latin-1 with CRLF line ends. Two documents and the heading make the
    // three lines checked next.
    const QStringList lines = QString::fromLatin1(f.readAll()).split(S("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], S("AZIENDA CHE;AZIENDA DOVE;TIPO DOC;N. DOC;SESSIONALE;NR DOC FINALE;DATA DOC;IMPONIBILE;"
                          "IMPOSTA;TOT. DOCUMENTO;INVIATO PDF;INVIATO XML;TOT. PAGATO;TOT_RESIDUO;NOTE;ATR"));
    // Between the total and the residual stand three empty fields: the PDF day, the XML day and
    // the paid amount. A null figure is left empty and not written as 0,00. The lines are joined
    // and searched, so their order does not matter.
    EXPECT_TRUE(lines.join(S("\n")).contains(S("LE CRETE;IL CALICE;FATTURA;1;;1;05/03/2025;200,00;44,00;244,00;;;;244,00;;NO")))
        << lines.join(S("\n")).toStdString();
    EXPECT_TRUE(lines.join(S("\n")).contains(S(";\"consegna; piazzale\";NO")));

    prompter->messages.clear();
    // With no rows the export returns false and says so, instead of writing a file with the
    // heading alone.
    EXPECT_FALSE(exportDocuments({}, QString(), QDate(2025, 1, 1), QDate(2025, 12, 31)));
    EXPECT_EQ(prompter->lastMessage(), S("Nessun Record Trovato"));
}

TEST_F(DocumentsRegister, MailThroughATlsRelayStampsThePdfAsSent) {
    using namespace orv::test::net;
    ASSERT_TRUE(TestCerts::instance().ok);
    const QString user = S("relay@orvantia.example"), password = S("segreta");
    // A local mail server that speaks TLS from the first byte, shows the test certificate and asks
    // for the user and password set here.
    LocalServer sink(QStringList{S("smtp"), S("--tls"), S("implicit"), S("--cert"), TestCerts::instance().cert(S("good")),
                                 S("--key"), TestCerts::instance().key(S("good")), S("--user"), user, S("--password"),
                                 password});
    ASSERT_TRUE(sink.running());
    Installation& ini = Installation::current();
    const QByteArray key = crypto::newKey();
    // The mail password is stored encrypted, so the key has to be in the same settings for the
    // program to read it back before it logs on.
    ini.setValue(S("Security/Key"), QString::fromLatin1(key.toBase64()));
    ini.setValue(S("Mail/Url"), sink.url(S("smtps")));
    ini.setValue(S("Mail/User"), user);
    ini.setValue(S("Mail/Password"), crypto::encryptSecret(password, key));
    ini.setValue(S("Mail/From"), S("noreply@orvantia.example"));
    // The server's certificate is issued by the tests' own authority. Naming that authority here
    // lets the connection be verified and not refused.
    ini.setValue(S("Web/CAFile"), TestCerts::instance().ca());
    ini.sync();
    exec(S("UPDATE AZIENDA SET EMAIL = 'amministrazione@lecrete.example' WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
         {{S("ACCOUNT"), 100}, {S("ID"), kCompany}});
    exec(S("UPDATE ANACLIFOR SET EMAIL = 'ordini@ilcalice.example' WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
         {{S("ACCOUNT"), 100}, {S("ID"), customer}});
    const QString n = invoice(S("FATTURA"), 4, customer, {{{2025, 4, 30}, S("244.00")}});

    const DocumentMail m = documentMail(rowOf(readDocuments(wholeYear()), n));
    EXPECT_EQ(m.subject, S("FATTURA PDF di cortesia  n. 4 del 05/03/2025 Fornitore Tenuta Le Crete Società Agricola"));
    EXPECT_EQ(m.to, S("ordini@ilcalice.example"));
    EXPECT_FALSE(m.body.contains(S("XML")));   // not sent to the agency: not named

    // Not sent: nothing stamped.
    EXPECT_FALSE(mailDocumento(rowOf(readDocuments(wholeYear()), n), nullptr, [](const DocumentMail&) { return false; }));
    EXPECT_TRUE(rowOf(readDocuments(wholeYear()), n).value(S("INVIATO_PDF")).isNull());

    // Without that argument a modal dialog opens and holds the call until it closes. The timer is
    // queued beforehand, fires inside the dialog's event loop and sends from there.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<MailDialog*>(QApplication::activeModalWidget()))
            d->inviaMail();
    });
    ASSERT_TRUE(mailDocumento(rowOf(readDocuments(wholeYear()), n)));
    const QList<QJsonObject> recs = sink.stop();
    ASSERT_EQ(recs.size(), 1);
    // The server's own record shows that the message came over TLS, with the PDF as its only
    // attachment.
    EXPECT_TRUE(recs[0].value(S("tls")).toBool());
    const QJsonArray atts = recs[0].value(S("message")).toObject().value(S("attachments")).toArray();
    ASSERT_EQ(atts.size(), 1);
    EXPECT_EQ(atts[0].toObject().value(S("name")).toString(), S("(100) - fattura di Cortesia.pdf"));
    const QVariant stamped = rowOf(readDocuments(wholeYear()), n).value(S("INVIATO_PDF"));
    EXPECT_EQ(stamped.toDate(), Clock::today());

    // Already mailed: asked first; No sends nothing and keeps the stamp.
    prompter->answers = {false};
    prompter->questions.clear();
    EXPECT_FALSE(mailDocumento(rowOf(readDocuments(wholeYear()), n), nullptr, [](const DocumentMail&) { return true; }));
    ASSERT_EQ(prompter->questions.size(), 1);
    EXPECT_TRUE(prompter->questions[0].contains(S("E' GIA' STATO INVIATO")));
    EXPECT_EQ(rowOf(readDocuments(wholeYear()), n).value(S("INVIATO_PDF")), stamped);
}

// --- changes of a document's data -------------------------------------------

class DocumentChange : public DocumentsRegister {
protected:
    // Reads the document afresh on each call. The year matters: a document moved into another year
    // is not found with the default.
    QVariantMap row(const QString& n, int year = 2025) { return rowOf(readDocuments(wholeYear(year)), n); }
    // Ordered by day, so the lists can be compared directly whatever order the instalments were
    // written in.
    QList<QDate> dueDates(const QString& n) {
        QList<QDate> out;
        for (const QVariantMap& r : DBData::instance().readRows(
                 DbRole::Main,
                 S("SELECT DATA_SCADENZA FROM SCADENZIARIO WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"
                   " ORDER BY DATA_SCADENZA"),
                 {{S("ACCOUNT"), 100}, {S("N"), n}}))
            out << r.value(S("DATA_SCADENZA")).toDate();
        return out;
    }
    // Collects the distinct values of a column, first from the document's lines and then from its
    // due dates. Two equal entries mean that both tables agree; a third would mean that a change
    // reached only some of the rows. Pass false for dueDatesToo to read the lines alone.
    QStringList stored(const QString& n, const char* column, bool dueDatesToo = true) {
        QStringList out;
        for (const char* table : {"DOCUMENTI_GEST", "SCADENZIARIO"})
            if (dueDatesToo || QByteArray(table) == "DOCUMENTI_GEST")
            for (const QVariantMap& r : DBData::instance().readRows(
                     DbRole::Main,
                     S("SELECT DISTINCT ") + S(column) + S(" AS V FROM ") + S(table) +
                         S(" WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
                     {{S("ACCOUNT"), 100}, {S("N"), n}}))
                out << r.value(S("V")).toString();
        return out;
    }
    // Scripts the whole dialogue of one change: the texts of the input boxes in their order, where
    // nullopt is a cancelled box, one answer to the final question, and what the selection list
    // returns. The lambda takes the choice by value and ignores what it is offered.
    bool change(const QString& mode, const QString& n, QList<std::optional<QString>> texts, bool yes = true,
                std::optional<qint64> chosen = std::nullopt) {
        prompter->texts = texts;
        prompter->answers = {yes};
        // The row is read just before the change, so a sent mark or another change written earlier
        // in the test is seen.
        return cambiaDatiDocumento(mode, row(n), [chosen](const QString&, const QString&, const auto&) { return chosen; });
    }
};

TEST_F(DocumentChange, DateMovesTheDueDatesByTheTerm) {
    struct Case {
        const char* name;
        int term;   // 900 days ("N"), 902 end of month ("S")
        const char* newDate;
        QList<QDate> due, moved;
    };
    // The documents are dated 5 March 2025. With term 900 the due dates move by the days between:
    // 15 March is 10 later, so 4 April becomes 14 April. With 902 they move by whole months: 31
    // March is less than one, so nothing moves, while 10 April is one, so 30 April becomes 31 May
    // and 31 May becomes 30 June.
    const Case cases[] = {
        {"days, 10 later", 900, "15/03/2025", {{2025, 4, 4}}, {{2025, 4, 14}}},
        {"days, 10 earlier", 900, "23/02/2025", {{2025, 4, 4}}, {{2025, 3, 25}}},
        {"month end, less than a month", 902, "31/03/2025", {{2025, 4, 30}, {2025, 5, 31}}, {{2025, 4, 30}, {2025, 5, 31}}},
        {"month end, one month", 902, "10/04/2025", {{2025, 4, 30}, {2025, 5, 31}}, {{2025, 5, 31}, {2025, 6, 30}}},
        {"month end, February stays at its end", 902, "06/04/2025", {{2025, 2, 28}}, {{2025, 3, 31}}},
    };
    int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<DocInstalment> due;
        for (const QDate& d : c.due)
            due.append({d, S("100.00")});
        // Each case gets its own number and internal number, so dueDates() reads only the
        // instalments of that case.
        const QString n = invoice(S("FATTURA"), number++, customer, due, c.term);
        TenantCheck check;
        ASSERT_TRUE(change(kCambioData, n, {S(c.newDate)}));
        EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
        EXPECT_EQ(dueDates(n), c.moved);
        EXPECT_EQ(prompter->lastMessage(), S("Modifica Completata."));
        // Leave the sequence free for the next case.
        exec(S("DELETE FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"), {{S("ACCOUNT"), 100}, {S("N"), n}});
    }
}

TEST_F(DocumentChange, AYearChangeRewritesTheYearOfLinesAndDueDates) {
    const QString n = invoice(S("FATTURA"), 3, customer, {{{2025, 4, 30}, S("244.00")}}, 900);
    ASSERT_TRUE(change(kCambioData, n, {S("02/01/2026")}));
    // Two entries, one from the lines and one from the due dates, both with the new year. Had
    // either table kept 2025, the lists would differ.
    EXPECT_EQ(stored(n, "ANNO"), (QStringList{S("2026"), S("2026")}));
    EXPECT_EQ(stored(n, "DATA_DOC"), (QStringList{S("2026-01-02"), S("2026-01-02")}));
    // From 5 March 2025 to 2 January 2026 are 303 days, so the instalment of 30 April 2025 moves
    // to 27 February 2026.
    EXPECT_EQ(dueDates(n), QList<QDate>{QDate(2025, 4, 30).addDays(QDate(2025, 3, 5).daysTo(QDate(2026, 1, 2)))});
}

TEST_F(DocumentChange, SeriesProposesNumberAndSeriesAsFinalNumber) {
    // Records the initial text of each box.
    struct Recording : ScriptedPrompter {
        QStringList initials;
        std::optional<QString> askText(const QString& t, const QString& l, bool p, const QString& initial) override {
            initials << initial;
            return ScriptedPrompter::askText(t, l, p, initial);
        }
    };
    auto rec = std::make_shared<Recording>();
    // Takes the place of the fixture's prompter for this test only. The answers below are
    // therefore given to the recorder, and the fixture's own is installed again at the end.
    Prompter::install(rec);
    const QString n = invoice(S("FATTURA"), 12, customer, {{{2025, 4, 30}, S("244.00")}});
    rec->texts = {S("B"), S("12B")};
    rec->answers = {true};
    ASSERT_TRUE(cambiaDatiDocumento(kCambioSessionale, row(n), {}));
    // The series box opens empty. The box of the final number opens with the document's number 12
    // and the series just typed, "12B", so the proposal must be built after the first answer.
    EXPECT_EQ(rec->initials, (QStringList{QString(), S("12B")}));
    EXPECT_EQ(stored(n, "NR_DOC_FINALE"), (QStringList{S("12B"), S("12B")}));
    // Only the lines are asked for the series, while the final number above is checked in the due
    // dates too.
    EXPECT_EQ(stored(n, "SESSIONALE", false), QStringList{S("B")});
    EXPECT_TRUE(rec->questions.last().contains(S("*** NUOVI DATI ***\n\tAzienda       \tLE CRETE")));
    EXPECT_TRUE(rec->questions.last().endsWith(S("\tN.Doc Finale  \t12B")));
    Prompter::install(prompter);
}

TEST_F(DocumentChange, RefusalsAndCancelsChangeNothing) {
    const QString n = invoice(S("FATTURA"), 5, customer, {{{2025, 4, 30}, S("244.00")}});
    estate::Writer w(100);
    const qint64 otherCompany = estate::land::company(w, S("AZ8"), S("Podere Secondo"), S("SECONDO"),
                                                      {{"TIPO_AZIENDA", "PROPRIA"}});
    // Number 5 is taken in the other company's sequence.
    estate::accounting::documentLine(w, otherCompany, S("FATTURA"), 5, kDay, customer,
                                     {{"NUMERO_DOC_INTERNO", "999001"}, {"NR_DOC_FINALE", "5"}});
    // Company, day and final number from both tables, taken once as the reference and again after
    // each refusal, so a change written halfway would show.
    const auto before = [&] { return stored(n, "AZIENDA") + stored(n, "DATA_DOC") + stored(n, "NR_DOC_FINALE"); };
    const QStringList was = before();
    struct Case {
        const char* name;
        QString mode;
        QList<std::optional<QString>> texts;
        bool yes;
        std::optional<qint64> chosen;
        const char* message;
    };
    // Each case stops at a different step: an input box, the check of its text, the final
    // question, the selection list, or the check of the number in the target company. An empty
    // message means that nothing is checked about the text.
    const Case cases[] = {
        {"date box cancelled", kCambioData, {std::nullopt}, true, {}, ""},
        {"not a date", kCambioData, {S("31/02/2025")}, true, {}, "Data non valida."},
        {"not a number", kCambioNumero, {S("12a")}, true, {}, "Numero non valido in «NUOVO NUMERO DOCUMENTO»: \"12a\""},
        {"a negative number", kCambioNumero, {S("-6")}, true, {},
         "Numero non valido in «NUOVO NUMERO DOCUMENTO»: \"-6\" è negativo"},
        {"final-number box cancelled", kCambioNumero, {S("6"), std::nullopt}, true, {}, ""},
        {"answer No", kCambioNumero, {S("6"), S("6")}, false, {}, ""},
        {"nothing chosen", kCambioAzienda, {}, true, std::nullopt, ""},
        {"number taken in the other company", kCambioAzienda, {}, true, otherCompany, "FATTURA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the messages of the case before, which would otherwise satisfy this one's check.
        prompter->messages.clear();
        EXPECT_FALSE(change(c.mode, n, c.texts, c.yes, c.chosen));
        EXPECT_EQ(before(), was);
        if (*c.message) {
            EXPECT_TRUE(prompter->lastMessage().contains(S(c.message))) << prompter->lastMessage().toStdString();
        }
    }
    // A document sent to the agency: the message and no input box.
    exec(S("UPDATE DOCUMENTI_GEST SET INVIATO_XML = CURRENT_TIMESTAMP WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
         {{S("ACCOUNT"), 100}, {S("N"), n}});
    prompter->questions.clear();
    EXPECT_FALSE(change(kCambioData, n, {S("10/03/2025")}));
    EXPECT_TRUE(prompter->questions.isEmpty());
    EXPECT_EQ(prompter->lastMessage(), S("Documento già inviato \nall'AGENZIA delle ENTRATE."));
}

TEST_F(DocumentChange, PartyChangeRewritesLinesAndDueDates) {
    // Besides the party nothing may move: the instalment of 30 April must keep its day, as the
    // last line checks.
    const QString n = invoice(S("FATTURA"), 9, customer, {{{2025, 4, 30}, S("244.00")}});
    exec(S("UPDATE ANACLIFOR SET ATTIVO = 'TRUE' WHERE ACCOUNT = :ACCOUNT AND ID = :ID"), {{S("ACCOUNT"), 100}, {S("ID"), terCustomer}});
    ASSERT_TRUE(change(kCambioCliFor, n, {}, true, terCustomer));
    EXPECT_EQ(stored(n, "CLI_FOR"), (QStringList{QString::number(terCustomer), QString::number(terCustomer)}));
    EXPECT_EQ(dueDates(n), QList<QDate>{QDate(2025, 4, 30)});
}

TEST(DocumentChangeMonths, WholeCalendarMonths) {
    // A month counts once the same day is reached: from 15 January to 20 February is one, to 10
    // February none. Going back, the result is negative.
    EXPECT_EQ(wholeMonthsBetween({2025, 1, 15}, {2025, 2, 20}), 1);
    EXPECT_EQ(wholeMonthsBetween({2025, 1, 15}, {2025, 2, 10}), 0);
    EXPECT_EQ(wholeMonthsBetween({2025, 2, 20}, {2025, 1, 15}), -1);
    // The last day of a month stays a last day, so 28 February becomes 31 March and 31 January
    // becomes 28 February. A day within the month is kept, as 15 March becomes 15 February.
    EXPECT_EQ(moveDueDate({2025, 2, 28}, 1), QDate(2025, 3, 31));
    EXPECT_EQ(moveDueDate({2025, 1, 31}, 1), QDate(2025, 2, 28));
    EXPECT_EQ(moveDueDate({2025, 3, 15}, -1), QDate(2025, 2, 15));
}

TEST_F(AccountingTest, EmployeeNotesOfTheCustomersCompany) {
    using namespace orv::accounting;
    // No own company with the customer's code.
    EXPECT_FALSE(noteDipendenti(customer, QDate(2025, 3, 1), QDate(2025, 3, 31)).has_value());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Non Trovo L'Azienda Fornitore."));

    estate::Writer w(100);
    const qint64 poggio = estate::land::company(w, QStringLiteral("C2"), QStringLiteral("Fattoria Poggio Basso"),
                                                QStringLiteral("POGGIO"), {{"TIPO_AZIENDA", "PROPRIA"}});
    const qint64 op = w.insert(QStringLiteral("OPERATORI"), {{"AZIENDA", kCompany}, {"COGNOME", "Bianchi"}, {"NOME", "Anna"}, {"TIPO_OPERATORE", "DIPENDENTE"}});
    const qint64 work = estate::registries::workType(w, QStringLiteral("POT"), QStringLiteral("POTATURA"),
                                                     QStringLiteral("MANUALE"), false);
    // Only the first entry may come out: the second has a blank note, the third lies a day past
    // the period, and the fourth belongs to another company.
    estate::workforce::hours(w, poggio, op, QDate(2025, 3, 4), work, {{"NOTE", "filare 3 finito"}});
    estate::workforce::hours(w, poggio, op, QDate(2025, 3, 10), work, {{"NOTE", "  "}});
    estate::workforce::hours(w, poggio, op, QDate(2025, 4, 1), work, {{"NOTE", "fuori periodo"}});
    estate::workforce::hours(w, kCompany, op, QDate(2025, 3, 5), work, {{"NOTE", "altra azienda"}});
    TenantCheck check;
    const auto notes = noteDipendenti(terCustomer, QDate(2025, 3, 1), QDate(2025, 3, 31));
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    ASSERT_TRUE(notes.has_value());
    ASSERT_EQ(notes->size(), 1);
    EXPECT_EQ(notes->at(0).nome, QStringLiteral("Bianchi Anna"));
    EXPECT_TRUE(employeeNotesHtml(*notes).contains(QStringLiteral("filare 3 finito")));
    prompter->messages.clear();
    // The company is found but has no hours in May, so the result holds an empty list. The value
    // is read without a check here, so a missing company would break the test at this line.
    EXPECT_TRUE(noteDipendenti(terCustomer, QDate(2025, 5, 1), QDate(2025, 5, 31))->isEmpty());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessuna NOTA dagli Operatori"));
}

} } // namespace ORV_FILE_NS
