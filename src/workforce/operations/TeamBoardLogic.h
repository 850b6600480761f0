#pragma once
// The team board: operators and equipment as cards that the user moves into
// work teams and into the equipment to use for a working day. The teams live
// only in the open window; the board writes nothing.
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace orv::workforce::ops {

// An operator (name and surname) or a piece of equipment (description and
// model), as its card shows it.
struct BoardCard {
    qint64 id = 0;
    QString nome, cognome;
    QString formato;           // FORMATO_FILE of its picture
    qint64 azienda = 0;
    QString tipo;              // TIPO_ATTREZZATURA of equipment
};

// Operators whose employment has not ended before today, by surname;
// equipment not sold before today, by description. Throw DbError.
QList<BoardCard> boardOperators(const QDate& today);
QList<BoardCard> boardEquipment(const QDate& today);

// The picture a card shows when its record has none of its own, under the
// program's pictures: the operators' figure; a tractor's picture for
// equipment of the type "TRATTORE", the machines' one for any other.
QString boardCardDefaultPicture(bool operators, const QString& tipo);

// "Totali", "Occupati", "Disponibili" of a working day.
struct BoardCounters {
    int totali = 0, occupati = 0, disponibili = 0;
};
BoardCounters boardCounters(const QDate& day);

// A team name as the board keeps it: trimmed, capitals, blanks as "_".
QString boardTeamName(const QString& typed);
// The team typed or picked in the chooser ("id;text", "-1;text"); empty when
// nothing was chosen.
QString boardTeamFromChoice(const QString& risultato);
// The team names of the planned works, as the board keeps them. Throws DbError.
QStringList plannedTeamNames();
// The names offered: the window's teams, then those of the planned works
// not among them.
QStringList boardTeamChoices(const QStringList& windowTeams, const QStringList& planned);

// Card prefixes: "OP" operator available, "SQ" operator in the open team,
// "AT" equipment available, "AS" equipment to use.
// Whether a card released at left (width wide) in a box boxWidth wide moves
// across: out past the right edge of the available boxes, out past the left
// edge of the team and to-use boxes, or on a double click; never while no
// team is open.
bool boardCardCrosses(const QString& prefix, int left, int width, int boxWidth, bool doubleClick, bool teamOpen);

// The messages of table mode.
inline const char* kBoardNoOperator = "Nessun Operatore Selezionato.";
inline const char* kBoardNoEquipmentToAdd = "Nessuna Attrezzatura Selezionata.";
inline const char* kBoardNoEquipmentToRemove = "Nessun Attrezzatura Selezionata.";
inline const char* kBoardNoTeams = "Nessuna Record Presente";

class TeamBoard {
public:
    void setResources(const QList<BoardCard>& operators, const QList<BoardCard>& equipment);

    // Opens a team (made when new) and puts it on view.
    void openTeam(const QString& name);
    const QString& openTeamName() const { return m_open; }
    QStringList teams() const { return m_order; }

    // Moves a card of a prefix across (see boardCardCrosses); false when it
    // stays (no team open, or not a card of that box).
    bool moveAcross(const QString& prefix, qint64 id);

    // The cards of each box in their order: surname (operators) or name
    // (equipment), then the card's name.
    QList<BoardCard> availableOperators() const;
    QList<BoardCard> team(const QString& name) const;
    QList<BoardCard> availableEquipment() const;
    QList<BoardCard> equipmentToUse() const;

    // The summary of the window's teams; empty while there is none.
    QString summary(const QDate& day) const;

    // Table mode: one team list and one to-use list of their own. Each
    // returns the refusal, empty when done.
    QString addToTeam(const QList<qint64>& checked);
    QString removeFromTeam(const QList<qint64>& checked);
    QString addEquipment(const QList<qint64>& checked);
    QString removeEquipment(const QList<qint64>& checked);
    QList<BoardCard> tableAvailableOperators() const;
    QList<BoardCard> tableTeam() const;
    QList<BoardCard> tableAvailableEquipment() const;
    QList<BoardCard> tableEquipmentToUse() const;

private:
    QList<BoardCard> pick(const QList<BoardCard>& from, const QList<qint64>& ids, bool keep, bool operators) const;
    QList<BoardCard> m_operators, m_equipment;
    QMap<QString, QList<qint64>> m_teams;
    QStringList m_order;
    QList<qint64> m_toUse;
    QString m_open;
    QList<qint64> m_tableTeam, m_tableToUse;
};

} // namespace orv::workforce::ops
