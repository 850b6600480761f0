/*
 * Runs the dialog that adds a plant protection product to a crop or edits one already there.
 * Choosing a crop opens the panels and fills the phase and pest lists; when inserting,
 * loadMinistry fills the national table, filterMinistry hides rows and copyFromMinistry takes the
 * selected product through the logic into the fields. When modifying, recordId finds the row and
 * afterLoad chooses the crop before copying the record to the widgets. The phases are not bound,
 * so the save button stores them itself. The text of lbInsMod is the modified state: markModified
 * sets it, hasPendingChanges reads it and reject clears it.
 */
#include "products/editors/FitoColtura.h"
#include "toolkit/window/HintTimings.h"

#include "products/registry/Registry.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Session.h"
#include "toolkit/editors/Checks.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/window/StatusLine.h"

#include <QCheckBox>
#include <QColor>
#include <QSet>
#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QToolButton>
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

// readOnly matters beyond typing: the loop near the end of the constructor connects markModified
// to the fields that are not read-only at that moment.
QLineEdit* edit(QWidget* parent, const char* name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items = {}) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

// The order is fixed by its readers: the position here is the query column and the table column.
// filterMinistry and loadMinistry use 1 for the description, 4 for the activity, 5 and 6 for SQNPI
// and BIO and 7 for the ingredient, and copyFromMinistry reads the registration number from 0. A
// change must also be made in the column count and the headers of dbgFitoMAIN.
const char* const kMinistryColumns[] = {"NUMERO_REGISTRAZIONE", "DESCRIZIONE", "SCADENZA_AUTORIZZAZIONE", "PRODUTTORE",
                                        "ATTIVITA", "SQNPI_CONSENTITO", "BIO_CONSENTITO", "PRINCIPIO_ATTIVO",
                                        "GR_PER_100G_DI_PRODOTTO", "INDICAZIONI_DI_PERICOLO_H"};

} // namespace

