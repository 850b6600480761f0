#include "registries/operators/Operatori.h"
#include "toolkit/OperatorName.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "data/NamedQuery.h"
#include "land/editors/AziendaPriceList.h"
#include "land/editors/LandEditorWidgets.h"
#include "land/lookups/LandPickers.h"
#include "toolkit/records/Alerts.h"
#include "toolkit/AreaHelpers.h"
#include "toolkit/editors/Checks.h"
#include "toolkit/records/Documents.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QTableView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace orv::registries {

using land::AppLoginData;
using land::AppLoginOwner;

namespace {

QString f(const char* name) { return QString::fromLatin1(name); }

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items = {}) {
    auto* c = new QComboBox(parent);
    c->setObjectName(f(name));
    c->addItems(items);
    return c;
}

QDateEdit* picker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(f(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setDatePickerEmpty(d);
    land::pickerShowsTodayOnPress(d);
    return d;
}

QDate dateOf(const QDateEdit* d) { return isDatePickerEmpty(d) ? QDate() : d->date(); }


} // namespace

TfrmOperatori::TfrmOperatori(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmOperatori"));
    setWindowTitle(QStringLiteral("OPERATORI"));
    setWindowState(formSize());
    build();
    setLogic(&m_logic);
    binding()
        .add({f("COGNOME"), eDescrizione, FieldType::Text, QStringLiteral("Cognome")})
        .add({f("NOME"), eNome, FieldType::Text, QStringLiteral("Nome")})
        .add({f("TELEFONO"), eTelefono})
        .add({f("INDIRIZZO"), eIndirizzo})
        .add({f("CAP"), eCAP})
        .add({f("PROVINCIA"), eProvincia})
        .add({f("DATA_NASCITA"), dtpDataNascita, FieldType::Date})
        .add({f("PROVINCIA_NASCITA"), eProvinciaNascita})
        .add({f("CODICE_FISCALE"), DBEdit16})
        .add({f("EMAIL"), eMail})
        .add({f("BANCA"), DBEdit24})
        .add({f("FILIALE"), DBEdit26})
        .add({f("IBAN"), DBEdit2})
        .add({f("PATENTI"), DBEdit4})
        .add({f("N_PATENTINO_FITO"), DBEdit7})
        .add({f("DATA_PATENTINO_FITO"), dtpDataRilascioPatFito, FieldType::Date})
        .add({f("DATA_SCAD_PAT_FITO"), dtpScadPatFito, FieldType::Date})
        .add({f("AZIENDA"), DBCAziendaNome, FieldType::Key, QStringLiteral("Azienda")})
        .add({f("STABILIMENTO"), DBLookupComboBox1, FieldType::Key})
        .add({f("TIPO_OPERATORE"), cbTipoOperatore, FieldType::Text, QStringLiteral("Tipo di Operatore")})
        .add({f("MANSIONE"), cbMansione})
        .add({f("LIVELLO"), DBEdit8})
        .add({f("DATA_SCAD_ASS_CONTRATTO"), dtpDataScadContratto, FieldType::Date})
        .add({f("DATA_ASS_CONTRATTO"), dtpDataAssunzione, FieldType::Date})
        .add({f("DATA_FINE_RAPPORTO"), dtpDataFineRapporto, FieldType::Date})
        .add({f("COSTO_ORA"), eCostoOra, FieldType::Decimal, QStringLiteral("Costo Ora"), 2, f(kDecimalKeys)})
        .add({f("RETRIBUZIONE_ORA"), eRetriOra, FieldType::Decimal, QStringLiteral("Retribuzione Ora"), 2,
              f(kDecimalKeys)})
        .add({f("PREZZO_ORA"), ePrezzoOra, FieldType::Decimal, QStringLiteral("Prezzo Ora"), 2, f(kDecimalKeys)})
        .add({f("CODICE_ESTERNO"), DBEdit3})
        .add({f("NOTE"), DBEdit10})
        .add({f("FORMATO_FILE"), eFormatoFile});
    for (const QString& day : OperatoriLogic::dayFields())
        binding().add({day, dayEdits.value(day)});
}

TfrmOperatori::~TfrmOperatori() = default;

