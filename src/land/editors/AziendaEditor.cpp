/*
 * Builds and runs the dialog that edits one company record: the widgets are made in code, bound to
 * columns of AZIENDA, and filled the first time the form is shown. openAzienda() must set the
 * caller variant, the mode and the record id before exec(), because opening() works from them. On
 * confirmation accept() checks the price list row, the record and the app login, then the base
 * class saves and saveChanges() adds the login, the files and the follow-up steps. Work that must
 * not outlive a failed save is queued on the unit of work and runs after its commit. Two flags are
 * shared by the handlers: m_dirty marks changes outside the bound fields, and m_changeDtSospAPP is
 * lowered while code, not the user, sets the login's switch and dates.
 */
#include "land/editors/AziendaEditor.h"

#include "land/editors/AziendaPriceList.h"
#include "land/editors/LandEditorWidgets.h"
#include "land/lookups/LandPickers.h"
#include "land/browser/LandRegisters.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "reports/ReportLayout.h"
#include "reports/ReportModule.h"
#include "toolkit/AreaHelpers.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/records/Documents.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/files/PendingFiles.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/net/WebStorage.h"
#include "data/NamedQuery.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/editors/ListedValue.h"
#include "toolkit/window/ReadingOrder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QHeaderView>
#include <QVBoxLayout>

namespace orv::land {

namespace {

// Stands for "no date" in the login's date edits, which cannot be empty. sospensione() and
// appLoginData() turn it back into an invalid QDate, so 1 January 2000 cannot be used as a real
// activation or suspension date here.
const QDate kNoDate(2000, 1, 1);

QCheckBox* toggle(QWidget* parent, const char* name, const QString& caption) {
    auto* t = new QCheckBox(caption, parent);
    t->setObjectName(QString::fromLatin1(name));
    return t;
}

// The keys of names: quotes and angle brackets are dropped.
constexpr const char* kNameKeys = nullptr;

} // namespace

// Only builds and connects the widgets. daCHI, frmSTATO and idAzienda are assigned by
// openAzienda() after this has run, so whatever depends on them has to wait for opening().
TfrmAzienda::TfrmAzienda(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmAzienda"));
    setWindowTitle(QStringLiteral("AZIENDA"));
    Q_UNUSED(kNameKeys);

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top, 1);

    // ---- Company data ----
    auto* data = new QGroupBox(QStringLiteral("DATI AZIENDA"), this);
    data->setObjectName(QStringLiteral("gbDati"));
    auto* form = new QGridLayout(data);
    top->addWidget(data, 4);
    eCodice = namedEdit(data, "eCodice", 16);
    // Hidden edits like this one are still bound: they carry a column that the user does not type
    // directly. Removing one because it is not on show would cut its column off from the form.
    eCodice->setVisible(false);
    eDescrizione = namedEdit(data, "eDescrizione", 128);
    eNomeBreve = namedEdit(data, "eNomeBreve", 12);
    forceCase(eNomeBreve, true);
    eIndirizzo = namedEdit(data, "eIndirizzo", 80);
    eCAP = namedEdit(data, "eCAP", 5);
    eTelefono = namedEdit(data, "eTelefono", 25);
    cbComune = new QComboBox(data);
    cbComune->setObjectName(QStringLiteral("cbComune"));
    cbComune->setEditable(true);
    // Text typed into the editable combo must not become a new item, so the list keeps to the
    // names read in opening().
    cbComune->setInsertPolicy(QComboBox::NoInsert);
    holdListedValue(cbComune, QStringLiteral("Comune"));
    eProvincia = namedEdit(data, "eProvincia", 2);
    eProvincia->setEnabled(false);
    eCodNazComune = namedEdit(data, "eCodNazComune", 8);
    eCodNazComune->setVisible(false);
    ePrefTel = namedEdit(data, "ePrefTel", 8);
    ePrefTel->setVisible(false);
    btLinkSitoComune = namedButton(data, "btLinkSitoComune", QStringLiteral("Link Sito Comune"));
    eMail = namedEdit(data, "eMail", 100);
    forceCase(eMail, false);
    ePEC = namedEdit(data, "ePEC", 100);
    forceCase(ePEC, false);
    ePiva = namedEdit(data, "ePiva", 13);
    eCF = namedEdit(data, "eCF", 16);
    forceCase(eCF, true);
    eSDI = namedEdit(data, "eSDI", 7);
    forceCase(eSDI, true);
    DBEdit26 = namedEdit(data, "DBEdit26");
    DBEdit25 = namedEdit(data, "DBEdit25");
    DBEdit1 = namedEdit(data, "DBEdit1", 50);
    DBEdit9 = namedEdit(data, "DBEdit9", 80);
    DBEdit12 = namedEdit(data, "DBEdit12", 80);
    DBEdit10 = namedEdit(data, "DBEdit10", 80);
    eTipoAz = namedEdit(data, "eTipoAz", 16);
    // The type is shown here but cannot be typed. It changes through cbTipoAz, whose choice
    // onTipoChosen() copies into this bound edit.
    eTipoAz->setEnabled(false);
    cbTipoAz = new QComboBox(data);
    cbTipoAz->setObjectName(QStringLiteral("cbTipoAz"));
    eRegimeFiscale = namedEdit(data, "eRegimeFiscale", 16);
    eRegimeFiscale->setVisible(false);
    cbRegimeFiscale = new QComboBox(data);
    cbRegimeFiscale->setObjectName(QStringLiteral("cbRegimeFiscale"));
    cbRegimeFiscale->addItem(QString());
    cbRegimeFiscale->addItems(AziendaLogic::regimiFiscali());
    cbRegimeFiscale->setMaximumWidth(320);
    eColore = namedEdit(data, "eColore", 20);
    // Holds the colour name that is stored, while clbColore and pnlColore only display it.
    // onColourChosen() has to write here for a choice to reach the record.
    eColore->setVisible(false);
    clbColore = new QComboBox(data);
    clbColore->setObjectName(QStringLiteral("clbColore"));
    fillColourCombo(clbColore);
    pnlColore = new QLabel(data);
    pnlColore->setObjectName(QStringLiteral("pnlColore"));
    pnlColore->setFixedSize(24, 18);
    pnlColore->setAutoFillBackground(true);
    eFormatoFile = namedEdit(data, "eFormatoFile", 8);
    eFormatoFile->setVisible(false);
    eIDUtenteAPP = namedEdit(data, "eIDUtenteAPP");
    eIDUtenteAPP->setEnabled(false);

