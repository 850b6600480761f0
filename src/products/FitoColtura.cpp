/*
 * Runs the dialog that adds or changes the authorisation of a plant-protection product for a crop.
 * Opening it sets the mode and the record keys first, because the first show event loads the lists
 * and picks the crop or the ministry table from them. Choosing a crop reveals the fields and fills
 * the lists that depend on it. Values travel between widgets and the shared logic object through
 * the binding, and handlers that let the logic change something store first, then show the result.
 * The text of one label doubles as the flag for unsaved changes, which closing checks.
 */
#include "FitoColtura.h"

#include "Registry.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Session.h"
#include "toolkit/EditorBinding.h"
#include "toolkit/ListHelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv::products {

namespace {

// Makes a named line edit owned by the parent. The read-only flag matters later too: the
// constructor's loop skips read-only edits when it connects typing to markModified.
QLineEdit* edit(QWidget* parent, const char* name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

// Makes a named drop-down owned by the parent. The lists left empty here are filled later by the
// constructor, afterLoad or cropChosen.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items = {}) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

// The order matters: loadMinistry uses this array both for the SELECT list and for the table's
// column numbers, so it must match the ten headings set in the constructor. copyFromMinistry reads
// the registration number from column 0 and filterMinistry searches the description in column 1.
const char* const kMinistryColumns[] = {"NUMERO_REGISTRAZIONE", "DESCRIZIONE", "SCADENZA_AUTORIZZAZIONE", "PRODUTTORE",
                                        "ATTIVITA", "SQNPI_CONSENTITO", "BIO_CONSENTITO", "PRINCIPIO_ATTIVO",
                                        "GR_PER_100G_DI_PRODOTTO", "INDICAZIONI_DI_PERICOLO_H"};

} // namespace

// Builds the form in a fixed order: widgets, layout, list contents, binding, then signals. The
// binding takes the widget pointers, and the loop that connects the edits searches the children,
// so both need the widgets to exist already.
TfrmFitoColtura::TfrmFitoColtura(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmFitoColtura"));
    auto* main = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    cbTipoColtura = combo(this, "cbTipoColtura");
    top->addWidget(new QLabel(QStringLiteral("Tipo Coltura (*)"), this));
    top->addWidget(cbTipoColtura, 1);
    // The dots stand for "nothing changed". markModified replaces them and hasPendingChanges
    // compares this text, so writing anything else here also changes what closing does.
    lbInsMod = new QLabel(QStringLiteral("....."), this);
    lbInsMod->setObjectName(QStringLiteral("lbInsMod"));
    top->addWidget(lbInsMod);
    main->addLayout(top);

    // Stays hidden until a crop is chosen, and is shown by cropChosen just for an insertion, since
    // a record being modified has its product already.
    gbFitoMinistero = new QGroupBox(
        QStringLiteral("FITOFARMACI : FONTE  MINISTERO DELLE POLITICHE AGRICOLE (Evidenziati in ROSSO  quelli NON PIU' "
                       "UTILIZZABILI)"),
        this);
    gbFitoMinistero->setObjectName(QStringLiteral("gbFitoMinistero"));
    auto* ml = new QVBoxLayout(gbFitoMinistero);
    auto* fl = new QHBoxLayout;
    cbCercaFito = edit(gbFitoMinistero, "cbCercaFito");
    cbCercaFito->setPlaceholderText(QStringLiteral("Cerca per Descrizione"));
    btCopia = new QPushButton(QStringLiteral("COPIA INFO DA MINISTERO"), gbFitoMinistero);
    btCopia->setObjectName(QStringLiteral("btCopia"));
    fl->addWidget(cbCercaFito, 1);
    fl->addWidget(btCopia);
    ml->addLayout(fl);
    dbgFitoMAIN = new QTableWidget(gbFitoMinistero);
    dbgFitoMAIN->setObjectName(QStringLiteral("dbgFitoMAIN"));
    dbgFitoMAIN->setColumnCount(10);
    dbgFitoMAIN->setHorizontalHeaderLabels({QStringLiteral("N.Reg."), QStringLiteral("Prodotto"),
                                            QStringLiteral("Data Scadenza"), QStringLiteral("Produttore"),
                                            QStringLiteral("Avversità"), QStringLiteral("SQNPI"), QStringLiteral("BIO"),
                                            QStringLiteral("Sostanze Attive"), QStringLiteral("gr. x 100 gr Prodotto"),
                                            QStringLiteral("Indicazioni di Pericolo")});
    // Selecting single whole rows lets copyFromMinistry take the current row as the product to
    // copy, whichever cell was clicked.
    dbgFitoMAIN->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgFitoMAIN->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgFitoMAIN->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ml->addWidget(dbgFitoMAIN);
    main->addWidget(gbFitoMinistero, 1);

    gbAutorizzazione = new QGroupBox(this);
    gbAutorizzazione->setObjectName(QStringLiteral("gbAutorizzazione"));
    auto* g = new QGridLayout(gbAutorizzazione);
    // Next free cell of the grid. A row has eight columns, that is four pairs of caption and
    // field; the fifth field, Attività, therefore lands in row 1, columns 0 and 1.
    int r = 0, c = 0;
    // Places a caption and its field, then moves on by two columns and wraps after the eighth. It
    // shares r and c by reference with the lines that place widgets by hand, which must leave c
    // even for the pairs to stay aligned.
    auto put = [&](const QString& caption, QWidget* w) {
        g->addWidget(new QLabel(caption, gbAutorizzazione), r, c);
        g->addWidget(w, r, c + 1);
        c += 2;
        if (c >= 8) {
            c = 0;
            ++r;
        }
    };
    // These widgets start as children of the form, but adding them to the grid makes
    // gbAutorizzazione their parent. Hiding that group therefore hides them as well, and
    // findChildren still reaches them because it searches recursively.
    eNReg = edit(this, "eNReg", true);
    eDescrizione = edit(this, "eDescrizione", true);
    ePrincipioAttivo = edit(this, "ePrincipioAttivo", true);
    eProduttore = edit(this, "eProduttore", true);
    eAttivita = edit(this, "eAttivita", true);
    eStatoAmm = edit(this, "eStatoAmm", true);
    eCUx100g = edit(this, "eCUx100g");
    eGrX100MLProd = edit(this, "eGrX100MLProd");
    eRispetto = edit(this, "eRispetto");
    eMdaCorpi = edit(this, "eMdaCorpi", true);
    eIndPericoloH = edit(this, "eIndPericoloH", true);
    cbIndPericolo = combo(this, "cbIndPericolo");
    // Editable, so a code missing from the list can be typed. The two hazard buttons read the text
    // up to its first space.
    cbIndPericolo->setEditable(true);
    btInserisciH = new QPushButton(QStringLiteral("INSERISCI"), this);
    btEliminaH = new QPushButton(QStringLiteral("ELIMINA"), this);
    cblFornitore = combo(this, "cblFornitore");
    eCosto = edit(this, "eCosto");
    cbIva = combo(this, "cbIva", {QStringLiteral("04"), QStringLiteral("10"), QStringLiteral("22")});
    cbIva->setCurrentText(QStringLiteral("10"));
    eCostoeIva = edit(this, "eCostoeIva", true);
    ePercRicarico = edit(this, "ePercRicarico");
    eGiacenzaIniziale = edit(this, "eGiacenzaIniziale");
    cbAvversita = combo(this, "cbAvversita");
    cbAvversitaColl = combo(this, "cbAvversitaColl");
    eRientro = edit(this, "eRientro");
    eCoperturagg = edit(this, "eCoperturagg");
    eSicurezzagg = edit(this, "eSicurezzagg");
    eDoseMinHA = edit(this, "eDoseMinHA");
    eDoseMaxHA = edit(this, "eDoseMaxHA");
    eDoseMaxHL = edit(this, "eDoseMaxHL");
    cbUM = combo(this, "cbUM", {QString(), QStringLiteral("KG"), QStringLiteral("LT"), QStringLiteral("PZ")});
    eMaxIntAnno = edit(this, "eMaxIntAnno");
    eMaxCons = edit(this, "eMaxCons");
    eNoteLImUso = edit(this, "eNoteLImUso");
    eNote = edit(this, "eNote");
    cbFinoAFase = combo(this, "cbFinoAFase");
    cbDopoFase = combo(this, "cbDopoFase");
    cbDivietoInFase = combo(this, "cbDivietoInFase");
    // Kept as a member because its caption follows the unit of measure; afterLoad and
    // copyFromMinistry rewrite it.
    lbCosto = new QLabel(QStringLiteral("Costo € UM"), this);

    put(QStringLiteral("N. Reg."), eNReg);
    put(QStringLiteral("Nome Commerciale"), eDescrizione);
    put(QStringLiteral("Principio Attivo"), ePrincipioAttivo);
    put(QStringLiteral("Produttore"), eProduttore);
    put(QStringLiteral("Attività"), eAttivita);
    put(QStringLiteral("Stato Amm."), eStatoAmm);
    put(QStringLiteral("gr CU x 100 gr"), eCUx100g);
    put(QStringLiteral("gr CU x 100 ml"), eGrX100MLProd);
    put(QStringLiteral("Fasce di Rispetto"), eRispetto);
    put(QStringLiteral("M. da Corpi Idrici"), eMdaCorpi);
    put(QStringLiteral("Indicazioni di Pericolo"), eIndPericoloH);
    put(QStringLiteral("Codice H"), cbIndPericolo);
    // Twelve pairs have filled three rows, so the two buttons take columns 0 and 1 of row 3, the
    // room of one pair. The supplier follows in 2 and 3, the cost in 4 and 5 and the VAT rate in 6
    // and 7, where put wraps to row 4.
    g->addWidget(btInserisciH, r, c++);
    g->addWidget(btEliminaH, r, c++);
    c += 0;
    put(QStringLiteral("Fornitore Abituale"), cblFornitore);
    // Placed by hand since put would create a label of its own, and this one must stay reachable.
    // The advance and the wrap below repeat what put does.
    g->addWidget(lbCosto, r, c);
    g->addWidget(eCosto, r, c + 1);
    c += 2;
    if (c >= 8) { c = 0; ++r; }
    put(QStringLiteral("Iva %"), cbIva);
    put(QStringLiteral("Costo + Iva"), eCostoeIva);
    put(QStringLiteral("% Ricarico Vendita"), ePercRicarico);
    put(QStringLiteral("Giacenza Iniziale"), eGiacenzaIniziale);
    put(QStringLiteral("Avversità (*)"), cbAvversita);
    put(QStringLiteral("Avversità Collaterali"), cbAvversitaColl);
    put(QStringLiteral("Rientro(*)"), eRientro);
    put(QStringLiteral("Copertura (*)"), eCoperturagg);
    put(QStringLiteral("Carenza (*)"), eSicurezzagg);
    put(QStringLiteral("HA Min"), eDoseMinHA);
    put(QStringLiteral("HA Max (*)"), eDoseMaxHA);
    put(QStringLiteral("HL Max"), eDoseMaxHL);
    put(QStringLiteral("Unità di M. (*)"), cbUM);
    put(QStringLiteral("N. Max"), eMaxIntAnno);
    put(QStringLiteral("Max Consec."), eMaxCons);
    put(QStringLiteral("Fino a Fase"), cbFinoAFase);
    put(QStringLiteral("Dopo Fase"), cbDopoFase);
    put(QStringLiteral("Divieto in Fase"), cbDivietoInFase);
    put(QStringLiteral("Limiti d'uso"), eNoteLImUso);
    put(QStringLiteral("Note del Fitofarmaco"), eNote);
    main->addWidget(gbAutorizzazione);

    auto* buttons = new QHBoxLayout;
    btSalva = new QPushButton(QStringLiteral("INSERISCI - MODIFICA"), this);
    // The object name differs from the member's name, so a lookup by object name has to use this
    // text.
    btSalva->setObjectName(QStringLiteral("btConferma"));
    // Without this a dialog may make the button its default, and Enter pressed in a field would
    // then save the record.
    btSalva->setAutoDefault(false);
    // Leaving the dialog, as its close box does: what was not saved is
    // undone, after the closing question when something was changed.
    btChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btChiudi->setObjectName(QStringLiteral("btAnnulla"));
    btChiudi->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(btChiudi);
    buttons->addWidget(btSalva);
    connect(btChiudi, &QPushButton::clicked, this, &TfrmFitoColtura::reject);
    main->addLayout(buttons);

    // The blank first entry carries a null value, so a product can be left without a supplier. The
    // other entries carry the supplier's ID as data, which the key field in the binding works
    // with.
    cblFornitore->addItem(QString(), QVariant());
    for (const QVariantList& row : ListSource(QStringLiteral("ANACLIFOR"))
                                       .columns(QStringLiteral("ID"), QStringLiteral("DENOMINAZIONE"))
                                       .orderBy(QStringLiteral("DENOMINAZIONE"))
                                       .rows())
        cblFornitore->addItem(row.value(1).toString(), row.value(0));
    for (const QString& item : FitoColturaLogic::cropItems())
        cbTipoColtura->addItem(item, FitoColturaLogic::itemId(item));
    // Adding the first item to an empty combo box selects it. Clearing the selection makes the
    // user choose a crop, and cropChosen treats index -1 as no crop.
    cbTipoColtura->setCurrentIndex(-1);

    const QString dec = QString::fromLatin1(kDecimalKeys);
    const QString ints = QString::fromLatin1(kIntegerKeys);
    // The form's base and the handlers below work on this same object, which is why a handler can
    // call toStore and then read or change the values through logic.
    setLogic(&logic);
    // Ties database fields to widgets with their type and, where given, decimals and permitted
    // keys. The three phase fields are left out because their lists show more than the stored
    // name: the save handler writes them to logic and afterLoad selects them again. A new plain
    // field belongs here, or toStore and toWidgets will pass it by.
    binding()
        .add({QStringLiteral("NUMERO_REGISTRAZIONE"), eNReg, FieldType::Integer})
        .add({QStringLiteral("DESCRIZIONE"), eDescrizione, FieldType::Text})
        .add({QStringLiteral("PRINCIPIO_ATTIVO"), ePrincipioAttivo, FieldType::Text})
        .add({QStringLiteral("PRODUTTORE"), eProduttore, FieldType::Text})
        .add({QStringLiteral("ATTIVITA"), eAttivita, FieldType::Text})
        .add({QStringLiteral("STATO_AMMINISTRATIVO"), eStatoAmm, FieldType::Text})
        .add({QStringLiteral("GRAMMI_RAME_PER_100G_PRODOTTO"), eCUx100g, FieldType::Decimal, {}, -1, dec})
        .add({QStringLiteral("GRAMMI_RAME_PER_100ML_PRODOTTO"), eGrX100MLProd, FieldType::Decimal, {}, -1, dec})
        .add({QStringLiteral("FASCE_DI_RISPETTO"), eRispetto, FieldType::Text})
        .add({QStringLiteral("M_DA_CORPI_IDRICI"), eMdaCorpi, FieldType::Integer, {}, -1, ints})
        .add({QStringLiteral("INDICAZIONI_DI_PERICOLO_H"), eIndPericoloH, FieldType::Text})
        .add({QStringLiteral("FORNITORE"), cblFornitore, FieldType::Key})
        .add({QStringLiteral("COSTO"), eCosto, FieldType::Decimal, {}, -1, dec})
        .add({QStringLiteral("ALIVA"), cbIva, FieldType::Text})
        .add({QStringLiteral("COSTO_CON_IVA"), eCostoeIva, FieldType::Decimal, {}, 2})
        .add({QStringLiteral("PERC_RICARICO"), ePercRicarico, FieldType::Decimal, {}, -1, dec})
        .add({QStringLiteral("GIACENZA_INIZIALE"), eGiacenzaIniziale, FieldType::Decimal, {}, -1, dec})
        .add({QStringLiteral("TIPO_COLTURA"), cbTipoColtura, FieldType::Key})
        .add({QStringLiteral("AVVERSITA"), cbAvversita, FieldType::Text})
        .add({QStringLiteral("AVVERSITA_COLLATERALI"), cbAvversitaColl, FieldType::Text})
        .add({QStringLiteral("TEMPO_DI_RIENTRO"), eRientro, FieldType::Integer, {}, -1, ints})
        .add({QStringLiteral("TEMPO_DI_COPERTURA"), eCoperturagg, FieldType::Integer, {}, -1, ints})
        .add({QStringLiteral("INTERVALLO_SICUREZZA"), eSicurezzagg, FieldType::Text, {}, -1, ints})
        .add({QStringLiteral("DOSE_HA_MIN"), eDoseMinHA, FieldType::Decimal, {}, -1, dec})
        .add({QStringLiteral("DOSE_HA_MAX"), eDoseMaxHA, FieldType::Decimal, {}, -1, dec})
        .add({QStringLiteral("DOSE_HL_MAX"), eDoseMaxHL, FieldType::Decimal, {}, -1, dec})
        .add({QStringLiteral("UM_FITO"), cbUM, FieldType::Text})
        .add({QStringLiteral("N_MAX_INTERVENTI_ANNO"), eMaxIntAnno, FieldType::Integer, {}, -1, ints})
        .add({QStringLiteral("MAX_CONSECUTIVI"), eMaxCons, FieldType::Integer, {}, -1, ints})
        .add({QStringLiteral("NOTE_LIMITI_USO"), eNoteLImUso, FieldType::Text})
        .add({QStringLiteral("NOTE"), eNote, FieldType::Text});

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // afterLoad has to call cropChosen itself.
    connect(cbTipoColtura, &QComboBox::activated, this, [this] { cropChosen(); });
    connect(btCopia, &QPushButton::clicked, this, [this] { copyFromMinistry(); });
    connect(dbgFitoMAIN, &QTableWidget::cellDoubleClicked, this, [this] { copyFromMinistry(); });
    connect(cbCercaFito, &QLineEdit::returnPressed, this, [this] { filterMinistry(); });
    // Turns typing into capitals. textEdited is not sent by setText, so the correction does not
    // call this handler again. The rows are filtered later, on Enter.
    connect(cbCercaFito, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper())
            cbCercaFito->setText(t.toUpper());
    });
    // The typed values go to the store first, so the logic works on what is on screen. The code is
    // the text before the first space: "H302 nocivo" gives "H302". Only the hazard field is then
    // shown again, and because setText sends no textEdited the change is flagged by hand.
    connect(btInserisciH, &QPushButton::clicked, this, [this] {
        binding().toStore();
        logic.insertHazard(cbIndPericolo->currentText().section(QLatin1Char(' '), 0, 0));
        eIndPericoloH->setText(logic.value(QStringLiteral("INDICAZIONI_DI_PERICOLO_H")).toString());
        markModified();
    });
    // Mirrors the insertion above: store, change the list in logic, show it, flag the change.
    connect(btEliminaH, &QPushButton::clicked, this, [this] {
        binding().toStore();
        logic.removeHazard(cbIndPericolo->currentText().section(QLatin1Char(' '), 0, 0));
        eIndPericoloH->setText(logic.value(QStringLiteral("INDICAZIONI_DI_PERICOLO_H")).toString());
        markModified();
    });
    // Recomputes the cost with VAT without storing the whole form: it hands the cost and the rate
    // to logic, lets it calculate, and refreshes the one result field. The row lookup is
    // dereferenced directly, so COSTO_CON_IVA must stay in the binding under this name.
    auto costLeft = [this] {
        logic.setValue(QStringLiteral("COSTO"),
                       EditorBinding::parseText(eCosto->text(), FieldType::Decimal, QStringLiteral("Costo")));
        logic.setValue(QStringLiteral("ALIVA"), cbIva->currentText());
        logic.updateCostWithVat();
        EditorBinding::showValue(*binding().row(QStringLiteral("COSTO_CON_IVA")), logic.value(QStringLiteral("COSTO_CON_IVA")));
    };
    connect(eCosto, &QLineEdit::editingFinished, this, costLeft);
    connect(ePercRicarico, &QLineEdit::editingFinished, this, costLeft);
    connect(cbIva, &QComboBox::activated, this, costLeft);
    // textEdited reacts to typing and not to setText, so filling the form from the store does not
    // count as a change. The search box is left out because its text is no part of the record.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e != cbCercaFito && !e->isReadOnly())
            connect(e, &QLineEdit::textEdited, this, [this] { markModified(); });
    for (QComboBox* cb : {cblFornitore, cbUM, cbAvversita, cbAvversitaColl, cbFinoAFase, cbDopoFase, cbDivietoInFase})
        connect(cb, &QComboBox::activated, this, [this] { markModified(); });
    // Puts what the binding does not carry into logic before accept runs: the three phases and
    // whether this is an insertion. An empty phase becomes a null value instead of an empty
    // string. A state other than MODIFICA counts as an insertion.
    connect(btSalva, &QPushButton::clicked, this, [this] {
        auto phase = [](QComboBox* cb) {
            const QString n = FitoColturaLogic::itemName(cb->currentText());
            return n.isEmpty() ? QVariant() : QVariant(n);
        };
        logic.setValue(QStringLiteral("FINO_A_FASE"), phase(cbFinoAFase));
        logic.setValue(QStringLiteral("DOPO_FASE"), phase(cbDopoFase));
        logic.setValue(QStringLiteral("FASE_DIVIETO"), phase(cbDivietoInFase));
        logic.inserting = frmSTATO != QLatin1String("MODIFICA");
        accept();
    });
    // Nothing but the crop choice shows at first; cropChosen reveals the groups.
    gbAutorizzazione->setVisible(false);
    gbFitoMinistero->setVisible(false);
    resize(1100, 760);
}

