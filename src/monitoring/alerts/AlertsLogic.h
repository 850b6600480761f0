#pragma once
#include <QDate>
#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <memory>

namespace orv {
class NamedQuery;
}
namespace orv::reports {
class MemoryRows;
}

// The alerts and deadlines window without its widgets: the list's filter,
// the chart counts, switching an alert off and on, deleting it with its
// linked document, the owner editor of an alert, the deadline print; the
// rules of the alert types tab and of the sensor thresholds tab.
namespace orv::monitoring {

inline constexpr int kAlertsTile = 108;

struct AlertFilter {
    enum class Stato { Tutti, Attivi, NonAttivi };
    enum class Scadenza { Tutte, Scaduti, NonScaduti, InScadTra };
    qint64 azienda = 0;
    QString nomeAzienda;
    Stato stato = Stato::Attivi;
    Scadenza scadenza = Scadenza::Tutte;
    int gg = 15;
    QDate da, a;
    qint64 tipo = 0;
    QString nomeTipo;
    QString descrizione;

    // The window's filter when it shows: this year, active alerts.
    static AlertFilter atStart(const QDate& today);
    // The reset: no company, type or description, "Tutti" in both groups;
    // the date range stays.
    void reset();
    // Whether a row of the alert list passes.
    bool matches(const QSqlRecord& r, const QDate& today) const;
};

// The alert list's statement under a filter: the list's own statement
// (baseSql, ending with its ORDER BY) with the filter's conditions before
// its order, so that the engine gives only the rows that pass (matches())
// and the list reads its first screen of them; the values go in binds.
struct AlertListStatement {
    QString sql;
    QVariantMap binds;
};
AlertListStatement alertListStatement(const QString& baseSql, const AlertFilter& f, const QDate& today);

// One bar of a chart: the type's first five letters and the count.
struct AlertBar {
    QString label;
    int count = 0;
};
// The active alerts grouped by owner table and type: expired (due up to
// today) and due within the next 15 days, both charts' bars in one read.
struct AlertCharts {
    QVector<AlertBar> expired, soon;
};
AlertCharts alertChartCounts(const QDate& today);

// "Disattiva Alert" / "Riattiva Alert" on one alert of the account.
void setAlertActive(qint64 alertId, bool active, const QDate& today);

// The question asked before deleting an alert.
QString deleteAlertQuestion();
// Deletes the alert and, for the record deadlines that share their alert
// with documents, the first document of the same type and owner, in one unit
// of work. False when the user answers No, or when the alert is no longer
// there (or is another account's): then "Errore " and why, nothing changes.
bool deleteAlert(qint64 alertId);
// The same without the question; throws DbError.
void deleteAlertRows(qint64 alertId);

// The opener of the editor of an alert's owner (FROM_TABLE), empty for the
// alerts edited in the manual alert editor.
QString ownerOpener(const QString& fromTable);

// The deadline print.
enum class AlertPrint { PerScadenza, PerAlert };
QString monthName(int month);
inline const QString kAlertTemplate = QStringLiteral("Scadenze per Data Scadenza.rtm");
// The print's rows (what the layout reads) under the filter.
std::shared_ptr<reports::MemoryRows> alertPrintRows(const AlertFilter& f, AlertPrint kind, const QDate& today);
// Prints, or tells "Nessun record Rilevato". False when nothing was shown.
bool stampaAlert(const AlertFilter& f, AlertPrint kind, const QDate& today, QWidget* owner = nullptr);

// --- alert types ---------------------------------------------------------------

// The types whose name and table cannot be changed.
bool isFixedAlertType(qint64 id);
// The types that can be deleted (1071 and above).
bool isDeletableAlertType(qint64 id);
inline const QString kIdNonCancellabile = QStringLiteral("ID non cancellabile");
// What a ticked or unticked channel stores: "TRUE" or null.
QVariant channelValue(bool checked);
// The tables a type applies to, and the filter's choices.
QStringList alertTypeTables();
QStringList alertTypeFilterTables();
// The missing items of a type being confirmed.
QStringList missingAlertTypeItems(const QVariantMap& row);
// The spin buttons of the days: up adds the step (at most 100000; a value
// past it stays); down lowers a positive number by the step (below 0:
// empty), "0" becomes empty and an empty or negative text "0". The text is
// read as its figure field reads it: one that is no figure stays as it is.
QString spinUp(const QString& text, int step);
QString spinDown(const QString& text, int step);

// The alert types tab on its query (SQLTipoAlert): the current type is
// edited in place and written by confirm() or the navigator's delete.
class AlertTypesEditor {
public:
    explicit AlertTypesEditor(NamedQuery& q) : m_q(q) {}
    NamedQuery& query() { return m_q; }
    // What the edit box shows for the current type.
    bool nameAndTableLocked() const;          // the fixed types
    bool sensorChannels() const;              // type 900: call, mail, message
    // A channel box clicked: "TRUE" or null into its column.
    void setChannel(const QString& field, bool checked);
    void setTable(const QString& table);
    // The days of a notice (GG_PRIMA, GG_ULTIMO_ALERT) as typed; a text
    // that is no whole number is kept to be told by confirm().
    void setDays(const QString& field, const QString& text);
    // The caption of a days field on screen.
    static QString daysCaption(const QString& field);
    // A new type: its id from the database-wide generator.
    void insertNew();
    // Conferma: the missing items, or days typed that are no whole number
    // (naming their field), are told (the row stays in edit); else the row
    // is written. True when written or nothing was pending.
    bool confirm();
    void cancel();
    // The navigator's delete: the fixed ids are refused with "ID non
    // cancellabile"; others are deleted after the question. True when
    // deleted.
    bool remove();
    // The filter by table (blank: all).
    void filterByTable(const QString& table);

private:
    void editing();
    NamedQuery& m_q;
    QHash<QString, QString> m_typedDays;   // field -> text as typed, until written
};

// --- sensor thresholds -----------------------------------------------------------

inline constexpr int kBatterySensor = 907;
QString sensorPicture(qint64 sensorId);
// The notices-a-day spin: up stops at 24 (a typed number past it stays).
QString noticesUp(const QString& text);
// "dd/mm" of a date, and the date of "dd/mm" in the given year.
QString dayMonth(const QDate& d);
QDate dayMonthDate(const QString& ddmm, int year);
// Whether the list of associable sensors shows for a sensor.
bool showsAssociations(qint64 sensorId, const QString& attivo);
// The active sensors that can be associated (not the battery): id, name.
QVector<QPair<qint64, QString>> associableSensors();

// --- manual alert editor ----------------------------------------------------------

// A type chooser item: the id with at least four digits, "-" and the name.
QString alertTypeItem(qint64 id, const QString& name);
// The id and name of a chosen item: the name is the part between the first
// and the second "-".
qint64 alertTypeItemId(const QString& item);
QString alertTypeItemName(const QString& item);

} // namespace orv::monitoring
