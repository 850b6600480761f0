// The operator editor: its opening, documents, weekly hours, rates, app login,
// photo and events (its building and its closing live beside it).
#include "registries/operators/Operatori.h"
#include "registries/operators/OperatoriInternal.h"
#include "toolkit/editors/FigureLimits.h"

namespace orv::registries {

// Creates the widgets and binds the record's fields to them, but reads no data: that waits for the
// first showing. The town, the birth country, the birth place and the app login are not bound
// here, so opening() fills them by hand.
TfrmOperatori::TfrmOperatori(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmOperatori"));
    setWindowTitle(QStringLiteral("OPERATORI"));
    // Takes up the window state that changeEvent stored when it last changed.
    setWindowState(formSize());
    // Must come before the binding, which takes the widget pointers as they are at that moment.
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
    // The weekday edits are kept under their field names, so the same list of names serves the
    // binding, the total and the standard weeks.
    for (const QString& day : OperatoriLogic::dayFields())
        binding().add({day, dayEdits.value(day)});
}

TfrmOperatori::~TfrmOperatori() = default;

// ---- Showing ----------------------------------------------------------------------

void TfrmOperatori::showEvent(QShowEvent* e) {
    // A form can be shown more than once. The flag lets the loading run at the first showing only,
    // since a second run would add the combo entries again and overwrite what was typed.
    if (!m_opened) {
        m_opened = true;
        opening();
    }
    EditorForm::showEvent(e);
}

// Fills the form in a fixed order: the lists of choices, then the record, then the widgets, and
// last the copies of the values as they stood at opening. A database error while filling the lists
// is reported and the opening goes on with the entries read so far.
void TfrmOperatori::opening() {
    DBData& db = DBData::instance();
    m_changeDtSospAPP = true;
    const QVariantMap acc{{QStringLiteral("ACCOUNT"), accountUtente()}};
    try {
        QSqlQuery q = db.read(DbRole::Main,
                              QStringLiteral("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT "
                                             "AND TIPO_AZIENDA = 'PROPRIA' ORDER BY NOME_BREVE"),
                              acc);
        // The blank entry holds 0, so "no company" reads as 0 from the item data. caricaImmagine
        // relies on this.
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
        // The town list comes from a separate database that may not be connected. The town combos
        // then stay empty.
        if (db.isConnected(DbRole::Reference)) {
            QSqlQuery c = db.read(DbRole::Reference,
                                  QStringLiteral("SELECT NOME, COD_CATASTALE FROM COMUNI_IT ORDER BY NOME"));
            // The birth town starts with a blank entry, so index 0 means "none chosen" in the code
            // below and in nazioneChosen. The residence combo has no such entry.
            cbComuneNascita->addItem(QString());
            while (c.next()) {
                cbComune->addItem(c.value(0).toString(), c.value(1).toString());
                cbComuneNascita->addItem(c.value(0).toString());
            }
        }
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }

    // A state other than these two, an empty one included, counts as browsing.
    frmStatoINIZIALE = frmSTATO == QLatin1String("INSERIMENTO") ? QStringLiteral("INSERIMENTO")
                       : frmSTATO == QLatin1String("MODIFICA")  ? QStringLiteral("MODIFICA")
                                                                : QStringLiteral("BROWSE");
    loadRecord();
    // Defaults go in after the record is loaded and before the widgets are filled, so that the
    // user sees them.
    if (frmStatoINIZIALE == QLatin1String("INSERIMENTO"))
        m_logic.applyDefaults();
    binding().toWidgets();
    eID->setText(m_logic.isNew() ? QString() : m_logic.id().toString());
    const QString localita = m_logic.value(f("LOCALITA")).toString();
    // A town missing from the list gives index -1, and the next line then shows the stored text as
    // it is.
    cbComune->setCurrentIndex(cbComune->findText(localita));
    cbComune->setEditText(localita);
    const QString paese = m_logic.value(f("PAESE_NASCITA")).toString();
    cbNazione->setCurrentIndex(paese.isEmpty() ? -1 : cbNazione->findText(paese));
    const QString luogo = m_logic.value(f("LOCALITA_NASCITA")).toString();
    // A birth town that is not found gives -1, which max turns into 0, the blank entry. For
    // another country the place is free text and goes to the line edit.
    if (paese == QLatin1String("Italia"))
        cbComuneNascita->setCurrentIndex(std::max(0, cbComuneNascita->findText(luogo)));
    else
        eComunediNascita->setText(luogo);
    showBirthPlace();

    // The app login.
    const qint64 userId = m_logic.value(f("ID_UTENTE_ACC_APP")).toLongLong();
    eIDUtenteAPP->setText(userId > 0 ? QString::number(userId) : QString());
    if (userId > 0) {
        // The login may be missing although the operator has its id. The fields then stay as they
        // are, while the group is still shown below.
        if (const auto login = land::loadAppLogin(userId)) {
            eUtenteAPP->setText(login->userName);
            eNomeBreveAPP->setText(login->nomeBreve);
            cbDelega->setCurrentIndex(std::max(0, cbDelega->findText(login->delega)));
            if (login->attivazione.isValid())
                dtpDataAttivaAPP->setDate(login->attivazione);
            setSospensione(login->sospensione);
            // The switch is on when a date is present and valid; the date itself is not shown.
            tsAbilitaMeteo->setChecked(login->abilitaMeteo && login->abilitaMeteo->isValid());
            tsAbilitaAlert->setChecked(login->abilitaAlert && login->abilitaAlert->isValid());
            // With the flag down statusClicked returns at once. Otherwise setting the switch could
            // replace the suspension date just loaded with today's or empty it.
            m_changeDtSospAPP = false;
            tsAttivoUtenteApp->setChecked(login->attivo);
            m_changeDtSospAPP = true;
            showStatus(login->attivo);
        }
        // It is only asked whether a password is stored. The asterisks are a placeholder, so the
        // field's text stays empty until something is typed.
        m_storedPassword = land::hasStoredPassword(userId);
        if (m_storedPassword)
            ePwdAPP->setPlaceholderText(QStringLiteral("********"));
    }
    // The enabling button is for a saved operator without a login, the login group for one that
    // has it. A new operator sees neither.
    btAbilitaAPP->setVisible(userId <= 0 && !m_logic.isNew());
    gbAPP->setVisible(userId > 0);

    btCaricaImg->setVisible(true);
    // The photo is found by company and operator id, so a new operator has none to load.
    if (!m_logic.isNew())
        loadImgLOCAL(imgRec, QStringLiteral("OPERATORI"), m_logic.value(f("AZIENDA")).toLongLong(),
                     m_logic.id().toLongLong(), m_logic.value(f("FORMATO_FILE")), QStringLiteral("IMG1"));
    updateOreTot();
    gbCaricaConsulta->setVisible(!m_logic.isNew());
    openDocuments();

    gpUtenti->setVisible(moduleRightsShown());
    if (moduleRightsShown())
        loadModuleRights();
    // Taken once the login and address widgets are filled, so the text describes the loaded state.
    // Taken earlier it would differ from a later one without any change by the user.
    m_appAtShow = appLoginState();
    // The values of these fields as loaded, or as the defaults set them, before the user can
    // change them.
    for (const char* c : {"AZIENDA", "COGNOME", "NOME", "DATA_SCAD_PAT_FITO", "DATA_SCAD_ASS_CONTRATTO",
                          "DATA_FINE_RAPPORTO"})
        m_atShow.insert(f(c), m_logic.value(f(c)));
    eDescrizione->setFocus();
}

// Condenses the login and the owner's data into one text, so two states can be compared as
// strings. It reads the widgets through appLoginData and appLoginOwner. The password is not part
// of it.
QString TfrmOperatori::appLoginState() const {
    const land::AppLoginData d = appLoginData();
    const land::AppLoginOwner o = appLoginOwner(DBCAziendaNome->currentData().toLongLong());
    // A missing date and an invalid one both become an empty text, so they count as the same
    // state.
    const auto date = [](const std::optional<QDate>& x) { return x && x->isValid() ? x->toString(Qt::ISODate) : QString(); };
    // The parts are joined with a control character that is not normally typed. Joined without a
    // separator, "AB" and "C" would look the same as "A" and "BC".
    return QStringList{QString::number(d.userId), d.userName, d.nomeBreve, d.delega, d.attivo ? QStringLiteral("1") : QString(),
                       d.attivazione.toString(Qt::ISODate), d.sospensione.toString(Qt::ISODate), date(d.abilitaMeteo),
                       date(d.abilitaAlert), QString::number(o.azienda), o.nome, o.indirizzo, o.cap, o.localita,
                       o.provincia, o.telefono}
        .join(QChar(0x1f));
}

void TfrmOperatori::loadModuleRights() {
    const qint64 id = m_logic.isNew() ? 0 : m_logic.id().toLongLong();
    for (auto it = moduleBoxes.cbegin(); it != moduleBoxes.cend(); ++it) {
        // A fixed module is on for everybody. The others are looked up for a saved operator and
        // are off for a new one, which has no id to look them up by.
        const bool on = moduleFixed(it.key()) || (id > 0 && moduleAllowed(id, it.key()));
        it.value()->setChecked(on);
        // Without an id there is nothing to attach a right to, so these boxes stay disabled until
        // the operator has been saved.
        if (!moduleFixed(it.key()))
            it.value()->setEnabled(id > 0);
        modulePictures.value(it.key())
            ->setPixmap(QPixmap(AlertIndicator::iconPath(modulePictureName(it.key(), on))));
    }
}

// Box and picture are set together and the right is passed on at once under the operator's id,
// without marking the form as changed. New operators and fixed modules are left alone.
void TfrmOperatori::moduleClicked(int module, bool on) {
    if (m_logic.isNew() || moduleFixed(module))
        return;
    moduleBoxes.value(module)->setChecked(on);
    modulePictures.value(module)->setPixmap(QPixmap(AlertIndicator::iconPath(modulePictureName(module, on))));
    setModuleAllowed(m_logic.id().toLongLong(), module, on);
}

// Three cases: no country hides the whole birth place, "Italia" shows the town list with the
// province, and another country shows the free text field.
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
    // Going from "Italia" to another country empties the town and the province, which would
    // otherwise stay behind in hidden fields. Going from one foreign country to another empties
    // the free text too, as the place belonged to the former country.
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
    // Cleared before the search, so the province of the previous town does not remain when the new
    // one is blank or unknown or the reference database is not connected.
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
    // Documents hang on the operator's id, so a new operator has none to read.
    if (m_logic.isNew() || !d.hasQuery(QStringLiteral("SQLSelDoc")))
        return;
    try {
        readAttachments(QStringLiteral("OPERATORI"), m_logic.id().toLongLong());
        // The rows are read at each call, but the grid is tied to the query and given its titles
        // only while it has no model.
        if (!dbgSelDoc->model())
            land::TitledColumns::show(dbgSelDoc, &attachmentsQuery(),
                                      {QStringLiteral("TIPO_DOCUMENTO"), QStringLiteral("DATA_SCADENZA"),
                                       QStringLiteral("IMPORTO"), QStringLiteral("NOTE")},
                                      {QStringLiteral("Tipo Doc."), QStringLiteral("Data Scad."),
                                       QStringLiteral("Importo"), QStringLiteral("Note")});
    } catch (const DbError&) {
        // The documents are an extra here: if they cannot be read, their group is disabled and the
        // rest of the editor stays usable.
        gbCaricaConsulta->setEnabled(false);
    }
}