// Gives the key of the record to modify, or an invalid value for an insertion. Registration number
// and common crop ID can match several rows of the account, and MIN settles on the lowest ID. With
// no match MIN is NULL, which the conversion turns into 0. FitoNReg and ColturaComuneID must be
// set beforehand.
QVariant TfrmFitoColtura::recordId() const {
    if (frmSTATO != QLatin1String("MODIFICA"))
        return {};
    const qint64 id = MDBData()
                          .scalar(DbRole::Main,
                                  QStringLiteral("SELECT MIN(ID) FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT AND FITO_NREG = :N "
                                                 "AND TIPO_COLTURA_ID_COMUNE = :C"),
                                  {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("N"), FitoNReg.toLongLong()},
                                   {QStringLiteral("C"), ColturaComuneID.toLongLong()}})
                          .toLongLong();
    return id;
}

// There is no separate flag: the label's text is the state.
bool TfrmFitoColtura::hasPendingChanges() const { return lbInsMod->text() == FitoColturaLogic::modifiedLabel(); }

// Asks before dropping changes, and a "no" keeps the dialog open. The label goes back to dots
// before the base class runs, so a further check during closing finds nothing pending and the
// question is not repeated.
void TfrmFitoColtura::reject() {
    if (hasPendingChanges() && !askYesNo(FitoColturaLogic::closeQuestion()))
        return;
    lbInsMod->setText(QStringLiteral("....."));
    EditorForm::reject();
}

