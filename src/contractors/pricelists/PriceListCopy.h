#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

// Copies of the customers' work price lists (LISTINI_LAVO_CLI): one list to
// one customer company, to all of them or to those without a list; one work
// type's price changed in every list; a copy undone. Every copy replaces the
// target's lines by the source's, stamped with the copy time, the source's
// code and one run number, and runs in one transaction with the others of
// its run: all targets change or none.
namespace orv::contractors {

// An entry of the chooser: the text shown and the value it carries.
struct ChoiceItem {
    QString text;
    QString value;
};
// Picks one entry; nullopt (or an empty value) when nothing was chosen. The
// program's chooser dialog unless tests set one.
using ListChooser = std::function<std::optional<QString>(const QString& title, const QString& note,
                                                         const QList<ChoiceItem>& items, QWidget* owner)>;
void setListChooser(ListChooser chooser);   // null: the chooser dialog

inline const QString kNessunaCliente = QStringLiteral("Nessuna Azienda CLIENTE Caricata");
inline const QString kNessunaSelezioneCopia = QStringLiteral("Non è stata effettuata nessuna selezione.");

// The shared copy routine: in one transaction every target's lines are
// replaced by the source's (DATA today, DATA_ORA_COPIA at, COPIATO_DA the
// source, ID_RIF run). progress(target number, source line number). Throws
// DbError; then nothing of the copy is kept.
void copyPriceList(const QString& source, const QStringList& targets, const QDateTime& at, qint64 run,
                   const std::function<void(int, int)>& progress = {});

// "- Una SINGOLA Azienda": the list of the customer source (name nome) to one
// customer company chosen by the user, after the checks and questions.
void DuplicaListino(const QString& codice, const QString& nome, QWidget* owner);

// The question of a source that does not price every work type: the names
// one per line (fewer than 21) or their number.
QString domandaNonValorizzate(const QString& nome, const QStringList& missing);

// "- TUTTE le Aziende" (mode "TUTTE") and "- Solo alle Aziende che NON
// HANNO UN LISTINO" (mode "NO LISTINO"). progress receives the texts of the
// copy's progress. True when copied.
bool copiaListino(const QString& codice, const QString& nome, const QString& mode, QWidget* owner,
                  const std::function<void(const QString&)>& progress = {});

// "MODIFICA IL PREZZO DI UNA SINGOLA LAVORAZIONE": one work type of the
// source's list priced the same in every other list (added where missing).
bool modificaPrezzoListino(const QString& codice, const QString& nome, QWidget* owner,
                           const std::function<void(const QString&)>& progress = {});

// "- ANNULLA COPIA LISTINO": the lines of one chosen copy run are deleted.
bool annullaCopiaListino(QWidget* owner);

} // namespace orv::contractors