void TfrmOperatori::build() {
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top, 1);

    auto* data = new QGroupBox(QStringLiteral("DATI OPERATORE"), this);
    auto* g = new QGridLayout(data);
    top->addWidget(data, 3);
    eID = namedEdit(data, "eID");
    eID->setEnabled(false);
    eDescrizione = namedEdit(data, "eDescrizione", 24);
    eNome = namedEdit(data, "eNome", 24);
    // Names refuse quotes and angle brackets as they are typed.
    for (QLineEdit* e : {eDescrizione, eNome})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\"'<>]*")), e));
    eTelefono = namedEdit(data, "eTelefono", 25);
    eIndirizzo = namedEdit(data, "eIndirizzo", 80);
    eCAP = namedEdit(data, "eCAP", 5);
    cbComune = combo(data, "cbComune");
    cbComune->setEditable(true);
    cbComune->setInsertPolicy(QComboBox::NoInsert);
    eProvincia = namedEdit(data, "eProvincia", 4);
    eProvincia->setReadOnly(true);
    // Filled by the municipality's pick, not shown here.
    for (const char* hidden : {"eCodNazComune", "ePrefTel"})
        namedEdit(data, hidden)->setVisible(false);
    namedButton(data, "btLinkSitoComune", QString())->setVisible(false);
    cbNazione = combo(data, "cbNazione", OperatoriLogic::nazioni());
    cbNazione->setCurrentIndex(-1);
    dtpDataNascita = picker(data, "dtpDataNascita");
    lbLocalitaNascita = new QLabel(QStringLiteral("Località di Nascita"), data);
    cbComuneNascita = combo(data, "cbComuneNascita");
    cbComuneNascita->setEditable(true);
    cbComuneNascita->setInsertPolicy(QComboBox::NoInsert);
    eComunediNascita = namedEdit(data, "eComunediNascita", 60);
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
    for (QLineEdit* e : {eCostoOra, eRetriOra, ePrezzoOra})
        e->installEventFilter(this);
    DBEdit3 = namedEdit(data, "DBEdit3", 16);
    DBEdit10 = namedEdit(data, "DBEdit10", 640);
    eFormatoFile = namedEdit(data, "eFormatoFile", 8);
    eFormatoFile->setVisible(false);

    int r = 0;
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
    auto* birth = new QHBoxLayout;
    birth->addWidget(cbComuneNascita, 1);
    birth->addWidget(eComunediNascita, 1);
    g->addLayout(birth, r, 1);
    auto* lbProvNascita = new QLabel(QStringLiteral("Prov"), data);
    lbProvNascita->setObjectName(QStringLiteral("lbProvNascita"));
    g->addWidget(lbProvNascita, r, 2);
    g->addWidget(eProvinciaNascita, r++, 3);
    row(QStringLiteral("Cod.Fiscale - CUAA"), DBEdit16, QStringLiteral("Iban"), DBEdit2);
    row(QStringLiteral("Banca"), DBEdit24, QStringLiteral("Filiale"), DBEdit26);
    row(QStringLiteral("Patenti (A  B.. ) "), DBEdit4, QStringLiteral("N.Patentino Fito"), DBEdit7);
    auto* lbScadPat = new QLabel(QStringLiteral("Scad. Pat. Fito (A)"), data);
    g->addWidget(new QLabel(QStringLiteral("Rilascio - Rinnovo"), data), r, 0);
    g->addWidget(dtpDataRilascioPatFito, r, 1);
    g->addWidget(lbScadPat, r, 2);
    g->addWidget(dtpScadPatFito, r++, 3);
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
    lbScadPat->installEventFilter(this);
    land::captionClearsDate(lbScadContr, dtpDataScadContratto);
    land::captionClearsDate(lbFine, dtpDataFineRapporto);

    // ---- Right side: photo, hours, app, modules ----
    auto* side = new QVBoxLayout;
    top->addLayout(side, 2);
    imgRec = new QLabel(this);
    imgRec->setObjectName(QStringLiteral("imgRec"));
    imgRec->setFixedSize(160, 160);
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
    for (const QString& day : OperatoriLogic::dayFields()) {
        auto* e = new QLineEdit(hours);
        e->setObjectName(QLatin1Char('e') + day);
        e->setMaxLength(5);
        e->setFixedWidth(52);
        e->installEventFilter(this);
        dayEdits.insert(day, e);
        hg->addWidget(new QLabel(day, hours), 0, c);
        hg->addWidget(e, 1, c++);
    }
    eORETOT = namedEdit(hours, "eORETOT");
    eORETOT->setReadOnly(true);
    eORETOT->setFixedWidth(60);
    hg->addWidget(new QLabel(QStringLiteral("TOT SET"), hours), 0, c);
    hg->addWidget(eORETOT, 1, c);
    btStandard8 = namedButton(hours, "btStandard8", QStringLiteral("inserisci Standard  39 sett"));
    Button4 = namedButton(hours, "Button4", QStringLiteral("inserisci Standard  4"));
    Button5 = namedButton(hours, "Button5", QStringLiteral("Azzera Orario"));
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
    addAttachmentButtons(gbCaricaConsulta, docs, 1, btNuovoDoc, btModificaDoc, btEliminaDoc);
    side->addWidget(gbCaricaConsulta);
    connect(btNuovoDoc, &QPushButton::clicked, this, &TfrmOperatori::nuovoDocumento);
    connect(btModificaDoc, &QPushButton::clicked, this, &TfrmOperatori::modificaDocumento);
    connect(btEliminaDoc, &QPushButton::clicked, this, &TfrmOperatori::eliminaDocumento);
    attachmentsOpenOnDoubleClick(dbgSelDoc);

    btAbilitaAPP = namedButton(this, "btAbilitaAPP", QStringLiteral("ABILITA APP"));
    side->addWidget(btAbilitaAPP);
    gbAPP = new QGroupBox(QStringLiteral("ACCESSO APP"), this);
    gbAPP->setObjectName(QStringLiteral("gbAPP"));
    auto* ag = new QGridLayout(gbAPP);
    eIDUtenteAPP = namedEdit(gbAPP, "eIDUtenteAPP");
    eIDUtenteAPP->setEnabled(false);
    eUtenteAPP = namedEdit(gbAPP, "eUtenteAPP", 128);
    eUtenteAPP->installEventFilter(this);
    ePwdAPP = namedEdit(gbAPP, "ePwdAPP", 64);
    ePwdAPP->setEchoMode(QLineEdit::Password);
    ePwdAPP->installEventFilter(this);
    eNomeBreveAPP = namedEdit(gbAPP, "eNomeBreveAPP", 64);
    tsAttivoUtenteApp = new QCheckBox(QStringLiteral("SI"), gbAPP);
    tsAttivoUtenteApp->setObjectName(QStringLiteral("tsAttivoUtenteApp"));
    imgAttivoAPP = new QLabel(gbAPP);
    imgAttivoAPP->setObjectName(QStringLiteral("imgAttivoAPP"));
    lbAttivoAPP = new QLabel(QStringLiteral("ATTIVO"), gbAPP);
    lbAttivoAPP->setObjectName(QStringLiteral("lbAttivoAPP"));
    dtpDataAttivaAPP = picker(gbAPP, "dtpDataAttivaAPP");
    dtpDataSospAPP = picker(gbAPP, "dtpDataSospAPP");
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
    land::captionClearsDate(lbSosp, dtpDataSospAPP, [this] { checkDataSospensione(); });
    land::captionClearsDate(lbAtt, dtpDataAttivaAPP);

    gpUtenti = new QGroupBox(QStringLiteral("MODULI ABILITATI"), this);
    gpUtenti->setObjectName(QStringLiteral("gpUtenti"));
    auto* mg = new QGridLayout(gpUtenti);
    int i = 0;
    for (const ModuleRight& m : moduleRights()) {
        auto* pic = new QLabel(gpUtenti);
        pic->setObjectName(QStringLiteral("img%1").arg(m.module));
        pic->setFixedSize(24, 24);
        pic->setScaledContents(true);
        pic->setToolTip(QString::fromUtf8(m.hint));
        auto* cb = new QCheckBox(QString::fromUtf8(m.caption), gpUtenti);
        cb->setObjectName(QStringLiteral("cb%1").arg(m.module));
        if (moduleFixed(m.module)) {
            cb->setChecked(true);
            cb->setEnabled(false);
        }
        mg->addWidget(pic, i / 3, (i % 3) * 2);
        mg->addWidget(cb, i / 3, (i % 3) * 2 + 1);
        ++i;
        moduleBoxes.insert(m.module, cb);
        modulePictures.insert(m.module, pic);
        const int module = m.module;
        connect(cb, &QCheckBox::clicked, this, [this, module](bool on) { moduleClicked(module, on); });
    }
    side->addWidget(gpUtenti);
    side->addStretch(1);

    auto* bottom = new QHBoxLayout;
    lbInfo = new QLabel(QStringLiteral("..."), this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    bottom->addWidget(lbInfo, 1);
    btAnnulla = namedButton(this, "btAnnulla", QStringLiteral("Annulla"));
    btConferma = namedButton(this, "btConferma", QStringLiteral("Conferma"));
    bottom->addWidget(btAnnulla);
    bottom->addWidget(btConferma);
    root->addLayout(bottom);

    connect(btAnnulla, &QPushButton::clicked, this, &TfrmOperatori::reject);
    connect(btConferma, &QPushButton::clicked, this, &TfrmOperatori::accept);
    connect(btStandard8, &QPushButton::clicked, this, [this] { setHours(39); });
    connect(Button4, &QPushButton::clicked, this, [this] { setHours(4); });
    connect(Button5, &QPushButton::clicked, this, [this] { setHours(0); });
    connect(cbNazione, qOverload<int>(&QComboBox::activated), this, [this] { nazioneChosen(); });
    connect(cbComuneNascita, qOverload<int>(&QComboBox::activated), this, [this] { comuneNascitaChosen(); });
    connect(cbComune, qOverload<int>(&QComboBox::activated), this, [this] { land::aggiornaInfoComune(this, nullptr); });
    connect(btAbilitaAPP, &QPushButton::clicked, this, &TfrmOperatori::abilitaApp);
    connect(tsAttivoUtenteApp, &QCheckBox::clicked, this, &TfrmOperatori::statusClicked);
    connect(dtpDataSospAPP, &QDateEdit::userDateChanged, this, [this] { checkDataSospensione(); });
    connect(btCaricaImg, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          QStringLiteral("Immagini (*.jpg *.jpeg *.bmp *.png)"));
        if (!file.isEmpty())
            caricaImmagine(file);
    });
    for (QWidget* w : {static_cast<QWidget*>(eUtenteAPP), static_cast<QWidget*>(ePwdAPP),
                       static_cast<QWidget*>(eNomeBreveAPP)})
        connect(qobject_cast<QLineEdit*>(w), &QLineEdit::textEdited, this, [this] { m_dirty = true; });
    for (QCheckBox* t : {tsAbilitaMeteo, tsAbilitaAlert})
        connect(t, &QCheckBox::clicked, this, [this] { m_dirty = true; });
    connect(cbDelega, qOverload<int>(&QComboBox::activated), this, [this] { m_dirty = true; });
}

