/*
 * Shows a modal form for one mail and sends it from the button handler. compose() fills the fields
 * and runs the dialog; inviaMail() cleans and checks them, then passes them to the replaceable
 * sender or, when none is set, to net::SendMail. The outcome travels through the global
 * inviataMAIL, not the dialog's result code: showing the dialog clears it, a successful send sets
 * it, and compose() returns it.
 */
#include "toolkit/net/MailComposer.h"

#include "base/Prompter.h"
#include "toolkit/files/Files.h"
#include "toolkit/net/Net.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv {

bool inviataMAIL = false;

namespace {
// Empty until setSender() is called; inviaMail() tests for that, so setting an empty function
// brings the default back.
MailDialog::Sender& mailSender() {
    static MailDialog::Sender s;
    return s;
}

// Addresses and subject are header lines: no line breaks in them.
QString oneLine(const QString& t) {
    QString s = t;
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s.trimmed();
}
} // namespace

// Replaces the sender for every dialog, including one already open, because it is looked up at
// each send.
void MailDialog::setSender(Sender s) { mailSender() = std::move(s); }

// Blocks until the dialog closes. An earlier success cannot leak into the result, since
// showEvent() clears the flag before the user can act.
bool MailDialog::compose(QWidget* owner, const QString& from, const QString& to, const QString& subject,
                         const QString& body, const QString& attachment) {
    MailDialog d(owner);
    d.eMittente->setText(from);
    d.eDestinatario->setText(to);
    d.eOggetto->setText(subject);
    d.reCorpo->setPlainText(body);
    d.eAllegato->setText(attachment);
    d.exec();
    return inviataMAIL;
}

MailDialog::MailDialog(QWidget* owner) : QDialog(owner) {
    setModal(true);
    setWindowTitle(QStringLiteral("INVIA MAIL"));
    resize(560, 420);
    eMittente = new QLineEdit(this);
    eMittente->setObjectName(QStringLiteral("eMittente"));
    eDestinatario = new QLineEdit(this);
    eDestinatario->setObjectName(QStringLiteral("eDestinatario"));
    eOggetto = new QLineEdit(this);
    eOggetto->setObjectName(QStringLiteral("eOggetto"));
    reCorpo = new QTextEdit(this);
    reCorpo->setObjectName(QStringLiteral("reCorpo"));
    // Only plain text is sent, so formatting is refused already when text is pasted.
    reCorpo->setAcceptRichText(false);
    eAllegato = new QLineEdit(this);
    eAllegato->setObjectName(QStringLiteral("eAllegato"));
    // Never added to the form layout: the field only carries the path from compose() to
    // inviaMail() and vediAllegato().
    eAllegato->hide();
    btnInvia = new QPushButton(QStringLiteral("INVIA MAIL"), this);
    btnVediAllegato = new QPushButton(QStringLiteral("VEDI ALLEGATO"), this);
    btnChiudi = new QPushButton(QStringLiteral("CHIUDI"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("MITTENTE"), eMittente);
    form->addRow(QStringLiteral("DESTINATARIO"), eDestinatario);
    form->addRow(QStringLiteral("OGGETTO"), eOggetto);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnInvia);
    buttons->addWidget(btnVediAllegato);
    buttons->addStretch();
    buttons->addWidget(btnChiudi);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(reCorpo);
    lay->addLayout(buttons);

    connect(btnInvia, &QPushButton::clicked, this, &MailDialog::inviaMail);
    connect(btnVediAllegato, &QPushButton::clicked, this, &MailDialog::vediAllegato);
    // Closing without sending also ends in accept(), so the dialog's result code does not tell
    // whether the mail went out.
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

void MailDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, for example on restoring a minimised window;
    // they must not clear the flag or move the window again.
    if (e->spontaneous())
        return;
    inviataMAIL = false;
    if (parentWidget()) {
        const QRect o = parentWidget()->window()->geometry();
        // Centres the dialog on the owner's window. An owner of 1000 x 800 at (100, 100) has its
        // centre at (599, 499); less (279, 209) for a 560 x 420 dialog, that gives (320, 290).
        move(o.center() - rect().center());
    }
}

// An empty address yields two entries, as missing and as lacking the "@". Only the "@" is looked
// for here; the stricter pattern is applied in net::sendMessage, whose refusal reaches the user as
// a failed send.
QString MailDialog::missingItems(const QString& mittente, const QString& destinatario, const QString& oggetto) {
    QString t;
    if (mittente.isEmpty())
        t += QStringLiteral("- Mail Mittente\r\n");
    if (!mittente.contains(QLatin1Char('@')))
        t += QStringLiteral("- Indirizzo Mail Mittente NON Valido \r\n") + mittente + QStringLiteral("\r\n");
    if (destinatario.isEmpty())
        t += QStringLiteral("- Mail Destinatario\r\n");
    if (!destinatario.contains(QLatin1Char('@')))
        t += QStringLiteral("- Indirizzo Mail Destinatario NON Valido \r\n") + destinatario + QStringLiteral("\r\n");
    if (oggetto.isEmpty())
        t += QStringLiteral("- Nessun Oggetto\r\n");
    return t;
}

// Any failure returns with the dialog still open, so the typed text is kept and the user can
// correct it and try again.
void MailDialog::inviaMail() {
    const QString from = oneLine(eMittente->text());
    const QString to = oneLine(eDestinatario->text());
    const QString subject = oneLine(eOggetto->text());
    const QString missing = missingItems(from, to, subject);
    if (!missing.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Invio Impossibile :\r\n\r\n") + missing, Prompter::Kind::Warning);
        return;
    }
    const QString body = reCorpo->toPlainText();
    const QString attachment = eAllegato->text().trimmed();
    const bool ok = mailSender() ? mailSender()(from, to, subject, body, attachment)
                             : net::SendMail(from, to, subject, body, attachment);
    if (!ok) {
        Prompter::instance().message(QStringLiteral("Mail NON inviata"), Prompter::Kind::Error);
        return;
    }
    showMessage(QStringLiteral("Mail  Inviata con successo "));
    // Set before accept(), which ends the loop in compose() that then reads the flag.
    inviataMAIL = true;
    accept();
}

void MailDialog::vediAllegato() {
    const QString path = eAllegato->text().trimmed();
    if (path.isEmpty()) {
        showMessage(QStringLiteral("Nessun Allegato"));
        return;
    }
    if (!QFileInfo::exists(path)) {
        showMessage(QStringLiteral("Non trovo l'allegato:\n") + QDir::toNativeSeparators(path));
        return;
    }
    // Without a program for PDF files the user is told where the file is.
    if (!openDocument(path))
        showMessage(attachmentWhereText(path));
}

// The path is made absolute, so the user can find the file even when the field held a relative
// one.
QString MailDialog::attachmentWhereText(const QString& path) {
    return QStringLiteral("Nessun programma ha aperto l'allegato.\nL'allegato è in:\n") +
           QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace orv