TfrmFitoColtura::TfrmFitoColtura(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmFitoColtura"));
    auto* main = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    cbTipoColtura = combo(this, "cbTipoColtura");
    top->addWidget(new QLabel(QStringLiteral("Tipo Coltura (*)"), this));
    top->addWidget(cbTipoColtura, 1);
    // The dots mean nothing changed. This label's text is tested by hasPendingChanges, so it must
    // not be used for other messages.
    lbInsMod = new StatusLine(QStringLiteral("....."), this);
    lbInsMod->setObjectName(QStringLiteral("lbInsMod"));
    top->addWidget(lbInsMod);
    main->addLayout(top);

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
    cbPrincipioA = combo(gbFitoMinistero, "cbPrincipioA");
    cbAttivita = combo(gbFitoMinistero, "cbAttivita");
    cbConsorzio = combo(gbFitoMinistero, "cbConsorzio",
                        {QString(), QStringLiteral("1037-CONEGLIANO VALDOBBIADENE"), QStringLiteral("1059-ASOLO MONTELLO")});
    // The four buttons share one parent, so Qt keeps them exclusive; currentFilter relies on that
    // when it tests them in turn.
    rbBio = new QRadioButton(QStringLiteral("BIO"), gbFitoMinistero);
    rbConv = new QRadioButton(QStringLiteral("CONV."), gbFitoMinistero);
    rbSQNPI = new QRadioButton(QStringLiteral("SQNPI"), gbFitoMinistero);
    rbTutti = new QRadioButton(QStringLiteral("Tutti"), gbFitoMinistero);
    // Done before the toggled signals are connected, so it does not start a filter run on a table
    // that does not exist yet.
    rbTutti->setChecked(true);
    btResetFiltro = new QPushButton(QStringLiteral("Reset Filtro"), gbFitoMinistero);
    // In a dialog, Enter can press an auto-default button; here it must end the search text and
    // filter, not clear the filter.
    btResetFiltro->setAutoDefault(false);
    ckRitirati = new QCheckBox(QStringLiteral("Ritirati"), gbFitoMinistero);
    ckRitirati->setObjectName(QStringLiteral("ckRitirati"));
    // Long ingredient and consortium names must not widen the dialog.
    for (QComboBox* cb : {cbPrincipioA, cbAttivita, cbConsorzio}) {
        cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cb->setMinimumContentsLength(10);
    }
    cbCercaFito->setMinimumWidth(200);
    fl->addWidget(cbCercaFito, 2);
    fl->addWidget(new QLabel(QStringLiteral("Principio Attivo"), gbFitoMinistero));
    fl->addWidget(cbPrincipioA, 1);
    fl->addWidget(new QLabel(QStringLiteral("Attività"), gbFitoMinistero));
    fl->addWidget(cbAttivita, 1);
    fl->addWidget(new QLabel(QStringLiteral("Consorzio"), gbFitoMinistero));
    fl->addWidget(cbConsorzio);
    ml->addLayout(fl);
    // The second row of the filter: one row would not fit a laptop screen.
    auto* fl2 = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{rbBio, rbConv, rbSQNPI, rbTutti, btResetFiltro, ckRitirati})
        fl2->addWidget(w);
    fl2->addStretch(1);
    fl2->addWidget(btCopia);
    ml->addLayout(fl2);
    dbgFitoMAIN = new QTableWidget(gbFitoMinistero);
    dbgFitoMAIN->setObjectName(QStringLiteral("dbgFitoMAIN"));
    // Ten columns, one for each entry of kMinistryColumns. The consortium text is queried as well
    // but gets no column; it travels in the first cell's user data.
    dbgFitoMAIN->setColumnCount(10);
    dbgFitoMAIN->setHorizontalHeaderLabels({QStringLiteral("N.Reg."), QStringLiteral("Prodotto"),
                                            QStringLiteral("Data Scadenza"), QStringLiteral("Produttore"),
                                            QStringLiteral("Avversità"), QStringLiteral("SQNPI"), QStringLiteral("BIO"),
                                            QStringLiteral("Sostanze Attive"), QStringLiteral("gr. x 100 gr Prodotto"),
                                            QStringLiteral("Indicazioni di Pericolo")});
    dbgFitoMAIN->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgFitoMAIN->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cell texts are read back as data by the filter and the copy, so they must not be edited;
    // a double click copies the product instead.
    dbgFitoMAIN->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ml->addWidget(dbgFitoMAIN);
    main->addWidget(gbFitoMinistero, 1);

    gbAutorizzazione = new QGroupBox(this);
    gbAutorizzazione->setObjectName(QStringLiteral("gbAutorizzazione"));
    auto* g = new QGridLayout(gbAutorizzazione);
    // The running position in the grid, moved on by putWith. The order of the put calls is
    // therefore the order on the screen.
    int r = 0, c = 0;
    // A number edit with its two spin buttons: by 1, up to 10000, not
    // below 0; the edit itself takes no typing.
    auto spin = [this](QLineEdit* e) -> QWidget* {
        // Set before the loop that connects textEdited, so these edits are not connected there.
        // The two button handlers call markModified themselves.
        e->setReadOnly(true);
        auto* box = new QWidget(this);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        auto* up = new QToolButton(box);
        up->setArrowType(Qt::UpArrow);
        up->setObjectName(e->objectName() + QStringLiteral("Up"));
        auto* down = new QToolButton(box);
        down->setArrowType(Qt::DownArrow);
        down->setObjectName(e->objectName() + QStringLiteral("Down"));
        // The edit was created on the dialog and moves into the box, so edit and buttons are laid
        // out, hidden and deleted together. The handlers can keep the bare pointer for that
        // reason.
        e->setParent(box);
        h->addWidget(e, 1);
        h->addWidget(up);
        h->addWidget(down);
        connect(up, &QToolButton::clicked, this, [this, e] {
            SpinB_UPEdit(e, 1);
            markModified();
        });
        connect(down, &QToolButton::clicked, this, [this, e] {
            SpinB_DOWNEdit(e, 1);
            // For the safety interval an emptied edit is turned into "0", so stepping down ends on
            // a written zero. The other spin edits keep whatever the step left.
            if (e == eSicurezzagg && e->text().isEmpty())
                e->setText(QStringLiteral("0"));
            markModified();
        });
        return box;
    };
    // Four caption and field pairs a row; a wide field takes the room of
    // several pairs, and a field that does not fit the row starts the next.
    auto putWith = [&](QWidget* label, QWidget* w, int pairs) {
        // The grid has eight columns, two per pair. "N. Reg." takes 0 and 1; "Nome Commerciale"
        // with three pairs then fits exactly (2 + 6 = 8), its field spanning columns 3 to 7, and
        // the row is closed. After the three phase combos c is 6, so "Limiti d'uso" with two pairs
        // (6 + 4 = 10) starts a new row.
        if (c + 2 * pairs > 8) {
            c = 0;
            ++r;
        }
        g->addWidget(label, r, c);
        g->addWidget(w, r, c + 1, 1, 2 * pairs - 1);
        c += 2 * pairs;
        if (c >= 8) {
            c = 0;
            ++r;
        }
    };
    auto put = [&](const QString& caption, QWidget* w, int pairs = 1) {
        putWith(new QLabel(caption, gbAutorizzazione), w, pairs);
    };
    // The odd columns hold the fields, so spare width goes to them and not to the captions.
    for (int col = 1; col < 8; col += 2)
        g->setColumnStretch(col, 1);
    // These fields are created on the dialog; adding them to the grid makes gbAutorizzazione or a
    // box inside it their parent, which is why hiding the group hides them as well.
    eNReg = edit(this, "eNReg", true);
    eDescrizione = edit(this, "eDescrizione", true);
    ePrincipioAttivo = edit(this, "ePrincipioAttivo", true);
    eProduttore = edit(this, "eProduttore", true);
    eAttivita = edit(this, "eAttivita", true);
    eStatoAmm = edit(this, "eStatoAmm", true);
    eScadAut = edit(this, "eScadAut", true);
    eDataRevoca = edit(this, "eDataRevoca", true);
    eDataSmaltimento = edit(this, "eDataSmaltimento", true);
    eCUx100g = edit(this, "eCUx100g");
    eGrX100MLProd = edit(this, "eGrX100MLProd");
    eRispetto = edit(this, "eRispetto");
    eMdaCorpi = edit(this, "eMdaCorpi", true);
    eIndPericoloH = edit(this, "eIndPericoloH", true);
    cbIndPericolo = combo(this, "cbIndPericolo");
    // Editable, so a code that is not in the reference list can be typed. The buttons use the
    // first word of the text.
    cbIndPericolo->setEditable(true);
    btInserisciH = new QPushButton(QStringLiteral("INSERISCI"), this);
    btEliminaH = new QPushButton(QStringLiteral("ELIMINA"), this);
    cblFornitore = combo(this, "cblFornitore");
    eCosto = edit(this, "eCosto");
    cbIva = combo(this, "cbIva", {QStringLiteral("04"), QStringLiteral("10"), QStringLiteral("22")});
    // The rate shown until a record or a copied product brings its own.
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
    // A member, unlike the other captions, because its text follows the unit and is also passed to
    // logic.costLeft.
    lbCosto = new QLabel(QStringLiteral("Costo € UM"), gbAutorizzazione);

    // The hazard code with its two buttons shares one field.
    auto* hazard = new QWidget(this);
    auto* hl = new QHBoxLayout(hazard);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(cbIndPericolo, 1);
    hl->addWidget(btInserisciH);
    hl->addWidget(btEliminaH);
    put(QStringLiteral("N. Reg."), eNReg);
    put(QStringLiteral("Nome Commerciale"), eDescrizione, 3);
    put(QStringLiteral("Principio Attivo"), ePrincipioAttivo, 2);
    put(QStringLiteral("Produttore"), eProduttore, 2);
    put(QStringLiteral("Attività"), eAttivita);
    put(QStringLiteral("Stato Amm."), eStatoAmm);
    put(QStringLiteral("Scadenza Aut."), eScadAut);
    put(QStringLiteral("Data Revoca"), eDataRevoca);
    put(QStringLiteral("Smaltimento Scorte"), eDataSmaltimento);
    put(QStringLiteral("gr CU x 100 gr"), eCUx100g);
    put(QStringLiteral("gr CU x 100 ml"), eGrX100MLProd);
    put(QStringLiteral("Fasce di Rispetto"), eRispetto);
    put(QStringLiteral("M. da Corpi Idrici"), spin(eMdaCorpi));
    put(QStringLiteral("Indicazioni di Pericolo"), eIndPericoloH, 3);
    put(QString::fromUtf8(FitoColturaLogic::kHazardCaption), hazard, 2);
    put(QStringLiteral("Fornitore Abituale"), cblFornitore, 2);
    // Goes through putWith because the label already exists and is changed later; put would make a
    // second, fixed one.
    putWith(lbCosto, eCosto, 1);
    put(QStringLiteral("Iva %"), cbIva);
    put(QStringLiteral("Costo + Iva"), eCostoeIva);
    put(QStringLiteral("% Ricarico Vendita"), ePercRicarico);
    put(QStringLiteral("Giacenza Iniziale"), eGiacenzaIniziale);
    put(QStringLiteral("Avversità (*)"), cbAvversita);
    put(QStringLiteral("Avversità Collaterali"), cbAvversitaColl);
    put(QStringLiteral("Rientro(*)"), spin(eRientro));
    put(QStringLiteral("Copertura (*)"), spin(eCoperturagg));
    put(QStringLiteral("Carenza (*)"), spin(eSicurezzagg));
    put(QStringLiteral("HA Min"), eDoseMinHA);
    put(QStringLiteral("HA Max (*)"), eDoseMaxHA);
    put(QStringLiteral("HL Max"), eDoseMaxHL);
    put(QStringLiteral("Unità di M. (*)"), cbUM);
    put(QStringLiteral("N. Max"), spin(eMaxIntAnno));
    put(QStringLiteral("Max Consec."), spin(eMaxCons));
    put(QStringLiteral("Fino a Fase"), cbFinoAFase);
    put(QStringLiteral("Dopo Fase"), cbDopoFase);
    put(QStringLiteral("Divieto in Fase"), cbDivietoInFase);
    put(QStringLiteral("Limiti d'uso"), eNoteLImUso, 2);
    put(QStringLiteral("Note del Fitofarmaco"), eNote, 2);
    main->addWidget(gbAutorizzazione);
    // Until a crop is chosen both panels are hidden: the room says what to do
    // first; in MODIFICA the fields stand at the top.
    lbScegliColtura = new QLabel(QStringLiteral("Scegliere il tipo di coltura per inserire il fitofarmaco."), this);
    lbScegliColtura->setObjectName(QStringLiteral("lbScegliColtura"));
    lbScegliColtura->setAlignment(Qt::AlignCenter);
    main->addWidget(lbScegliColtura, 1);
    main->addStretch(0);

    auto* buttons = new QHBoxLayout;
    btSalva = new QPushButton(QStringLiteral("INSERISCI - MODIFICA"), this);
    // The object names of the two closing buttons differ from their members: btSalva is found as
    // "btConferma" and btChiudi as "btAnnulla".
    btSalva->setObjectName(QStringLiteral("btConferma"));
    // Enter in a field must not save and close the dialog.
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

    cblFornitore->addItem(QString(), QVariant());
    // Name as text, ID as data; the blank item before them has a null value for no supplier.
    for (const QVariantList& row : ListSource(QStringLiteral("ANACLIFOR"))
                                       .columns(QStringLiteral("ID"), QStringLiteral("DENOMINAZIONE"))
                                       .orderBy(QStringLiteral("DENOMINAZIONE"))
                                       .rows())
        cblFornitore->addItem(row.value(1).toString(), row.value(0));
    // The crop's ID is taken from the item text and kept as data. cropChosen reads it back, and
    // afterLoad looks it up with findData.
    for (const QString& item : FitoColturaLogic::cropItems())
        cbTipoColtura->addItem(item, FitoColturaLogic::itemId(item));
    // Adding the first item to an empty combo selects it. Without this line a crop would look
    // chosen although cropChosen never ran and the panels are still hidden.
    cbTipoColtura->setCurrentIndex(-1);

    const QString dec = QString::fromLatin1(kDecimalKeys);
    const QString ints = QString::fromLatin1(kIntegerKeys);
    setLogic(&logic);
    // FINO_A_FASE, DOPO_FASE and FASE_DIVIETO are missing here on purpose of their form: the
    // combos show a whole item, the record holds the name alone. afterLoad selects them and the
    // save handler writes them.
    binding()
        .add({QStringLiteral("NUMERO_REGISTRAZIONE"), eNReg, FieldType::Integer})
        .add({QStringLiteral("DESCRIZIONE"), eDescrizione, FieldType::Text})
        .add({QStringLiteral("PRINCIPIO_ATTIVO"), ePrincipioAttivo, FieldType::Text})
        .add({QStringLiteral("PRODUTTORE"), eProduttore, FieldType::Text})
        .add({QStringLiteral("ATTIVITA"), eAttivita, FieldType::Text})
        .add({QStringLiteral("STATO_AMMINISTRATIVO"), eStatoAmm, FieldType::Text})
        .add({QStringLiteral("SCADENZA_AUTORIZZAZIONE"), eScadAut, FieldType::Date})
        .add({QStringLiteral("DATA_REVOCA"), eDataRevoca, FieldType::Date})
        .add({QStringLiteral("DATA_SMALTIMENTO_SCORTE"), eDataSmaltimento, FieldType::Date})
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

    // activated comes from the user's choice alone, so afterLoad has to call cropChosen itself
    // after setting the index.
    connect(cbTipoColtura, &QComboBox::activated, this, [this] { cropChosen(); });
    connect(btCopia, &QPushButton::clicked, this, [this] { copyFromMinistry(); });
    connect(dbgFitoMAIN, &QTableWidget::cellDoubleClicked, this, [this] { copyFromMinistry(); });
    // Capitals while typing; setText does not emit textEdited, so there is no loop. The table is
    // filtered when the edit is finished, not at each key.
    connect(cbCercaFito, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper())
            cbCercaFito->setText(t.toUpper());
    });
    connect(btInserisciH, &QPushButton::clicked, this, [this] {
        // Brings the record up to date with the screen first, so the hazard list is extended from
        // what the user sees.
        binding().toStore();
        // The first word is the code: "H301 testo" gives "H301". The returned text is a refusal;
        // when there is one it is shown, and neither the field nor the modified state changes.
        const QString no = logic.insertHazard(cbIndPericolo->currentText().section(QLatin1Char(' '), 0, 0));
        if (!no.isEmpty()) {
            Prompter::instance().message(no, Prompter::Kind::Warning);
            return;
        }
        eIndPericoloH->setText(logic.value(QStringLiteral("INDICAZIONI_DI_PERICOLO_H")).toString());
        markModified();
    });
    connect(btEliminaH, &QPushButton::clicked, this, [this] {
        binding().toStore();
        logic.removeHazard(cbIndPericolo->currentText().section(QLatin1Char(' '), 0, 0));
        eIndPericoloH->setText(logic.value(QStringLiteral("INDICAZIONI_DI_PERICOLO_H")).toString());
        markModified();
    });
    // Recalculates the cost with VAT from the screen. The VAT combo uses it alone; cost and
    // mark-up use it through costLeftRewrite, which adds the offer to rewrite the treatments.
    auto costLeft = [this] {
        // The cost as its figure field reads it; a refused one is told and changes nothing.
        const TakenFigure cost = figureOf(eCosto);
        if (!cost.ok()) {
            Prompter::instance().message(cost.refusal, Prompter::Kind::Warning);
            return;
        }
        // An empty cost is stored as null, not as 0, so a missing cost stays different from a free
        // product.
        logic.setValue(QStringLiteral("COSTO"), cost.empty ? QVariant() : cost.value.toVariant());
        logic.setValue(QStringLiteral("ALIVA"), cbIva->currentText());
        logic.updateCostWithVat();
        // row() is dereferenced without a test, so COSTO_CON_IVA must keep its binding above. Just
        // this field is refreshed, which leaves the rest of the typed text alone.
        EditorBinding::showValue(*binding().row(QStringLiteral("COSTO_CON_IVA")), logic.value(QStringLiteral("COSTO_CON_IVA")));
    };
    // Leaving the cost or mark-up field of a product in use offers to
    // rewrite the treatments' costs; leaving the copper field with another
    // number their copper.
    auto costLeftRewrite = [this, costLeft] {
        costLeft();
        logic.costLeft(figureFieldText(eCosto), cbIva->currentText(), figureFieldText(ePercRicarico), lbCosto->text());
    };
    // editingFinished comes with Enter or when the focus leaves, so the comparison is made on the
    // finished figure and not at each key.
    connect(eCosto, &QLineEdit::editingFinished, this, costLeftRewrite);
    connect(ePercRicarico, &QLineEdit::editingFinished, this, costLeftRewrite);
    connect(eGrX100MLProd, &QLineEdit::editingFinished, this, [this] { logic.copperLeft(figureFieldText(eGrX100MLProd)); });
    // What eventFilter does depends on the field: remembering the old figure for cost, mark-up and
    // copper, the decimal comma for the doses, the Delete key for the search.
    for (QLineEdit* e : {eCosto, ePercRicarico, eGrX100MLProd, eDoseMinHA, eDoseMaxHA, eDoseMaxHL, cbCercaFito})
        e->installEventFilter(this);
    for (QComboBox* cb : {cbPrincipioA, cbAttivita, cbConsorzio})
        connect(cb, &QComboBox::activated, this, [this] { filterMinistry(); });
    for (QRadioButton* rb : {rbBio, rbConv, rbSQNPI, rbTutti})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                filterMinistry();
        });
    connect(btResetFiltro, &QPushButton::clicked, this, [this] { resetFilter(); });
    // The withdrawn products are not in the table until asked for, so this needs a new query and
    // not just another filter run.
    connect(ckRitirati, &QCheckBox::toggled, this, [this] { loadMinistry(); });
    // An emptied search goes through resetFilter, so ingredient, activity and kind return to their
    // start as well.
    connect(cbCercaFito, &QLineEdit::editingFinished, this, [this] {
        if (cbCercaFito->text().trimmed().isEmpty())
            resetFilter();
        else
            filterMinistry();
    });
    connect(cbIva, &QComboBox::activated, this, costLeft);
    // Must stay after the creation of the fields and after spin() made its edits read-only. The
    // search text is left out because it is not part of the record. textEdited ignores setText, so
    // loading a record does not mark it as modified.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e != cbCercaFito && !e->isReadOnly())
            connect(e, &QLineEdit::textEdited, this, [this] { markModified(); });
    for (QComboBox* cb : {cblFornitore, cbUM, cbAvversita, cbAvversitaColl, cbFinoAFase, cbDopoFase, cbDivietoInFase})
        connect(cb, &QComboBox::activated, this, [this] { markModified(); });
    connect(btSalva, &QPushButton::clicked, this, [this] {
        // Turns a phase item into the stored name; a blank or empty combo gives null, so no phase
        // is kept as an empty text.
        auto phase = [](QComboBox* cb) {
            const QString n = FitoColturaLogic::itemName(cb->currentText());
            return n.isEmpty() ? QVariant() : QVariant(n);
        };
        logic.setValue(QStringLiteral("FINO_A_FASE"), phase(cbFinoAFase));
        logic.setValue(QStringLiteral("DOPO_FASE"), phase(cbDopoFase));
        logic.setValue(QStringLiteral("FASE_DIVIETO"), phase(cbDivietoInFase));
        // Set again just before accept, so the logic closes in the state the dialog has now.
        logic.inserting = frmSTATO != QLatin1String("MODIFICA");
        accept();
    });
    // Both panels wait for cropChosen, which decides what is shown.
    gbAutorizzazione->setVisible(false);
    gbFitoMinistero->setVisible(false);
    resize(1100, 760);
}

