#pragma once

// Ids of the forms and routines that an area opens in a higher one through
// the area registry's openers (AreaRegistry::open), so that no library links
// a higher-numbered one. Each id's owner registers it and says which
// arguments of the request it reads.
#include <QMetaType>
#include <QString>
#include <functional>

namespace orv::openers {

// Work a caller hands to a form, run inside the form's unit of work.
using UnitWork = std::function<void()>;
// Told the internal number of the last document a form confirmed.
using DocumentConfirmed = std::function<void(const QString& nDocInterno)>;


// Contractors: the print of a customer's work price list.
inline constexpr const char* kPrintListino = "contractors.printListino";

// Contractors: the contractors console (companies and teams, their hours,
// app events, boards and cost chart), opened by the accounting window. It
// reads nothing of the request but its owner.
inline constexpr const char* kContractorsConsole = "contractors.console";

// Contractors: the editor of a contractor's per-unit works (one grouping
// of LAVORAZIONI rows). Insert: a new grouping; Edit: the grouping of the
// argument "raggruppamento" (its NUMERO_DOC_INTERNO). The answer is the
// editor's result.
inline constexpr const char* kTerzistiEttaro = "contractors.perUnitWorks";

// Contractors: the surface worked in hectares (a service, AreaRegistry::call):
// "tabella" ("ORE_OPERATORI" or "LAVORAZIONI"), "tipoLavoro" and
// "attrezzatura" (ids, 0 or missing: any), "daData" and "aData" (dates,
// missing: no bound). The answer is the hectares as exact text ("1.2500").
inline constexpr const char* kSuperficieLavorata = "contractors.workedSurface";

// Accounting: the print of an accounting document. The request's argument
// "nDocInterno" names it by its internal number (else the request's record
// does); "anteprima" (default true) and "verifica" (default false) choose the
// screen preview and the check print; "nomefile", when given, is a PDF file
// that the print writes as well.
inline constexpr const char* kPrintDocGest = "accounting.printDocument";
// Accounting: the document entry form. Insert: a new document; Edit: the
// document of the argument "nDocInterno" (else the request's record). The
// argument "label" sets the form's last-action label first ("Fattura da
// TERZISTI", "Fattura da XML"), "magazzino" (default true) the line panel's
// stock box, and "lavoro" (an openers::UnitWork) runs inside the form's unit
// of work before the document is read, so that the lines and locks a caller
// writes for it are confirmed or cancelled with it. When "lavoro" throws,
// the form is not shown, its unit rolls back (nothing of the work stays)
// and the exception goes on to the caller. Otherwise the answer is always
// Accepted: the caller reads the outcome from the database. "confermato"
// (an openers::DocumentConfirmed), when given, is told the internal number
// of the last document confirmed before the form closed (not called when
// none was).
inline constexpr const char* kDocumentEntry = "accounting.document";
// Service: deletes a document with its due dates and frees the works and
// events billed into it, all or nothing (inside an open unit, under its
// savepoint). Args: "nDocInterno". Result: true; a failure throws DbError.
inline constexpr const char* kDeleteDocument = "accounting.deleteDocument";
// Accounting: the nursery-plant document form. Insert: a new document;
// Edit: the document of the argument "nDocInterno" (else the request's
// record). The form holds the document as one unit of work and commits it at
// "CONFERMA" or when it closes with lines; the answer is always Accepted.
inline constexpr const char* kNurseryDocument = "accounting.nurseryDocument";
// Service: the print of a nursery-plant document. Args: "nDocInterno", and
// optionally "azienda" (the company whose picture heads it), "anteprima"
// (default true) and "nomefile" (a PDF to write as well). Result: true when
// everything asked was done.
inline constexpr const char* kNurseryDocumentPrint = "accounting.nurseryDocumentPrint";
// Service: the text of one e-invoice file for the maker's tools menu. Args:
// "file" (its path) and "parte": "pagamenti" for its payments, anything else
// for its header, item lines and VAT summary. Result: the text.
inline constexpr const char* kEInvoiceListing = "accounting.eInvoiceListing";
// Accounting: the next number of a document sequence (GetNDocContabile).
// Arguments "tipoDoc", "sessionale", "azienda" and "dataDoc" (a QDate); the
// answer is the number (0 when it cannot be read). With "blocca" true, inside
// the caller's open unit of work on the main database, the sequence is locked
// until that unit ends, so that no other program takes the same number
// meanwhile (RowConflict when another one holds it: try again in a fresh
// unit).
inline constexpr const char* kNextDocNumber = "accounting.nextDocumentNumber";
// Contractors: the copies of a customer company's work price list, the
// argument "azione" naming which ("SINGOLA", "TUTTE", "NO LISTINO",
// "PREZZO", "ANNULLA"), "codice" and "nome" the source company.
inline constexpr const char* kCopiaListino = "contractors.copyPriceList";

// Accounting: the company of a customer (the request's record is its
// ANACLIFOR id); the import of customers and suppliers ("azione": "FATTURE
// IN CLOUD", "FATTURE WEB", "ANNULLA", or "APRI" with "file" the result
// file's name).
inline constexpr const char* kCreateCompanyFromCustomer = "accounting.createCompanyFromCustomer";
inline constexpr const char* kImportaCliFor = "accounting.importCustomers";

// Accounting: the customer record of a company (the request's record).
inline constexpr const char* kCreateCustomerFromCompany = "accounting.createCustomerFromCompany";

// Harvest: the delivery document editor. Insert: a new document (a new
// document id); Edit: the document whose ID_DOCUMENTO is the request's
// record, the argument "raggruppamento" its rows' RAGGRUPPAMENTO. The
// answer is the editor's result.
inline constexpr const char* kRaccolta = "harvest.delivery";
// Harvest: the editor of a production regulation group. Insert: a new
// regulation; Edit: the group whose ID_RAGGRUPPAMENTO is the request's
// record. The answer is the editor's result.
inline constexpr const char* kDisciplinare = "harvest.regulation";

// Land: the phenological phases of a crop type (Insert: a new set; otherwise
// the request's record is the crop type), a crop type and a crop variety
// (Insert: a new one; otherwise the request's record). Without a record they
// take the current row of the crop tab's shared query (SQLFasiFenologiche,
// SQLTipoColtura, SQLVarietaColt), which they read again afterwards; the
// arguments "left" and "top" place the form.
inline constexpr const char* kFasiFenologiche = "land.phenologicalPhases";
inline constexpr const char* kTipoColtura = "land.cropType";
inline constexpr const char* kColtura = "land.cropVariety";
// Land: the editors of a farm and of a plot. Insert: a new one; Edit: the
// request's record; Browse: the request's record shown as it is, the first
// change putting it into edit (the alerts window opens the farm or plot of an
// alert's FROM_ID so).
inline constexpr const char* kPodere = "land.farm";
inline constexpr const char* kAppezzamento = "land.plot";

// Products: the product and authorisation editor (TfrmFitoColtura). Edit:
// the arguments "FitoNReg" (the registration number), "ColturaComuneID" and
// "colturaID" (of an authorisation of that number) and, when given,
// "caption"; Insert: a new product.
inline constexpr const char* kFito = "products.fito";
// Products: the supplier order of products and fertilisers (its dialog).
// The argument "frmSTATO" names its mode: Insert "INSERIMENTO" (the
// simulator's proposals) or "INSERIMENTO DA ORDINI" (a new order); Edit
// "MODIFICA", the order of the argument "nDocInterno".
inline constexpr const char* kOrdineFitoFerti = "products.order";
// Products: the fertiliser editor (Insert: a new fertiliser; Edit or Browse:
// the request's record).
inline constexpr const char* kFertilizzante = "products.fertiliser";
// Products: the ministerial label of a product, fetched and opened; the
// arguments "etichetta" (the label id) and "fitoNReg" (the registration
// number). The answer is Accepted when a label was opened.
inline constexpr const char* kEtichettaMinisteriale = "products.ministerialLabel";

// Products: the pest editor (Insert: a new pest, of the crop type named by
// the request's argument "tipoColtura" when given; otherwise the request's
// record).
inline constexpr const char* kAvversita = "products.pest";

// Registries: the work-type editor (Insert: a new work type; Edit: the
// request's record opened for change; Browse: the record shown, changed only
// when the user changes something).
inline constexpr const char* kTipoLavo = "registries.workType";
// Registries: the operator editor (Insert: a new operator; Edit or Browse:
// the request's record), for the workforce console and the alerts window.
inline constexpr const char* kOperatore = "registries.operator";
// Registries: the equipment editor (Insert: a new machine; Edit: the
// request's record; Browse: the record shown as it is).
inline constexpr const char* kAttrezzatura = "registries.equipment";

// Notebook: the sprayer calibration of a planned treatment (the request's
// record is the sprayer; the arguments are those of openTaraturaATR).
inline constexpr const char* kTaraturaATR = "notebook.sprayerCalibration";

// Notebook: the treatment editor (apriFormTrattamentiNEW). The argument
// "modalita" names its mode ("EFFETTUATO", "PROGRAMMATO", "APP"); Insert: a
// new treatment; Edit: the request's record is the treatment's id
// (ID_TRATTAMENTO). The answer says whether the editor confirmed.
inline constexpr const char* kTrattamento = "notebook.treatmentEditor";

// Monitoring: the event editor (TfrmEventi). The argument "modalita" names
// its mode ("SEGNALAZIONI", "QDC TRATTAMENTO", "QDC SCARICO", ...); Insert: a
// new event; Edit: the request's record is the event's ID. The answer says
// whether the editor committed.
inline constexpr const char* kEventi = "monitoring.eventEditor";

// Monitoring: the station panel under the coverage analysis (a form made
// through AreaRegistry::form: its station list and sensor chart; the form is
// a StationChartPanel, toolkit/StationChartPanel.h). Without it the coverage
// chart fills its tab.
inline constexpr const char* kStationChartForm = "monitoring.stationChart";

// Monitoring: the device editor (TfrmHardware2) on a row of HARDWARE. Insert:
// a new device; Edit: the request's record opened for change; Browse: the
// record shown as it is, the first change putting it into edit. The answer
// says whether the editor committed.
inline constexpr const char* kHardware = "monitoring.device";

// Workforce: the hours entry dialog (TfrmOreOperatore). The argument
// "fromFORM" names its mode ("RISORSE UMANE" or "TERZISTI"), "caption" its
// window title and "raggruppa" the grouping text of the rows it saves (when
// missing: "L000001", or a new unique number in "TERZISTI"). The answer is
// the dialog's result.
inline constexpr const char* kOreOperatore = "workforce.hoursEntry";

} // namespace orv::openers

Q_DECLARE_METATYPE(orv::openers::UnitWork)
Q_DECLARE_METATYPE(orv::openers::DocumentConfirmed)