// ---- Showing ----------------------------------------------------------------------

void TfrmOperatori::showEvent(QShowEvent* e) {
    if (!m_opened) {
        m_opened = true;
        opening();
    }
    EditorForm::showEvent(e);
}

void TfrmOperatori::opening() {
    DBData& db = DBData::instance();
    m_changeDtSospAPP = true;
    const QVariantMap acc{{QStringLiteral("ACCOUNT"), accountUtente()}};
    try {
        QSqlQuery q = db.read(DbRole::Main,
                              QStringLiteral("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT "
                                             "AND TIPO_AZIENDA = 'PROPRIA' ORDER BY NOME_BREVE"),
                              acc);
        DBCAziendaNome->addItem(QString(), 0);
        while (q.next())
            DBCAziendaNome->addItem(q.value(1).toString(), q.value(0));
        QSqlQuery l = db.read(DbRole::Main,
                              QStringLiteral("SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT "
                                             "ORDER BY NOME_BREVE"),
                              acc);
        DBLookupComboBox1->addItem(QString(), 0);
        while (l.next())
            DBLookupComboBox1->addItem(l.value(1).toString(), l.value(0));
        if (db.isConnected(DbRole::Reference)) {
            QSqlQuery c = db.read(DbRole::Reference,
                                  QStringLiteral("SELECT NOME, COD_CATASTALE FROM COMUNI_IT ORDER BY NOME"));
            cbComuneNascita->addItem(QString());
            while (c.next()) {
                cbComune->addItem(c.value(0).toString(), c.value(1).toString());
                cbComuneNascita->addItem(c.value(0).toString());
            }
        }
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }

    frmStatoINIZIALE = frmSTATO == QLatin1String("INSERIMENTO") ? QStringLiteral("INSERIMENTO")
                       : frmSTATO == QLatin1String("MODIFICA")  ? QStringLiteral("MODIFICA")
                                                                : QStringLiteral("BROWSE");
    loadRecord();
    if (frmStatoINIZIALE == QLatin1String("INSERIMENTO"))
        m_logic.applyDefaults();
    binding().toWidgets();
    eID->setText(m_logic.isNew() ? QString() : m_logic.id().toString());
    const QString localita = m_logic.value(f("LOCALITA")).toString();
    cbComune->setCurrentIndex(cbComune->findText(localita));
    cbComune->setEditText(localita);
    const QString paese = m_logic.value(f("PAESE_NASCITA")).toString();
    cbNazione->setCurrentIndex(paese.isEmpty() ? -1 : cbNazione->findText(paese));
    const QString luogo = m_logic.value(f("LOCALITA_NASCITA")).toString();
    if (paese == QLatin1String("Italia"))
        cbComuneNascita->setCurrentIndex(std::max(0, cbComuneNascita->findText(luogo)));
    else
        eComunediNascita->setText(luogo);
    showBirthPlace();

    // The app login.
    const qint64 userId = m_logic.value(f("ID_UTENTE_ACC_APP")).toLongLong();
    eIDUtenteAPP->setText(userId > 0 ? QString::number(userId) : QString());
    if (userId > 0) {
        if (const auto login = land::loadAppLogin(userId)) {
            eUtenteAPP->setText(login->userName);
            eNomeBreveAPP->setText(login->nomeBreve);
            cbDelega->setCurrentIndex(std::max(0, cbDelega->findText(login->delega)));
            if (login->attivazione.isValid())
                dtpDataAttivaAPP->setDate(login->attivazione);
            setSospensione(login->sospensione);
            tsAbilitaMeteo->setChecked(login->abilitaMeteo && login->abilitaMeteo->isValid());
            tsAbilitaAlert->setChecked(login->abilitaAlert && login->abilitaAlert->isValid());
            m_changeDtSospAPP = false;
            tsAttivoUtenteApp->setChecked(login->attivo);
            m_changeDtSospAPP = true;
            showStatus(login->attivo);
        }
        m_storedPassword = land::hasStoredPassword(userId);
        if (m_storedPassword)
            ePwdAPP->setPlaceholderText(QStringLiteral("********"));
    }
    btAbilitaAPP->setVisible(userId <= 0 && !m_logic.isNew());
    gbAPP->setVisible(userId > 0);

    btCaricaImg->setVisible(true);
    if (!m_logic.isNew())
        loadImgLOCAL(imgRec, QStringLiteral("OPERATORI"), m_logic.value(f("AZIENDA")).toLongLong(),
                     m_logic.id().toLongLong(), m_logic.value(f("FORMATO_FILE")), QStringLiteral("IMG1"));
    updateOreTot();
    gbCaricaConsulta->setVisible(!m_logic.isNew());
    openDocuments();

    gpUtenti->setVisible(moduleRightsShown());
    if (moduleRightsShown())
        loadModuleRights();
    m_appAtShow = appLoginState();
    for (const char* c : {"AZIENDA", "COGNOME", "NOME", "DATA_SCAD_PAT_FITO", "DATA_SCAD_ASS_CONTRATTO",
                          "DATA_FINE_RAPPORTO"})
        m_atShow.insert(f(c), m_logic.value(f(c)));
    eDescrizione->setFocus();
}