QVariant TfrmFitoColtura::recordId() const {
    // An insertion has no stored row to name, hence the empty value.
    if (frmSTATO != QLatin1String("MODIFICA"))
        return {};
    // Looks the row up by account, registration number and the common crop ID, not by colturaID,
    // which serves the crop combo. MIN settles the case of several matching rows by taking the
    // lowest ID; with no match it yields null, which becomes 0.
    const qint64 id = MDBData()
                          .scalar(DbRole::Main,
                                  QStringLiteral("SELECT MIN(ID) FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT AND FITO_NREG = :N "
                                                 "AND TIPO_COLTURA_ID_COMUNE = :C"),
                                  {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("N"), FitoNReg.toLongLong()},
                                   {QStringLiteral("C"), ColturaComuneID.toLongLong()}})
                          .toLongLong();
    return id;
}

bool TfrmFitoColtura::hasPendingChanges() const { return lbInsMod->text() == FitoColturaLogic::modifiedLabel(); }

void TfrmFitoColtura::reject() {
    // The question comes up just when something was changed; a no keeps the dialog open.
    if (hasPendingChanges() && !askYesNo(FitoColturaLogic::closeQuestion()))
        return;
    // Clears the modified state before the base class closes, so a further check does not find
    // pending changes the user has already given up.
    lbInsMod->setText(QStringLiteral("....."));
    EditorForm::reject();
}

