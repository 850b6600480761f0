/*
 * Plugs the accounting area into the program: registration hands the registry a tile, window tabs,
 * grid rules, openers and services, which are then reached by number or name. An opener takes an
 * OpenRequest (record, mode, owner and named args) and answers with an int, while a service takes
 * a plain map and answers with a QVariant. The handlers keep no state between calls: they read the
 * args, fill in a default where one is missing and pass the work on. The opener for the next
 * document number returns the number itself; the other openers return dialog codes.
 */
#include "AccountingArea.h"

#include "accounting/parties/CompanyFromCustomer.h"
#include "accounting/parties/CustomerFromCompany.h"
#include "accounting/parties/CustomerImport.h"
#include "DocumentNumbers.h"
#include "DocumentPrint.h"
#include "accounting/records/DocumentNumbering.h"
#include "duedates/ScadenziarioTab.h"
#include "einvoice/EInvoiceListing.h"
#include "entry/DocumentEntryForm.h"
#include "fuel/BenzineTab.h"
#include "nursery/TfrmCaricaDocBarbatelle.h"
#include "items/ArticoliTab.h"
#include "loans/CashFlowTab.h"
#include "loans/LoansTab.h"
#include "reasons/CausaliTab.h"
#include "register/DocumentRegister.h"
#include "register/DocumentiTab.h"
#include "stock/MagazzinoTab.h"
#include "terms/PagamentiTab.h"
#include "window/MainContabilita.h"

#include "toolkit/AccountingWindowState.h"

#include "toolkit/files/Files.h"
#include "toolkit/OpenerIds.h"

#include <QDialog>
#include <QDir>
#include <QLabel>

