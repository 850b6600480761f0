#pragma once
// The sensor thresholds of the alerts window's tab "Configura Alert Sensori":
// what its panel shows of the current sensor and what the user's edits
// write, without a screen.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace orv {
class NamedQuery;
}

namespace orv::monitoring {

class SensorThresholds {
public:
    // Over the tab's sensors query (SQLSensori), opened by its owner.
    explicit SensorThresholds(NamedQuery& sensors) : m_q(sensors) {}

    // The current sensor as the panel shows it: what the user typed and has
    // not stored yet included.
    struct Shown {
        qint64 id = 0;
        QString nome, um;
        QString min, max, notices;   // as typed, or the stored numbers in Italian form
        QVariant minStored, maxStored, noticesStored;   // as the row holds them
        QDate from, to;              // the period's ends; invalid: stored empty or unreadable
        bool corrente = true;        // "Valore Corrente" (else "Valore Medio del Giorno")
        bool attivo = false;
        QString associated;          // SENSORI_ASSOCIATI
        QStringList associatedIds;
        QString picture;             // under ProgramImages/: "Hardware/101.png"
        QString mark;                // beside "ATTIVO": "Ok.png" or "Ko.png"
        bool associations = false;   // the list of associable sensors shows
    };
    bool hasSensor() const;
    Shown shown(int year) const;

    // The user's edits: each puts the row in edit state; nothing is stored
    // until "Conferma", the switch or the associations.
    // Minore di (MIN_VALUE_ALERT), Maggiore di (MAX_VALUE_ALERT), N. Max
    // Avvisi al GG (N_AVVISI_GG_ALERT) as typed.
    void typeMin(const QString& text) { type(QStringLiteral("MIN_VALUE_ALERT"), text); }
    void typeMax(const QString& text) { type(QStringLiteral("MAX_VALUE_ALERT"), text); }
    void typeNotices(const QString& text) { type(QStringLiteral("N_AVVISI_GG_ALERT"), text); }
    // A date chosen in "DA DATA" (from) or "A DATA": only that end of the
    // period is written, as "dd/mm".
    void choosePeriod(bool from, const QDate& d);
    void chooseReference(bool corrente);
    // Typed changes not stored yet.
    bool pending() const;

    // "Conferma": the typed numbers are read (one that is not a number, or
    // does not fit its column, is told naming its field) and the row is
    // stored. False: told, the row stays as typed.
    bool confirm();
    // "Annulla": what was typed goes.
    void cancel();
    // The "ATTIVO" switch: stored at once with what is typed; off empties the
    // associations.
    bool setActive(bool on);
    // The associable sensors ticked: stored at once with what is typed.
    bool setAssociations(const QList<qint64>& ids);
    // Before another sensor becomes current: what is typed is stored, as a
    // data grid stores its row; false keeps this sensor.
    bool settle() { return !pending() || confirm(); }

    // The date a picker shows for a stored "dd/mm" in the given year; a
    // 29/02 in a year without it falls in the next year that has it; invalid
    // for an empty or unreadable text.
    static QDate shownDate(const QString& ddmm, int year);
    // The spin buttons of "Minore di" and "Maggiore di": one up (at most
    // 100000) or down (below 0 empties).
    static QString stepUp(const QString& text);
    static QString stepDown(const QString& text);

private:
    void type(const QString& field, const QString& text);
    void editing();
    bool store();
    QVariant value(const QString& field) const;

    NamedQuery& m_q;
    QHash<QString, QString> m_typed;   // field -> text as typed, until stored
};

} // namespace orv::monitoring
