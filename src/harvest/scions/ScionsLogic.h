#pragma once
// The scions of a nursery estate as the harvest window shows them: the
// register of scion plants with its search, and the scion documents of a
// period with the varieties they carry. The documents' form, print and
// delete belong to the accounting area; they are reached through the area
// registry's openers.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace orv::harvest {

// The four search fields of the register. Each matches as a case-insensitive
// "contains", literally (no wildcards); the fields combine with AND.
struct ScionSearch {
    QString variety;   // NOME_VARIETA
    QString clone;     // CLONE
    QString row;       // FILARE
    QString plot;      // NOME_APZ_INTERNO
    bool isEmpty() const;
    bool matches(const std::function<QVariant(const QString&)>& value) const;
};

class ScionsLogic {
public:
    // The register's cells the user types into, and how a typed text is
    // read: texts trimmed (empty: no value) within the column's length, the
    // vine row a whole number. An invalid result refuses the text, with the
    // reason told.
    static QStringList editableFields();
    static QVariant typedValue(const QString& field, const QVariant& typed);
    // What a scion row still lacks before it can be stored (the company,
    // place, farm, plot, crop and variety that the grid does not show), as
    // the message's lines; empty when nothing is missing.
    static QString missingText(const std::function<QVariant(const QString&)>& value);

    // The scion documents dated in the period, one line per document: the
    // summed bundles and the list of its scion ids; every value bound.
    static QString documentsSql(const QDate& from, const QDate& to, QVariantMap& binds);
    // The distinct varieties and clones of the scion ids of a document line
    // ("12,15"), by variety name.
    static QList<QPair<QString, QString>> varieties(const QString& scionIds);

    // A scion of the register that a document names stays.
    static QString usedText(const QString& name) {
        return QStringLiteral("La Marza ") + name +
               QStringLiteral(" è indicata in uno o più Documenti.\r\n\r\nEliminazione Impossibile.");
    }
    // Deletes one scion of the register (VARIETA and CLONE name it in the
    // messages) after the question, in one unit of work; one that a document
    // names is refused with usedText. True when deleted.
    static bool deleteScion(qint64 id, const QString& name);

    static QString noGroupText() { return QStringLiteral("Raggruppamento non Valorizzato"); }
    static QString sentText() { return QStringLiteral("Documento già inviato \nall'AGENZIA delle ENTRATE."); }
    static QString deleteQuestion(const QVariantMap& row);

    // Opens the scion document form: a new document, or the line's document
    // (refused without an internal number). True when the form was opened.
    static bool openDocument(const QVariantMap& row, bool insert, QWidget* owner);
    // After the question, deletes the line's document (every row and due
    // date of its internal number) in one unit of work; a sent document is
    // refused. True when deleted.
    static bool deleteDocument(const QVariantMap& row);
    // Prints the line's document.
    static bool printDocument(const QVariantMap& row);
};

} // namespace orv::harvest