    int r = 0;
    // Places a caption and its field as a pair: pair `col` takes grid columns col*2 and col*2+1.
    // With col 1 the caption is in column 2 and the field in column 3; with col 0 and span 3 the
    // field covers columns 1 to 3. r is captured by reference, so each ++r below moves the
    // following calls to the next grid row.
    auto row = [&](const QString& caption, QWidget* w, int col = 0, int span = 1) {
        auto* l = new QLabel(caption, data);
        form->addWidget(l, r, col * 2);
        form->addWidget(w, r, col * 2 + 1, 1, span);
    };
    row(QStringLiteral("Descrizione(*)"), eDescrizione, 0, 3);
    ++r;
    row(QStringLiteral("Nome Breve(*) max12"), eNomeBreve);
    row(QStringLiteral("Colore"), clbColore, 1);
    // Column 4 lies beyond the two caption and field pairs, which end at column 3, so the swatch
    // does not overlap the colour combo.
    form->addWidget(pnlColore, r, 4);
    ++r;
    row(QStringLiteral("Indirizzo"), eIndirizzo, 0, 3);
    ++r;
    row(QStringLiteral("Comune(*)"), cbComune);
    row(QStringLiteral("Prov."), eProvincia, 1);
    ++r;
    row(QStringLiteral("CAP"), eCAP);
    form->addWidget(btLinkSitoComune, r, 2, 1, 2);
    ++r;
    row(QStringLiteral("Telefono"), eTelefono);
    row(QStringLiteral("Legale Rappr."), DBEdit1, 1);
    ++r;
    row(QStringLiteral("Mail(*)"), eMail);
    row(QStringLiteral("PEC(*)"), ePEC, 1);
    ++r;
    row(QStringLiteral("Partita IVA(*)"), ePiva);
    row(QStringLiteral("Cod.Fiscale - CUAA(*)"), eCF, 1);
    ++r;
    row(QStringLiteral("Codice SDI(*)"), eSDI);
    row(QStringLiteral("N. Schedario"), DBEdit26, 1);
    ++r;
    row(QStringLiteral("Cod. ISTAT"), DBEdit25);
    row(QStringLiteral("Banca"), DBEdit9, 1);
    ++r;
    row(QStringLiteral("Filiale"), DBEdit12);
    row(QStringLiteral("IBAN"), DBEdit10, 1);
    ++r;
    row(QStringLiteral("Tipo Azienda(*)"), eTipoAz);
    row(QStringLiteral("Cambia Tipo"), cbTipoAz, 1);
    ++r;
    row(QStringLiteral("REGIME FISCALE"), cbRegimeFiscale, 0, 3);
    ++r;
    // Only the field columns stretch; the captions in columns 0 and 2 keep their natural width
    // when the dialog grows.
    form->setColumnStretch(1, 3);
    form->setColumnStretch(3, 3);
    // The list type is spelled out because the elements are a combo and line edits, from which a
    // plain braced list could not deduce one common pointer type.
    for (QWidget* w : std::initializer_list<QWidget*>{cbComune, eMail, ePEC, ePiva, eCF, eTelefono, DBEdit1})
        w->setMinimumWidth(170);
    // Tab and Enter from «Telefono» go on to «Legale Rappr.», not back up.
    tabInReadingOrder(form);

    // ---- Switches, picture ----
    pnlInfo = new QWidget(this);
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    auto* info = new QVBoxLayout(pnlInfo);
    top->addWidget(pnlInfo, 1);
    auto* attiva = new QHBoxLayout;
    lbAttiva = new QLabel(pnlInfo);
    lbAttiva->setObjectName(QStringLiteral("lbAttiva"));
    tsAttiva = toggle(pnlInfo, "tsAttiva", QStringLiteral("ATTIVA"));
    attiva->addWidget(lbAttiva);
    attiva->addWidget(tsAttiva);
    attiva->addStretch();
    info->addLayout(attiva);
    tsUnipersonale = toggle(pnlInfo, "tsUnipersonale", QStringLiteral("UNIPERSONALE (Solo per Societè di Capitale)"));
    tsRecIvaAcq = toggle(pnlInfo, "tsRecIvaAcq", QStringLiteral("Recupero IVA su Acquisti"));
    tsScaricaFITO = toggle(pnlInfo, "tsScaricaFITO", QStringLiteral("Scarica Magazzino Fitofarmaci"));
    tsSQNPI = toggle(pnlInfo, "tsSQNPI", QStringLiteral("SQNPI"));
    tsBio = toggle(pnlInfo, "tsBio", QStringLiteral("BIO"));
    for (QCheckBox* t : {tsUnipersonale, tsRecIvaAcq, tsScaricaFITO, tsSQNPI, tsBio})
        info->addWidget(t);
    for (QCheckBox* t : {tsRecIvaAcq, tsScaricaFITO})
        t->setIconSize(QSize(24, 24));
    imgRec = new QLabel(pnlInfo);
    imgRec->setObjectName(QStringLiteral("imgRec"));
    imgRec->setFixedSize(150, 150);
    imgRec->setFrameShape(QFrame::Box);
    imgRec->setAlignment(Qt::AlignCenter);
    imgRec->setScaledContents(false);
    info->addWidget(imgRec);
    btCaricaImg = namedButton(pnlInfo, "btCaricaImg", QStringLiteral("Carica Img..."));
    info->addWidget(btCaricaImg);
    cbModuloPers = new QComboBox(pnlInfo);
    cbModuloPers->setObjectName(QStringLiteral("cbModuloPers"));
    // These texts are more than captions: caricaModuloPersonalizzato() puts the chosen one
    // unchanged at the start of the file name. Rewording an item would make uploads go to a
    // different file.
    cbModuloPers->addItems({QString(), QStringLiteral("DDT"), QStringLiteral("DocumentoContabile"),
                            QStringLiteral("DocumentoContabileTER")});
    btCaricaModuloPers = namedButton(pnlInfo, "btCaricaModuloPers", QStringLiteral("CARICA MOD. PERS. SU STORAGE"));
    info->addWidget(cbModuloPers);
    info->addWidget(btCaricaModuloPers);
    btCreaCliente = namedButton(pnlInfo, "btCreaCliente", QStringLiteral("CREA CLI-FOR PER CONTAB.TA"));
    info->addWidget(btCreaCliente);
    info->addStretch();