QString TfrmOperatori::appLoginState() const {
    const land::AppLoginData d = appLoginData();
    const land::AppLoginOwner o = appLoginOwner(DBCAziendaNome->currentData().toLongLong());
    const auto date = [](const std::optional<QDate>& x) { return x && x->isValid() ? x->toString(Qt::ISODate) : QString(); };
    return QStringList{QString::number(d.userId), d.userName, d.nomeBreve, d.delega, d.attivo ? QStringLiteral("1") : QString(),
                       d.attivazione.toString(Qt::ISODate), d.sospensione.toString(Qt::ISODate), date(d.abilitaMeteo),
                       date(d.abilitaAlert), QString::number(o.azienda), o.nome, o.indirizzo, o.cap, o.localita,
                       o.provincia, o.telefono}
        .join(QChar(0x1f));
}

void TfrmOperatori::loadModuleRights() {
    const qint64 id = m_logic.isNew() ? 0 : m_logic.id().toLongLong();
    for (auto it = moduleBoxes.cbegin(); it != moduleBoxes.cend(); ++it) {
        const bool on = moduleFixed(it.key()) || (id > 0 && moduleAllowed(id, it.key()));
        it.value()->setChecked(on);
        if (!moduleFixed(it.key()))
            it.value()->setEnabled(id > 0);
        modulePictures.value(it.key())
            ->setPixmap(QPixmap(AlertIndicator::iconPath(modulePictureName(it.key(), on))));
    }
}

