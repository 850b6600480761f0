#pragma once
#include "toolkit/editors/EditorLogic.h"

#include <QDate>
#include <QPair>
#include <QSet>
#include <QStringList>

// The equipment registry (ATTREZZATURE): machines, implements and vehicles
// of the account's own companies, with their deadlines, pictures, portal
// credentials and the technical data of sprayers and spreaders.
namespace orv::registries {

class AttrezzaturaLogic : public TableEditorLogic {
public:
    AttrezzaturaLogic();

    // The 60 kinds in the order of the editor's list (the last stored as
    // "VENDEMMIATRIC").
    static QStringList types();
    // The kinds that show the sprayer group.
    static QStringList sprayerTypes();
    static bool isSprayer(const QString& type);
    static QStringList ownershipKinds();   // "PROPRIETA", "COMODATO", "PRESTITO", "NOLEGGIO"
    static QStringList transferKinds();    // "VENDITA", "COMODATO", "PRESTITO", "NOLEGGIO"
    static QStringList workKinds();        // "", "MANUALE", "MECCANICA", "GENERICA"
    static QStringList nozzleTypes();
    static QStringList pictureExtensions(); // ".jpg", ".jpeg", ".png", ".bmp"

    // The deadlines: alert type, date column, amount column (or empty).
    struct Deadline {
        int alertType;
        const char* dateField;
        const char* amountField;
    };
    static const QList<Deadline>& deadlines();
    static const Deadline* deadlineOf(const QString& dateField);
    // What an attached document of the machine brings to its deadlines: for
    // each deadline of the document's alert type, its date field with the due
    // date and, when the deadline has an amount and the document one, the
    // amount. Nothing without a due date.
    static QList<QList<QPair<QString, QVariant>>> deadlinesFromDocument(int alertType, const QDate& due,
                                                                        const QVariant& amount);

    // A new record takes the defaults of what is empty and its id, reserved
    // from the table's generator, so that pictures, alerts and documents can
    // name it before it is saved.
    void prepareNew();
    // The id of the machine (reserved for a new one).
    qint64 machineId() const;

    // A chosen kind: on a new machine the code (first three letters and a
    // fresh number); an existing one keeps its code.
    void chooseType(const QString& type);
    bool sprayerShown() const { return isSprayer(value(QStringLiteral("TIPO_ATTREZZATURA")).toString()); }

    // Price captions by the owning company's VAT recovery.
    QPair<QString, QString> priceLabels() const;

    // A picked date. For a deadline, when the date is set, the alert and the
    // due date of the machine's documents of its type follow (inside the
    // running unit of work). The registration date also fills an empty last
    // revision.
    void setDate(const QString& field, const QDate& date);
    // The next revision from the last one and the interval (calendar days);
    // false when one of the two is missing.
    bool computeNextRevision();
    // The refusal of an interval (typed into «Ogni gg») whose next revision
    // from `last` would fall past the last day the database keeps
    // (31/12/9999), naming the field; empty when it stands.
    static QString revisionIntervalRefusal(const QDate& last, qint64 every);

    // "ATTIVO" and its look.
    bool isActive() const;

    // Copy or transfer to another own company. The answers to the date and
    // price questions come from the prompter. Writes the new row (and, for
    // "VENDITA", the sale on this machine) all or nothing; the outcome is
    // told to the user. True when copied.
    bool copySposta(qint64 targetCompany, const QString& kind);

    // Names of the account's companies (for the messages).
    static QString companyName(qint64 id);

protected:
    std::optional<QVariantMap> readRecord(const QVariant& id) override;
    QVariant writeRecord(const QVariantMap& values, const QVariant& id) override;
    QStringList furtherMissingItems() const override;

private:
    QVariant writeMachine(const QVariantMap& values, const QVariant& id);
    // The alert and the documents' due date of a deadline; throws DbError.
    void writeDeadline(const Deadline& d, const QDate& date);

    qint64 m_reserved = 0;
    QSet<QString> m_pickedDeadlines;
};

} // namespace orv::registries