bool TfrmFitoColtura::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // The old cost is taken at focus-in, before typing, also when the mark-up field is
        // entered, since leaving either field compares the cost.
        if (o == eCosto || o == ePercRicarico)
            logic.rememberCost(figureFieldText(eCosto));
        else if (o == eGrX100MLProd)
            logic.rememberCopper(figureFieldText(eGrX100MLProd));
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // In the search field Delete runs resetFilter in place of removing one character;
        // returning true keeps the key from the edit.
        if (o == cbCercaFito && k->key() == Qt::Key_Delete) {
            resetFilter();
            return true;
        }
        // A typed point goes in as a decimal comma, so "1.5" is entered as "1,5". The event is
        // swallowed, or the point would be added too. The cast holds because o has just been
        // compared with three line edits.
        if ((o == eDoseMinHA || o == eDoseMaxHA || o == eDoseMaxHL) && k->text() == QLatin1String(".")) {
            static_cast<QLineEdit*>(o)->insert(QStringLiteral(","));
            return true;
        }
    }
    return EditorForm::eventFilter(o, e);
}

void TfrmFitoColtura::markModified() { lbInsMod->setText(FitoColturaLogic::modifiedLabel()); }

void TfrmFitoColtura::showEvent(QShowEvent* e) {
    EditorForm::showEvent(e);
    // The window can be shown more than once, and a second afterLoad would append the hazard codes
    // to the combo again and load over the user's entries.
    if (!m_opened) {
        m_opened = true;
        setHintTimings(100, 3000);
        afterLoad();
    }
}

