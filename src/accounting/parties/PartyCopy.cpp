/*
 * Copies a party record from one table to another by a list of column pairs, each with a source
 * name, a target name and a caption. A caller reads the source with readCopied, measures it with
 * copiedOverlong, lets copyMayGoAhead check for twins and ask the user, and only then calls
 * insertCopied. The record read at the start passes through all these steps under its source
 * column names. Reads and writes are bound to the current account, and database errors are left to
 * the caller.
 */
#include "accounting/parties/PartyCopy.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/TextLimits.h"

#include <QSqlQuery>

namespace orv::accounting {

// An id that does not exist or belongs to another account gives an empty record, which the caller
// must test before going on.
QSqlRecord readCopied(const QString& table, std::span<const CopiedColumn> columns, qint64 id) {
    QStringList cols;
    for (const CopiedColumn& c : columns)
        cols << QString::fromLatin1(c.from);
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT %1 FROM %2 WHERE ACCOUNT = :ACCOUNT AND ID = :ID").arg(cols.join(QStringLiteral(", ")), table),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), id}});
    return q.next() ? q.record() : QSqlRecord();
}

// The result is null both when no row matches and when the selected column of the matching row is
// null, so a caller testing for existence must select a column that is always filled. With several
// matches, the lowest ID wins.
QVariant firstWhere(const QString& table, const char* selected, const char* column, const QVariant& value) {
    const QString v = value.isNull() ? QString() : value.toString();
    // Blank values return before any query, since otherwise two records both lacking a VAT number
    // would pass for twins.
    if (v.trimmed().isEmpty())
        return {};
    const QString sql = QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE ACCOUNT = :ACCOUNT AND %3 = :V ORDER BY ID")
                            .arg(QLatin1String(selected), table, QLatin1String(column));
    return DBData::instance().scalar(DbRole::Main, sql,
                                     {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("V"), v}});
}

// Stops at the first text that does not fit, in the order of the column list. Its message says
// that nothing was recorded, so it must be called before any write.
QString copiedOverlong(const QString& table, std::span<const CopiedColumn> columns, const QSqlRecord& source,
                       const QString& record) {
    for (const CopiedColumn& c : columns) {
        const QVariant v = source.value(QString::fromLatin1(c.from));
        if (v.isNull())
            continue;
        const QString no = overlongForColumn(QString::fromUtf8(c.caption), v.toString(),
                                             ColumnRef{DbRole::Main, table, QString::fromLatin1(c.to)});
        // Both texts go in through a single arg call, so a "%2" inside a record's name is not
        // taken for a placeholder.
        if (!no.isEmpty())
            return QStringLiteral("%1: %2 Nulla è stato registrato.").arg(record, no);
    }
    return {};
}

// The two fixed lists must match in length and order. Fixed values are SQL expressions placed in
// the statement as they stand, and may use :ACCOUNT, which is always bound here; copied values
// travel as bound parameters.
void insertCopied(const QString& table, QStringList fixedColumns, QStringList fixedValues,
                  std::span<const CopiedColumn> columns, const QSqlRecord& source) {
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    for (const CopiedColumn& c : columns) {
        fixedColumns << QString::fromLatin1(c.to);
        // The placeholder takes the target's name: for the pair NOME and DENOMINAZIONE, the value
        // of NOME is bound to :DENOMINAZIONE. Target names must therefore be unique and differ
        // from ACCOUNT.
        fixedValues << QLatin1Char(':') + QString::fromLatin1(c.to);
        binds.insert(QString::fromLatin1(c.to), source.value(QString::fromLatin1(c.from)));
    }
    DBData::instance().writeReturning(DbRole::Main,
                                      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING ID")
                                          .arg(table, fixedColumns.join(QStringLiteral(", ")),
                                               fixedValues.join(QStringLiteral(", "))),
                                      binds);
}

// Each call shows exactly one message or question. The source must carry CODICE, PARTITA_IVA and
// CODICE_FISCALE under these names.
bool copyMayGoAhead(const CopyQuestions& q, const QSqlRecord& source) {
    static const QString kInvalid = QStringLiteral("00000000000");
    Prompter& p = Prompter::instance();
    auto twin = [&](const char* column, const QVariant& value) {
        return firstWhere(q.targetTable, q.shownColumn, column, value);
    };
    const QVariant sameCode = twin("CODICE", source.value(QStringLiteral("CODICE")));
    if (!sameCode.isNull()) {
        p.message(q.codeTaken(sameCode), Prompter::Kind::Warning);
        return false;
    }
    const QVariant piva = source.value(QStringLiteral("PARTITA_IVA")), cf = source.value(QStringLiteral("CODICE_FISCALE"));
    // Placeholder zeros would match unrelated records that carry them too, so the search for twins
    // is skipped and the user decides.
    if (piva.toString().trimmed() == kInvalid || cf.toString().trimmed() == kInvalid)
        return p.question(q.invalidIds);
    // The tax code is looked up only when the VAT number finds nothing. A match does not forbid
    // the copy, it only changes the question.
    const bool same = !twin("PARTITA_IVA", piva).isNull() || !twin("CODICE_FISCALE", cf).isNull();
    return p.question(same ? q.sameIds : q.insert);
}

} // namespace orv::accounting
