// The closing of the operator editor: the question on cancelling, the checks
// on confirming and the writing of the operator, its alerts and its documents.
#include "registries/operators/Operatori.h"
#include "registries/operators/OperatoriInternal.h"
#include "toolkit/editors/ListedValue.h"

namespace orv::registries {

// ---- Closing ----------------------------------------------------------------------

QString TfrmOperatori::cancelQuestion() const {
    return QStringLiteral("Vuoi DAVVERO ANNULLARE le modifiche effettuate agli OPERATORI?");
}

bool TfrmOperatori::hasPendingChanges() const { return m_dirty || EditorForm::hasPendingChanges(); }

void TfrmOperatori::accept() {
    // A municipality is one of the list's (a stored one shown as it is stays).
    if (tellListedRefusalIn(this))
        return;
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
    bool written = false;
    const auto one = [&](QDateEdit* d, int type, const char* column) {
        if (!owner && !changed(column))
            return;
        if (isDatePickerEmpty(d)) {
            deleteWhere(QStringLiteral("ALERT"), Where()
                                                     .eq(QStringLiteral("FROM_TABLE"), QStringLiteral("OPERATORI"))
                                                     .eq(QStringLiteral("FROM_ID"), id)
                                                     .eq(QStringLiteral("ID_TIPO_ALERT"), type));
        } else {
            writeDeadlineAlert(descr, QStringLiteral("OPERATORI"), QString(), d->date(), id, 0, type, azienda,
                               Decimal(), QString(), QString());
            written = true;
        }
    };
    one(dtpScadPatFito, alert::PatentinoOperatore, "DATA_SCAD_PAT_FITO");
    one(dtpDataScadContratto, alert::ContrattoOperatore, "DATA_SCAD_ASS_CONTRATTO");
    if (!isDatePickerEmpty(dtpScadPatFito) && changed("DATA_SCAD_PAT_FITO"))
        updateDocumentiAlert(QStringLiteral("OPERATORI"), QString::number(id), alert::PatentinoOperatore,
                             dtpScadPatFito->date());
    // An end of employment, past or to come, silences every deadline of the
    // operator, also one written after it; taking the date away wakes them.
    const QDate fine = dateOf(dtpDataFineRapporto);
    if (!changed("DATA_FINE_RAPPORTO") && !(fine.isValid() && written))
        return;
    updateWhere(QStringLiteral("ALERT"),
                {{QStringLiteral("ATTIVO"), fine.isValid() ? QStringLiteral("FALSE") : QStringLiteral("TRUE")}},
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

} // namespace orv::registries
