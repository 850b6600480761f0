#pragma once
// The tables of the walk of figure fields (test_figure_saves.cpp): how each
// window stores a figure field, the records its editors open on, the ways
// of opening whose save the walk cannot run, and the fields stored by hand.
#include "toolkit/options/ProgramOptions.h"

namespace orv::test::figurewalk {

// Saves that are no button: leaving the field stores it, or choosing
// another row of its list stores what the row's fields hold.
constexpr const char* kLeaving = "(uscita dal campo)";
constexpr const char* kNextRow = "(riga seguente)";

// The save of a figure field: the object name of the window's button that
// stores it, for the window (by its object name) and, where its parts
// have saves of their own, the tab the field stands on or the field
// itself; `row`: the field shows the row chosen in the list on its tab, and
// the walk chooses the first one before it gives the figure ("*": the list
// on the field's tab); `choice`: the lists the field's figure belongs to
// an item of (comma-separated), the first item of each chosen in turn;
// `fill`: the other figure fields the save asks, each given its figure
// first ("eQta=1", comma-separated).
const struct {
    const char* window;
    const char* where;   // a tab's caption, a field's object name, or null
    const char* save;
    const char* row = nullptr;
    const char* choice = nullptr;
    const char* fill = nullptr;
} kSaves[] = {
    {"frmMainAlert", "Tipo Alert - Tipo Documenti", "btConferma"},
    {"frmMainAlert", "Configura Alert Sensori", "btConfermaSensori"},
    {"frmMainRaccolta", "Curve di Maturazione", "Button1", nullptr,
     "cbLuogoMaturazione,cbTipoColturaMaturazione,cbVarietaColturaMaturazione,cbTipoValoreMaturazione"},
    {"frmMainRaccolta", "Informazioni da APP", kLeaving, "*"},
    {"frmMainContabilita", "Articoli", "btInserisciArticolo"},
    {"frmMainContabilita", "Benzine Agricole", "btInserisciBA"},
    {"frmMainContabilita", "Pagamenti", "btInserisciPagamento"},
    {"frmMainContabilita", "Scadenziario", kNextRow, "*"},
    {"frmMainContabilita", "Piano Finanziario", kLeaving, nullptr, "cbAziendaPF"},
    {"frmImpostazioni", nullptr, "btConferma"},
    {"frmAzienda", "eEuroLavo", "btSalvaListino", nullptr, "cbTipoLavo"},
    {"frmAzienda", nullptr, "btConferma"},
    {"frmTipoColtura", nullptr, "btConferma"},
    {"frmPodere", nullptr, "btConferma"},
    {"frmLuogo", nullptr, "btConferma"},
    {"frmAppezzamento", nullptr, "btConferma"},
    {"frmHardware2", nullptr, "btConferma"},
    {"frmEventi", nullptr, "btConferma"},
    {"frmTaraturaATR", nullptr, "btConfermaTrattamento"},
    {"frmFertilizzanti", nullptr, "btConferma"},
    {"frmCliFor", nullptr, "btConferma"},
    {"frmAttrezzatura", nullptr, "btConferma"},
    {"frmOperatori", nullptr, "btConferma"},
    {"frmTipoLavo", nullptr, "btConferma"},
    {"OreOperatoreForm", nullptr, "btInsORE"},
    {"frmRaccolta", nullptr, "btModifica", "dbgDocCorrente"},
    {"frmDisciplinare", nullptr, "Button3"},
    {"frmTerzistiEttaro", nullptr, "btInsModLavorazione"},
    {"frmFitoColtura", nullptr, "btConferma"},
    {"frmOrdineFitoFerti", nullptr, "btInserisciModifica", nullptr, "cbAzienda,cbFornitore,cbPagamento,cbFertilizzante",
     "eQta=1"},
};

// The editors an opener opens on a record of the estate, in each way of
// opening a stored record it declares (for the mode argument's value named,
// else for every value): the table of the record, which of its rows the
// editor stores as it is, and what the walk completes in it first where
// the estate's rows lack it. A figure of the record is written into it
// before the editor opens, which shows it as it shows a stored figure; the
// stored row is that record. The opener takes the row's ID as its record,
// or the column `key` names.
const struct {
    const char* opener;
    const char* value;      // the mode argument's value, or null
    const char* table;
    const char* rows;       // a condition on the table's columns
    const char* complete;   // columns set on the record first
    const char* key = nullptr;
} kRecords[] = {
    // (999 is the placeholder company, a system row.)
    {"land.company", nullptr, "AZIENDA", "TIPO_AZIENDA = 'PROPRIA' AND ID > 999", nullptr},
    {"land.contractorCompany", nullptr, "AZIENDA", "TIPO_AZIENDA = 'TERZISTA'", nullptr},
    // The estate's crop types have no kind of surface, which their editor asks.
    {"land.cropType", nullptr, "TIPO_COLTURA", nullptr, "SUPERFICIE_CAT_VIT_NO = 'COLTIVATA'"},
    {"land.farm", nullptr, "PODERE", nullptr, nullptr},
    {"land.place", nullptr, "LUOGO", nullptr, nullptr},
    {"land.plot", nullptr, "APPEZZAMENTO", nullptr, nullptr},
    {"monitoring.device", nullptr, "HARDWARE", nullptr, nullptr},
    // A field report of the app: a place and a position, no work.
    {"monitoring.eventEditor", "SEGNALAZIONI", "EVENTO", "LUOGO IS NOT NULL AND LAT IS NOT NULL AND TIPO_LAVORAZIONE IS NULL", nullptr},
    {"notebook.sprayerCalibration", nullptr, "TARATURA_ATR", nullptr, nullptr},
    {"products.fertiliser", nullptr, "FERTILIZZANTI", nullptr, nullptr},
    {"registries.customer", nullptr, "ANACLIFOR", nullptr, nullptr},
    {"registries.equipment", nullptr, "ATTREZZATURE", nullptr, nullptr},
    {"registries.operator", nullptr, "OPERATORI", nullptr, nullptr},
    {"registries.workType", nullptr, "TIPOLAVO", "VELO_HA_STIMATA IS NOT NULL", nullptr},
    // The event editor in the other modes its callers open: a clock event,
    // a communication, an app's treatment event (a clock event of the
    // treatment's work) and an app's unload of a product of the stock.
    {"monitoring.eventEditor", "RISORSE UMANE", "EVENTO", "TIPO_EVENTO IN (900, 901)", nullptr},
    {"monitoring.eventEditor", "COMUNICAZIONE", "EVENTO", "TIPO_EVENTO BETWEEN 905 AND 908", nullptr},
    {"monitoring.eventEditor", "QDC TRATTAMENTO", "EVENTO", "TIPO_EVENTO IN (900, 901)", nullptr},
    {"monitoring.eventEditor", "QDC SCARICO", "EVENTO", "TIPO_EVENTO = 701 AND FITOFARMACO IS NOT NULL", nullptr},
    // A product already in the account, on a crop it is authorised for.
    {"products.fito", nullptr, "FITO_COLTURA", nullptr, nullptr},
    {"products.pest", nullptr, "AVVERSITA", nullptr, nullptr},
    {"land.cropVariety", nullptr, "VARIETA_COLTURA", nullptr, nullptr},
    {"land.phenologicalPhases", nullptr, "TIPO_COLTURA", nullptr, nullptr},
    {"notebook.treatmentEditor", nullptr, "TRATTAMENTI_PROG", nullptr, nullptr, "ID_TRATTAMENTO"},
    {"accounting.document", nullptr, "DOCUMENTI_GEST", nullptr, nullptr, "NUMERO_DOC_INTERNO"},
    // A supplier's order of products.
    {"products.order", "MODIFICA", "DOCUMENTI_GEST", "TIPO_DOC = 'ORDINE A FOR'", nullptr, "NUMERO_DOC_INTERNO"},
    {"accounting.nurseryDocument", nullptr, "DOCUMENTI_GEST", "BARBATELLE IS NOT NULL", nullptr, "NUMERO_DOC_INTERNO"},
};

// The editors an opener opens on a group of rows (a regulation, a
// delivery, a contractor's per-unit works), by their group's key, in each
// way of opening a stored group it declares: the figure is written into
// every row of the group first, and every row must hold it after. The
// editor stays open once it has stored a row.
const struct {
    const char* opener;
    const char* table;
    const char* group;   // the key column
} kGroups[] = {
    {"harvest.regulation", "DISCIPLINARE", "ID_RAGGRUPPAMENTO"},
    {"harvest.delivery", "RACCOLTA", "ID_DOCUMENTO"},
    {"contractors.perUnitWorks", "LAVORAZIONI", "NUMERO_DOC_INTERNO"},
};

// Figure fields held without a column of their own (a window writes them
// through a logic of its own): where the walk reads what was stored.
const struct {
    const char* field;   // window|control
    const char* table;
    const char* column;
} kStoredIn[] = {
    {"frmEventi|eQtaSegnala", "EVENTO", "QUANTITA"},
    {"frmTipoLavo|eVelo", "TIPOLAVO", "VELO_HA_STIMATA"},
    {"frmMainContabilita|DBEdit2", "SCADENZIARIO", "IMPORTO_RATA"},
};

// Figure fields written as an option's value: the option the program reads.
const struct {
    const char* field;   // window|control
    const OptionDecl* option;
} kOptions[] = {
    {"frmImpostazioni|eMaxRame", &opt::KgRame7Anni},
    {"frmImpostazioni|eMinEntrata", &opt::MinTolleranzaENT},
    {"frmImpostazioni|eMinUscita", &opt::MinTolleranzaUSC},
    {"frmImpostazioni|cbPECPort", &opt::PEC_Port},
};

// Figures a window takes only as they are (a year, payment shares that add
// up to 100, minutes of tolerance up to 600): the figure given in place of
// 1.250.
const struct {
    const char* field;   // window|control
    int figure;
} kGiven[] = {
    {"frmMainContabilita|cbAnnoBA", 2030},  {"frmDisciplinare|cbAnno", 2030},
    {"frmMainContabilita|ePRAcconto", 100}, {"frmMainContabilita|ePRata1", 100},
    {"frmMainContabilita|ePRata2", 100},    {"frmMainContabilita|ePRata3", 100},
    {"frmMainContabilita|ePRata4", 100},    {"frmMainContabilita|ePRata5", 100},
    {"frmImpostazioni|eMinEntrata", 125},   {"frmImpostazioni|eMinUscita", 125},
    {"frmCliFor|ePercSconto", 12},
};

// Figure fields never stored as such: what they hold goes into a figure
// the window computes and stores. The walk checks what they show once left.
const struct {
    const char* field;   // window|control
    const char* reason;
} kComputing[] = {
    {"frmTipoLavo|eLungFilare", "metri di filare per ettaro: danno le ore per ettaro dalla velocità"},
    {"frmTaraturaATR|eLarghezzaFilari", "larghezza dei filari: dà i metri lineari della superficie prevista"},
};

// Ways of opening whose save the walk cannot run in its estate, each with
// its reason and the test that stores it by hand: their figure fields are
// given their figures, left, pasted and refused past their limits, but not
// saved.
const struct {
    const char* opening;   // opener|way ("land.farm|INSERIMENTO")
    const char* reason;
    const char* test;
} kWaysByHand[] = {
    {"land.company|INSERIMENTO",
     "un nuovo record chiede anche Descrizione, Nome Breve, Comune, PEC, Partita IVA",
     "EditorContractTest.ConfirmCommitsOnceAlsoAfterAFailedConfirm (test_land, caso company)"},
    {"land.contractorCompany|INSERIMENTO",
     "un nuovo record chiede anche Descrizione, Nome Breve, Comune, PEC, Partita IVA",
     "EditorContractTest.ConfirmCommitsOnceAlsoAfterAFailedConfirm (test_land, caso company)"},
    {"land.cropType|INSERIMENTO",
     "un nuovo record chiede anche Descrizione e Tipo di Coltura Comune",
     "EditorContractTest.ConfirmCommitsOnceAlsoAfterAFailedConfirm (test_land, caso cropType)"},
    {"land.farm|INSERIMENTO",
     "un nuovo record chiede anche Descrizione, Località, Azienda, Comune",
     "EditorContractTest.ConfirmCommitsOnceAlsoAfterAFailedConfirm (test_land, caso farm)"},
    {"land.place|INSERIMENTO",
     "un nuovo record chiede anche Descrizione, Nome Breve, Comune",
     "EditorContractTest.ConfirmCommitsOnceAlsoAfterAFailedConfirm (test_land, caso place)"},
    {"land.plot|INSERIMENTO",
     "un nuovo record chiede anche Descrizione, Azienda, Comune, coltura e varietà",
     "EditorContractTest.ConfirmCommitsOnceAlsoAfterAFailedConfirm (test_land, caso plot)"},
    {"monitoring.device|INSERIMENTO",
     "un nuovo record chiede anche Descrizione, Azienda, Luogo, Modello, Connessione, Sensori",
     "EditorContractTest.ConfirmCommitsOnceAlsoAfterAFailedConfirm (test_monitoring, caso deviceEditor)"},
    {"monitoring.eventEditor|INSERIMENTO SEGNALAZIONI",
     "un nuovo record chiede anche tipo evento, utente, azienda e luogo",
     "EventEditorTest.AReportsQuantityIsStoredAsShownOrRefusedByName (test_monitoring)"},
    {"monitoring.eventEditor|INSERIMENTO COMUNICAZIONE",
     "un nuovo record chiede anche utente, tipo lavoro, azienda e luogo",
     "EditorContractTest.ConfirmCommitsOnceAlsoAfterAFailedConfirm (test_monitoring, caso eventEditor)"},
    {"monitoring.eventEditor|INSERIMENTO QDC SCARICO",
     "un nuovo record chiede anche utente e prodotto",
     "EventEditorTest.AnUnloadsPastedQuantityIsStoredAsShown (test_monitoring)"},
    {"products.fertiliser|INSERIMENTO",
     "un nuovo record chiede anche Descrizione, Tipo Fertilizzante, Dose Massima HA, Unità di misura",
     "EditorContractTest.ConfirmCommitsOnceAlsoAfterAFailedConfirm (test_products, caso fertiliser)"},
    {"registries.customer|INSERIMENTO",
     "un nuovo record chiede anche Descrizione, Tipo, Partita IVA, Codice Fiscale, Località, Pagamento",
     "EditorContractTest.ConfirmCommitsOnceAlsoAfterAFailedConfirm (test_registries, caso customer)"},
    {"registries.equipment|INSERIMENTO",
     "un nuovo record chiede anche Descrizione, Azienda, Tipo di Attrezzatura",
     "EditorContractTest.ConfirmCommitsOnceAlsoAfterAFailedConfirm (test_registries, caso equipment)"},
    {"registries.operator|INSERIMENTO",
     "un nuovo record chiede anche Cognome, Nome, Azienda, Tipo di Operatore",
     "EditorContractTest.ConfirmCommitsOnceAlsoAfterAFailedConfirm (test_registries, caso operatore)"},
    {"registries.workType|INSERIMENTO",
     "un nuovo record chiede anche Descrizione, Tipo Lavorazione, Tipo Attrezzatura, unità e raggruppamento",
     "EditorContractTest.ConfirmCommitsOnceAlsoAfterAFailedConfirm (test_registries, caso workType)"},
    {"notebook.sprayerCalibration|INSERIMENTO",
     "una nuova taratura è di un trattamento programmato, che la apre con le sue superfici",
     "CalibrationTest.SavingTwiceUpdatesOneRowAndLargeValuesComeBackExactly (test_notebook)"},
    {"products.fito|INSERIMENTO",
     "i campi del prodotto si mostrano dopo la coltura e il prodotto scelti nell'elenco ministeriale (anche un "
     "prodotto dell'account aggiunto per una seconda coltura)",
     "FitoEditorTest.TheCopperOfAStoredProductIsStored (test_products)"},
    {"products.order|MODIFICA MODIFICA",
     "l'ordine della tenuta è di fitofarmaci, che chiedono l'operatore col suo patentino; una riga si corregge "
     "salvando di nuovo il suo prodotto",
     "OrderTest.LineSaveEditsTotalsAndVatRefusal, OrderFigures.ShownComputedAndStoredAreOneFigure (test_products)"},
    {"accounting.document|MODIFICA",
     "una riga si modifica scelta nell'elenco del documento, col suo articolo, la sua IVA e le sue confezioni",
     "TypedEntry.AGroupedFigureEditedAndLeftIsStoredAsShown (test_accounting)"},
    {"harvest.delivery|INSERIMENTO",
     "un nuovo documento chiede anche le aziende, le date, la coltura, il podere e gli appezzamenti; una riga si "
     "modifica scelta nell'elenco del documento",
     "DeliveryTest.AFigureLeftIsTheFigureSharedAndStored (test_harvest)"},
    {"harvest.regulation|INSERIMENTO",
     "un nuovo disciplinare chiede anche Descrizione, Consorzio, coltura e varietà, Denominazione, le rese, Euro "
     "Q.le e gli appezzamenti",
     "DisciplinareFormTest.AFigureLeftIsTheFigureComputedAndStored (test_harvest)"},
    {"contractors.perUnitWorks|INSERIMENTO",
     "una nuova lavorazione chiede anche le aziende che la eseguono, dove e a cui addebitarla, la coltura, il tipo "
     "di lavorazione e i terreni",
     "PerUnitTest.StoringTwiceWritesTheGroupingOnceAndItsSumsAreTheTotals (test_contractors)"},
    {"workforce.hoursEntry|INSERIMENTO RISORSE UMANE",
     "le ore si inseriscono scegliendo chi ha lavorato, il lavoro e gli orari",
     "HoursTest.AGroupedFigureEditedByKeysIsStoredAsShown (test_workforce)"},
    {"workforce.hoursEntry|INSERIMENTO TERZISTI",
     "le ore si inseriscono scegliendo chi ha lavorato, il lavoro e gli orari",
     "HoursTest.AGroupedFigureEditedByKeysIsStoredAsShown (test_workforce)"},
};

// Figure fields whose save cannot run in the walk's estate, each with its
// reason and the test of its window that stores it by hand.
const struct {
    const char* field;   // window|control
    const char* reason;
    const char* test;
} kSavedByHand[] = {
    {"frmDocumentiSel|eImporto",
     "l'allegato è una riga in sospeso di chi apre la finestra, che la registra col suo file",
     "DocumentiTest.AGroupedAmountEditedByKeysIsStoredAsShown (test_land)"},
    {"frmMainContabilita|eScontoPercTER",
     "lo sconto va nel documento che la fatturazione dei lavori crea, dalle righe scelte",
     "BillingInvoice.ADiscountEditedByKeysGoesIntoTheDocument (test_contractors)"},
    {"OreOperatoreForm|eQuantita", "le ore si inseriscono scegliendo chi ha lavorato, il lavoro e gli orari",
     "HoursTest.AGroupedFigureEditedByKeysIsStoredAsShown (test_workforce)"},
    {"OreOperatoreForm|eCostoORA", "le ore si inseriscono scegliendo chi ha lavorato, il lavoro e gli orari",
     "HoursTest.AGroupedFigureEditedByKeysIsStoredAsShown (test_workforce)"},
    {"OreOperatoreForm|eRetriORA", "le ore si inseriscono scegliendo chi ha lavorato, il lavoro e gli orari",
     "HoursTest.AGroupedFigureEditedByKeysIsStoredAsShown (test_workforce)"},
    {"frmMainContabilita|ePRata2", "l'archivio ha già il pagamento tutto a 30 giorni",
     "TermsTest.AShareEditedByKeysIsStoredAsShown (test_accounting)"},
    {"orv::accounting::DocumentEntryForm|eNDoc", "il documento si conferma con le sue righe",
     "EntryTest.ANumberEditedByKeysAndLeftIsStoredAsShown (test_accounting)"},
};

} // namespace orv::test::figurewalk
