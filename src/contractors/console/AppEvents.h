#pragma once
// The app clock events of the contractors' and teams' users (tab
// "Lavorazioni Parti Terze - Squadre  da APP"): the list with its filters and
// colours, the presence chart's bars by company or by place, and the boards
// of "Localizza" (presence and passages of a day). Nothing here writes.
#include "workforce/charts/Boards.h"
#include "workforce/charts/HoursCharts.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace orv::contractors {

enum class EventValidity { Valid, Cancelled, All };   // "Solo Validi", "Solo Annullati", "Tutti"

struct EventsFilter {
    QDate from, to;
    qint64 company = 0;   // cbAziendaDET
    qint64 luogo = 0;     // cbLuogoDET
    EventValidity validity = EventValidity::Valid;
};

QString eventsStatement(const EventsFilter& f, QVariantMap& binds);
QList<QVariantMap> eventsRows(const EventsFilter& f, int maxRows = -1);

// The grid's columns, by title, in order ("Imp" shows the import icon).
const QStringList& eventsTitles();
// Whether a row was taken by an import (picture 1 in "Imp", else 0).
bool eventImported(const QVariantMap& row);
// The text colour of a cell when a rule colours it.
std::optional<QColor> eventCellColour(const QString& title, const QVariantMap& row);

// The presence chart: one bar per active contractor or team company of the
// account (by short name) or per place (by name, every app user's events).
QList<workforce::PresenceBar> contractorPresenceBars(workforce::PresenceBy by, const QDate& from, const QDate& to);

// The boards of "Localizza": presence (where each team clocked last that
// day; of two events of one time the later id counts) and passages (each
// place with a clock event that day, listing each team's last entry and
// last exit there). Boxes in the numeric order of the place ids.
QList<workforce::BoardBox> contractorBoard(workforce::BoardKind kind, const QDate& day);
inline QString noTeamText() { return QStringLiteral("Nessun Operatore Presente."); }
// The sizes of this tab's boards: a 210 x 180 picture beside a 130 wide list.
workforce::BoardGeometry contractorBoardGeometry();

} // namespace orv::contractors
