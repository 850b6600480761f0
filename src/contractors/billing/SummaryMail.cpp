/*
 * Prepares and sends the summary mail: it refuses incomplete input, reads the addresses, lets the
 * user make the PDF from the print menu and hands the result to the mail form. imgMailROMouseUp
 * runs these steps in a fixed order, and each failure ends it with a message and false. The link
 * with the print is the path built by allegatoRiepilogo together with the stampaOFileTER switch,
 * so a file at that path after the menu closes is the sign that a print was made. Two process-wide
 * slots can replace the menu and the form.
 */
#include "SummaryMail.h"

#include "Invoicing.h"

#include "base/Prompter.h"
#include "base/SafePath.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/files/Files.h"
#include "toolkit/net/MailComposer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

namespace orv::contractors::billing {

namespace {

const QString kBr = QStringLiteral("\r\n");
const QString kTitoloStampa = QStringLiteral("                           RIEPILOGO LAVORAZIONI");

// The slot is built on first use, so a setter may run at any moment of start-up; an empty function
// means the real menu.
PassoStampa& stampaSlot() {
    static PassoStampa s;
    return s;
}

ModuloMail& mailSlot() {
    static ModuloMail m;
    return m;
}

// A null value becomes an empty string, so callers need only isEmpty(). Trimming matters for
// CODICE, which is bound again in a second query. A DbError passes through to the caller.
QString campo(const QString& sql, const QVariantMap& binds) {
    const QVariant v = DBData::instance().scalar(DbRole::Main, sql, binds);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// findChild also searches below the menu's direct children. A null menu or an unknown name gives
// null, which callers must test.
QAction* voce(QMenu* menu, const char* name) {
    return menu ? menu->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

// The print menu in file mode for as long as it lives; restored however
// the mail ends.
class ModoFile {
public:
    ModoFile(AccountingWindowState& state, QMenu* menu) : m_state(state), m_menu(menu) {
        m_state.stampaOFileTER = QStringLiteral("FILE");
        if (QAction* t = voce(m_menu, "miTitoloStampaTER"))
            t->setText(QStringLiteral("SELEZIONA LA STAMPA CHE VUOI ALLEGARE"));
        for (const char* n : {"miSaldoAziendeTER", "miLavorazioniPerDataeDipTER"})
            if (QAction* a = voce(m_menu, n))
                a->setVisible(false);
    }
    // Writes fixed values, not the ones found at construction: the switch ends at "STAMPA" and
    // both items end visible, whatever they were before.
    ~ModoFile() {
        m_state.stampaOFileTER = QStringLiteral("STAMPA");
        for (const char* n : {"miSaldoAziendeTER", "miLavorazioniPerDataeDipTER"})
            if (QAction* a = voce(m_menu, n))
                a->setVisible(true);
        if (QAction* t = voce(m_menu, "miTitoloStampaTER"))
            t->setText(kTitoloStampa);
    }
    // A copy would restore the menu when it died, while the first object still needs file mode.
    ModoFile(const ModoFile&) = delete;
    ModoFile& operator=(const ModoFile&) = delete;

private:
    AccountingWindowState& m_state;
    QMenu* m_menu;
};

} // namespace

// Account 7 and " ROSSI " give "(7_ROSSI) - Riepilogo Lavori.pdf" before safeFileName is applied.
QString allegatoRiepilogo(const QString& nomeAzDove) {
    const QString name = QStringLiteral("(") + QString::number(accountUtente()) + QStringLiteral("_") +
                         nomeAzDove.trimmed() + QStringLiteral(") - Riepilogo Lavori.pdf");
    return QDir(tmpFolder()).filePath(safeFileName(name));
}

void setPassoStampa(PassoStampa step) { stampaSlot() = std::move(step); }
void setModuloMail(ModuloMail form) { mailSlot() = std::move(form); }

bool imgMailROMouseUp(const DatiMailRiepilogo& dati, AccountingWindowState& state, QMenu* pmStampaTER,
                      Qt::MouseButton button, const QPoint& globalPos, QWidget* owner) {
    Prompter& p = Prompter::instance();
    if (dati.multiAz) {
        p.message(kMultiAzNonDisponibile);
        return false;
    }
    QString mancanti;
    // The gaps are collected and told in one message. The queries below dereference both
    // companies, which is sound only because a missing one ends here.
    if (!dati.aziendaChe)
        mancanti += QStringLiteral("- Devi scegliere l'Azienda che FATTURA") + kBr;
    if (!dati.aziendaDove)
        mancanti += QStringLiteral("- Devi scegliere a chi FATTURARE") + kBr;
    if (dati.righe <= 0)
        mancanti += QStringLiteral("- Nessun Lavoro Effettuato nel Periodo") + kBr;
    if (!mancanti.isEmpty()) {
        p.message(QStringLiteral("Invio Impossibile :") + kBr + kBr + mancanti);
        return false;
    }

    MailRiepilogo mail;
    QString nomeAzChe;
    // All reads come before the old attachment or the menu is touched, so a database error leaves
    // both as they were.
    try {
        const QVariantMap che{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), *dati.aziendaChe}};
        mail.mittente = campo(QStringLiteral("SELECT EMAIL FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID"), che);
        nomeAzChe = campo(QStringLiteral("SELECT NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID"), che);
        const QString codice = campo(QStringLiteral("SELECT CODICE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                     {{QStringLiteral("ACCOUNT"), accountUtente()},
                                      {QStringLiteral("ID"), *dati.aziendaDove}});
        // Without a code the recipient stays empty and the mail goes on. When several records
        // share the code, the one with the lowest ID is taken.
        if (!codice.isEmpty())
            mail.destinatario = campo(QStringLiteral("SELECT FIRST 1 EMAIL FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT "
                                                     "AND CODICE = :CODICE ORDER BY ID"),
                                      {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("CODICE"), codice}});
    } catch (const DbError& e) {
        p.message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    const QString da = dati.daData.toString(QStringLiteral("dd.MM.yyyy"));
    const QString a = dati.aData.toString(QStringLiteral("dd.MM.yyyy"));
    mail.oggetto = QStringLiteral("Lavorazioni per Vs Conto  da Data ") + da + QStringLiteral("  a Data  ") + a +
                   QStringLiteral("  Fornitore ") + nomeAzChe;
    mail.corpo = QStringList{QStringLiteral("In allegato troverete il Riepilogo delle  "),
                             QString(),
                             QStringLiteral("Lavorazioni Effettuate per Vs Conto. "),
                             QString(),
                             QStringLiteral("  da Data ") + da,
                             QStringLiteral("  a Data  ") + a,
                             QString(),
                             QStringLiteral("  Fornitore ") + nomeAzChe,
                             QString(),
                             QStringLiteral("Cordiali Saluti")}
                     .join(kBr);
    mail.allegato = allegatoRiepilogo(dati.nomeAzDove);

    {
        // A summary left from an earlier mail of this company must never be
        // attached in place of the one the user picks now.
        if (QFile::exists(mail.allegato) && !QFile::remove(mail.allegato)) {
            p.message(QStringLiteral("Impossibile eliminare il vecchio allegato ") + mail.allegato,
                      Prompter::Kind::Error);
            return false;
        }
        // Lives until this block closes, so the menu is back in print mode before the messages or
        // the mail form below appear.
        ModoFile modo(state, pmStampaTER);
        // With another button no menu opens; the old file is already gone, so the call ends at the
        // check below. A pointer at (900, 600) opens the menu at (650, 500).
        if (button == Qt::LeftButton) {
            const QPoint pos = globalPos - QPoint(250, 100);
            if (stampaSlot())
                stampaSlot()(pmStampaTER, pos);
            else if (pmStampaTER)
                pmStampaTER->exec(pos);
        }
    }
    // Closing the menu without a choice also ends here.
    if (!QFile::exists(mail.allegato)) {
        p.message(QStringLiteral("Non trovo NESSUN file Allegato"));
        return false;
    }
    if (mailSlot())
        mailSlot()(mail, owner);
    else
        MailDialog::compose(owner, mail.mittente, mail.destinatario, mail.oggetto, mail.corpo, mail.allegato);
    return true;
}

} // namespace orv::contractors::billing