void TfrmFitoColtura::afterLoad() {
    QSqlQuery h = MDBData().read(DbRole::Reference, QStringLiteral("SELECT CODICE FROM INDICAZIONI_PERICOLO ORDER BY CODICE"));
    while (h.next())
        cbIndPericolo->addItem(h.value(0).toString());
    logic.inserting = frmSTATO != QLatin1String("MODIFICA");
    if (frmSTATO == QLatin1String("MODIFICA")) {
        // The ID is converted to the integer type stored as item data. If the crop is not in the
        // list the index is -1, and cropChosen then keeps the panels hidden.
        const int i = cbTipoColtura->findData(colturaID.toLongLong());
        cbTipoColtura->setCurrentIndex(i);
        // Before toWidgets: cropChosen clears and refills the pest combos, so the stored pests can
        // be selected only once their items exist.
        cropChosen();
        binding().toWidgets();
        // Compares names, because an item's text holds more than the stored name. An empty name
        // selects nothing and leaves the blank item.
        auto select = [this](QComboBox* cb, const QString& field) {
            const QString name = logic.value(field).toString();
            for (int i = 0; i < cb->count(); ++i)
                if (FitoColturaLogic::itemName(cb->itemText(i)) == name && !name.isEmpty())
                    cb->setCurrentIndex(i);
        };
        select(cbFinoAFase, QStringLiteral("FINO_A_FASE"));
        select(cbDopoFase, QStringLiteral("DOPO_FASE"));
        select(cbDivietoInFase, QStringLiteral("FASE_DIVIETO"));
        // Read from the field, so after toWidgets; leaving the copper field unchanged then
        // compares equal figures.
        logic.rememberCopper(figureFieldText(eGrX100MLProd));
        // Without the national list the dialog is as tall as its fields.
        resize(width(), sizeHint().height());
    } else {
        // Loaded while the panel is still hidden, so the list is ready when a crop is chosen.
        loadMinistry();
    }
    // With the unit "KG" the caption reads "Costo € al KG"; without a unit it keeps the general
    // form.
    const QString um = cbUM->currentText();
    lbCosto->setText(um.isEmpty() ? QStringLiteral("Costo € UM") : QStringLiteral("Costo € al ") + um);
}