    // ---- App login ----
    auto* side = new QVBoxLayout;
    top->addLayout(side, 2);
    btAbilitaAPP = namedButton(this, "btAbilitaAPP", QStringLiteral("ABILITA APP ALL'AZIENDA"));
    side->addWidget(btAbilitaAPP);
    gbAPP = new QGroupBox(QStringLiteral("ACCESSO APP"), this);
    gbAPP->setObjectName(QStringLiteral("gbAPP"));
    auto* app = new QFormLayout(gbAPP);
    eUtenteAPP = namedEdit(gbAPP, "eUtenteAPP", 0);
    forceCase(eUtenteAPP, false);
    ePwdAPP = namedEdit(gbAPP, "ePwdAPP", 0);
    ePwdAPP->setEchoMode(QLineEdit::Password);
    eNomeBreveAPP = namedEdit(gbAPP, "eNomeBreveAPP", 0);
    bindAppLoginFields(eUtenteAPP, ePwdAPP, eNomeBreveAPP);
    cbDelega = new QComboBox(gbAPP);
    cbDelega->setObjectName(QStringLiteral("cbDelega"));
    // The item texts are the values themselves: appLoginData() passes on the chosen text and
    // opening() looks the stored one up by text. The empty first item means no delegation and is
    // the fallback for a value not in the list.
    cbDelega->addItems({QString(), QStringLiteral("TIMBRA PER"), QStringLiteral("TIMBRABILE DA")});
    cbDelega->setToolTip(QStringLiteral("Abilita gli Operatori a Registrate le Ore di/da Altri "));
    tsAttivoUtenteApp = toggle(gbAPP, "tsAttivoUtenteApp", QString());
    imgAttivoAPP = new QLabel(gbAPP);
    imgAttivoAPP->setObjectName(QStringLiteral("imgAttivoAPP"));
    lbAttivoAPP = new QLabel(QStringLiteral("ATTIVO"), gbAPP);
    lbAttivoAPP->setObjectName(QStringLiteral("lbAttivoAPP"));
    auto* activeRow = new QHBoxLayout;
    activeRow->addWidget(tsAttivoUtenteApp);
    activeRow->addWidget(imgAttivoAPP);
    activeRow->addWidget(lbAttivoAPP);
    activeRow->addStretch();
    // Makes a date edit that can look empty. Qt shows the special value text in place of the date
    // when the date equals the minimum, so the minimum and the starting value must both be
    // kNoDate; changing one alone would make 01/01/2000 appear.
    auto makeDate = [this](const char* name) {
        auto* d = new QDateEdit(gbAPP);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setMinimumDate(kNoDate);
        d->setSpecialValueText(QStringLiteral(" "));
        d->setDate(kNoDate);
        return d;
    };
    dtpDataAttivaAPP = makeDate("dtpDataAttivaAPP");
    dtpDataSospAPP = makeDate("dtpDataSospAPP");
    lbDataSospensione = new QLabel(QStringLiteral("Data Sospensione"), gbAPP);
    lbDataSospensione->setObjectName(QStringLiteral("lbDataSospensione"));
    // A QLabel has no double-click signal, so the event filter watches for it and calls
    // clearSospensione().
    lbDataSospensione->installEventFilter(this);
    app->addRow(QStringLiteral("UserName (Consigliata EMail)(*)"), eUtenteAPP);
    app->addRow(QStringLiteral("Password(*)"), ePwdAPP);
    app->addRow(QStringLiteral("Nome Breve (*)"), eNomeBreveAPP);
    app->addRow(QStringLiteral("Tipo Delega"), cbDelega);
    app->addRow(activeRow);
    app->addRow(QStringLiteral("Data Attivazione"), dtpDataAttivaAPP);
    app->addRow(lbDataSospensione, dtpDataSospAPP);
    app->addRow(QStringLiteral("ID Utente"), eIDUtenteAPP);
    side->addWidget(gbAPP);
    side->addStretch();

    // ---- Price list, attachments ----
    auto* bottom = new QHBoxLayout;
    root->addLayout(bottom, 1);
    pnlListinoLavo = new AziendaPriceList(this);
    bottom->addWidget(pnlListinoLavo, 1);
    gbCaricaConsulta = new QGroupBox(QStringLiteral("CARICA - CONSULTA  DOCUMENTI"), this);
    gbCaricaConsulta->setObjectName(QStringLiteral("gbCaricaConsulta"));
    auto* docs = new QGridLayout(gbCaricaConsulta);
    dbgSelDoc = readOnlyGrid(gbCaricaConsulta, "dbgSelDoc");
    docs->addWidget(dbgSelDoc, 0, 0, 1, 3);
    addAttachmentButtons(gbCaricaConsulta, docs, 1, btNuovoDoc, btModificaDoc, btEliminaDoc);
    bottom->addWidget(gbCaricaConsulta, 1);
    // The price list is not part of the binding, so its edits are reported to hasPendingChanges()
    // through m_dirty.
    connect(pnlListinoLavo, &AziendaPriceList::changed, this, [this] { m_dirty = true; });
    connect(btNuovoDoc, &QPushButton::clicked, this, &TfrmAzienda::nuovoDocumento);
    connect(btModificaDoc, &QPushButton::clicked, this, &TfrmAzienda::modificaDocumento);
    connect(btEliminaDoc, &QPushButton::clicked, this, &TfrmAzienda::eliminaDocumento);
    attachmentsOpenOnDoubleClick(dbgSelDoc);

    // ---- Buttons ----
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btAnnulla = namedButton(this, "btAnnulla", QStringLiteral("Annulla"));
    btConferma = namedButton(this, "btConferma", QStringLiteral("Conferma"));
    buttons->addWidget(btAnnulla);
    buttons->addWidget(btConferma);
    root->addLayout(buttons);
    connect(btAnnulla, &QPushButton::clicked, this, &TfrmAzienda::reject);
    connect(btConferma, &QPushButton::clicked, this, &TfrmAzienda::accept);

    // ---- Binding ----
    setLogic(&m_logic);
    // Where a combo helps to choose a value (type, regime, colour), the plain edit beside it is
    // what is bound, so the handlers must write into that edit. Of the app login only the user id
    // is bound here, since it is a column of the company; the other login fields are gathered by
    // appLoginData().
    binding()
        .add({QStringLiteral("CODICE"), eCodice})
        .add({QStringLiteral("NOME"), eDescrizione})
        .add({QStringLiteral("NOME_BREVE"), eNomeBreve})
        .add({QStringLiteral("INDIRIZZO"), eIndirizzo})
        .add({QStringLiteral("CAP"), eCAP})
        .add({QStringLiteral("LOCALITA"), cbComune})
        .add({QStringLiteral("PROVINCIA"), eProvincia})
        .add({QStringLiteral("COD_NAZIONALE_COMUNE"), eCodNazComune})
        .add({QStringLiteral("PREFISSO_TEL"), ePrefTel})
        .add({QStringLiteral("TELEFONO"), eTelefono})
        .add({QStringLiteral("EMAIL"), eMail})
        .add({QStringLiteral("PEC"), ePEC})
        .add({QStringLiteral("PARTITA_IVA"), ePiva})
        .add({QStringLiteral("CODICE_FISCALE"), eCF})
        .add({QStringLiteral("CODICE_SDI"), eSDI})
        .add({QStringLiteral("NUMERO_SCHEDARIO"), DBEdit26, FieldType::Integer, {}, -1, QString::fromLatin1(kIntegerKeys)})
        .add({QStringLiteral("CODICE_ISTAT"), DBEdit25, FieldType::Integer, {}, -1, QString::fromLatin1(kIntegerKeys)})
        .add({QStringLiteral("LEGALE_RAPPRESENTANTE"), DBEdit1})
        .add({QStringLiteral("BANCA"), DBEdit9})
        .add({QStringLiteral("FILIALE"), DBEdit12})
        .add({QStringLiteral("IBAN"), DBEdit10})
        .add({QStringLiteral("TIPO_AZIENDA"), eTipoAz})
        .add({QStringLiteral("REGIME_FISCALE"), eRegimeFiscale})
        .add({QStringLiteral("COLORE"), eColore})
        .add({QStringLiteral("FORMATO_FILE"), eFormatoFile})
        .add({QStringLiteral("ATTIVA"), tsAttiva, FieldType::Boolean})
        .add({QStringLiteral("UNIPERSONALE"), tsUnipersonale, FieldType::Boolean})
        .add({QStringLiteral("RECUPERO_IVA_ACQ"), tsRecIvaAcq, FieldType::Boolean})
        .add({QStringLiteral("SCARICA_FITO"), tsScaricaFITO, FieldType::Boolean})
        .add({QStringLiteral("SQNPI"), tsSQNPI, FieldType::Boolean})
        .add({QStringLiteral("BIO"), tsBio, FieldType::Boolean})
        .add({QStringLiteral("ID_UTENTE_ACC_APP"), eIDUtenteAPP, FieldType::Key});

