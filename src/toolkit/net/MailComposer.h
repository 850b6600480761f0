#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;
class QTextEdit;

// The mail composer: sender, recipient, subject, body and an attached file,
// sent through the program's relay.
namespace orv {

// False while the composer shows, true after a successful send.
extern bool inviataMAIL;

class MailDialog : public QDialog {
    Q_OBJECT
public:
    explicit MailDialog(QWidget* owner = nullptr);

    QLineEdit* eMittente;
    QLineEdit* eDestinatario;
    QLineEdit* eOggetto;
    QTextEdit* reCorpo;
    QLineEdit* eAllegato;   // hidden: path of the attached file
    QPushButton* btnInvia;
    QPushButton* btnVediAllegato;
    QPushButton* btnChiudi;

    // What stops a send: one line per missing or invalid item; empty when
    // the mail can go.
    static QString missingItems(const QString& mittente, const QString& destinatario, const QString& oggetto);

    void inviaMail();
    // "VEDI ALLEGATO": opens the attachment; when no program opens it, says
    // where the file is (attachmentWhereText).
    void vediAllegato();
    static QString attachmentWhereText(const QString& path);

    // The sender used by "INVIA MAIL" (default: the program's SendMail).
    using Sender = std::function<bool(const QString& from, const QString& to, const QString& subject,
                                      const QString& body, const QString& attachment)>;
    static void setSender(Sender s);

    // Shows the composer filled with a prepared mail; true when it was sent.
    static bool compose(QWidget* owner, const QString& from, const QString& to, const QString& subject,
                        const QString& body, const QString& attachment);

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace orv