// A licence document with a due date gives the licence its expiry.
void TfrmOperatori::documentDone() {
    NamedQuery& q = attachmentsQuery();
    const int row = q.currentRow();
    // The row is checked against both ends, as there may be no current document. Of the document
    // types, only the operator's licence touches the expiry field.
    if (row >= 0 && row < q.count() && q.value(row, QStringLiteral("ID_TIPO_ALERT")).toInt() == alert::PatentinoOperatore) {
        const QDate due = q.value(row, QStringLiteral("DATA_SCADENZA")).toDate();
        if (due.isValid())
            dtpScadPatFito->setDate(due);
    }
    q.reopen();
    m_dirty = true;
}

// Passing no grid asks for a new document, while modificaDocumento passes the grid so that the
// dialog works on the selected row.
void TfrmOperatori::nuovoDocumento() {
    if (!m_logic.isNew())
        documentDialog(nullptr);
}

void TfrmOperatori::modificaDocumento() {
    if (!m_logic.isNew())
        documentDialog(dbgSelDoc);
}

// Opens the dialog 80 pixels to the left of the documents group's upper left corner. The surname,
// name and company come from the widgets, so unsaved changes to them already count. The follow-up
// in documentDone runs only when the dialog returns true.
void TfrmOperatori::documentDialog(QTableView* grid) {
    if (openAttachmentDialog(this, grid, gbCaricaConsulta->mapToGlobal(QPoint(-80, 0)), QStringLiteral("OPERATORI"),
                             eDescrizione->text().trimmed() + QLatin1Char(' ') + eNome->text().trimmed(),
                             DBCAziendaNome->currentData().toLongLong(), m_logic.id().toLongLong()))
        documentDone();
}