    // ---- Events ----
    for (QLineEdit* e : {eDescrizione, eNomeBreve})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // Drops quotes and angle brackets as they are typed or pasted: Rossi "Bio" becomes
            // Rossi Bio. textEdited is not emitted by setText(), so the correction does not call
            // this handler again and names loaded from the record are left as stored.
            QString c = t;
            c.remove(QRegularExpression(QStringLiteral("[\"'<>]")));
            // Written back only when something was removed, because setText() moves the cursor to
            // the end and would disturb typing in the middle of a name.
            if (c != t)
                e->setText(c);
        });
    // The combos use activated, which Qt emits for a user's choice and not for setCurrentIndex().
    // opening() can therefore set them without running the handlers as if the user had chosen.
    connect(cbComune, &QComboBox::activated, this, [this] { onComuneChosen(); });
    connect(btLinkSitoComune, &QPushButton::clicked, this, [this] { openComuneSite(eCodNazComune->text()); });
    connect(cbTipoAz, &QComboBox::activated, this, [this](int i) { onTipoChosen(cbTipoAz->itemText(i)); });
    connect(cbRegimeFiscale, &QComboBox::activated, this, &TfrmAzienda::onRegimeChosen);
    connect(clbColore, &QComboBox::activated, this, &TfrmAzienda::onColourChosen);
    // toggled is wanted here, unlike clicked: it also fires when the binding sets the boxes, so
    // captions and icons follow the loaded values.
    for (QCheckBox* t : {tsAttiva, tsRecIvaAcq, tsScaricaFITO, tsSQNPI, tsBio})
        connect(t, &QCheckBox::toggled, this, [this] { showFlags(); });
    connect(btAbilitaAPP, &QPushButton::clicked, this, &TfrmAzienda::abilitaApp);
    for (QLineEdit* e : {eUtenteAPP, ePwdAPP, eNomeBreveAPP})
        connect(e, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
    connect(cbDelega, &QComboBox::activated, this, [this] { m_dirty = true; });
    // clicked marks the change because setChecked() does not emit it; the toggled connection
    // further down would also hear the changes made by setLoginActive().
    connect(tsAttivoUtenteApp, &QCheckBox::clicked, this, [this] { m_dirty = true; });
    // The date edits signal the dates set while a login loads too: only the
    // user's changes count.
    for (QDateEdit* d : {dtpDataAttivaAPP, dtpDataSospAPP})
        connect(d, &QDateEdit::userDateChanged, this, [this] {
            if (m_changeDtSospAPP)
                m_dirty = true;
        });
    // The user's switch drives the suspension date: off suspends from today, on removes the date.
    // setLoginActive() is called although the box already has the value, because it also refreshes
    // the picture and caption. Changes made by code arrive with m_changeDtSospAPP lowered and are
    // ignored.
    connect(tsAttivoUtenteApp, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_changeDtSospAPP)
            return;
        setLoginActive(on);
        setSospensione(on ? QDate() : Clock::today());
    });
    // The opposite direction: a suspension date chosen by the user decides the switch. Each
    // direction silences the other by lowering m_changeDtSospAPP in the setters, otherwise date
    // and switch would keep answering each other.
    connect(dtpDataSospAPP, &QDateEdit::userDateChanged, this, [this] {
        if (m_changeDtSospAPP)
            checkDataSospensione();
    });
    connect(btCreaCliente, &QPushButton::clicked, this, [this] {
        if (!m_logic.isStored()) {
            Prompter::instance().message(noCompanyText(), Prompter::Kind::Warning);
            return;
        }
        OpenRequest req;
        req.owner = this;
        req.record = m_logic.id().toLongLong();
        // The customer row joins the editor's unit of work.
        if (AreaRegistry::current().open(QString::fromLatin1(openers::kCreateCustomerFromCompany), req) ==
            QDialog::Accepted)
            m_dirty = true;
    });
    connect(btCaricaImg, &QPushButton::clicked, this, [this] {
        // Without a stored company the call is made just for its message: caricaImmagine() checks
        // the company before it looks at the file name. Keeping that check there leaves one place
        // that refuses.
        if (!m_logic.isStored()) {
            caricaImmagine(QString());
            return;
        }
        const QString f = QFileDialog::getOpenFileName(this, QString(), imagesDbFolder(),
                                                       QStringLiteral("Immagini (*.jpg *.jpeg *.bmp *.png)"));
        if (!f.isEmpty())
            caricaImmagine(f);
    });
    connect(btCaricaModuloPers, &QPushButton::clicked, this, [this] {
        // Called with no file so that caricaModuloPersonalizzato() gives the fitting refusal,
        // first for the module and then for the company, before a file dialog is opened in vain. A
        // cancelled dialog also passes an empty name and ends in the "Nessun File Caricato."
        // message.
        if (cbModuloPers->currentText().isEmpty() || !m_logic.isStored()) {
            caricaModuloPersonalizzato(QString());
            return;
        }
        caricaModuloPersonalizzato(QFileDialog::getOpenFileName(this, QString(), orv::reports::reportsFolder(),
                                                                QStringLiteral("Report (*.rtm)")));
    });
    // These four fields are checked when the focus leaves them, and the user name is also noted
    // when the focus enters; eventFilter() tells them apart by address.
    eCF->installEventFilter(this);
    ePiva->installEventFilter(this);
    eUtenteAPP->installEventFilter(this);
    ePwdAPP->installEventFilter(this);
    resize(1180, 640);
    // After the size: a later resize would drop a maximised state.
    followFormSize(this);
}

TfrmAzienda::~TfrmAzienda() = default;

QString TfrmAzienda::noCompanyText() {
    return QStringLiteral("Manca l'Azienda di Riferimento o ID \r\nCaricamento IMG non possibile");
}
QString TfrmAzienda::noModuleText() { return QStringLiteral("Nessun Modulo Selezionato"); }

// The custom report controls are offered only where the installation carries the marker file.
// hasCurrent() is asked first, so with no current installation the answer is false and current()
// is not called.
bool TfrmAzienda::customLayoutsEnabled() {
    return Installation::hasCurrent() && Installation::current().marker(QStringLiteral("personalizzareport.txt"));
}

// Show events can come more than once, for instance when a hidden dialog is shown again. Without
// m_opened a second one would reload the record over what was typed and add the municipalities to
// the combo again. opening() runs before the base handler, so the widgets are filled first.
void TfrmAzienda::showEvent(QShowEvent* e) {
    if (!m_opened) {
        m_opened = true;
        opening();
    }
    EditorForm::showEvent(e);
}

