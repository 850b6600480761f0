#pragma once
// The clock-event list of the workforce console ("Timbrature"): the app's
// entries and exits of the operators in a period under its filters, their
// colours, and the corrections of one event: cancelled or re-enabled here,
// changed in the event editor after the warnings. The communications tab
// uses the same actions on its own grid.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace orv::workforce {

enum class EventValidity { Valid, Cancelled, All };   // "Validi", "Annullati", "Tutti"

struct ClockEventFilter {
    QDate from, to;
    qint64 aziendaDove = 0, operatore = 0, luogo = 0;
    EventValidity validity = EventValidity::Valid;
    bool byUser = false;   // the order of the clock-event print
};

// The company "where" of an event's place: the company of the place's first
// farm (ID_AZ_DOVE, by the farms' ids) and the name of the first of its
// farms whose company the account has (NOME_AZ_DOVE), from one read of the
// farms and one of the companies for a whole list.
class PlaceCompanies {
public:
    static PlaceCompanies read();
    // Sets ID_AZ_DOVE and NOME_AZ_DOVE of a row by its LUOGO (null without).
    void fill(QVariantMap& row) const;
    // The two of a place (a null place has none).
    QVariant companyOf(const QVariant& place) const;
    QVariant nameOf(const QVariant& place) const;

private:
    QHash<qint64, QVariant> m_first;
    QHash<qint64, QString> m_firstName;
};

// Which columns a statement reads: the event's whole row (the prints, the
// export) or only what the list's screen shows and its actions read.
enum class EventColumns { Whole, Screen };

// The list's statement; with firstRows (and the order by day) only its
// first rows, their order's keys sorted alone before the rows are joined.
QString clockEventStatement(const ClockEventFilter& f, QVariantMap& binds, int firstRows = -1,
                            EventColumns columns = EventColumns::Whole);
// The events whole, with the names of their plots (NOME_APZ) and equipment
// (NOME_ATR): what the prints and the export lay out.
QList<QVariantMap> loadClockEvents(const ClockEventFilter& f, int maxRows = -1);

// One event of the list's screen: the values its cells, colours and sort
// and the actions on a row read, kept in a fixed order rather than a map
// of names for every row. A value is asked by the name loadClockEvents
// gives it; the names only the detail panel shows (the note's plots and
// equipment) come from clockEventDetail for the row shown.
class ClockEventRow {
public:
    QVariant value(const QString& name) const;
    // The screen's values by their names.
    QVariantMap toMap() const;
    bool isEmpty() const { return m_values.isEmpty(); }
    // The names a screen row holds.
    static const QStringList& names();

private:
    friend QList<ClockEventRow> loadClockEventScreen(const ClockEventFilter& f, int maxRows);
    QVariantList m_values;
};
// The events of the list's screen, at most maxRows (all when maxRows < 0),
// in the list's order: the rows and values of loadClockEvents for the
// columns the screen holds.
QList<ClockEventRow> loadClockEventScreen(const ClockEventFilter& f, int maxRows);
// The row with what the detail panel adds (its plots' and equipment's
// names), read by the event's id: the values of loadClockEvents.
QVariantMap clockEventDetail(const ClockEventRow& row);

// Sorting by a click on a column title ("Imp" to "N.Per"): dates and the
// number of persons by value, the rest as text.
QVariant clockEventSortKey(const QVariantMap& row, int column);
QVariant clockEventSortKey(const ClockEventRow& row, int column);

// Colours of the list, as colour names; empty for the default.
QString eventCellColour(const QVariantMap& row, const QString& column);
QString eventCellColour(const ClockEventRow& row, const QString& column);
// The icon of "Imp": 0 not imported, 1 imported, 12 the app's placeholder company.
int importIcon(const QVariantMap& row);
int importIcon(const ClockEventRow& row);

// Cancelling ("ANNULLATO") or re-enabling ("RIABILITATO") the event of the
// row: "Nessun Record Presente." without a row, "Evento già IMPORTATO
// Annullamento Impossibile." for an imported one, else the confirmation
// (communications: the communication in place of the work type) and the
// change. True when the event changed.
bool modifySingleEvent(const QVariantMap* row, const QString& mode, bool communications = false);
QString modifyQuestion(const QVariantMap& row, const QString& mode, bool communications);

// Before the event editor opens on the row: the warning of an imported
// event and, for a cancelled one, the offer to re-enable it first. False
// when the user stops.
bool beforeEventEditor(const QVariantMap& row);
inline constexpr const char* kImportedWarning =
    "ATTENZIONE:\r\n\r\nEvento già importatoUn Eventuale MODIFICA \r\nPotrebbe disallineare i TIMBRI con le ORE "
    "OPERATORE\r\n\r\nVuoi Proseguire comunque?";
inline constexpr const char* kReenableQuestion = "Evento ANNULLATO. Vuoi Riattivarlo?";

} // namespace orv::workforce