void TfrmOperatori::moduleClicked(int module, bool on) {
    if (m_logic.isNew() || moduleFixed(module))
        return;
    moduleBoxes.value(module)->setChecked(on);
    modulePictures.value(module)->setPixmap(QPixmap(AlertIndicator::iconPath(modulePictureName(module, on))));
    setModuleAllowed(m_logic.id().toLongLong(), module, on);
}

void TfrmOperatori::showBirthPlace() {
    const QString paese = cbNazione->currentText();
    const bool italia = paese == QLatin1String("Italia");
    const bool other = !paese.isEmpty() && !italia;
    lbLocalitaNascita->setVisible(italia || other);
    cbComuneNascita->setVisible(italia);
    eProvinciaNascita->setVisible(italia);
    if (auto* lb = findChild<QLabel*>(QStringLiteral("lbProvNascita")))
        lb->setVisible(italia);
    eComunediNascita->setVisible(other);
}

void TfrmOperatori::nazioneChosen() {
    if (cbNazione->currentText() != QLatin1String("Italia")) {
        cbComuneNascita->setCurrentIndex(0);
        eComunediNascita->clear();
        eProvinciaNascita->clear();
    }
    m_dirty = true;
    showBirthPlace();
}

void TfrmOperatori::comuneNascitaChosen() {
    const QString nome = cbComuneNascita->currentText().trimmed();
    eProvinciaNascita->clear();
    if (!nome.isEmpty() && DBData::instance().isConnected(DbRole::Reference))
        eProvinciaNascita->setText(
            DBData::instance()
                .scalar(DbRole::Reference, QStringLiteral("SELECT FIRST 1 SIGLA_PROV FROM COMUNI_IT WHERE NOME = :N"),
                        {{QStringLiteral("N"), nome}})
                .toString());
    m_dirty = true;
}

// ---- Documents --------------------------------------------------------------------

void TfrmOperatori::openDocuments() {
    DBData& d = DBData::instance();
    if (m_logic.isNew() || !d.hasQuery(QStringLiteral("SQLSelDoc")))
        return;
    try {
        readAttachments(QStringLiteral("OPERATORI"), m_logic.id().toLongLong());
        if (!dbgSelDoc->model())
            land::TitledColumns::show(dbgSelDoc, &attachmentsQuery(),
                                      {QStringLiteral("TIPO_DOCUMENTO"), QStringLiteral("DATA_SCADENZA"),
                                       QStringLiteral("IMPORTO"), QStringLiteral("NOTE")},
                                      {QStringLiteral("Tipo Doc."), QStringLiteral("Data Scad."),
                                       QStringLiteral("Importo"), QStringLiteral("Note")});
    } catch (const DbError&) {
        gbCaricaConsulta->setEnabled(false);
    }
}

// A licence document with a due date gives the licence its expiry.
void TfrmOperatori::documentDone() {
    NamedQuery& q = attachmentsQuery();
    const int row = q.currentRow();
    if (row >= 0 && row < q.count() && q.value(row, QStringLiteral("ID_TIPO_ALERT")).toInt() == alert::PatentinoOperatore) {
        const QDate due = q.value(row, QStringLiteral("DATA_SCADENZA")).toDate();
        if (due.isValid())
            dtpScadPatFito->setDate(due);
    }
    q.reopen();
    m_dirty = true;
}

void TfrmOperatori::nuovoDocumento() {
    if (!m_logic.isNew())
        documentDialog(nullptr);
}

void TfrmOperatori::modificaDocumento() {
    if (!m_logic.isNew())
        documentDialog(dbgSelDoc);
}

void TfrmOperatori::documentDialog(QTableView* grid) {
    if (openAttachmentDialog(this, grid, gbCaricaConsulta->mapToGlobal(QPoint(-80, 0)), QStringLiteral("OPERATORI"),
                             eDescrizione->text().trimmed() + QLatin1Char(' ') + eNome->text().trimmed(),
                             DBCAziendaNome->currentData().toLongLong(), m_logic.id().toLongLong()))
        documentDone();
}