// Fills the form in a fixed order: record, defaults, bound widgets, then the helpers that are not
// bound. showColour(), showFlags() and the regime combo take their state from bound widgets, so
// moving them before binding().toWidgets() would show the state of an empty form.
void TfrmAzienda::opening() {
    m_logic.daCHI = daCHI;
    // The municipalities of the reference list.
    if (DBData::instance().isConnected(DbRole::Reference)) {
        // The list is only an aid: if it cannot be read, the error is swallowed and the editor
        // still opens, with the stored municipality written into the combo as text further down.
        // Each item carries its COD_CATASTALE as data.
        try {
            QSqlQuery q = DBData::instance().read(
                DbRole::Reference, QStringLiteral("SELECT NOME, COD_CATASTALE FROM COMUNI_IT ORDER BY NOME"));
            while (q.next())
                cbComune->addItem(q.value(0).toString(), q.value(1).toString());
        } catch (const DbError&) {
        }
    }
    cbModuloPers->setVisible(customLayoutsEnabled());
    btCaricaModuloPers->setVisible(customLayoutsEnabled());
    // Any mode other than the two named ones counts as browsing. The result is kept because
    // saveChanges() still has to know whether the form was opened for a new company.
    statoArrivo = frmSTATO == QLatin1String("INSERIMENTO") ? QStringLiteral("INSERIMENTO")
                  : frmSTATO == QLatin1String("MODIFICA")  ? QStringLiteral("MODIFICA")
                                                           : QStringLiteral("BROWSE");
    loadRecord();
    // Defaults are applied when editing as well as when inserting; only browsing leaves the record
    // as it was read.
    if (statoArrivo != QLatin1String("BROWSE"))
        m_logic.applyDefaults();
    binding().toWidgets();
    // The municipality combo shows the stored name.
    cbComune->setCurrentIndex(cbComune->findText(m_logic.value(QStringLiteral("LOCALITA")).toString()));
    // findText() gives -1 for a name the list does not hold, and then no item supplies the text.
    // Setting the edit text after the index keeps the stored name visible in that case too.
    cbComune->setEditText(m_logic.value(QStringLiteral("LOCALITA")).toString());
    showColour(eColore->text());
    showFlags();
    cbRegimeFiscale->setCurrentText(AziendaLogic::regimeItem(eRegimeFiscale->text()));
    btCaricaImg->setVisible(m_logic.isStored());
    btLinkSitoComune->setVisible(!cbComune->currentText().trimmed().isEmpty());
    if (m_logic.isStored())
        loadImgLOCAL(imgRec, QStringLiteral("AZIENDA"), m_logic.id().toLongLong(), m_logic.id().toLongLong(),
                     m_logic.value(QStringLiteral("FORMATO_FILE")), QStringLiteral("IMG1"));

    // The app login, for contractors and work teams only.
    const qint64 userId = m_logic.value(QStringLiteral("ID_UTENTE_ACC_APP")).toLongLong();
    // Only a form opened for contractors deals with a login, and only a user id above 0 counts as
    // linked. This pair of conditions decides both the loading below and which login controls are
    // visible.
    const bool contractor = daCHI == QLatin1String(kDaChiTerzista);
    if (contractor && userId > 0) {
        if (const auto login = loadAppLogin(userId)) {
            // Lowered while the stored values go in, because the date edits signal these changes
            // as well; otherwise merely opening a company would mark it as changed.
            m_changeDtSospAPP = false;
            eUtenteAPP->setText(login->userName);
            eNomeBreveAPP->setText(login->nomeBreve);
            dtpDataAttivaAPP->setDate(login->attivazione.isValid() ? login->attivazione : kNoDate);
            setSospensione(login->sospensione);
            // A delegation not among the items gives -1, which max turns into 0, the empty item.
            cbDelega->setCurrentIndex(std::max(0, cbDelega->findText(login->delega)));
            m_changeDtSospAPP = true;
        }
        // The password itself is not put in the field; only whether one exists is kept. The
        // placeholder "(invariata)" tells the user that leaving the field empty keeps it, and the
        // later password checks receive the same flag.
        m_storedPassword = hasStoredPassword(userId);
        ePwdAPP->setPlaceholderText(m_storedPassword ? QStringLiteral("(invariata)") : QString());
        // The switch is worked out from the suspension date and today's date, so a suspension
        // whose day has come shows as such when the form opens.
        checkDataSospensione();
    }
    m_oldUserName = eUtenteAPP->text();
    // The button and the login panel exclude each other at opening: a stored contractor without a
    // user gets the button, one with a user gets the panel. A company not yet stored gets neither.
    btAbilitaAPP->setVisible(contractor && userId <= 0 && m_logic.isStored());
    gbAPP->setVisible(contractor && userId > 0);
    // The contractors console keeps a company's flags itself: no info panel.
    pnlInfo->setVisible(!contractor);
    gbCaricaConsulta->setVisible(!contractor);
    cbTipoAz->clear();
    cbTipoAz->addItems(AziendaLogic::tipiAzienda(daCHI));
    // This combo only offers a change and starts with nothing selected; the current type is read
    // from eTipoAz.
    cbTipoAz->setCurrentIndex(-1);
    pnlListinoLavo->setCompany(m_logic.value(QStringLiteral("CODICE")).toString(),
                               m_logic.value(QStringLiteral("TIPO_AZIENDA")).toString() == QLatin1String("CLIENTE"));
    // The empty text changes no type: the call is made to align the price list with the type just
    // loaded.
    onTipoChosen(QString());
    if (!contractor)
        openDocuments();
    eDescrizione->setFocus();
}

// Shows a colour on the swatch, on the code and short name, and in the combo. A name that cannot
// be turned into a colour returns at once and leaves all of them as they were.
void TfrmAzienda::showColour(const QString& name) {
    bool ok = false;
    const QColor c = colorFromName(name, &ok);
    if (!ok)
        return;
    QPalette p = pnlColore->palette();
    p.setColor(QPalette::Window, c);
    pnlColore->setPalette(p);
    // The code and short name in the company's colour, kept readable on the
    // field's ground (a navy company on a dark field is drawn lighter).
    for (QLineEdit* e : {eCodice, eNomeBreve}) {
        QPalette ep = e->palette();
        ep.setColor(QPalette::Text, readableOn(c, ep.color(QPalette::Base)));
        e->setPalette(ep);
    }
    // MatchFixedString compares without regard to case, so a stored name written with other
    // capitals still finds its item. Selecting it does not emit activated, so onColourChosen(),
    // which calls this method, is not entered again.
    const int i = clbColore->findData(name, Qt::UserRole, Qt::MatchFixedString);
    if (i >= 0)
        clbColore->setCurrentIndex(i);
}

// Redraws captions and icons from the current state of the boxes and changes no value, so it can
// be run after any toggle. All the flags are repainted each time, whichever one changed.
void TfrmAzienda::showFlags() {
    const bool attiva = tsAttiva->isChecked();
    showOnOff(lbAttiva, nullptr, attiva);
    tsAttiva->setStyleSheet(attiva ? QStringLiteral("color: green") : QStringLiteral("color: red"));
    tsRecIvaAcq->setStyleSheet(tsRecIvaAcq->isChecked() ? QStringLiteral("color: green") : QString());
    tsScaricaFITO->setStyleSheet(tsScaricaFITO->isChecked() ? QStringLiteral("color: green") : QString());
    tsRecIvaAcq->setIcon(QIcon(iconFolderFile(tsRecIvaAcq->isChecked() ? QStringLiteral("IVA_ON.png")
                                                                       : QStringLiteral("IVA_OFF.png"))));
    tsScaricaFITO->setIcon(QIcon(iconFolderFile(tsScaricaFITO->isChecked() ? QStringLiteral("FITO_ON.png")
                                                                           : QStringLiteral("FITO_OFF.png"))));
    tsSQNPI->setStyleSheet(tsSQNPI->isChecked() ? QStringLiteral("color: green; font-weight: bold") : QString());
    tsBio->setStyleSheet(tsBio->isChecked() ? QStringLiteral("color: green; font-weight: bold") : QString());
}