void TfrmFitoColtura::markModified() { lbInsMod->setText(FitoColturaLogic::modifiedLabel()); }

// A dialog can be shown more than once in its life. The flag lets afterLoad run on the first
// occasion alone; a second run would append the hazard codes again and write stored values over
// the user's edits.
void TfrmFitoColtura::showEvent(QShowEvent* e) {
    EditorForm::showEvent(e);
    if (!m_opened) {
        m_opened = true;
        afterLoad();
    }
}

// Completes the form once mode and keys are known. For a modification the order is binding: select
// the crop, let cropChosen fill the dependent lists, then show the record. Done earlier, toWidgets
// would set pests that cropChosen clears again.
void TfrmFitoColtura::afterLoad() {
    QSqlQuery h = MDBData().read(DbRole::Reference, QStringLiteral("SELECT CODICE FROM INDICAZIONI_PERICOLO ORDER BY CODICE"));
    while (h.next())
        cbIndPericolo->addItem(h.value(0).toString());
    if (frmSTATO == QLatin1String("MODIFICA")) {
        const int i = cbTipoColtura->findData(colturaID.toLongLong());
        cbTipoColtura->setCurrentIndex(i);
        cropChosen();
        binding().toWidgets();
        // Selects the entry whose name part equals the stored phase, since the full item text may
        // hold more. If several entries match, the last one wins. An empty stored name leaves the
        // list as cropChosen built it.
        auto select = [this](QComboBox* cb, const QString& field) {
            const QString name = logic.value(field).toString();
            for (int i = 0; i < cb->count(); ++i)
                if (FitoColturaLogic::itemName(cb->itemText(i)) == name && !name.isEmpty())
                    cb->setCurrentIndex(i);
        };
        select(cbFinoAFase, QStringLiteral("FINO_A_FASE"));
        select(cbDopoFase, QStringLiteral("DOPO_FASE"));
        select(cbDivietoInFase, QStringLiteral("FASE_DIVIETO"));
    } else {
        // The table is filled while its group is still hidden, so it is ready as soon as a crop is
        // chosen.
        loadMinistry();
    }
    const QString um = cbUM->currentText();
    // With unit KG the caption reads "Costo € al KG"; without a unit it keeps the general text.
    lbCosto->setText(um.isEmpty() ? QStringLiteral("Costo € UM") : QStringLiteral("Costo € al ") + um);
}

