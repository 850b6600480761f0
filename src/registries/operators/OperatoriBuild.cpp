// The building of the operator editor: its fields, boxes, grids and buttons.
#include "registries/operators/Operatori.h"
#include "registries/operators/OperatoriInternal.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/window/StatusLine.h"
#include "toolkit/editors/ListedValue.h"

namespace orv::registries {

// Creates the editor's controls, places them and wires their signals; no operator data is loaded
// here. The pointers it fills are class members with no initial value, so it must finish before
// any other method touches them, and a second run would build a second set of controls. Within it,
// a control is created first, then laid out, and only then connected. User actions reach the class
// by two routes: signals connected at the end, and events of the rates, day hours, app user name,
// password and licence caption, which pass through the window's own event filter.
void TfrmOperatori::build() {
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // The stretch gives spare height to this upper area; the bar with the status line and the
    // buttons is added later without one and keeps its natural height.
    root->addLayout(top, 1);

    auto* data = new QGroupBox(QStringLiteral("DATI OPERATORE"), this);
    auto* g = new QGridLayout(data);
    // The weight 3 works against the 2 of the right-hand column: of the width to share, three
    // fifths go to the operator's data.
    top->addWidget(data, 3);
    eID = namedEdit(data, "eID");
    eID->setEnabled(false);
    eDescrizione = namedEdit(data, "eDescrizione", 24);
    eNome = namedEdit(data, "eNome", 24);
    // Names refuse quotes and angle brackets as they are typed.
    for (QLineEdit* e : {eDescrizione, eNome})
        refuseMarkup(e);
    eTelefono = namedEdit(data, "eTelefono", 25);
    eIndirizzo = namedEdit(data, "eIndirizzo", 80);
    eCAP = namedEdit(data, "eCAP", 5);
    cbComune = combo(data, "cbComune");
    cbComune->setEditable(true);
    // The box is editable so that a name can be typed to find it; without NoInsert, pressing Enter
    // on an unknown text would add it to the list as a new entry.
    cbComune->setInsertPolicy(QComboBox::NoInsert);
    holdListedValue(cbComune, QStringLiteral("Località"));
    eProvincia = namedEdit(data, "eProvincia", 4);
    eProvincia->setReadOnly(true);
    // Filled by the municipality's pick, not shown here.
    for (const char* hidden : {"eCodNazComune", "ePrefTel"})
        namedEdit(data, hidden)->setVisible(false);
    // No member keeps this button or the two hidden fields above. They belong to the box, so later
    // code can reach them only by searching the window's children.
    namedButton(data, "btLinkSitoComune", QString())->setVisible(false);
    cbNazione = combo(data, "cbNazione", OperatoriLogic::nazioni());
    // A combo box selects its first entry once it is filled. Going back to -1 leaves the nation
    // blank, so the first of the list does not pass for a choice.
    cbNazione->setCurrentIndex(-1);
    dtpDataNascita = picker(data, "dtpDataNascita");
    lbLocalitaNascita = new QLabel(QStringLiteral("Località di Nascita"), data);
    cbComuneNascita = combo(data, "cbComuneNascita");
    cbComuneNascita->setEditable(true);
    cbComuneNascita->setInsertPolicy(QComboBox::NoInsert);
    holdListedValue(cbComuneNascita, QStringLiteral("Comune di nascita"));
    eComunediNascita = namedEdit(data, "eComunediNascita", 60);
    setTextCaption(eComunediNascita, QStringLiteral("Comune di Nascita"));
    eProvinciaNascita = namedEdit(data, "eProvinciaNascita", 4);
    eProvinciaNascita->setReadOnly(true);
    DBEdit16 = namedEdit(data, "DBEdit16", 16);
    eMail = namedEdit(data, "eMail", 100);
    land::forceCase(eMail, false);
    DBEdit24 = namedEdit(data, "DBEdit24", 80);
    DBEdit26 = namedEdit(data, "DBEdit26", 80);
    land::forceCase(DBEdit24, false);
    land::forceCase(DBEdit26, false);
    DBEdit2 = namedEdit(data, "DBEdit2", 80);
    DBEdit4 = namedEdit(data, "DBEdit4", 24);
    land::forceCase(DBEdit4, true);
    DBEdit7 = namedEdit(data, "DBEdit7", 25);
    dtpDataRilascioPatFito = picker(data, "dtpDataRilascioPatFito");
    dtpScadPatFito = picker(data, "dtpScadPatFito");
    DBCAziendaNome = combo(data, "DBCAziendaNome");
    DBLookupComboBox1 = combo(data, "DBLookupComboBox1");
    cbTipoOperatore = combo(data, "cbTipoOperatore", OperatoriLogic::tipiOperatore());
    cbMansione = combo(data, "cbMansione", OperatoriLogic::mansioni());
    DBEdit8 = namedEdit(data, "DBEdit8", 128);
    land::forceCase(DBEdit8, false);
    dtpDataScadContratto = picker(data, "dtpDataScadContratto");
    dtpDataAssunzione = picker(data, "dtpDataAssunzione");
    dtpDataFineRapporto = picker(data, "dtpDataFineRapporto");
    eCostoOra = namedEdit(data, "eCostoOra");
    eRetriOra = namedEdit(data, "eRetriOra");
    ePrezzoOra = namedEdit(data, "ePrezzoOra");
    // The filter is needed because QLineEdit has no signal for receiving the focus, and the text a
    // rate had on entry must be kept in m_rateTexts to compare it on leaving.
    for (QLineEdit* e : {eCostoOra, eRetriOra, ePrezzoOra})
        e->installEventFilter(this);
    DBEdit3 = namedEdit(data, "DBEdit3", 16);
    DBEdit10 = namedEdit(data, "DBEdit10", 640);
    eFormatoFile = namedEdit(data, "eFormatoFile", 8);
    eFormatoFile->setVisible(false);

    // Next free grid row, shared by the helper below and by the rows laid by hand. Whoever fills a
    // row must advance it, or the following row lands on the same cells.
    int r = 0;
    // Lays one grid row: caption and field in columns 0 and 1, a second pair in columns 2 and 3,
    // then moves to the next row. With no second field the right half stays empty and its caption
    // is ignored. It makes the captions itself and does not return them, so a row whose caption is
    // needed later is laid by hand.
    auto row = [&](const QString& a, QWidget* wa, const QString& b = {}, QWidget* wb = nullptr) {
        g->addWidget(new QLabel(a, data), r, 0);
        g->addWidget(wa, r, 1);
        if (wb) {
            auto* lb = new QLabel(b, data);
            g->addWidget(lb, r, 2);
            g->addWidget(wb, r, 3);
        }
        ++r;
    };
    row(QStringLiteral("Cognome (*)"), eDescrizione, QStringLiteral("Nome (*)"), eNome);
    row(QStringLiteral("AZIENDA (*)"), DBCAziendaNome, QStringLiteral("Stabilimento"), DBLookupComboBox1);
    row(QStringLiteral("Tipo Operatore (*)"), cbTipoOperatore, QStringLiteral("Mansione"), cbMansione);
    row(QStringLiteral("Indirizzo"), eIndirizzo, QStringLiteral("Telefono"), eTelefono);
    row(QStringLiteral("Località"), cbComune, QStringLiteral("CAP"), eCAP);
    row(QStringLiteral("Prov"), eProvincia, QStringLiteral("EMail"), eMail);
    row(QStringLiteral("Nazione di Nascita"), cbNazione, QStringLiteral("Data di Nascita"), dtpDataNascita);
    g->addWidget(lbLocalitaNascita, r, 0);
    // The list of municipalities and the free text share one cell with equal weights. Qt layouts
    // skip hidden widgets, so when one of them is hidden the other takes the whole cell.
    auto* birth = new QHBoxLayout;
    birth->addWidget(cbComuneNascita, 1);
    birth->addWidget(eComunediNascita, 1);
    g->addLayout(birth, r, 1);
    auto* lbProvNascita = new QLabel(QStringLiteral("Prov"), data);
    lbProvNascita->setObjectName(QStringLiteral("lbProvNascita"));
    g->addWidget(lbProvNascita, r, 2);
    // The postfix increment uses the current row first and then advances, closing a row that was
    // filled by hand.
    g->addWidget(eProvinciaNascita, r++, 3);
    row(QStringLiteral("Cod.Fiscale - CUAA"), DBEdit16, QStringLiteral("Iban"), DBEdit2);
    row(QStringLiteral("Banca"), DBEdit24, QStringLiteral("Filiale"), DBEdit26);
    row(QStringLiteral("Patenti (A  B.. ) "), DBEdit4, QStringLiteral("N.Patentino Fito"), DBEdit7);
    auto* lbScadPat = new QLabel(QStringLiteral("Scad. Pat. Fito (A)"), data);
    g->addWidget(new QLabel(QStringLiteral("Rilascio - Rinnovo"), data), r, 0);
    g->addWidget(dtpDataRilascioPatFito, r, 1);
    g->addWidget(lbScadPat, r, 2);
    g->addWidget(dtpScadPatFito, r++, 3);
    // These two captions are kept in variables because they are bound further down to the dates
    // they clear.
    auto* lbScadContr = new QLabel(QStringLiteral("Scad. Contratto(A)"), data);
    auto* lbFine = new QLabel(QStringLiteral("Fine Rapporto"), data);
    g->addWidget(new QLabel(QStringLiteral("Data Assunzione"), data), r, 0);
    g->addWidget(dtpDataAssunzione, r, 1);
    g->addWidget(lbScadContr, r, 2);
    g->addWidget(dtpDataScadContratto, r++, 3);
    g->addWidget(lbFine, r, 0);
    g->addWidget(dtpDataFineRapporto, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Livello"), data), r, 2);
    g->addWidget(DBEdit8, r++, 3);
    row(QStringLiteral("Costo h (*)"), eCostoOra, QStringLiteral("Retri h (*)"), eRetriOra);
    row(QStringLiteral("Prezzo h(*)"), ePrezzoOra, QStringLiteral("Codice Esterno"), DBEdit3);
    row(QStringLiteral("Note"), DBEdit10, QStringLiteral("ID"), eID);
    g->setRowStretch(r, 1);   // the space left goes below the fields
    // The licence expiry goes only with its alert and licence documents, after asking.
    lbScadPat->setObjectName(QStringLiteral("lbScadPatFito"));
    lbScadPat->setToolTip(land::clearDateHint());
    // QLabel has no double-click signal, so the window catches that event through its filter and
    // can ask before clearing.
    lbScadPat->installEventFilter(this);
    land::captionClearsDate(lbScadContr, dtpDataScadContratto);
    land::captionClearsDate(lbFine, dtpDataFineRapporto);

    // ---- Right side: photo, hours, app, modules ----
    auto* side = new QVBoxLayout;
    top->addLayout(side, 2);
    imgRec = new QLabel(this);
    imgRec->setObjectName(QStringLiteral("imgRec"));
    imgRec->setFixedSize(160, 160);
    // The picture is stretched to the fixed square of 160 by 160 without keeping its proportions:
    // a wide photo looks squeezed.
    imgRec->setScaledContents(true);
    imgRec->setFrameShape(QFrame::Box);
    btCaricaImg = namedButton(this, "btCaricaImg", QStringLiteral("Carica Img..."));
    auto* photo = new QHBoxLayout;
    photo->addWidget(imgRec);
    photo->addWidget(btCaricaImg, 0, Qt::AlignBottom);
    side->addLayout(photo);

    auto* hours = new QGroupBox(QStringLiteral("ORE GIORNALIERE DA CONTRATTO"), this);
    auto* hg = new QGridLayout(hours);
    int c = 0;
    // Each day takes one column, caption above and field below, and c ends on the first free
    // column, where the weekly total goes. The day code is both the map key and, after an "e", the
    // object name: LUN gives eLUN.
    for (const QString& day : OperatoriLogic::dayFields()) {
        auto* e = new QLineEdit(hours);
        e->setObjectName(QLatin1Char('e') + day);
        limitText(e, 5);
        setTextCaption(e, day);
        e->setFixedWidth(52);
        e->installEventFilter(this);
        // QMap sorts by key, so walking dayEdits gives DOM before LUN. Code that needs the order
        // of the week must go through dayFields() instead.
        dayEdits.insert(day, e);
        hg->addWidget(new QLabel(day, hours), 0, c);
        hg->addWidget(e, 1, c++);
    }
    eORETOT = namedEdit(hours, "eORETOT");
    // The total can be selected and copied but not typed over; it follows from the day fields.
    eORETOT->setReadOnly(true);
    eORETOT->setFixedWidth(60);
    hg->addWidget(new QLabel(QStringLiteral("TOT SET"), hours), 0, c);
    hg->addWidget(eORETOT, 1, c);
    btStandard8 = namedButton(hours, "btStandard8", QStringLiteral("inserisci Standard  39 sett"));
    Button4 = namedButton(hours, "Button4", QStringLiteral("inserisci Standard  4"));
    Button5 = namedButton(hours, "Button5", QStringLiteral("Azzera Orario"));
    // The three buttons span 3, 2 and 3 columns, eight together: the seven days plus the total.
    hg->addWidget(btStandard8, 2, 0, 1, 3);
    hg->addWidget(Button4, 2, 3, 1, 2);
    hg->addWidget(Button5, 2, 5, 1, 3);
    side->addWidget(hours);

    gbCaricaConsulta = new QGroupBox(QStringLiteral("CARICA - CONSULTA  DOCUMENTI"), this);
    gbCaricaConsulta->setObjectName(QStringLiteral("gbCaricaConsulta"));
    auto* docs = new QGridLayout(gbCaricaConsulta);
    dbgSelDoc = readOnlyGrid(gbCaricaConsulta, "dbgSelDoc");
    dbgSelDoc->setMinimumHeight(90);
    docs->addWidget(dbgSelDoc, 0, 0, 1, 3);
    // The three button pointers are set by this call, so the connections below must come after it.
    addAttachmentButtons(gbCaricaConsulta, docs, 1, btNuovoDoc, btModificaDoc, btEliminaDoc);
    side->addWidget(gbCaricaConsulta);
    connect(btNuovoDoc, &QPushButton::clicked, this, &TfrmOperatori::nuovoDocumento);
    connect(btModificaDoc, &QPushButton::clicked, this, &TfrmOperatori::modificaDocumento);
    connect(btEliminaDoc, &QPushButton::clicked, this, &TfrmOperatori::eliminaDocumento);
    attachmentsOpenOnDoubleClick(dbgSelDoc);

    // A child of the window and not of the access box, so hiding or disabling that box leaves this
    // button as it is.
    btAbilitaAPP = namedButton(this, "btAbilitaAPP", QStringLiteral("ABILITA APP"));
    side->addWidget(btAbilitaAPP);
    gbAPP = new QGroupBox(QStringLiteral("ACCESSO APP"), this);
    gbAPP->setObjectName(QStringLiteral("gbAPP"));
    auto* ag = new QGridLayout(gbAPP);
    eIDUtenteAPP = namedEdit(gbAPP, "eIDUtenteAPP");
    eIDUtenteAPP->setEnabled(false);
    eUtenteAPP = namedEdit(gbAPP, "eUtenteAPP", 0);
    eUtenteAPP->installEventFilter(this);
    ePwdAPP = namedEdit(gbAPP, "ePwdAPP", 0);
    // Only the display is masked; text() still returns the password as typed.
    ePwdAPP->setEchoMode(QLineEdit::Password);
    ePwdAPP->installEventFilter(this);
    eNomeBreveAPP = namedEdit(gbAPP, "eNomeBreveAPP", 0);
    // Takes the pointers as they are now, so all three fields must already exist.
    land::bindAppLoginFields(eUtenteAPP, ePwdAPP, eNomeBreveAPP);
    tsAttivoUtenteApp = new QCheckBox(QStringLiteral("SI"), gbAPP);
    tsAttivoUtenteApp->setObjectName(QStringLiteral("tsAttivoUtenteApp"));
    imgAttivoAPP = new QLabel(gbAPP);
    imgAttivoAPP->setObjectName(QStringLiteral("imgAttivoAPP"));
    lbAttivoAPP = new QLabel(QStringLiteral("ATTIVO"), gbAPP);
    lbAttivoAPP->setObjectName(QStringLiteral("lbAttivoAPP"));
    dtpDataAttivaAPP = picker(gbAPP, "dtpDataAttivaAPP");
    dtpDataSospAPP = picker(gbAPP, "dtpDataSospAPP");
    // The empty first entry lets the user go back to no delegation after choosing one.
    cbDelega = combo(gbAPP, "cbDelega", {QString(), QStringLiteral("TIMBRA PER"), QStringLiteral("TIMBRABILE DA")});
    cbDelega->setToolTip(QStringLiteral("Abilita gli Operatori a Registrate le Ore di/da Altri "));
    tsAbilitaMeteo = new QCheckBox(QStringLiteral("Trattamenti - Meteo"), gbAPP);
    tsAbilitaMeteo->setObjectName(QStringLiteral("tsAbilitaMeteo"));
    tsAbilitaMeteo->setToolTip(QStringLiteral("Invia Notifiche dei Dati Trattamenti e Meteo"));
    tsAbilitaAlert = new QCheckBox(QStringLiteral("Amministrative"), gbAPP);
    tsAbilitaAlert->setObjectName(QStringLiteral("tsAbilitaAlert"));
    tsAbilitaAlert->setToolTip(QStringLiteral("Invia Notifiche Amministrative"));
    auto* lbSosp = new QLabel(QStringLiteral("Sospensione"), gbAPP);
    auto* lbAtt = new QLabel(QStringLiteral(" Attivazione"), gbAPP);
    ag->addWidget(new QLabel(QStringLiteral("UserName (Consigliata EMail)(*)"), gbAPP), 0, 0);
    ag->addWidget(eUtenteAPP, 0, 1, 1, 2);
    ag->addWidget(eIDUtenteAPP, 0, 3);
    ag->addWidget(new QLabel(QStringLiteral("Password(*)"), gbAPP), 1, 0);
    ag->addWidget(ePwdAPP, 1, 1, 1, 3);
    ag->addWidget(new QLabel(QStringLiteral("Nome Breve (*)"), gbAPP), 2, 0);
    ag->addWidget(eNomeBreveAPP, 2, 1, 1, 3);
    ag->addWidget(tsAttivoUtenteApp, 3, 0);
    ag->addWidget(imgAttivoAPP, 3, 1);
    ag->addWidget(lbAttivoAPP, 3, 2);
    ag->addWidget(lbAtt, 4, 0);
    ag->addWidget(dtpDataAttivaAPP, 4, 1);
    ag->addWidget(lbSosp, 4, 2);
    ag->addWidget(dtpDataSospAPP, 4, 3);
    ag->addWidget(new QLabel(QStringLiteral("Tipo Delega"), gbAPP), 5, 0);
    ag->addWidget(cbDelega, 5, 1);
    ag->addWidget(tsAbilitaMeteo, 6, 0, 1, 2);
    ag->addWidget(tsAbilitaAlert, 6, 2, 1, 2);
    side->addWidget(gbAPP);
    // Unlike the other captions bound this way, this one passes a callback, so that clearing the
    // suspension by its caption goes through the same check as changing the date in the field.
    land::captionClearsDate(lbSosp, dtpDataSospAPP, [this] { checkDataSospensione(); });
    land::captionClearsDate(lbAtt, dtpDataAttivaAPP);

    gpUtenti = new QGroupBox(QStringLiteral("MODULI ABILITATI"), this);
    gpUtenti->setObjectName(QStringLiteral("gpUtenti"));
    auto* mg = new QGridLayout(gpUtenti);
    int i = 0;
    // One picture and one box for each module, three modules to a row, each using two columns. The
    // fifth (i = 4) goes to row 1, with its picture in column 2 and its box in column 3.
    for (const ModuleRight& m : moduleRights()) {
        auto* pic = new QLabel(gpUtenti);
        pic->setObjectName(QStringLiteral("img%1").arg(m.module));
        pic->setFixedSize(24, 24);
        pic->setScaledContents(true);
        pic->setToolTip(QString::fromUtf8(m.hint));
        auto* cb = new QCheckBox(QString::fromUtf8(m.caption), gpUtenti);
        cb->setObjectName(QStringLiteral("cb%1").arg(m.module));
        // A fixed module shows as granted and cannot be clicked, so moduleClicked is not reached
        // from its box. It still enters both maps below, and loops over them will meet it.
        if (moduleFixed(m.module)) {
            cb->setChecked(true);
            cb->setEnabled(false);
        }
        mg->addWidget(pic, i / 3, (i % 3) * 2);
        mg->addWidget(cb, i / 3, (i % 3) * 2 + 1);
        ++i;
        moduleBoxes.insert(m.module, cb);
        modulePictures.insert(m.module, pic);
        // The lambda outlives the loop, so it holds its own copy of the number and not a reference
        // to the list's element.
        const int module = m.module;
        // clicked comes from the user and not from setChecked. Since a right is stored at each
        // click, listening to toggled would store it again whenever code sets the box to show it.
        connect(cb, &QCheckBox::clicked, this, [this, module](bool on) { moduleClicked(module, on); });
    }
    side->addWidget(gpUtenti);
    side->addStretch(1);

    auto* bottom = new QHBoxLayout;
    lbInfo = new StatusLine(QStringLiteral("..."), this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    // The stretch lets the status line take the free width and keeps the two buttons at the right
    // edge.
    bottom->addWidget(lbInfo, 1);
    btAnnulla = namedButton(this, "btAnnulla", QStringLiteral("Annulla"));
    btConferma = namedButton(this, "btConferma", QStringLiteral("Conferma"));
    bottom->addWidget(btAnnulla);
    bottom->addWidget(btConferma);
    root->addLayout(bottom);

    connect(btAnnulla, &QPushButton::clicked, this, &TfrmOperatori::reject);
    connect(btConferma, &QPushButton::clicked, this, &TfrmOperatori::accept);
    // The lambdas matter: clicked carries a bool, which connected straight to setHours would
    // convert to 0, and every button would clear the week.
    connect(btStandard8, &QPushButton::clicked, this, [this] { setHours(39); });
    connect(Button4, &QPushButton::clicked, this, [this] { setHours(4); });
    connect(Button5, &QPushButton::clicked, this, [this] { setHours(0); });
    // activated fires for a pick by the user, not when code changes the index. Code that loads a
    // nation or a municipality must therefore bring the dependent fields up to date itself.
    connect(cbNazione, qOverload<int>(&QComboBox::activated), this, [this] { nazioneChosen(); });
    connect(cbComuneNascita, qOverload<int>(&QComboBox::activated), this, [this] { comuneNascitaChosen(); });
    connect(cbComune, qOverload<int>(&QComboBox::activated), this, [this] { land::aggiornaInfoComune(this, nullptr); });
    connect(btAbilitaAPP, &QPushButton::clicked, this, &TfrmOperatori::abilitaApp);
    connect(tsAttivoUtenteApp, &QCheckBox::clicked, this, &TfrmOperatori::statusClicked);
    // This signal follows changes made by code as well, so setting the suspension date from the
    // program also runs the check unless signals are blocked.
    connect(dtpDataSospAPP, &QDateEdit::userDateChanged, this, [this] { checkDataSospensione(); });
    connect(btCaricaImg, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Carica Img..."), operatorGallery(),
                                                          QStringLiteral("Immagini (*.jpg *.jpeg *.bmp *.png)"));
        // The dialog returns an empty name when it is cancelled, and the current photo then stays.
        if (!file.isEmpty())
            caricaImmagine(file);
    });
    // textEdited reports typing only, so filling the login with setText does not mark the window
    // as changed. All three are line edits, so the cast back always succeeds.
    for (QWidget* w : {static_cast<QWidget*>(eUtenteAPP), static_cast<QWidget*>(ePwdAPP),
                       static_cast<QWidget*>(eNomeBreveAPP)})
        connect(qobject_cast<QLineEdit*>(w), &QLineEdit::textEdited, this, [this] { m_dirty = true; });
    for (QCheckBox* t : {tsAbilitaMeteo, tsAbilitaAlert})
        connect(t, &QCheckBox::clicked, this, [this] { m_dirty = true; });
    // As with the boxes above, only the user's own choice counts as a change; showing the stored
    // delegation leaves m_dirty alone.
    connect(cbDelega, qOverload<int>(&QComboBox::activated), this, [this] { m_dirty = true; });
}

} // namespace orv::registries