void TfrmAzienda::onComuneChosen() {
    aggiornaInfoComune(this, nullptr);
}

// A non-empty type is first written to the bound edit; then the price list follows whatever that
// edit holds. PROPRIA hides the list, CLIENTE shows it in customer mode, and other types show it
// with that mode off.
void TfrmAzienda::onTipoChosen(const QString& tipo) {
    if (!tipo.isEmpty())
        eTipoAz->setText(tipo);
    const QString stored = eTipoAz->text();
    if (pnlListinoLavo) {
        pnlListinoLavo->setVisible(stored != QLatin1String("PROPRIA"));
        pnlListinoLavo->setCliente(stored == QLatin1String("CLIENTE"));
    }
}

// The combo shows a readable item while the record keeps its code: regimeCode() converts on the
// way in, and opening() uses regimeItem() for the way back.
void TfrmAzienda::onRegimeChosen(int index) {
    eRegimeFiscale->setText(AziendaLogic::regimeCode(cbRegimeFiscale->itemText(index)));
}

void TfrmAzienda::onColourChosen(int index) {
    const QString name = clbColore->itemData(index).toString();
    eColore->setText(name);
    showColour(name);
}

// Runs when the field loses the focus. When confirmUnique() answers false the text is removed, so
// the value not accepted cannot stay behind and be stored.
void TfrmAzienda::checkDuplicate(QLineEdit* e, const QString& column) {
    if (!m_logic.confirmUnique(column, e->text()))
        e->clear();
}

bool TfrmAzienda::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (o == eCF)
            checkDuplicate(eCF, QStringLiteral("CODICE_FISCALE"));
        else if (o == ePiva)
            checkDuplicate(ePiva, QStringLiteral("PARTITA_IVA"));
        else if (o == eUtenteAPP)
            userNameLeft();
        else if (o == ePwdAPP)
            passwordLeft();
    } else if (e->type() == QEvent::FocusIn && o == eUtenteAPP) {
        // Remembered on entry because userNameLeft() passes it as the previous name, next to the
        // one being left in the field.
        m_oldUserName = eUtenteAPP->text();
    } else if (e->type() == QEvent::MouseButtonDblClick && o == lbDataSospensione) {
        clearSospensione();
    }
    // The event is always passed on: these handlers only watch. Swallowing a focus event here
    // would keep the line edit from finishing its own focus handling.
    return EditorForm::eventFilter(o, e);
}

// ---- App login ----------------------------------------------------------------------

QDate TfrmAzienda::sospensione() const {
    // The reverse of setSospensione(): the placeholder date reads as an invalid QDate, meaning no
    // suspension.
    return dtpDataSospAPP->date() == kNoDate ? QDate() : dtpDataSospAPP->date();
}

// Puts a date in without waking the user handlers. The former value of the flag is restored
// instead of plain true, because opening() calls this with the flag already lowered, and raising
// it here would make the rest of the loading count as the user's changes.
void TfrmAzienda::setSospensione(const QDate& d) {
    const bool keep = m_changeDtSospAPP;
    m_changeDtSospAPP = false;
    dtpDataSospAPP->setDate(d.isValid() ? d : kNoDate);
    m_changeDtSospAPP = keep;
}

// Same guard as setSospensione(). The picture and caption are refreshed explicitly, since the
// toggled handler returns early while the flag is down and setChecked() emits nothing when the
// value does not change.
void TfrmAzienda::setLoginActive(bool on) {
    const bool keep = m_changeDtSospAPP;
    m_changeDtSospAPP = false;
    tsAttivoUtenteApp->setChecked(on);
    m_changeDtSospAPP = keep;
    showOnOff(imgAttivoAPP, lbAttivoAPP, on);
}

void TfrmAzienda::checkDataSospensione() { setLoginActive(appLoginActiveOn(sospensione(), Clock::today())); }

// Sets date and switch together: both setters are silent, so neither would bring the other into
// line by itself.
void TfrmAzienda::clearSospensione() {
    setSospensione(QDate());
    setLoginActive(true);
}

// The order of the tests matters. None needs both a hidden panel and no user id; after that a
// switch that is off gives Suspended even for a login not yet written; only with the switch on
// does the user id separate Active from Prepared. isVisibleTo(this) asks whether the panel is
// shown within the form, so the answer does not depend on the form being on screen.
AppLoginState TfrmAzienda::appLoginState() const {
    if (!gbAPP->isVisibleTo(this) && eIDUtenteAPP->text().trimmed().isEmpty())
        return AppLoginState::None;
    if (!tsAttivoUtenteApp->isChecked())
        return AppLoginState::Suspended;
    return eIDUtenteAPP->text().trimmed().isEmpty() ? AppLoginState::Prepared : AppLoginState::Active;
}

bool TfrmAzienda::hasPendingChanges() const { return m_dirty || EditorForm::hasPendingChanges(); }

// Prepares the login in the widgets only; nothing is written before saveChanges(). Without a user
// id it proposes an active login from today, with the company's mail as user name. The short name
// is rebuilt in either case: ROSSI gives "ROSSI APP". Showing the panel is also what lets
// appLoginWanted() consider a login without an id.
void TfrmAzienda::abilitaApp() {
    m_dirty = true;
    if (eIDUtenteAPP->text().trimmed().isEmpty()) {
        setLoginActive(true);
        dtpDataAttivaAPP->setDate(Clock::today());
        setSospensione(QDate());
        eUtenteAPP->setText(eMail->text().trimmed());
        eNomeBreveAPP->clear();
    }
    eNomeBreveAPP->setText(eNomeBreve->text().trimmed() + QStringLiteral(" APP"));
    gbAPP->setVisible(true);
}

// Checked with the spaces trimmed, as appLoginData() will later store it. A name that cannot be
// used is reported and then removed, so it is not carried into the save.
void TfrmAzienda::userNameLeft() {
    const QString name = eUtenteAPP->text().trimmed();
    if (!userNameUsable(name, m_oldUserName)) {
        Prompter::instance().message(userNameInUseText(name), Prompter::Kind::Warning);
        eUtenteAPP->clear();
    }
}

void TfrmAzienda::passwordLeft() {
    if (!passwordAcceptable(ePwdAPP->text(), m_storedPassword)) {
        Prompter::instance().message(passwordTooShortText(), Prompter::Kind::Warning);
        ePwdAPP->clear();
    }
}

// Decides whether accept() checks a login and saveChanges() writes one. An existing user id is
// enough; without one the panel must be open and a user name or password begun. A panel opened and
// then emptied of both therefore lets the company be saved with no login.
bool TfrmAzienda::appLoginWanted() const {
    if (daCHI != QLatin1String(kDaChiTerzista))
        return false;
    if (!eIDUtenteAPP->text().trimmed().isEmpty())
        return true;
    // A login prepared with "ABILITA APP ALL'AZIENDA" and begun.
    return gbAPP->isVisibleTo(this) && (!eUtenteAPP->text().trimmed().isEmpty() || !ePwdAPP->text().isEmpty());
}