void TfrmOperatori::eliminaDocumento() {
    if (deleteAttachment(dbgSelDoc)) {
        attachmentsQuery().reopen();
        m_dirty = true;
    }
}

// ---- Weekly hours -----------------------------------------------------------------

void TfrmOperatori::dayLeft(const QString& day) {
    QLineEdit* e = dayEdits.value(day);
    const QString t = autocompleteOre(e->text());
    if (t != e->text())
        e->setText(t);
    updateOreTot();
}

void TfrmOperatori::updateOreTot() {
    int minutes = 0;
    for (QLineEdit* e : std::as_const(dayEdits))
        minutes += dayMinutes(e->text());
    eORETOT->setText(hoursText(minutes));
}

void TfrmOperatori::setHours(int which) {
    OperatoriLogic week;
    for (const QString& day : OperatoriLogic::dayFields())
        week.setDay(day, dayEdits.value(day)->text());
    if (which == 39)
        week.setStandard39();
    else if (which == 4)
        week.setStandard4();
    else
        week.clearWeek();
    for (const QString& day : OperatoriLogic::dayFields())
        dayEdits.value(day)->setText(week.dayText(day));
    updateOreTot();
}

// ---- Rates ------------------------------------------------------------------------

void TfrmOperatori::rateEntered(QLineEdit* e) {
    const Decimal v = stof(e->text());
    if (e == eCostoOra)
        m_oldCostoOra = v;
    else if (e == eRetriOra)
        m_oldRetriOra = v;
    else
        m_oldPrezzoOra = v;
}

void TfrmOperatori::rateLeft(QLineEdit* e) {
    if (e == ePrezzoOra)
        return;
    const RateKind k = e == eCostoOra ? RateKind::Costo : RateKind::Retribuzione;
    const Decimal old = k == RateKind::Costo ? m_oldCostoOra : m_oldRetriOra;
    const Decimal now = stof(e->text());
    RateRewrite::offer(m_logic.isNew() ? 0 : m_logic.id().toLongLong(),
                       frmStatoINIZIALE == QLatin1String("INSERIMENTO"), k, old, now, [this](int n, int count) {
                           lbInfo->setText(QStringLiteral("%1 di %2").arg(n).arg(count));
                       });
    // The value now shown is the one a further change is compared with.
    rateEntered(e);
    if (old != now)
        m_dirty = true;
}

// ---- App login --------------------------------------------------------------------

void TfrmOperatori::showStatus(bool on) {
    showOnOff(imgAttivoAPP, lbAttivoAPP, on);
}

void TfrmOperatori::setActive(bool on) {
    m_changeDtSospAPP = false;
    tsAttivoUtenteApp->setChecked(on);
    m_changeDtSospAPP = true;
    showStatus(on);
}

QDate TfrmOperatori::sospensione() const { return dateOf(dtpDataSospAPP); }

void TfrmOperatori::setSospensione(const QDate& d) {
    if (d.isValid())
        dtpDataSospAPP->setDate(d);
    else
        setDatePickerEmpty(dtpDataSospAPP);
}

void TfrmOperatori::statusClicked(bool on) {
    if (!m_changeDtSospAPP)
        return;
    m_dirty = true;
    setSospensione(on ? QDate() : Clock::today());
    showStatus(on);
}

void TfrmOperatori::checkDataSospensione() {
    m_dirty = true;
    setActive(land::appLoginActiveOn(sospensione(), Clock::today()));
}

void TfrmOperatori::abilitaApp() {
    if (eIDUtenteAPP->text().trimmed().isEmpty()) {
        setActive(true);
        setSospensione({});
        dtpDataAttivaAPP->setDate(Clock::today());
        eUtenteAPP->setText(eMail->text().trimmed());
        m_oldPwdUT.clear();
    }
    m_logic.setValue(f("NOME"), eNome->text());
    m_logic.setValue(f("COGNOME"), eDescrizione->text());
    eNomeBreveAPP->setText(m_logic.appShortName());
    gbAPP->setVisible(true);
    btAbilitaAPP->setVisible(false);
    m_dirty = true;
}

void TfrmOperatori::userNameLeft() {
    const QString name = eUtenteAPP->text().trimmed();
    if (!land::userNameUsable(name, m_oldPwdUT)) {
        Prompter::instance().message(land::userNameInUseText(name), Prompter::Kind::Warning);
        eUtenteAPP->clear();
    }
}

void TfrmOperatori::passwordLeft() {
    if (!land::passwordAcceptable(ePwdAPP->text(), m_storedPassword)) {
        Prompter::instance().message(land::passwordTooShortText(), Prompter::Kind::Warning);
        ePwdAPP->clear();
    }
}

bool TfrmOperatori::appLoginWanted() const {
    if (!eIDUtenteAPP->text().trimmed().isEmpty())
        return true;
    return gbAPP->isVisibleTo(this) && !eUtenteAPP->text().trimmed().isEmpty() && !ePwdAPP->text().isEmpty();
}

