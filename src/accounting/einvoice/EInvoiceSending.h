#pragma once
// The e-invoice actions of the documents register ("Documenti" tab of the
// accounting window) on its current document: writing the file, sending it
// by certified mail (PEC) to the exchange system, uploading it to the
// account's file storage and stamping the document as sent, and the
// "Modulo Agenzia" print that shows the file through its stylesheet. The
// tab's buttons only call these; tests drive them with a register row.
#include "EInvoiceFiles.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace orv::accounting::einvoice {

// The six certified-mail options of the account; the password comes from
// the secret store.
struct PecSettings {
    QString host, port, mailDest, mailMitt, username, password;
    static PecSettings fromOptions();
    // "- Host", "- Porta" (also for a port that is not a number), "- Mail
    // Destinatario", "- Mail Mittente", "- Username", "- Password", in this order.
    QStringList missing() const;
};

// The port on which the mail server speaks TLS from the first byte (465);
// on every other port STARTTLS is required. Tests move it.
int implicitTlsPort();
void setImplicitTlsPort(int port);
// "smtps://host:465" on the implicit port, else "smtp://host:port".
QString pecRelayUrl(const QString& host, int port);

// visualizzaSDI: the e-invoice buttons show for an invoice or a credit note
// of a register with rows.
bool sdiButtonsVisible(const QVariantMap& row, bool registerHasRows);

// The document was already sent: says so ("Documento già inviato ...") and true.
bool inviatoXML(const QVariantMap& row);

// The path of the document's own e-invoice file (empty without a folder).
QString ownFilePath(const QVariantMap& row);

// The e-invoice state the documents register shows in its column "XML":
// the sending day (dd/mm/yyyy) of a sent document, "CREATO" when the file
// of an unsent invoice or credit note is written, else empty. Made once for
// a read of the register's rows: the own companies are read in one
// statement and each e-invoice folder is listed once, so that a row costs
// no statement and no look-up of its own.
class EInvoiceStates {
public:
    using Row = std::function<QVariant(const QString& field)>;
    QString stateOf(const Row& row);

private:
    OwnCompanyFolders m_folders;
    QHash<QString, QSet<QString>> m_files;   // company/year -> the files of its folder
};

// creaFE: writes the file of the current document; its file name, or empty
// after a refusal (no tax regime, already sent, not a sales invoice or
// credit note, data the format refuses).
QString creaFE(const QVariantMap& row);

// InviaFE: sends the written file by certified mail; true when the server
// accepted it. Missing options and failures are shown.
bool InviaFE(const QVariantMap& row, const QString& fileName);

// The sending road of "INVIA A SDI": question, refusals, file, mail, stamp
// of every line, upload. True when the document was stamped as sent.
bool inviaASDI(const QVariantMap& row);

// The question asked before sending.
QString askSendText(const QVariantMap& row);

// "- Documento (Modulo  Agenzia)": the document's file (written when unsent,
// fetched when sent, taken from FORNITORI for a supplier document) rendered
// through its folder's stylesheet into Tmp and opened; without the
// stylesheet the XML itself opens. True when something was opened; when
// no program opens it, the user is told where the page is.
bool stampaModuloSDI(const QVariantMap& row);
QString moduloAgenziaWhereText(const QString& page);

// "CREA FE": the file written, with where it is, for the message that
// follows the writing.
QString creaFEDoneText(const QString& path);

} // namespace orv::accounting::einvoice