// Adapts the form to the selected crop: it shows or hides the groups, rebuilds the phase and pest
// lists and tells logic the crop. The rebuilt lists lose their selection, so stored values have to
// be shown after this call. Without a valid crop it empties the phases, hides both groups and
// stops.
void TfrmFitoColtura::cropChosen() {
    const qint64 crop = cbTipoColtura->currentData().toLongLong();
    const bool any = cbTipoColtura->currentIndex() >= 0 && crop > 0;
    cbFinoAFase->clear();
    cbDopoFase->clear();
    cbDivietoInFase->clear();
    gbAutorizzazione->setVisible(any);
    const bool inserting = frmSTATO != QLatin1String("MODIFICA");
    gbFitoMinistero->setVisible(any && inserting);
    btCopia->setVisible(any && inserting);
    if (!any)
        return;
    const QStringList phases = FitoColturaLogic::phaseItems(crop);
    cbFinoAFase->addItem(QString());
    cbFinoAFase->addItems(phases);
    // Without phases the second and third lists stay empty. Their current text is then empty too,
    // which the save handler stores as null, just as it does for the blank entry.
    if (!phases.isEmpty()) {
        cbDopoFase->addItem(QString());
        cbDopoFase->addItems(phases);
        cbDivietoInFase->addItem(QString());
        cbDivietoInFase->addItems(phases);
    }
    const QStringList pests = FitoColturaLogic::pestItems(crop);
    cbAvversita->clear();
    cbAvversita->addItems(pests);
    cbAvversitaColl->clear();
    cbAvversitaColl->addItems(pests);
    // Written at once instead of at the next toStore, so logic already knows the crop when another
    // handler uses it.
    logic.setValue(QStringLiteral("TIPO_COLTURA"), crop);
}