AppLoginData TfrmOperatori::appLoginData() const {
    AppLoginData d;
    d.userId = eIDUtenteAPP->text().trimmed().toLongLong();
    d.userName = eUtenteAPP->text().trimmed();
    d.password = ePwdAPP->text();
    d.nomeBreve = eNomeBreveAPP->text().trimmed();
    d.delega = cbDelega->currentText();
    d.attivo = tsAttivoUtenteApp->isChecked();
    d.attivazione = dateOf(dtpDataAttivaAPP);
    d.sospensione = sospensione();
    // A switch that is on gives the day of the confirmation.
    d.abilitaMeteo = tsAbilitaMeteo->isChecked() ? Clock::today() : QDate();
    d.abilitaAlert = tsAbilitaAlert->isChecked() ? Clock::today() : QDate();
    return d;
}

AppLoginOwner TfrmOperatori::appLoginOwner(qint64 company) const {
    AppLoginOwner o;
    o.azienda = company;
    o.nome = eNome->text().trimmed();
    o.indirizzo = eIndirizzo->text();
    o.cap = eCAP->text();
    o.localita = cbComune->currentText();
    o.provincia = eProvincia->text();
    o.telefono = eTelefono->text();
    o.tipoUtente = QStringLiteral("OPERATORE");
    return o;
}

// ---- Photo ------------------------------------------------------------------------

void TfrmOperatori::caricaImmagine(const QString& file) {
    if (DBCAziendaNome->currentData().toLongLong() <= 0) {
        Prompter::instance().message(
            QStringLiteral("Manca l'Azienda di Riferimento o ID \r\nCaricamento IMG non possibile"),
            Prompter::Kind::Warning);
        return;
    }
    const QString ext = QLatin1Char('.') + QFileInfo(file).suffix().toLower();
    m_pendingImage = PendingFile{file, ext};
    eFormatoFile->setText(ext);
    imgRec->setPixmap(QPixmap(file));
    m_dirty = true;
}

// ---- Closing ----------------------------------------------------------------------

QString TfrmOperatori::cancelQuestion() const {
    return QStringLiteral("Vuoi DAVVERO ANNULLARE le modifiche effettuate agli OPERATORI?");
}

bool TfrmOperatori::hasPendingChanges() const { return m_dirty || EditorForm::hasPendingChanges(); }

void TfrmOperatori::accept() {
    // The birth place of the chosen country.
    const QString paese = cbNazione->currentText();
    m_logic.setValue(f("PAESE_NASCITA"), paese.isEmpty() ? QVariant() : QVariant(paese));
    m_logic.setValue(f("LOCALITA_NASCITA"),
                     paese == QLatin1String("Italia") ? QVariant(cbComuneNascita->currentText())
                     : paese.isEmpty()                ? QVariant()
                                                      : QVariant(eComunediNascita->text()));
    m_logic.setValue(f("LOCALITA"), cbComune->currentText());
    for (const QString& day : OperatoriLogic::dayFields())
        dayLeft(day);
    try {
        binding().toStore();
    } catch (const BindingError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return;
    }
    QStringList missing = m_logic.missingItems();
    if (!missing.isEmpty()) {
        QString t = QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n");
        for (const QString& m : missing)
            t += QStringLiteral("- ") + m + QStringLiteral("\r\n");
        Prompter::instance().message(t, Prompter::Kind::Error);
        return;
    }
    // Incomplete app data blocks only the app login: it is told, and the
    // operator is saved without it.
    m_skipAppLogin = appLoginWanted() &&
                     !land::appLoginComplete(appLoginData(), appLoginOwner(DBCAziendaNome->currentData().toLongLong()),
                                             m_storedPassword);
    if (m_skipAppLogin)
        Prompter::instance().message(land::appLoginMissingText(eDescrizione->text(), true), Prompter::Kind::Warning);
    land::confirmWithAppLogin(m_appWrite, m_mainCommitted, [this] { EditorForm::accept(); });
}

void TfrmOperatori::writeAlerts(qint64 id) {
    const QString descr = operatorName(eDescrizione->text(), eNome->text());
    const QVariant azienda = DBCAziendaNome->currentData();
    // A stored operator's deadlines are written again only when what they
    // carry changed: the date, the company, the name.
    const auto changed = [this](const char* column) {
        const QVariant now = m_logic.value(f(column)), shown = m_atShow.value(f(column));
        return m_logic.isNew() || now.isNull() != shown.isNull() || now.toString() != shown.toString();
    };
    const bool owner = changed("AZIENDA") || changed("COGNOME") || changed("NOME");
    const auto one = [&](QDateEdit* d, int type, const char* column) {
        if (!owner && !changed(column))
            return;
        if (isDatePickerEmpty(d))
            deleteWhere(QStringLiteral("ALERT"), Where()
                                                     .eq(QStringLiteral("FROM_TABLE"), QStringLiteral("OPERATORI"))
                                                     .eq(QStringLiteral("FROM_ID"), id)
                                                     .eq(QStringLiteral("ID_TIPO_ALERT"), type));
        else
            writeDeadlineAlert(descr, QStringLiteral("OPERATORI"), QString(), d->date(), id, 0, type, azienda,
                               Decimal(), QString(), QString());
    };
    one(dtpScadPatFito, alert::PatentinoOperatore, "DATA_SCAD_PAT_FITO");
    one(dtpDataScadContratto, alert::ContrattoOperatore, "DATA_SCAD_ASS_CONTRATTO");
    if (!isDatePickerEmpty(dtpScadPatFito) && changed("DATA_SCAD_PAT_FITO"))
        updateDocumentiAlert(QStringLiteral("OPERATORI"), QString::number(id), alert::PatentinoOperatore,
                             dtpScadPatFito->date());
    // An employment that has ended silences the operator's deadlines.
    if (!changed("DATA_FINE_RAPPORTO"))
        return;
    const QDate fine = dateOf(dtpDataFineRapporto);
    updateWhere(QStringLiteral("ALERT"),
                {{QStringLiteral("ATTIVO"), fine.isValid() && fine < Clock::today() ? QStringLiteral("FALSE")
                                                                                     : QStringLiteral("TRUE")}},
                Where().eq(QStringLiteral("FROM_TABLE"), QStringLiteral("OPERATORI")).eq(QStringLiteral("FROM_ID"), id));
}

