/*
 * Carries one row of the documents register through writing, mailing, stamping and showing its
 * e-invoice. inviaASDI is the longest road: it asks, has creaFE write the file and InviaFE mail
 * it, stamps INVIATO_XML in the database and then uploads the file; a step that fails before the
 * upload ends the road there. stampaModuloSDI shares creaFE and the upload step with it. Folder
 * and file name are worked out again from the row's company, date, VAT number and internal number,
 * so the functions meet at the same file. A non-null INVIATO_XML in the row means sent and stops
 * both writing and sending again.
 */
#include "EInvoiceSending.h"
#include "EInvoiceFiles.h"
#include "EInvoiceWriter.h"
#include "EInvoiceXml.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/files/Files.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/net/Net.h"
#include "toolkit/options/Options.h"
#include "toolkit/options/ProgramOptions.h"
#include "toolkit/net/WebStorage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv::accounting::einvoice {

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

// Returned by reference so that setImplicitTlsPort can assign to it; the value is shared by the
// whole process and stays changed until it is set again.
int& implicitPort() {
    static int port = 465;
    return port;
}

// Accepts a column delivered as a timestamp or as a plain date; a null value gives an invalid
// date.
QDate dateOf(const QVariant& v) {
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

// Text that is not a whole number gives 0, with no error raised here.
qint64 internalNumber(const QVariantMap& row) {
    return row.value(L("NUMERO_DOC_INTERNO")).toString().trimmed().toLongLong();
}

// EInvoiceStates::stateOf builds the name from the same two fields in the same way. Change both
// together, or written files no longer show as "CREATO".
QString fileNameOf(const QVariantMap& row) {
    return getNomeFileSDI(row.value(L("PARTITA_IVA")).toString(), internalNumber(row));
}

QString nrDoc(const QVariantMap& row) { return row.value(L("NR_DOC_FINALE")).toString().trimmed(); }

// A file sent by mail whose upload to the storage failed: the mark beside it
// asks for the upload at the next opening.
QString uploadMark(const QString& path) { return path + L(".da-caricare"); }

void uploadOrMark(const QString& path) {
    // A successful upload also clears a mark left by an earlier failure, so the upload is not
    // repeated at the next opening.
    if (loadFileToSTORAGE(path)) {
        QFile::remove(uploadMark(path));
        return;
    }
    // Only the existence of the mark is tested later; the time inside is for a human reader.
    QFile mark(uploadMark(path));
    if (mark.open(QIODevice::WriteOnly))
        mark.write(Clock::now().toString(Qt::ISODate).toUtf8());
}

// The wait cursor while the mail server is talked to.
class Busy {
public:
    // Without a QApplication, as in a console run, there is no cursor to change and the object
    // does nothing.
    Busy() : m_on(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        if (m_on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Busy() {
        if (m_on)
            QApplication::restoreOverrideCursor();
    }
    // Qt stacks override cursors, and a copy would restore once more than was set.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    bool m_on;
};

} // namespace

// The password alone is not trimmed, since blanks can belong to it. An absent secret becomes empty
// text, which missing() then reports.
PecSettings PecSettings::fromOptions() {
    PecSettings s;
    s.host = Option(opt::PEC_Host).text().trimmed();
    s.port = Option(opt::PEC_Port).text().trimmed();
    s.mailDest = Option(opt::PEC_MailDest).text().trimmed();
    s.mailMitt = Option(opt::PEC_MailMitt).text().trimmed();
    s.username = Option(opt::PEC_Username).text().trimmed();
    s.password = Option(opt::PEC_passwd).secret().value_or(QString());
    return s;
}

QStringList PecSettings::missing() const {
    bool ok = false;
    // "abc" fails the conversion and "70000" fails the range, and both give "- Porta". InviaFE
    // converts the port again without a test, relying on this one.
    const int p = port.toInt(&ok);
    QStringList out;
    if (host.isEmpty())
        out << L("- Host");
    if (!ok || p <= 0 || p > 65535)
        out << L("- Porta");
    if (mailDest.isEmpty())
        out << L("- Mail Destinatario");
    if (mailMitt.isEmpty())
        out << L("- Mail Mittente");
    if (username.isEmpty())
        out << L("- Username");
    if (password.isEmpty())
        out << L("- Password");
    return out;
}

int implicitTlsPort() { return implicitPort(); }
void setImplicitTlsPort(int port) { implicitPort() = port; }

QString pecRelayUrl(const QString& host, int port) {
    // The comparison is with the movable port: after setImplicitTlsPort(2525), port 2525 gives
    // smtps and 465 gives smtp.
    return QStringLiteral("%1://%2:%3").arg(port == implicitTlsPort() ? L("smtps") : L("smtp"), host).arg(port);
}

bool sdiButtonsVisible(const QVariantMap& row, bool registerHasRows) {
    if (!registerHasRows)
        return false;
    const QString t = row.value(L("TIPO_DOC")).toString().trimmed();
    return t == L("FATTURA") || t == L("NOTA CREDITO");
}

// Shows a message when true, so it suits a refusal only. Code that merely needs to know, such as
// stateOf and stampaModuloSDI, tests the column itself.
bool inviatoXML(const QVariantMap& row) {
    if (row.value(L("INVIATO_XML")).isNull())
        return false;
    Prompter::instance().message(L("Documento già inviato \nall'AGENZIA delle ENTRATE."), Prompter::Kind::Warning);
    return true;
}

QString ownFilePath(const QVariantMap& row) {
    const QString folder = folderFE(row.value(L("AZIENDA")).toString(), kClienti, dateOf(row.value(L("DATA_DOC"))));
    return folder.isEmpty() ? QString() : folder + fileNameOf(row);
}

// The cheap answers come first: a sent document or one of another kind returns before any folder
// is looked at.
QString EInvoiceStates::stateOf(const Row& row) {
    static const QString inviato = QStringLiteral("INVIATO_XML"), tipo = QStringLiteral("TIPO_DOC"),
                         azienda = QStringLiteral("AZIENDA"), data = QStringLiteral("DATA_DOC"),
                         partitaIva = QStringLiteral("PARTITA_IVA"), numero = QStringLiteral("NUMERO_DOC_INTERNO");
    const QVariant sent = row(inviato);
    if (!sent.isNull())
        return dateOf(sent).toString(QStringLiteral("dd/MM/yyyy"));
    if (folderKindForType(row(tipo).toString()) != kClienti)
        return {};
    // The files of the company's folder of the year, listed at its first row.
    const QString company = row(azienda).toString();
    const QDate day = dateOf(row(data));
    // For company 12 and a document of March 2025 the key is "12/2025", so all documents of that
    // company and year share one listing. The listing is not refreshed: files written later are
    // seen only by a new object.
    const QString key = company + QLatin1Char('/') + QString::number(day.year());
    auto files = m_files.find(key);
    if (files == m_files.end()) {
        const QString folder = m_folders.folderFE(company, kClienti, day);
        QSet<QString> names;
        // An empty path would make QDir list the current directory. The empty set is stored all
        // the same, so a missing folder is not looked up again for the next row.
        if (!folder.isEmpty())
            for (const QString& n : QDir(folder).entryList(QDir::Files))
                names.insert(n);
        files = m_files.insert(key, names);
    }
    if (files->isEmpty())
        return {};
    const QString name = getNomeFileSDI(row(partitaIva).toString(), row(numero).toString().trimmed().toLongLong());
    return files->contains(name) ? QStringLiteral("CREATO") : QString();
}

QString creaFE(const QVariantMap& row) {
    Prompter& p = Prompter::instance();
    try {
        // The regime is read from the company's record at this moment, so one just filled in
        // counts without rereading the register.
        const QVariant regime = DBData::instance().scalar(
            DbRole::Main, L("SELECT REGIME_FISCALE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
            {{L("ACCOUNT"), accountUtente()}, {L("ID"), row.value(L("AZIENDA"))}});
        if (regime.isNull() || regime.toString().trimmed().isEmpty()) {
            p.message(L("REGIME FISCALE non Presente nell'Anagrafica\ndell'Azienda che EMETTE la FATTURA.\n"
                        "Per proseguire andare in ANAGRAFICA AZIENDA\ned inserire il dato mancante ."),
                      Prompter::Kind::Warning);
            return {};
        }
        if (inviatoXML(row))
            return {};
        if (folderKindForType(row.value(L("TIPO_DOC")).toString()) != kClienti) {
            p.message(L("La fattura elettronica si crea solo per FATTURA e NOTA CREDITO."), Prompter::Kind::Warning);
            return {};
        }
        const QString name = fileNameOf(row);
        // The writer shows its own reasons for refusing, so no second message is given here.
        if (!creaFatturaElettronica(internalNumber(row), row.value(L("AZIENDA")).toLongLong(), name))
            return {};
        return name;
    } catch (const DbError& e) {
        p.message(L("Errore ") + e.text(), Prompter::Kind::Error);
        return {};
    }
}

// Touches no database record: stamping the document after a true result is the caller's task.
bool InviaFE(const QVariantMap& row, const QString& fileName) {
    Prompter& p = Prompter::instance();
    const PecSettings s = PecSettings::fromOptions();
    const QStringList missing = s.missing();
    if (!missing.isEmpty()) {
        p.message(L("Attenzione, ci sono delle informazioni mancanti \n") + missing.join(QLatin1Char('\n')),
                  Prompter::Kind::Error);
        return false;
    }
    const QString folder =
        folderFE(row.value(L("AZIENDA")).toString(), kClienti, dateOf(row.value(L("DATA_DOC"))));
    Installation& inst = Installation::current();
    net::MailRelay relay;
    relay.url = pecRelayUrl(s.host, s.port.toInt());
    relay.user = s.username;
    relay.password = s.password;
    relay.caFile = inst.resolve(inst.text(L("Web/CAFile")));
    net::MailMessage msg;
    msg.from = s.mailMitt;
    msg.fromName = s.mailMitt;
    msg.to = s.mailDest;
    msg.subject = L("Invio fattura elettronica");
    msg.body = L("Si allega la fattura elettronica ") + fileName;
    // Left empty without a folder, because the bare file name would point into the current
    // directory.
    msg.attachment = folder.isEmpty() ? QString() : folder + fileName;
    QString error;
    bool sent = false;
    {
        // The inner block ends the wait cursor before an error message is shown to the user.
        Busy busy;
        sent = !msg.attachment.isEmpty() && net::sendMessage(relay, msg, &error);
    }
    if (msg.attachment.isEmpty())
        error = L("Non trovo il file da allegare");
    if (!sent)
        p.message(L("Il file della Fattura ") + nrDoc(row) + L(" NON è stato inviato.\nErrore Riscontrato nell'invio:\n") +
                      error,
                  Prompter::Kind::Error);
    return sent;
}

QString askSendText(const QVariantMap& row) {
    const QDate d = dateOf(row.value(L("DATA_DOC")));
    return L("VUOI INVIARE LA FATTURA ALL'AGENZIA DELLE ENTRATE?") + QString(48, QLatin1Char(' ')) + L("\n\n") +
           L("\tAzienda CHE EMETTE     \t") + row.value(L("NOME_AZ")).toString() + L("\n") +
           L("\tAzienda CHE RICEVE     \t") + row.value(L("NOME_CLIFOR")).toString() + L("\n") +
           L("\tTipo       \t\t\t") + row.value(L("TIPO_DOC")).toString() + L("\n") +
           L("\tNumero     \t\t") + nrDoc(row) + L("\n") +
           L("\tData       \t\t\t") + d.toString(L("dd/MM/yyyy"));
}

bool inviaASDI(const QVariantMap& row) {
    Prompter& p = Prompter::instance();
    if (row.isEmpty() || !p.question(askSendText(row)))
        return false;
    // creaFE makes the same test, but only after the tax regime; testing here gives a sent
    // document the right message first.
    if (inviatoXML(row))
        return false;
    // The file is written anew before each sending, so the mail carries the document as it is
    // stored now.
    const QString name = creaFE(row);
    if (name.isEmpty())
        return false;
    if (!InviaFE(row, name))
        return false;
    // The exchange has the invoice from here on: the document is sent.
    try {
        // The key is the document's internal number, not a row ID, so one statement stamps all its
        // lines. The stamp is today at midnight; the register shows only its day.
        runInUnit([&] {
            DBData::instance().write(
                DbRole::Main,
                L("UPDATE DOCUMENTI_GEST SET INVIATO_XML = :OGGI WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
                {{L("ACCOUNT"), accountUtente()},
                 {L("N"), row.value(L("NUMERO_DOC_INTERNO")).toString().trimmed()},
                 {L("OGGI"), QDateTime(Clock::today(), QTime(0, 0))}});
        });
    } catch (const DbError& e) {
        p.message(L("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    // A failed upload does not change the outcome: the invoice has been mailed, and the mark keeps
    // the upload pending.
    uploadOrMark(ownFilePath(row));
    p.message(L("Il file della Fattura ") + nrDoc(row) + L(" è stato inviato con successo"));
    return true;
}

bool stampaModuloSDI(const QVariantMap& row) {
    Prompter& p = Prompter::instance();
    if (row.isEmpty())
        return false;
    const QString kind = folderKindForType(row.value(L("TIPO_DOC")).toString());
    const QString name = fileNameOf(row);
    QString folder;
    try {
        if (!kind.isEmpty())
            folder = getCreateFolderFE(row.value(L("AZIENDA")).toString(), kind, dateOf(row.value(L("DATA_DOC"))));
        if (!folder.isEmpty() && kind == kClienti) {
            // Three cases for a sales document: unsent, it is written anew; sent with an upload
            // pending, the local file is used and the upload tried again; otherwise it is fetched
            // from storage. Fetching in the second case would ask for a copy that never arrived
            // there.
            if (row.value(L("INVIATO_XML")).isNull()) {
                if (creaFE(row).isEmpty())
                    return false;
            } else if (QFile::exists(uploadMark(folder + name)) && QFile::exists(folder + name)) {
                uploadOrMark(folder + name);
            } else {
                getFileFromSTORAGE(name, folder + name);
            }
        }
    } catch (const DbError& e) {
        p.message(L("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    const QString xml = folder.isEmpty() ? QString() : folder + name;
    // This one test settles all the cases above, including a fetch that brought nothing and a
    // supplier file that is not in its folder.
    if (xml.isEmpty() || !QFileInfo::exists(xml)) {
        p.message(L("Non trovo il file di Riferimento."));
        return false;
    }
    const QString sheet = folder + kStylesheetName;
    QString page = xml;
    if (QFileInfo::exists(sheet)) {
        // Only the last suffix is replaced, so "a.b.xml" becomes "a.b.html".
        const QString html = QDir(tmpFolder()).filePath(QFileInfo(name).completeBaseName() + L(".html"));
        QString error;
        // A failed rendering is only logged, and page still names the XML file, which is then
        // opened instead.
        if (renderWithStylesheet(xml, sheet, html, &error))
            page = html;
        else
            qWarning("Modulo Agenzia: %s", qPrintable(error));
    }
    if (openDocument(page))
        return true;
    // No program opened it: the user is told where the page is.
    p.message(moduloAgenziaWhereText(page));
    return false;
}

QString creaFEDoneText(const QString& path) {
    return L("Fattura Elettronica creata:\n") + QDir::toNativeSeparators(path);
}

QString moduloAgenziaWhereText(const QString& page) {
    return L("Nessun programma ha aperto la pagina della fattura.\nLa pagina è in:\n") + QDir::toNativeSeparators(page);
}

} // namespace orv::accounting::einvoice