namespace orv::accounting {

namespace {

// A "nDocInterno" argument wins over the record even when it is blank, so a request with an empty
// argument and record 12 is rejected instead of printing document 12.
int openDocumentPrint(const OpenRequest& r) {
    const QString nDoc = r.args.contains(QStringLiteral("nDocInterno"))
                             ? r.args.value(QStringLiteral("nDocInterno")).toString().trimmed()
                             : (r.record > 0 ? QString::number(r.record) : QString());
    // PrintDocGest takes an empty number to mean every document of the account, so the request has
    // to stop here when it names none.
    if (nDoc.isEmpty())
        return QDialog::Rejected;
    // Without arguments the document is previewed as a normal print; "anteprima" false together
    // with "nomefile" writes the PDF without showing anything.
    const bool anteprima = r.args.value(QStringLiteral("anteprima"), true).toBool();
    const bool verifica = r.args.value(QStringLiteral("verifica"), false).toBool();
    const QString pdf = r.args.value(QStringLiteral("nomefile")).toString();
    return PrintDocGest(nDoc, QString(), pdf, anteprima, verifica, r.owner) ? QDialog::Accepted : QDialog::Rejected;
}

// The result is the document number, not a dialog code: the first number of a sequence, 1, has the
// same value as QDialog::Accepted.
int openNextDocNumber(const OpenRequest& r) {
    const QDate day = r.args.value(QStringLiteral("dataDoc")).toDate();
    // A missing "dataDoc" also ends up here as an invalid date. The year of the sequence comes
    // from the date, and 0 cannot be mistaken for a number because sequences start at 1.
    if (!day.isValid())
        return 0;
    const QString tipo = r.args.value(QStringLiteral("tipoDoc")).toString();
    const QString sessionale = r.args.value(QStringLiteral("sessionale")).toString();
    const qint64 azienda = r.args.value(QStringLiteral("azienda")).toLongLong();
    // "blocca": inside the caller's unit, the sequence is held until it ends
    // (RowConflict when another program holds it).
    if (r.args.value(QStringLiteral("blocca")).toBool())
        return lockNextDocumentNumber(tipo, sessionale, azienda, day);
    // Without "blocca" the number is only looked up, so two callers asking before either one saves
    // get the same number.
    return GetNDocContabile(tipo, sessionale, azienda, day);
}

int openCreateCustomer(const OpenRequest& r) {
    return r.record > 0 && creaClienteDaAzienda(r.record) ? QDialog::Accepted : QDialog::Rejected;
}

// The record is the ANACLIFOR id of the customer. Rejected covers a question answered with no as
// well as a customer not found, a company already there or a database error, since
// creaAziendaDaCliente tells the user itself.
int openCreateCompany(const OpenRequest& r) {
    return r.record > 0 && creaAziendaDaCliente(r.record) ? QDialog::Accepted : QDialog::Rejected;
}

// Two values of "azione" are handled here, ANNULLA to undo the last import and APRI to open a
// file; any other value, an empty one included, is passed on as the action of the import.
int openImportCustomers(const OpenRequest& r) {
    const QString azione = r.args.value(QStringLiteral("azione")).toString();
    if (azione == QLatin1String("ANNULLA"))
        return annullaUltimaImportazione() ? QDialog::Accepted : QDialog::Rejected;
    if (azione == QLatin1String("APRI")) {
        // The file is looked up in the temporary folder, so callers pass just its name. Accepted
        // says that opening was asked for, not that it worked.
        aprifileImpoCliFor(QDir(tmpFolder()).filePath(r.args.value(QStringLiteral("file")).toString()));
        return QDialog::Accepted;
    }
    // A missing argument, or an object that is not a QLabel, gives a null pointer and the import
    // runs without showing progress. The label is held by plain pointer, so it must outlive this
    // call.
    auto* label = qobject_cast<QLabel*>(r.args.value(QStringLiteral("progress")).value<QObject*>());
    const bool done = importaCliForDaAltroProgramma(azione, r.owner, [label](const QString& text) {
        if (label) {
            label->setText(text);
            // The import runs inside this call, so a queued update would wait for the event loop;
            // repaint draws the new text at once.
            label->repaint();
        }
    });
    return done ? QDialog::Accepted : QDialog::Rejected;
}

} // namespace

// Runs the form modally and returns Accepted however it was closed. A caller that needs to know
// whether a document was confirmed passes a "confermato" callback.
int openDocumentEntry(const OpenRequest& r) {
    auto* f = new DocumentEntryForm(r.owner);
    // The form is still read after exec returns and is then deleted by hand; deleting itself on
    // close would leave f dangling.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    const bool insert = r.mode == OpenMode::Insert;
    // Any mode other than Insert opens the form for modification.
    f->frmSTATO = insert ? kInserimento : kModifica;
    f->nDocInterno = r.args.contains(QStringLiteral("nDocInterno"))
                         ? r.args.value(QStringLiteral("nDocInterno")).toString().trimmed()
                         : (r.record > 0 ? QString::number(r.record) : QString());
    f->label = r.args.value(QStringLiteral("label")).toString();
    f->magazzino = r.args.value(QStringLiteral("magazzino"), true).toBool();
    // Optional work of the caller, run once the form exists and has its fields set but before it
    // is shown. An argument of another type or an empty function is skipped.
    const QVariant work = r.args.value(QStringLiteral("lavoro"));
    if (work.canConvert<openers::UnitWork>()) {
        const auto fn = work.value<openers::UnitWork>();
        if (fn) {
            // Work that fails is dropped with the form's unit, and the
            // caller hears of it; the form is never shown then.
            try {
                fn();
            } catch (...) {
                delete f;
                throw;
            }
        }
    }
    f->exec();
    // Has to be copied out before the delete, because the confirmed number lives in the form's
    // logic.
    const QString confirmed = f->logic().lastConfirmed();
    delete f;
    // The callback runs after the form is gone and only when a number was confirmed, so closing
    // without confirming calls nothing.
    const QVariant told = r.args.value(QStringLiteral("confermato"));
    if (!confirmed.isEmpty() && told.canConvert<openers::DocumentConfirmed>())
        if (const auto fn = told.value<openers::DocumentConfirmed>())
            fn(confirmed);
    return QDialog::Accepted;
}

// Picks the number as openDocumentEntry does, argument first and then record, but runs no work of
// the caller and reports no confirmed number.
int openNurseryDocument(const OpenRequest& r) {
    auto* f = new nursery::TfrmCaricaDocBarbatelle(r.owner);
    const bool insert = r.mode == OpenMode::Insert;
    f->frmSTATO = QString::fromLatin1(insert ? nursery::kInserimento : nursery::kModifica);
    f->nDocInterno = r.args.contains(QStringLiteral("nDocInterno"))
                         ? r.args.value(QStringLiteral("nDocInterno")).toString().trimmed()
                         : (r.record > 0 ? QString::number(r.record) : QString());
    f->exec();
    delete f;
    return QDialog::Accepted;
}

FormFactory accountingWindowForm() { return formClass<TfrmMainContabilita>(); }

// Each tab factory receives the window's shared state as a plain QObject; the cast gives the tab a
// null state when the object is not an AccountingWindowState.
void registerAccountingArea(AreaRegistry& areas) {
    areas.addTile(kAccountingTile, accountingWindowForm());
    const QString window = QString::fromLatin1(kAccountingWindow);
    areas.addTab(window, QStringLiteral("Pagamenti"), [](QWidget* parent, QObject* state) -> QWidget* {
        return new PagamentiTab(parent, qobject_cast<AccountingWindowState*>(state));
    });
    areas.addTab(window, QStringLiteral("Causali"), [](QWidget* parent, QObject* state) -> QWidget* {
        return new CausaliTab(parent, qobject_cast<AccountingWindowState*>(state));
    });
    areas.addTab(window, QStringLiteral("Documenti"), [](QWidget* parent, QObject* state) -> QWidget* {
        return new DocumentiTab(parent, qobject_cast<AccountingWindowState*>(state));
    });
    areas.addTab(window, QStringLiteral("Scadenziario"), [](QWidget* parent, QObject* state) -> QWidget* {
        return new ScadenziarioTab(parent, qobject_cast<AccountingWindowState*>(state));
    });
    areas.addTab(window, QStringLiteral("Mutui - Leasing - Scadenze"), [](QWidget* parent, QObject* state) -> QWidget* {
        return new loans::LoansTab(parent, qobject_cast<AccountingWindowState*>(state));
    });
    areas.addTab(window, QStringLiteral("Piano Finanziario"), [](QWidget* parent, QObject* state) -> QWidget* {
        return new cashflow::CashFlowTab(parent, qobject_cast<AccountingWindowState*>(state));
    });
    areas.addTab(window, QStringLiteral("Articoli"), [](QWidget* parent, QObject* state) -> QWidget* {
        return new items::ArticoliTab(parent, qobject_cast<AccountingWindowState*>(state));
    });
    areas.addTab(window, QStringLiteral("Movimenti di Magazzino"), [](QWidget* parent, QObject* state) -> QWidget* {
        return new stock::MagazzinoTab(parent, qobject_cast<AccountingWindowState*>(state));
    });
    areas.addTab(window, QStringLiteral("Benzine Agricole"), [](QWidget* parent, QObject* state) -> QWidget* {
        return new fuel::BenzineTab(parent, qobject_cast<AccountingWindowState*>(state));
    });
    areas.addGridRule(items::itemsGridName(), items::itemsGridRule());
    areas.addGridRule(fuel::gridName(), fuel::gridRule());
    areas.addOpener(QString::fromLatin1(kPrintDocumentOpener), &openDocumentPrint);
    areas.addOpener(QString::fromLatin1(openers::kNurseryDocument), &openNurseryDocument);
    // Ways are declared for the nursery form and the document entry form, the two openers here
    // that tell Insert from the other modes.
    areas.declareWays(QString::fromLatin1(openers::kNurseryDocument), {}, kNewOrStoredWays);
    // A service rather than an opener, so the caller needs no OpenRequest or owner window. The
    // preview is on unless "anteprima" says otherwise, and a missing company becomes 0.
    areas.addService(QString::fromLatin1(openers::kNurseryDocumentPrint), [](const QVariantMap& args) -> QVariant {
        return nursery::PrintDocGestBarba(args.value(QStringLiteral("nDocInterno")).toString(),
                                          args.value(QStringLiteral("azienda")).toLongLong(),
                                          args.value(QStringLiteral("anteprima"), true).toBool(),
                                          args.value(QStringLiteral("nomefile")).toString());
    });
    areas.addOpener(QString::fromLatin1(openers::kDocumentEntry), &openDocumentEntry);
    areas.declareWays(QString::fromLatin1(openers::kDocumentEntry), {}, kNewOrStoredWays);
    areas.addOpener(QString::fromLatin1(kCreateCustomerOpener), &openCreateCustomer);
    // The one delete of a document, for the register and for the other areas
    // that delete documents they made (load and unload, scion documents).
    areas.addService(QString::fromLatin1(openers::kDeleteDocument), [](const QVariantMap& args) -> QVariant {
        // The lines deleted: 0 when the document was not there.
        return deleteDocument(args.value(QStringLiteral("nDocInterno")).toString());
    });
    areas.addService(QString::fromLatin1(openers::kEInvoiceListing), [](const QVariantMap& args) -> QVariant {
        const QString file = args.value(QStringLiteral("file")).toString();
        // Only "pagamenti" selects the payments; a missing or different "parte" lists the items.
        return args.value(QStringLiteral("parte")).toString() == QLatin1String("pagamenti")
                   ? einvoice::eInvoicePaymentsText(file)
                   : einvoice::eInvoiceItemsText(file);
    });
    areas.addOpener(QString::fromLatin1(openers::kNextDocNumber), &openNextDocNumber);
    areas.addOpener(QString::fromLatin1(openers::kCreateCompanyFromCustomer), &openCreateCompany);
    areas.addOpener(QString::fromLatin1(openers::kImportaCliFor), &openImportCustomers);
}

} // namespace orv::accounting