void TfrmOperatori::saveChanges() {
    const qint64 written = m_logic.writtenId();
    writeAlerts(written);
    // The app login is written when it is new or the user changed it, and not
    // when its data are incomplete (the operator row is saved without it).
    if (appLoginWanted() && !m_skipAppLogin &&
        (eIDUtenteAPP->text().trimmed().isEmpty() || !ePwdAPP->text().isEmpty() || appLoginState() != m_appAtShow)) {
        const qint64 company = DBCAziendaNome->currentData().toLongLong();
        m_appWrite.emplace();
        try {
            const qint64 userId = m_appWrite->write(appLoginData(), appLoginOwner(company));
            updateKeyed(QStringLiteral("OPERATORI"), {{QStringLiteral("ID_UTENTE_ACC_APP"), userId}}, written);
            eIDUtenteAPP->setText(QString::number(userId));
        } catch (const land::AppLoginError& e) {
            // The login is told and left as it was in both databases (the
            // write put them back); the operator row is saved all the same.
            m_appWrite.reset();
            Prompter::instance().message(e.text(), Prompter::Kind::Error);
        }
    }
    unit().afterCommit([this] { m_mainCommitted = true; });
    if (m_pendingImage) {
        const PendingFile p = *m_pendingImage;
        const qint64 company = DBCAziendaNome->currentData().toLongLong();
        QLabel* img = imgRec;
        unit().afterCommit([p, company, written, img] {
            const QString target = getFileNameEPathImgDB(accountUtente(), QStringLiteral("OPERATORI"), company,
                                                         written, p.ext, QStringLiteral("IMG1"));
            if (CustomMoveFile(p.source, target, QStringLiteral("210x210")))
                loadImgLOCAL(img, QStringLiteral("OPERATORI"), company, written, p.ext, QStringLiteral("IMG1"));
        });
    }
}

void TfrmOperatori::clearLicenceExpiry() {
    if (m_logic.isNew()) {
        setDatePickerEmpty(dtpScadPatFito);
        return;
    }
    if (eliminaDocumentoeAlertdtpDATA(QStringLiteral("OPERATORI"), m_logic.id().toLongLong(), alert::PatentinoOperatore,
                                      dbgSelDoc)) {
        setDatePickerEmpty(dtpScadPatFito);
        m_dirty = true;
    }
}

void TfrmOperatori::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange)
        setFormSize(windowState());
    EditorForm::changeEvent(e);
}

bool TfrmOperatori::eventFilter(QObject* o, QEvent* e) {
    if (o->objectName() == QLatin1String("lbScadPatFito") && e->type() == QEvent::MouseButtonDblClick) {
        clearLicenceExpiry();
        return true;
    }
    auto* le = qobject_cast<QLineEdit*>(o);
    if (le && dayEdits.values().contains(le)) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            QChar key;
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
                key = QLatin1Char('\r');
            else if (k->key() == Qt::Key_Backspace)
                key = QChar(8);
            else if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
                return false;
            else if (!k->text().isEmpty())
                key = k->text().at(0);
            else
                return false;
            const DayKey r = dayKeyTyped(le->text(), le->hasSelectedText() && le->selectedText() == le->text(), key);
            le->setText(r.text);
            if (r.moveOn)
                focusNextPrevChild(!(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (e->type() == QEvent::FocusOut)
            dayLeft(dayEdits.key(le));
        return false;
    }
    if (le && (le == eCostoOra || le == eRetriOra || le == ePrezzoOra)) {
        if (e->type() == QEvent::FocusIn)
            rateEntered(le);
        else if (e->type() == QEvent::FocusOut)
            rateLeft(le);
        return false;
    }
    if (le == eUtenteAPP) {
        if (e->type() == QEvent::FocusIn)
            m_oldPwdUT = eUtenteAPP->text().trimmed();
        else if (e->type() == QEvent::FocusOut)
            userNameLeft();
    } else if (le == ePwdAPP && e->type() == QEvent::FocusOut) {
        passwordLeft();
    }
    return EditorForm::eventFilter(o, e);
}

int openOperatori(const OpenRequest& request) {
    TfrmOperatori form(request.owner);
    form.frmSTATO = frmStatoOf(request.mode, QStringLiteral("BROWSE"));
    form.operatoreID = request.mode == OpenMode::Insert ? 0 : request.record;
    return form.exec();
}

} // namespace orv::registries