void TfrmOperatori::eliminaDocumento() {
    // After a deletion the list is read again. The licence expiry on the form is not changed,
    // unlike in documentDone.
    if (deleteAttachment(dbgSelDoc)) {
        attachmentsQuery().reopen();
        m_dirty = true;
    }
}

// ---- Weekly hours -----------------------------------------------------------------

void TfrmOperatori::dayLeft(const QString& day) {
    QLineEdit* e = dayEdits.value(day);
    const QString t = autocompleteOre(e->text());
    // The text is written back only when the completion changed it, which spares the field a
    // needless change.
    if (t != e->text())
        e->setText(t);
    updateOreTot();
}

// Adds up whole minutes and turns them into text once at the end, so nothing is lost to rounding
// per day. Five days of 480 minutes give 2400.
void TfrmOperatori::updateOreTot() {
    int minutes = 0;
    for (QLineEdit* e : std::as_const(dayEdits))
        minutes += dayMinutes(e->text());
    eORETOT->setText(hoursText(minutes));
}

void TfrmOperatori::setHours(int which) {
    // A scratch week does the calculation, so m_logic is not touched and the result goes straight
    // to the edits. It starts from the texts shown, so a day the chosen rule does not set would
    // keep its text.
    OperatoriLogic week;
    for (const QString& day : OperatoriLogic::dayFields())
        week.setDay(day, dayEdits.value(day)->text());
    // 39 and 4 choose a standard week; another number empties it.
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

namespace {

// A rate as its figure field reads it (a point typed is the decimal comma);
// 0 when empty or refused.
Decimal rateOf(const QLineEdit* e) {
    const TakenFigure t = figureOf(e);
    return t.ok() ? t.value : Decimal();
}

} // namespace

// Remembers a rate on entering its field, both as text and as figure. rateLeft needs the figure to
// see a change and the text to put the field back exactly as it was.
void TfrmOperatori::rateEntered(QLineEdit* e) {
    const Decimal v = rateOf(e);
    m_rateTexts[e] = e->text();
    if (e == eCostoOra)
        m_oldCostoOra = v;
    else if (e == eRetriOra)
        m_oldRetriOra = v;
    else
        m_oldPrezzoOra = v;
}

// Runs when a rate field loses the focus. The sales price is left out, as no recorded hours are
// rewritten for it.
void TfrmOperatori::rateLeft(QLineEdit* e) {
    if (e == ePrezzoOra)
        return;
    // A text that is no figure is no rate: it is refused at "Conferma",
    // naming the field, and no recorded hour is rewritten with it.
    const TakenFigure typed = figureOf(e);
    if (!typed.ok())
        return;
    // The price has already returned above, so a field that is not the cost can only be the pay.
    const RateKind k = e == eCostoOra ? RateKind::Costo : RateKind::Retribuzione;
    // A copy taken before rateEntered overwrites the member below; the last comparison depends on
    // it.
    const Decimal old = k == RateKind::Costo ? m_oldCostoOra : m_oldRetriOra;
    const Decimal now = typed.value;
    // A new operator is passed as id 0. The callback shows the progress, for example "3 di 12",
    // and the result tells whether the new rate stands.
    const bool stands = RateRewrite::offer(m_logic.isNew() ? 0 : m_logic.id().toLongLong(),
                                           frmStatoINIZIALE == QLatin1String("INSERIMENTO"), k, old, now,
                                           [this](int n, int count) {
                                               lbInfo->setText(QStringLiteral("%1 di %2").arg(n).arg(count));
                                           });
    // A rate the recorded hours cannot take goes back to its figure.
    if (!stands) {
        e->setText(m_rateTexts.value(e));
        // setText does not count as typing, and the flag is lowered explicitly so that the
        // restored rate is not taken for a user's edit.
        e->setModified(false);
        return;
    }
    // The value now shown is the one a further change is compared with.
    rateEntered(e);
    // Entering the field and leaving it without a change does not mark the form as changed.
    if (old != now)
        m_dirty = true;
}

// ---- App login --------------------------------------------------------------------

void TfrmOperatori::showStatus(bool on) {
    showOnOff(imgAttivoAPP, lbAttivoAPP, on);
}

// Sets the switch from code without touching the suspension date: while the flag is down
// statusClicked does nothing. The flag must go up again afterwards, or the user's own clicks would
// be ignored.
void TfrmOperatori::setActive(bool on) {
    m_changeDtSospAPP = false;
    tsAttivoUtenteApp->setChecked(on);
    m_changeDtSospAPP = true;
    showStatus(on);
}

QDate TfrmOperatori::sospensione() const { return dateOf(dtpDataSospAPP); }

void TfrmOperatori::setSospensione(const QDate& d) {
    // An invalid date stands for "not suspended" and empties the picker, as a date picker cannot
    // hold an invalid date.
    if (d.isValid())
        dtpDataSospAPP->setDate(d);
    else
        setDatePickerEmpty(dtpDataSospAPP);
}

void TfrmOperatori::statusClicked(bool on) {
    if (!m_changeDtSospAPP)
        return;
    m_dirty = true;
    // Switching on removes the suspension, switching off suspends from today.
    setSospensione(on ? QDate() : Clock::today());
    showStatus(on);
}

// The opposite direction of statusClicked: here the date decides the switch. It goes through
// setActive, so the date just entered is not replaced by today's.
void TfrmOperatori::checkDataSospensione() {
    m_dirty = true;
    setActive(land::appLoginActiveOn(sospensione(), Clock::today()));
}

void TfrmOperatori::abilitaApp() {
    // The starting values are for an operator without a login id. An existing login keeps its user
    // name, dates and state.
    if (eIDUtenteAPP->text().trimmed().isEmpty()) {
        setActive(true);
        setSospensione({});
        dtpDataAttivaAPP->setDate(Clock::today());
        eUtenteAPP->setText(eMail->text().trimmed());
        // Despite its name this member holds the user name from before the edit, as the event
        // filter sets it. Cleared, it leaves userNameLeft no earlier name to compare with.
        m_oldPwdUT.clear();
    }
    // The short name is worked out from m_logic, which may not yet have the names just typed, so
    // they are put there first.
    m_logic.setValue(f("NOME"), eNome->text());
    m_logic.setValue(f("COGNOME"), eDescrizione->text());
    eNomeBreveAPP->setText(m_logic.appShortName());
    gbAPP->setVisible(true);
    btAbilitaAPP->setVisible(false);
    m_dirty = true;
}

// Checks the name when the field is left, passing along the one it held on entry. A name that
// cannot be used is reported and emptied, so it does not reach appLoginData.
void TfrmOperatori::userNameLeft() {
    const QString name = eUtenteAPP->text().trimmed();
    if (!land::userNameUsable(name, m_oldPwdUT)) {
        Prompter::instance().message(land::userNameInUseText(name), Prompter::Kind::Warning);
        eUtenteAPP->clear();
    }
}

void TfrmOperatori::passwordLeft() {
    // Whether a password is already stored goes into the check, since the field shows no text for
    // one that exists.
    if (!land::passwordAcceptable(ePwdAPP->text(), m_storedPassword)) {
        Prompter::instance().message(land::passwordTooShortText(), Prompter::Kind::Warning);
        ePwdAPP->clear();
    }
}

// A login that exists is always wanted. A new one needs the group shown and both user name and
// password filled in, so a half-filled one is not created.
bool TfrmOperatori::appLoginWanted() const {
    if (!eIDUtenteAPP->text().trimmed().isEmpty())
        return true;
    // isVisibleTo asks whether the group would show with the form, so the answer holds even while
    // the form itself is hidden.
    return gbAPP->isVisibleTo(this) && !eUtenteAPP->text().trimmed().isEmpty() && !ePwdAPP->text().isEmpty();
}

AppLoginData TfrmOperatori::appLoginData() const {
    AppLoginData d;
    // An empty id field gives 0, which stands for a login not yet created.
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
    // Off gives an invalid date and not a missing value, so readers have to test isValid as well,
    // as opening() and appLoginState do.
    d.abilitaAlert = tsAbilitaAlert->isChecked() ? Clock::today() : QDate();
    return d;
}

// Gathers the owner's data from the widgets, so unsaved changes are included. The company comes as
// a parameter because the caller decides which one counts.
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
    // The photo is looked up by company as well as by operator, so without a company it has no
    // place to go.
    if (DBCAziendaNome->currentData().toLongLong() <= 0) {
        Prompter::instance().message(
            QStringLiteral("Manca l'Azienda di Riferimento o ID \r\nCaricamento IMG non possibile"),
            Prompter::Kind::Warning);
        return;
    }
    // The extension is lower-cased and keeps its point: "Foto.JPG" gives ".jpg".
    const QString ext = QLatin1Char('.') + QFileInfo(file).suffix().toLower();
    // The file is only noted here and shown as a preview; this method does not copy it.
    m_pendingImage = PendingFile{file, ext};
    eFormatoFile->setText(ext);
    imgRec->setPixmap(QPixmap(file));
    m_dirty = true;
}

