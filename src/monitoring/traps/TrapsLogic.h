#pragma once
#include "data/NamedQuery.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Insect traps and their catches: the lists of the traps tab, the hand entry
// and the correction of catches, the import of a capture event, the trap
// pictures and the insects' reference list.
namespace orv::monitoring {

// The trap tab's period and place (0: every place).
struct TrapPeriod {
    QDate from, to;
    qint64 place = 0;
};

// The lists' definitions; the period and the selection are parameters
// (:DA, :A, :LUOGO, :EVENTO), the account is the query's own.
NamedQueryDef luogoTrapDef();         // traps per place and state
NamedQueryDef analiticoTrapDef();     // the traps of a place
NamedQueryDef filareCattureDef();     // the catches of a trap
NamedQueryDef luogoCattureTotDef();   // totals per insect of a place
NamedQueryDef trapPicturesDef();      // the pictures of a trap
void setPeriod(NamedQuery& q, const TrapPeriod& p);

// One insect of the reference list.
struct Insect {
    qint64 id = 0;
    QString nome, nomeScientifico;
    QString item() const { return nome + QStringLiteral(" - ") + nomeScientifico; }
};
QList<Insect> insects();
// The file of an insect's picture: Images_DB/INSETTI/<NOME>.png (a safe name).
QString insectPicture(const QString& nome);

// The chooser of an insect: answers the chosen insect's id (0: none). Tests
// set one; by default the shared chooser dialog asks.
using InsectChooser =
    std::function<qint64(QWidget* owner, const QString& caption, const QString& explanation, const QList<Insect>&,
                         const QString& preselect)>;
void setInsectChooser(InsectChooser chooser);

// The trap a hand entry or a correction works on (a row of list 2).
struct Trap {
    qint64 eventId = 0;
    qint64 luogo = 0;
    QString nomeLuogo;
    int filare = 0;
    QString tag;
    QDate inizio;
    QString ora;
};

// Hand entry of catches for a trap, asking date, notes, insect and count.
// Adds to an existing row of the same trap, insect and day after a
// question. True when something was written.
bool inserisciCatture(const Trap& trap, QWidget* owner = nullptr);
// The import of a capture event (992): checks, the insect, the count
// replacing that of the same tag, insect and day; the event is closed.
bool importaCatture(qint64 captureEventId, QWidget* owner = nullptr);
// The checks of the import, as the lines of the refusal (empty: none).
QStringList importChecks(qint64 captureEventId, qint64* trapEventId = nullptr);
// Corrections of a catch row.
bool eliminaCattura(qint64 catchId);
bool modificaCattura(qint64 catchId, const QString& nomeInsetto);

// The catches chart: one bar per place, day and insect (the sum of the
// catches), with the leafhopper treatments of the places when asked (no
// value); ordered by place name and day, numbered from 1.
struct CatchBar {
    int prog = 0;
    QString nomeLuogo;
    QDate data;
    QString descrizione;
    QVariant nCatture;
};
QVector<CatchBar> catchesChart(const QDate& from, const QDate& to, qint64 place, qint64 insect, bool leafhopper);

// The insects' reference list (all columns, by name).
NamedQueryDef insectsDef();

// Trap pictures.
// Whether a file may be a trap picture: .pdf, .jpg, .jpeg, .png, .bmp.
bool isAllowedPicture(const QString& file);
// The stored name of a picture: trappola_<event>_<document><ext>.
QString trapPictureName(qint64 eventId, qint64 documentId, const QString& ext);
// The local folder of the pictures (<work>/Trappole).
QString trapsFolder();
// Loads a picture file for a trap: asks the reference date and a note,
// stores the document row only once the file is in Trappole/ under its
// name, uploads it. True when stored.
bool caricaImmagine(const Trap& trap, const QString& file);
bool modificaImmagine(qint64 documentId);
bool eliminaImmagine(qint64 documentId);
// The icon of a picture row: 4 for a PDF, 9 for another format, -1 none.
int pictureIcon(const QVariant& formato);
// The local file of a picture row, fetched from the storage when newer;
// empty (and told) when it is not there.
QString pictureFile(qint64 eventId, qint64 documentId, const QString& formato);

} // namespace orv::monitoring