// An empty id field converts to 0, which marks a login without a user yet. Names are trimmed but
// the password is taken exactly as typed, since spaces in it count.
AppLoginData TfrmAzienda::appLoginData() const {
    AppLoginData d;
    d.userId = eIDUtenteAPP->text().trimmed().toLongLong();
    d.userName = eUtenteAPP->text().trimmed();
    d.password = ePwdAPP->text();
    d.nomeBreve = eNomeBreveAPP->text().trimmed();
    d.delega = cbDelega->currentText();
    d.attivo = tsAttivoUtenteApp->isChecked();
    d.attivazione = dtpDataAttivaAPP->date() == kNoDate ? QDate() : dtpDataAttivaAPP->date();
    d.sospensione = sospensione();
    return d;
}

// The company id comes as an argument because accept() and saveChanges() know it at different
// times: before the write a new company has none, afterwards it is the written one. The other
// details are read from the widgets.
AppLoginOwner TfrmAzienda::appLoginOwner(qint64 company) const {
    AppLoginOwner o;
    o.azienda = company;
    o.nome = eNomeBreve->text().trimmed();
    o.indirizzo = eIndirizzo->text();
    o.cap = eCAP->text();
    o.localita = cbComune->currentText();
    o.provincia = eProvincia->text();
    o.telefono = eTelefono->text();
    return o;
}

// ---- Closing ------------------------------------------------------------------------

void TfrmAzienda::accept() {
    // What is typed in the price list's row is stored with the company, or
    // refused naming its field.
    if (pnlListinoLavo->isEnabled() && !pnlListinoLavo->postTyped())
        return;
    // The controls are stored before the record is checked for missing items. From here on each
    // refusal returns without calling the base accept(), so the dialog stays open with what was
    // typed.
    if (!storeControls())
        return;
    const QStringList missing = m_logic.missingItems();
    if (!missing.isEmpty()) {
        Prompter::instance().message(missingText(missing), Prompter::Kind::Error);
        return;
    }
    if (appLoginWanted()) {
        // The company's id is known once it is written: a stored one stands in
        // for the check.
        AppLoginOwner o = appLoginOwner(m_logic.isStored() ? m_logic.id().toLongLong() : 1);
        if (!appLoginComplete(appLoginData(), o, m_storedPassword)) {
            Prompter::instance().message(appLoginMissingText(eDescrizione->text()), Prompter::Kind::Warning);
            return;
        }
    }
    // The base accept() is handed over as the step to run. saveChanges() fills m_appWrite when it
    // writes the login, and an after-commit step raises m_mainCommitted, so together they tell
    // whether a login was written for a company whose own unit did not commit.
    confirmWithAppLogin(m_appWrite, m_mainCommitted, [this] { EditorForm::accept(); });
}

// Works with writtenId(), not the id the form was opened with, so that a newly inserted company
// already has its key for the login, the picture and the customer.
void TfrmAzienda::saveChanges() {
    const qint64 company = m_logic.writtenId();
    if (appLoginWanted()) {
        // The account database's part commits now, the editor's unit next.
        m_appWrite.emplace();
        const qint64 userId = m_appWrite->write(appLoginData(), appLoginOwner(company));
        // The user id is known only now, after the company's row was written, so the link needs
        // its own update. It is also copied to the edit and the record, from where a later
        // appLoginData() or appLoginWanted() finds the user as existing.
        updateKeyed(QStringLiteral("AZIENDA"), {{QStringLiteral("ID_UTENTE_ACC_APP"), userId}}, company);
        eIDUtenteAPP->setText(QString::number(userId));
        m_logic.setValue(QStringLiteral("ID_UTENTE_ACC_APP"), userId);
    }
    unit().afterCommit([this] { m_mainCommitted = true; });
    if (m_pendingImage) {
        // The values are copied into locals because the queued step runs after this method has
        // returned. The picture is put in place only after the commit, so a save that fails leaves
        // the previous one untouched.
        const PendingFile f = *m_pendingImage;
        QLabel* img = imgRec;
        const qint64 id = company;
        const QVariant ext = eFormatoFile->text();
        unit().afterCommit([f, img, id, ext] {
            if (CustomMoveFile(f.source, f.target))
                loadImgLOCAL(img, QStringLiteral("AZIENDA"), id, id, ext, QStringLiteral("IMG1"));
        });
    }
    for (const PendingFile& f : m_pendingModules) {
        // Copied now under a pending name, put in place of the old module
        // only once the company is committed; dropped with the unit.
        struct Copy {
            QString path;
            bool swapped = false;
            ~Copy() {
                if (!swapped)
                    QFile::remove(path);
            }
        };
        // Shared ownership ties the temporary file to the queued step: when its last holder goes
        // without a swap, ~Copy() removes the file. This covers both a unit dropped before its
        // commit and a swap that fails.
        auto copy = std::make_shared<Copy>();
        copy->path = copyPending(f.source, f.target);
        // Thrown while the company's unit is still open, so a module that cannot be copied stops
        // the save instead of being discovered after the commit.
        if (copy->path.isEmpty())
            throw DbError(QStringLiteral("il modulo non è stato copiato in ") + f.target);
        unit().afterCommit([f, copy] {
            // At this point the company is committed and cannot be refused any more, so a failed
            // swap is only reported. The upload to the storage follows a successful swap, because
            // it reads the file from its final place.
            copy->swapped = swapInPending(copy->path, f.target);
            if (!copy->swapped) {
                Prompter::instance().message(QStringLiteral("Errore: il modulo non è stato copiato in ") + f.target,
                                             Prompter::Kind::Error);
                return;
            }
            if (loadFileToSTORAGE(f.target))
                showMessage(QStringLiteral("Caricato su STORAGE file \r\n") + QFileInfo(f.target).fileName());
        });
    }
    // Only a newly inserted customer company leads on to the creation of its customer record. It
    // is queued for after the commit, unlike the btCreaCliente button, which works on a company
    // already stored and joins the open unit.
    if (statoArrivo == QLatin1String("INSERIMENTO") &&
        m_logic.value(QStringLiteral("TIPO_AZIENDA")).toString() == QLatin1String("CLIENTE")) {
        QWidget* owner = this;
        unit().afterCommit([owner, company] {
            OpenRequest req;
            req.owner = owner;
            req.record = company;
            AreaRegistry::current().open(QString::fromLatin1(openers::kCreateCustomerFromCompany), req);
        });
    }
}

QString TfrmAzienda::noFileText() { return QStringLiteral("Nessun File Caricato."); }

QString TfrmAzienda::notALayoutText(const QString& detail) {
    return QStringLiteral("Il file scelto non è un modulo di stampa valido: nulla è stato caricato.\r\n") + detail;
}

QString TfrmAzienda::replaceLayoutText(const QString& name) {
    return QStringLiteral("Il modulo personalizzato ") + name +
           QStringLiteral(" è già presente.\r\nVuoi sostituirlo?");
}

