#pragma once
// The summary mail of the TERZISTI tab ("INVIA MAIL RIEPILOGO"): the client
// is sent the PDF summary of the work done for it in the period. The
// attachment is written by the print the user picks from the tab's print
// menu, opened in file mode; the mail form opens only once that file is
// there.
#include <QDate>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <qnamespace.h>

class QMenu;
class QWidget;

namespace orv {
class AccountingWindowState;
}

namespace orv::contractors::billing {

// What the mail needs of the tab.
struct DatiMailRiepilogo {
    bool multiAz = false;
    std::optional<qint64> aziendaChe;    // invoicing company
    std::optional<qint64> aziendaDove;   // company worked for
    QString nomeAzDove;                  // the name its combo shows
    int righe = 0;                       // lines of the counts
    QDate daData, aData;
};

// The prepared mail.
struct MailRiepilogo {
    QString mittente, destinatario, oggetto, corpo, allegato;
};

// The attachment: "Tmp/(" account "_" company name ") - Riepilogo Lavori.pdf",
// the name the print menu writes in file mode (reduced to a safe file name).
QString allegatoRiepilogo(const QString& nomeAzDove);

// The print step: opens the print menu at pos; the print the user picks
// writes the attachment before it returns. The menu's own exec unless
// tests set one.
using PassoStampa = std::function<void(QMenu* pmStampaTER, const QPoint& pos)>;
void setPassoStampa(PassoStampa step);   // null: the menu
// The mail form: the toolkit's composer unless tests set one.
using ModuloMail = std::function<void(const MailRiepilogo& mail, QWidget* owner)>;
void setModuloMail(ModuloMail form);   // null: the composer

// "INVIA MAIL RIEPILOGO" released. "Multi AZ": "Operazione NON disponibile
// in modalità MULTIAZIENDA."; a missing invoicing company, worked-for
// company or counts: "Invio Impossibile :" and the list. Then the addresses
// (the invoicing company's EMAIL; the EMAIL of the customer record with the
// worked-for company's CODICE, empty when there is none), subject and
// body; an attachment left from an earlier summary of that company is
// removed; the print menu (pmStampaTER, its title and two items changed
// for the file mode, state.stampaOFileTER "FILE") opens with the left
// button 250 pixels left of and 100 above the pointer; the menu and the
// switch are restored whatever happens; when the chosen print wrote the
// attachment the mail form shows, else "Non trovo NESSUN file Allegato".
// True when the mail form was shown.
bool imgMailROMouseUp(const DatiMailRiepilogo& dati, AccountingWindowState& state, QMenu* pmStampaTER,
                      Qt::MouseButton button, const QPoint& globalPos, QWidget* owner = nullptr);

} // namespace orv::contractors::billing