void TfrmFitoColtura::cropChosen() {
    const qint64 crop = cbTipoColtura->currentData().toLongLong();
    // With no selection the data is invalid and converts to 0, so both tests fail and the panels
    // stay closed.
    const bool any = cbTipoColtura->currentIndex() >= 0 && crop > 0;
    cbFinoAFase->clear();
    cbDopoFase->clear();
    cbDivietoInFase->clear();
    gbAutorizzazione->setVisible(any);
    lbScegliColtura->setVisible(!any);
    const bool inserting = frmSTATO != QLatin1String("MODIFICA");
    // The national list serves to pick a product, so it appears for an insertion and stays hidden
    // in MODIFICA even with a crop chosen.
    gbFitoMinistero->setVisible(any && inserting);
    btCopia->setVisible(any && inserting);
    if (!any)
        return;
    const QStringList phases = FitoColturaLogic::phaseItems(crop);
    cbFinoAFase->addItem(QString());
    cbFinoAFase->addItems(phases);
    // Without phases these two combos stay empty, which the save handler reads as no phase, like
    // the blank item.
    if (!phases.isEmpty()) {
        cbDopoFase->addItem(QString());
        cbDopoFase->addItems(phases);
        cbDivietoInFase->addItem(QString());
        cbDivietoInFase->addItems(phases);
    }
    // Pests belong to the crop, so the old items and the choice made among them go when the crop
    // changes.
    const QStringList pests = FitoColturaLogic::pestItems(crop);
    cbAvversita->clear();
    cbAvversita->addItems(pests);
    cbAvversitaColl->clear();
    cbAvversitaColl->addItems(pests);
    logic.setValue(QStringLiteral("TIPO_COLTURA"), crop);
}