// Fills the table with the products that usableWhere admits as of today, ordered by description.
void TfrmFitoColtura::loadMinistry() {
    QVariantMap binds;
    QStringList cols;
    for (const char* c : kMinistryColumns)
        cols << QString::fromLatin1(c);
    // The condition that is true for every row lets the text from usableWhere follow as a further
    // condition. Building that text also fills binds, so it has to happen before the query is
    // read.
    const QString sql = QStringLiteral("SELECT %1 FROM FITOFARMACI WHERE 1 = 1").arg(cols.join(QStringLiteral(", "))) +
                        usableWhere(Clock::today(), {}, true).sql(binds) + QStringLiteral(" ORDER BY DESCRIZIONE");
    QSqlQuery q = MDBData().read(DbRole::Reference, sql, binds);
    dbgFitoMAIN->setRowCount(0);
    while (q.next()) {
        const int row = dbgFitoMAIN->rowCount();
        dbgFitoMAIN->insertRow(row);
        for (int i = 0; i < cols.size(); ++i) {
            const QVariant v = q.value(i);
            // Dates are written day first; other types use their plain text form, and a null
            // leaves the cell empty.
            dbgFitoMAIN->setItem(row, i,
                                 new QTableWidgetItem(v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                                                   : v.toString()));
        }
    }
    dbgFitoMAIN->resizeColumnsToContents();
}

