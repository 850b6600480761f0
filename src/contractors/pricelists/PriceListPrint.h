#pragma once
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace orv::reports {
class MemoryRows;
}

// The print of the customers' work price lists (LISTINI_LAVO_CLI): a formal
// offer on the issuing company's letterhead with an optional validity date,
// or a check list, optionally with the hectares of each customer's land and
// the resulting totals.
namespace orv::contractors {

enum class ListinoKind { Intestazione, Verifica, Superficie };
// "INTESTAZIONE", "SUPERFICIE"; anything else is the plain check list.
ListinoKind listinoKind(const QString& tipo);
// "ListinoCli.rtm", "ListinoCliVerifica.rtm", "ListinoCliVerificaConSuperficie.rtm".
QString listinoTemplate(ListinoKind kind);

inline const QString kTitoloValidita = QStringLiteral("DATA FINE VALIDITA' LISTINO");
inline const QString kNessunListino = QStringLiteral(
    "Non Trovo Nessun Listino\r\nPotresti NON Aver CREATO il Cliente Fornitore\r\nVerifica Nell'Anagrafica Cli-For.");
inline const QString kNessunaPropria = QStringLiteral("Nessuna Azienda PROPRIA Caricata");
inline const QString kNessunaSelezione = QStringLiteral("Non è stata effettuata nessuna selezione.");

// The question of the letterhead print: its prompt, and the date it
// proposes (31 December of the current year).
QString validitaPrompt();
QString validitaProposta();
// Asks the end of validity. nullopt: the typed text is no date (told to the
// user); an empty text: no validity line; otherwise the text as typed.
// Cancelling keeps the proposed date.
std::optional<QString> askValidita();

// An own company as the chooser offers it.
struct CompanyChoice {
    qint64 id = 0;
    QString nomeBreve;
};
// Picks the issuing company among several own companies; nullopt when
// nothing was chosen. The program's chooser dialog unless tests set one.
using IssuerChooser = std::function<std::optional<qint64>(const QList<CompanyChoice>&, QWidget* owner)>;
void setIssuerChooser(IssuerChooser chooser);   // null: the chooser dialog

// The issuing company of a print: for the letterhead the own company
// ("PROPRIA"; one is taken at once, several are offered); for the check
// lists the first own or contractor company, 0 when there is none.
// nullopt: the print stops (told to the user).
std::optional<qint64> issuingCompany(ListinoKind kind, QWidget* owner);

struct ListinoRequest {
    QString codice;               // customer company's CODICE; empty: every customer
    ListinoKind kind = ListinoKind::Verifica;
    QList<qint64> tipiLavoro;     // empty: every work type
    qint64 emittente = 0;         // issuing company; 0: none
    QString validita;             // end of validity as typed; empty: none
};

// The statement of the print's rows, its values bound.
QString listinoStatement(const ListinoRequest& r, QVariantMap& binds);
// The rows as the layouts read them: the statement's and the texts of the
// letterheads, the validity line, the hectares and totals of "HA" prices
// and the logo. Throws DbError.
std::shared_ptr<reports::MemoryRows> listinoRows(const ListinoRequest& r);

// Prints the price list of a customer (codiceCliente; empty: every
// customer) of the kind tipo, for the work types of the comma list
// tipiLavoro (empty: all). The date text is not read. True when printed.
bool PrintListino(const QString& codiceCliente, const QString& data, const QString& tipo, QWidget* owner,
                  const QString& tipiLavoro = {});

} // namespace orv::contractors