void TfrmFitoColtura::loadMinistry() {
    QStringList cols;
    for (const char* c : kMinistryColumns)
        cols << QString::fromLatin1(c);
    // "1 = 1" is there so the usable condition can be appended or left out without changing the
    // rest. The consortium column comes after the listed ones, at index cols.size().
    const QString select = QStringLiteral("SELECT %1, APPROVATO_DA_CONSORZIO FROM FITOFARMACI WHERE 1 = 1")
                               .arg(cols.join(QStringLiteral(", ")));
    QVariantMap binds;
    // sql() also fills binds, so a query that contains this text must be given binds as well.
    const QString usable = usableWhere(Clock::today(), {}, true).sql(binds);
    const bool withdrawn = ckRitirati->isChecked();
    // With the withdrawn products the usable ones are told apart by their
    // registration numbers.
    QSet<QString> usableNumbers;
    if (withdrawn) {
        // Runs the same condition for the numbers alone; the full list is then read without it,
        // and a product absent from this set is shown in red.
        QSqlQuery u = MDBData().read(DbRole::Reference,
                                     QStringLiteral("SELECT NUMERO_REGISTRAZIONE FROM FITOFARMACI WHERE 1 = 1") + usable, binds);
        while (u.next())
            usableNumbers.insert(u.value(0).toString());
    }
    QSqlQuery q = withdrawn ? MDBData().read(DbRole::Reference, select + QStringLiteral(" ORDER BY DESCRIZIONE"))
                            : MDBData().read(DbRole::Reference, select + usable + QStringLiteral(" ORDER BY DESCRIZIONE"), binds);
    dbgFitoMAIN->setRowCount(0);
    QSet<QString> ingredients, activities;
    const QColor red(220, 40, 40);
    while (q.next()) {
        const int row = dbgFitoMAIN->rowCount();
        dbgFitoMAIN->insertRow(row);
        // Without the withdrawn products the query has already kept the usable ones, so no lookup
        // is needed.
        const bool ok = !withdrawn || usableNumbers.contains(q.value(0).toString());
        for (int i = 0; i < cols.size(); ++i) {
            const QVariant v = q.value(i);
            // A date is written as day, month and year; other values use their plain text. The
            // filter compares these cell texts, so their form matters beyond display.
            auto* it = new QTableWidgetItem(v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                                           : v.toString());
            if (!ok) {
                it->setBackground(red);
                it->setForeground(QColor(Qt::white));
            }
            dbgFitoMAIN->setItem(row, i, it);
        }
        // Kept on the first cell out of sight, where filterMinistry picks it up as the row's
        // consortia.
        dbgFitoMAIN->item(row, 0)->setData(Qt::UserRole, q.value(cols.size()).toString());
        if (ok) {
            if (!q.value(7).toString().isEmpty())
                ingredients.insert(q.value(7).toString());
            if (!q.value(4).toString().isEmpty())
                activities.insert(q.value(4).toString());
        }
    }
    // The ingredient and activity choices come from the usable products.
    auto fill = [](QComboBox* cb, const QSet<QString>& values) {
        // Filled at the first load and then left alone, so ticking "Ritirati" does not lose the
        // choice the user has made.
        if (cb->count() > 0)
            return;
        // A QSet has no order, so the values are sorted before they are shown; the blank item in
        // front stands for no condition.
        QStringList items(values.begin(), values.end());
        items.sort();
        cb->addItem(QString());
        cb->addItems(items);
    };
    fill(cbPrincipioA, ingredients);
    fill(cbAttivita, activities);
    dbgFitoMAIN->resizeColumnsToContents();
    // Freshly inserted rows are visible, so the filter still set on the screen must be applied
    // again.
    filterMinistry();
}