// Chooses the picture but copies nothing: the target path and the source are kept in
// m_pendingImage until saveChanges(). The company must be stored, since its id is used to build
// the target. An empty file name, as from a cancelled dialog, ends silently.
void TfrmAzienda::caricaImmagine(const QString& file) {
    if (!m_logic.isStored()) {
        Prompter::instance().message(noCompanyText(), Prompter::Kind::Warning);
        return;
    }
    if (file.isEmpty() || !CheckFilesize(file, QStringLiteral("210x210")))
        return;
    const qint64 id = m_logic.id().toLongLong();
    // The extension is kept with its dot and in lower case: Logo.JPG gives ".jpg". The same text
    // goes into the target name and the FORMATO_FILE field, with which the picture is found again.
    const QString ext = QStringLiteral(".") + QFileInfo(file).suffix().toLower();
    const QString target = getFileNameEPathImgDB(accountUtente(), QStringLiteral("AZIENDA"), id, id, ext,
                                                 QStringLiteral("IMG1"));
    if (target.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Immagine NON Caricata"), Prompter::Kind::Warning);
        return;
    }
    // Shown now, stored with the company on "Conferma".
    eFormatoFile->setText(ext);
    const QPixmap shown(file);
    if (!shown.isNull())
        imgRec->setPixmap(shown.scaled(imgRec->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // A single slot: choosing another picture before confirming replaces the earlier choice.
    m_pendingImage = PendingFile{file, target};
    m_dirty = true;
}

// Queues a report layout for the company after checking, in this order, the module, the company
// and the file. The existing layout is not touched here; saveChanges() does the copying.
void TfrmAzienda::caricaModuloPersonalizzato(const QString& file) {
    const QString module = cbModuloPers->currentText();
    if (module.isEmpty()) {
        Prompter::instance().message(noModuleText(), Prompter::Kind::Warning);
        return;
    }
    if (!m_logic.isStored()) {
        Prompter::instance().message(noCompanyText(), Prompter::Kind::Warning);
        return;
    }
    if (file.isEmpty()) {
        showMessage(noFileText());
        return;
    }
    // The layout is loaded only to see whether it can be read, and the result is discarded. A file
    // that is not a layout is refused here, before it can be queued to take the place of a working
    // one.
    try {
        orv::reports::ReportLayout::loadFile(file);
    } catch (const orv::reports::LayoutError& e) {
        Prompter::instance().message(notALayoutText(QString::fromUtf8(e.what())), Prompter::Kind::Warning);
        return;
    }
    // Module, account and company make the name unique to the company: DDT for account 7 and
    // company 42 gives DDT_7_42.rtm.
    const QString name = module + QStringLiteral("_") + QString::number(accountUtente()) + QStringLiteral("_") +
                         QString::number(m_logic.id().toLongLong()) + QStringLiteral(".rtm");
    const QString target = QDir(orv::reports::reportsFolder()).filePath(name);
    // A file queued earlier in this session is not on disk under its final name yet, so the queue
    // is searched too; otherwise the second choice would replace the first without asking.
    bool pending = false;
    for (const PendingFile& p : m_pendingModules)
        pending = pending || p.target == target;
    if ((pending || QFileInfo::exists(target)) && !askYesNo(replaceLayoutText(name)))
        return;
    // Keeps one entry per target. With two, both would be copied and swapped in one after the
    // other for the same file.
    m_pendingModules.erase(std::remove_if(m_pendingModules.begin(), m_pendingModules.end(),
                                          [&](const PendingFile& p) { return p.target == target; }),
                           m_pendingModules.end());
    m_pendingModules << PendingFile{file, target};
    m_dirty = true;
}

// Documents hang on the company's id, so the group stays disabled until the company is stored. A
// failed read also disables only this group and leaves the rest of the editor usable.
void TfrmAzienda::openDocuments() {
    DBData& d = DBData::instance();
    if (!d.hasQuery(QStringLiteral("SQLSelDoc")))
        return;
    const bool stored = m_logic.isStored();
    gbCaricaConsulta->setEnabled(stored);
    if (!stored)
        return;
    try {
        readAttachments(QStringLiteral("AZIENDA"), m_logic.id().toLongLong());
        // The columns are set up the first time only; later changes reopen the same query, which
        // the grid already shows.
        if (!dbgSelDoc->model())
            TitledColumns::show(dbgSelDoc, &attachmentsQuery(),
                                {QStringLiteral("TIPO_DOCUMENTO"), QStringLiteral("DATA_SCADENZA"),
                                 QStringLiteral("IMPORTO"), QStringLiteral("NOTE")},
                                {QStringLiteral("Tipo Doc."), QStringLiteral("Data Scad."), QStringLiteral("Importo"),
                                 QStringLiteral("Note")});
    } catch (const DbError&) {
        gbCaricaConsulta->setEnabled(false);
    }
}

void TfrmAzienda::nuovoDocumento() {
    if (m_logic.isStored())
        documentDialog(nullptr);
}

void TfrmAzienda::modificaDocumento() {
    if (m_logic.isStored())
        documentDialog(dbgSelDoc);
}

// Serves both buttons: nuovoDocumento() passes no grid, modificaDocumento() passes the list with
// its selected row. After an accepted dialog the query is reopened so the list shows the result,
// and m_dirty records a change the binding cannot see.
void TfrmAzienda::documentDialog(QTableView* grid) {
    const qint64 id = m_logic.id().toLongLong();
    if (!openAttachmentDialog(this, grid, gbCaricaConsulta->mapToGlobal(QPoint(0, -100)), QStringLiteral("AZIENDA"),
                              eDescrizione->text(), id, id))
        return;
    attachmentsQuery().reopen();
    m_dirty = true;
}

// The list is read again and the form marked as changed only when deleteAttachment() reports a
// deletion; a refusal leaves both alone.
void TfrmAzienda::eliminaDocumento() {
    if (deleteAttachment(dbgSelDoc)) {
        attachmentsQuery().reopen();
        m_dirty = true;
    }
}

// ---- Opening ------------------------------------------------------------------------

int openAzienda(const OpenRequest& r, const QString& daCHI) {
    auto* f = new TfrmAzienda(r.owner);
    // The form is deleted by hand after exec(). If closing deleted it as well, the explicit delete
    // would act on an object already gone.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->daCHI = daCHI;
    f->frmSTATO = r.mode == OpenMode::Insert ? QStringLiteral("INSERIMENTO")
                  : r.mode == OpenMode::Edit ? QStringLiteral("MODIFICA")
                                             : QStringLiteral("BROWSE");
    // An insert ignores any record id in the request and starts from 0. Like the other fields set
    // here, it must be assigned before exec(), which shows the form and so triggers opening().
    f->idAzienda = r.mode == OpenMode::Insert ? 0 : r.record;
    const int result = f->exec();
    delete f;
    return result;
}

// Registers two keys for the same form. The variant passed as daCHI makes the difference: the
// contractor one brings in the app login and hides the info and document panels. The two keys also
// declare different sets of ways to be opened.
void registerCompanyOpeners(AreaRegistry& areas) {
    areas.addOpener(QString::fromLatin1(kOpenCompany),
                    [](const OpenRequest& r) { return openAzienda(r, QString::fromLatin1(kDaChiPropria)); });
    areas.addOpener(QString::fromLatin1(kOpenContractorCompany),
                    [](const OpenRequest& r) { return openAzienda(r, QString::fromLatin1(kDaChiTerzista)); });
    areas.declareWays(QString::fromLatin1(kOpenCompany), {}, kRecordWays);
    areas.declareWays(QString::fromLatin1(kOpenContractorCompany), {}, kNewOrStoredWays);
}

} // namespace orv::land