// Hides rows instead of querying again. The match ignores case and accepts the text anywhere, so
// "ram" finds "OSSIDO DI RAME"; an empty search shows all rows. Hidden rows keep their numbers, so
// the row chosen for copying remains correct.
void TfrmFitoColtura::filterMinistry() {
    const QString t = cbCercaFito->text().trimmed().toUpper();
    for (int r = 0; r < dbgFitoMAIN->rowCount(); ++r) {
        const QTableWidgetItem* it = dbgFitoMAIN->item(r, 1);
        dbgFitoMAIN->setRowHidden(r, !t.isEmpty() && !(it && it->text().toUpper().contains(t)));
    }
}

// Brings the selected ministry product into the form, from the button or a double click. Without a
// current row it does nothing.
void TfrmFitoColtura::copyFromMinistry() {
    const int row = dbgFitoMAIN->currentRow();
    if (row < 0 || !dbgFitoMAIN->item(row, 0))
        return;
    // What the user typed must reach the store first, or toWidgets below would replace it with
    // older values.
    binding().toStore();
    logic.setValue(QStringLiteral("TIPO_COLTURA"), cbTipoColtura->currentData());
    // The product is identified by the registration number in column 0. If logic reports failure,
    // the widgets are left as they are and no change is flagged.
    if (!logic.copyFromCentral(dbgFitoMAIN->item(row, 0)->text().toLongLong()))
        return;
    binding().toWidgets();
    // The copy may have changed the unit, so the cost caption is worked out again.
    const QString um = cbUM->currentText();
    lbCosto->setText(um.isEmpty() ? QStringLiteral("Costo € UM") : QStringLiteral("Costo € al ") + um);
    markModified();
}

// Opens the dialog modally and returns its result code. Mode and keys are set before exec, because
// showing the dialog runs afterLoad, which relies on them. A mode other than Insert means
// modification. Arguments that were not passed become empty strings, as happens for an insertion.
int openFitoColtura(const OpenRequest& request) {
    TfrmFitoColtura f(request.owner);
    f.frmSTATO = request.mode == OpenMode::Insert ? QStringLiteral("INSERIMENTO") : QStringLiteral("MODIFICA");
    f.setWindowTitle(request.mode == OpenMode::Insert ? QStringLiteral("INSERIMENTO FITOFARMACO")
                                                       : QStringLiteral("MODIFICA FITOFARMACO"));
    f.FitoNReg = request.args.value(QStringLiteral("FitoNReg")).toString();
    f.ColturaComuneID = request.args.value(QStringLiteral("ColturaComuneID")).toString();
    f.colturaID = request.args.value(QStringLiteral("colturaID")).toString();
    return f.exec();
}

} // namespace orv::products