MinistryFilter TfrmFitoColtura::currentFilter() const {
    MinistryFilter f;
    f.text = cbCercaFito->text();
    f.ingredient = cbPrincipioA->currentText();
    f.activity = cbAttivita->currentText();
    f.consortium = cbConsorzio->currentText();
    // One of the four buttons is on, so when the first three are off the kind is Tutti.
    f.kind = rbBio->isChecked()     ? MinistryKind::Bio
             : rbConv->isChecked()  ? MinistryKind::Conv
             : rbSQNPI->isChecked() ? MinistryKind::Sqnpi
                                    : MinistryKind::Tutti;
    return f;
}

// Hides or shows the loaded rows without a new query. The state is written for each row on every
// run, so rows hidden by an earlier filter come back when they match.
void TfrmFitoColtura::filterMinistry() {
    const MinistryFilter f = currentFilter();
    const bool on = f.active();
    auto text = [this](int r, int c) {
        const QTableWidgetItem* it = dbgFitoMAIN->item(r, c);
        return it ? it->text() : QString();
    };
    for (int r = 0; r < dbgFitoMAIN->rowCount(); ++r) {
        MinistryRow row;
        row.description = text(r, 1);
        row.activity = text(r, 4);
        row.sqnpi = text(r, 5);
        row.bio = text(r, 6);
        row.ingredient = text(r, 7);
        row.consortia = dbgFitoMAIN->item(r, 0) ? dbgFitoMAIN->item(r, 0)->data(Qt::UserRole).toString() : QString();
        // With no condition set matches() is not consulted and the row is shown.
        dbgFitoMAIN->setRowHidden(r, on && !f.matches(row));
    }
}

void TfrmFitoColtura::resetFilter() {
    cbCercaFito->clear();
    // Index 0 is the blank item; before the first load the combo is empty and -1 is the valid
    // choice. Setting an index by code does not emit activated, so no filter run starts here.
    cbPrincipioA->setCurrentIndex(cbPrincipioA->count() > 0 ? 0 : -1);
    cbAttivita->setCurrentIndex(cbAttivita->count() > 0 ? 0 : -1);
    // Switching rbTutti on would start filterMinistry through toggled; with its signals blocked
    // the table is filtered once, by the call at the end.
    const QSignalBlocker block(rbTutti);
    rbTutti->setChecked(true);
    filterMinistry();
}

void TfrmFitoColtura::copyFromMinistry() {
    const int row = dbgFitoMAIN->currentRow();
    // No row is current in an empty table or before a click, and there is then nothing to copy.
    if (row < 0 || !dbgFitoMAIN->item(row, 0))
        return;
    // Saves the typed fields into the record first. toWidgets later rewrites the bound fields from
    // the record, so text not stored here would be lost.
    binding().toStore();
    logic.setValue(QStringLiteral("TIPO_COLTURA"), cbTipoColtura->currentData());
    // The product is named by the registration number in the first cell. If the copy does not
    // succeed, the fields and the modified state stay as they were.
    if (!logic.copyFromCentral(dbgFitoMAIN->item(row, 0)->text().toLongLong()))
        return;
    binding().toWidgets();
    // The record may now carry another unit, so the cost caption is made again.
    const QString um = cbUM->currentText();
    lbCosto->setText(um.isEmpty() ? QStringLiteral("Costo € UM") : QStringLiteral("Costo € al ") + um);
    markModified();
}

// Opens the dialog modally; a mode other than Insert counts as MODIFICA. A caption in the
// arguments wins over the two standard titles. The three keys must be set before exec, since
// recordId and afterLoad use them once the dialog is shown.
int openFitoColtura(const OpenRequest& request) {
    TfrmFitoColtura f(request.owner);
    f.frmSTATO = request.mode == OpenMode::Insert ? QStringLiteral("INSERIMENTO") : QStringLiteral("MODIFICA");
    const QString caption = request.args.value(QStringLiteral("caption")).toString();
    f.setWindowTitle(!caption.isEmpty()                   ? caption
                     : request.mode == OpenMode::Insert ? QStringLiteral("**INSERIMENTO** FITOFARMACO")
                                                        : QStringLiteral("**MODIFICA** FITOFARMACO"));
    f.FitoNReg = request.args.value(QStringLiteral("FitoNReg")).toString();
    f.ColturaComuneID = request.args.value(QStringLiteral("ColturaComuneID")).toString();
    f.colturaID = request.args.value(QStringLiteral("colturaID")).toString();
    return f.exec();
}

} // namespace orv::products