void TfrmOperatori::changeEvent(QEvent* e) {
    // Stores the window state at each change, for the constructor of the next form.
    if (e->type() == QEvent::WindowStateChange)
        setFormSize(windowState());
    EditorForm::changeEvent(e);
}

// Takes the events of the watched widgets: the licence label, the weekday edits, the rates, the
// user name and the password. Returning true consumes the event; returning false lets the widget
// handle it as usual.
bool TfrmOperatori::eventFilter(QObject* o, QEvent* e) {
    if (o->objectName() == QLatin1String("lbScadPatFito") && e->type() == QEvent::MouseButtonDblClick) {
        clearLicenceExpiry();
        return true;
    }
    auto* le = qobject_cast<QLineEdit*>(o);
    if (le && dayEdits.values().contains(le)) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Keys become a single character for dayKeyTyped: Return is '\r' and Backspace is 8.
            // Tab and keys without text, such as the arrows, go on to the widget.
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
            // The second argument tells whether the whole text is selected, in which case a typed
            // key can replace it instead of adding to it.
            const DayKey r = dayKeyTyped(le->text(), le->hasSelectedText() && le->selectedText() == le->text(), key);
            le->setText(r.text);
            // With Shift held the focus goes back to the previous field, otherwise on to the next.
            if (r.moveOn)
                focusNextPrevChild(!(k->modifiers() & Qt::ShiftModifier));
            // The new text is already set. Letting the event through would make the edit insert
            // the character a second time.
            return true;
        }
        // Leaving the field completes the entry and renews the total. The event itself still goes
        // to the edit, which needs it for its own focus handling.
        if (e->type() == QEvent::FocusOut)
            dayLeft(dayEdits.key(le));
        return false;
    }
    if (le && (le == eCostoOra || le == eRetriOra || le == ePrezzoOra)) {
        // Entering records the rate and leaving compares with it, so rateLeft relies on a focus-in
        // having come before.
        if (e->type() == QEvent::FocusIn)
            rateEntered(le);
        else if (e->type() == QEvent::FocusOut)
            rateLeft(le);
        return false;
    }
    if (le == eUtenteAPP) {
        // The name on entry is kept for the check on leaving.
        if (e->type() == QEvent::FocusIn)
            m_oldPwdUT = eUtenteAPP->text().trimmed();
        else if (e->type() == QEvent::FocusOut)
            userNameLeft();
    } else if (le == ePwdAPP && e->type() == QEvent::FocusOut) {
        passwordLeft();
    }
    return EditorForm::eventFilter(o, e);
}

// Runs the editor as a modal dialog and returns its result. State and id must be set before exec,
// because the first showing triggers opening(), which works from them. For an insertion the
// request's record is ignored and the id is 0.
int openOperatori(const OpenRequest& request) {
    TfrmOperatori form(request.owner);
    form.frmSTATO = frmStatoOf(request.mode, QStringLiteral("BROWSE"));
    form.operatoreID = request.mode == OpenMode::Insert ? 0 : request.record;
    return form.exec();
}

} // namespace orv::registries
