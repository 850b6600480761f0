#pragma once
#include "BoundFigures.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>
#include <stdexcept>

namespace orv {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& msg, const QString& engine = {})
        : std::runtime_error(msg.toStdString()), m_text(msg), m_engine(engine) {}
    // What the user reads: the program's own Italian words.
    QString text() const { return m_text; }
    // The engine's own words for a failure it reported (empty for the
    // program's own refusals): for code that must recognise a failure (a key
    // already there, a record still referred to). Never shown.
    QString engineText() const { return m_engine; }
    // What a technical log keeps (the upgrade steps' record): the engine's
    // words where it spoke, else the message.
    QString logged() const { return m_engine.isEmpty() ? m_text : m_engine; }
private:
    QString m_text;
    QString m_engine;
};

// Where a Firebird database lives: a host (server over TCP) or none (embedded).
struct ConnectionParams {
    QString host;       // empty: embedded, the file is opened in this process
    int port = 3050;
    QString path;       // database file (on the server when a host is given)
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString protocol;   // "", "TCPIP" or "Local" as the account rows store it

    bool embedded() const { return host.isEmpty(); }
};

namespace db {
// The error of a failed statement (or connection, transaction, fetch) that
// ran waitedMs: a RowConflict for a held or changed row, otherwise a DbError
// told in Italian (engineFailureText) that keeps the engine's words for code
// that must recognise them (engineText) and for the developer's log. Firebird
// tells a wait for a held row that ran out of time with the same words as a
// conflicting change, so a conflict that came after the whole lock timeout
// is a held row.
[[noreturn]] void throwStatementError(const QSqlError& e, qint64 waitedMs = 0);
// The same for the engine's text of a failure (the client's status words).
[[noreturn]] void throwEngineError(const QString& engineText, qint64 waitedMs = 0);
// What an engine's failure means, in the user's words ("un calcolo divide
// per zero", "la connessione al database si è interrotta", ...), for any
// text of the engine or its client; "errore del database" when it is none
// the program knows.
QString engineFailureReason(const QString& engineText);
// The message of a failure the engine reported: the reason as a sentence.
QString engineFailureText(const QString& engineText);
// Whether the engine refused a computation past what its type holds (its own
// sum of figures near their column's top).
bool isEngineOverflow(const DbError& e);

// Opens (or re-opens) the named Qt connection; throws DbError saying why in
// Italian when it fails.
QSqlDatabase open(const QString& connectionName, const ConnectionParams& p);
void close(const QString& connectionName);

// Prepares sql, binds every ":NAME" from binds (values may be null
// QVariants for NULL) and executes it; numbers come back at high precision.
// Throws DbError on failure.
QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds = {});
// Refuses (DbError naming the placeholder's column in words) a bound figure
// that the parameter it goes to cannot hold (BoundFigures.h); exec and
// Prepared call it on every statement.
// Answers the figures' exact units for ExactBinding.
ExactUnits requireFittingFigures(const QSqlQuery& prepared, const QSqlDatabase& db, const QString& sql,
                                 const QVariantMap& binds);
// Executes a statement as it is, without binding (DDL, PSQL bodies).
void execRaw(const QSqlDatabase& db, const QString& sql);
// First column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds = {});

// Next value of a generator (consumes one number).
qint64 nextId(const QSqlDatabase& db, const QString& generator);
// Current value of a generator, without advancing it.
qint64 currentId(const QSqlDatabase& db, const QString& generator);

bool tableExists(const QSqlDatabase& db, const QString& table);
QStringList columnsOf(const QSqlDatabase& db, const QString& table);

// One statement prepared once and run many times with new values: the many
// rows of one write (an import) inside one transaction. Values are bound by
// name as exec binds them; every run is traced like any other statement.
// Prepare and run it inside the transaction it belongs to.
class Prepared {
public:
    Prepared(const QSqlDatabase& db, const QString& sql);   // throws DbError
    // Runs the statement with these values (a name it does not hold is an
    // error); throws DbError. The rows it touched, for a write.
    int run(const QVariantMap& binds);
    // The same for a statement whose values are marked "?", in their order.
    int run(const QVariantList& values);

private:
    // Runs the values bound (names[i] names value i in a refusal); the rows touched.
    int execBound(const ExactUnits& units, const QStringList& names);
    QSqlQuery m_q;
    QStringList m_names;               // its placeholders, in order
    std::vector<BoundSlot> m_kinds;     // what each one holds
    QString m_sql;
    QString m_connection;
};

// Runs fn inside a transaction of its own on db: commit when fn returns,
// rollback when it throws (and the exception goes on).
template <typename Fn>
void inTransaction(QSqlDatabase db, Fn&& fn) {
    if (!db.transaction())
        throwStatementError(db.lastError());
    try {
        fn();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        const QSqlError err = db.lastError();
        db.rollback();
        throwStatementError(err);
    }
}

// Tests only: a callback that sees every statement (the connection's name,
// the text and its bound values) just before it runs. An empty function
// removes it. Not for program code: nothing but tests sets it.
using StatementTrace = std::function<void(const QString& connection, const QString& sql, const QVariantMap& binds)>;
void setStatementTrace(StatementTrace trace);
// Whether a callback is set (so that its values need making).
bool statementTraced();
// How many statements changing the tables' shape (ALTER, CREATE, DROP,
// RECREATE) have been sent so far: what a statement gives may have changed
// when it moved.
quint64 tableShapes();
// Called by every way a statement reaches a database.
void traceStatement(const QString& connection, const QString& sql, const QVariantMap& binds);

// A text longer than its column, told in Italian with the field's name and
// its limit, before anything is written: "Testo troppo lungo in «Note»: al
// massimo 124 caratteri (ne ha 130)."
QString textTooLongMessage(const QString& field, int limit, int length);
// The characters of a text as a column counts them: code points, so that an
// emoji is one character, not two UTF-16 units.
int characterCount(QStringView text);
// The first n characters of a text, counted as a column counts them (a pair
// of UTF-16 units is never split).
QString firstCharacters(const QString& text, int n);
// The refusals of a figure field, naming it: a text that is no figure, a
// figure its column cannot hold.
QString notAFigureMessage(const QString& field, const QString& text);
QString figureTooLargeMessage(const QString& field);
// A figure the statement could not be given exactly (it would have passed
// through a double): the statement is refused, naming the field.
QString figureNotExactMessage(const QString& field);
// A column's name as words for such messages: "DATA_SCADENZA" -> "Data scadenza".
QString columnWords(const QString& column);

// True for names that may stand in statement text as a table, column or
// generator: letters, digits, '_' and '$' only, starting with a letter.
bool isIdentifier(const QString& name);

} // namespace db
} // namespace orv
