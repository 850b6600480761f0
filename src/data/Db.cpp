#include "Db.h"

#include "BoundFigures.h"
#include "ExactValues.h"
#include "FetchedFigures.h"
#include "LockedWrite.h"
#include "RowConflict.h"

#include "base/Decimal.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <atomic>

namespace orv {

QString RowConflict::busyText() { return QStringLiteral("Record in uso da un'altra operazione: riprovare."); }

QString RowConflict::changedText() {
    return QStringLiteral("Il record è stato modificato da un'altra operazione dopo l'apertura della scheda: "
                          "chiudere la scheda e riaprirla. I dati digitati restano nei campi per poterli copiare.");
}

} // namespace orv

namespace orv::db {

void throwStatementError(const QSqlError& e, qint64 waitedMs) { throwEngineError(e.text(), waitedMs); }

void throwEngineError(const QString& t, qint64 waitedMs) {
    // A lock wait that ran out (or found the row held, without waiting).
    if (t.contains(QLatin1String("lock time-out on wait transaction"), Qt::CaseInsensitive) ||
        t.contains(QLatin1String("lock conflict on no wait transaction"), Qt::CaseInsensitive))
        throw RowConflict(RowConflict::Kind::Busy);
    if (t.contains(QLatin1String("update conflicts with concurrent update"), Qt::CaseInsensitive)) {
        // Still held when the wait ran out, or changed and committed after
        // this snapshot began.
        if (waitedMs >= (LockedWrite::kLockTimeoutSeconds - 1) * 1000)
            throw RowConflict(RowConflict::Kind::Busy);
        throw RowConflict(RowConflict::Kind::Changed);
    }
    // A text longer than its column, or a number beyond its column, that no
    // check before the statement caught: said in Italian, never in the
    // engine's words.
    if (t.contains(QLatin1String("string right truncation"), Qt::CaseInsensitive)) {
        static const QRegularExpression lengths(QStringLiteral("expected length (\\d+), actual (\\d+)"));
        const QRegularExpressionMatch m = lengths.match(t);
        throw DbError(m.hasMatch() ? QStringLiteral("Un testo è più lungo di quanto il suo campo conserva: al massimo %1 "
                                                    "caratteri (ne ha %2). Nulla è stato registrato.")
                                         .arg(m.captured(1), m.captured(2))
                                   : QStringLiteral("Un testo è più lungo di quanto il suo campo conserva. "
                                                    "Nulla è stato registrato."));
    }
    if (t.contains(QLatin1String("numeric value is out of range"), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("Un numero è fuori dall'intervallo che il suo campo conserva. "
                                     "Nulla è stato registrato."),
                      t);
    // The engine's words stay in the developer's log and with the error for
    // code that recognises them; the user reads what they mean.
    qWarning().noquote() << "Firebird:" << t;
    throw DbError(engineFailureText(t), t);
}

namespace {

// The message of an exception the program's own triggers and procedures
// raise ("exception 3 - E_NOME - il testo - At trigger ..."): its words are
// the program's, and they are what the user reads.
QString ownExceptionMessage(const QString& engineText) {
    static const QRegularExpression own(
        QStringLiteral("exception \\d+ - [^ ]+ - (.*?)(?: - At (?:trigger|procedure|block|function)\\b.*)?"
                       "(?: Unable to [a-z ]+)?$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = own.match(engineText.trimmed());
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace

QString engineFailureReason(const QString& engineText) {
    if (const QString own = ownExceptionMessage(engineText); !own.isEmpty())
        return own;
    static const struct {
        const char* engine;
        const char* reason;
    } kKnown[] = {
        {"divide by zero", "un calcolo divide per zero"},
        {"numeric value is out of range", "un numero calcolato è più grande di quanto il campo conserva"},
        {"integer overflow", "un numero calcolato è più grande di quanto il campo conserva"},
        {"string right truncation", "un testo calcolato è più lungo di quanto il campo conserva"},
        {"arithmetic exception", "un calcolo dà un valore più grande di quanto il campo conserva"},
        {"valid dates", "una data calcolata è fuori dall'intervallo delle date"},
        {"conversion error", "un valore non si converte nel tipo del suo campo"},
        {"transliterate", "un testo ha caratteri che il database non sa convertire"},
        {"malformed string", "un testo ha caratteri che il database non sa convertire"},
        {"deadlock", "i dati sono in uso da un'altra operazione: riprovare"},
        {"lock conflict", "i dati sono in uso da un'altra operazione: riprovare"},
        {"lock time-out", "i dati sono in uso da un'altra operazione: riprovare"},
        {"update conflicts", "i dati sono in uso da un'altra operazione: riprovare"},
        {"PRIMARY or UNIQUE KEY", "un record con gli stessi dati identificativi esiste già"},
        {"FOREIGN KEY", "il record è collegato ad altri dati"},
        {"validation error for column", "un campo obbligatorio è vuoto o ha un valore non ammesso"},
        {"user name and password", "utente o password del database non validi"},
        {"password", "utente o password del database non validi"},
        {"no permission", "l'utente del database non ha i permessi per questa operazione"},
        {"I/O error", "il file del database non si può aprire"},
        {"No such file", "il file del database non si può aprire"},
        {"unavailable database", "il database non è disponibile"},
        {"network request", "il server del database non risponde"},
        {"connection", "la connessione al database si è interrotta"},
        {"network", "la connessione al database si è interrotta"},
        {"shutdown", "la connessione al database si è interrotta"},
        {"Table unknown", "il database non ha la struttura che il programma attende (aggiornarlo)"},
        {"Column unknown", "il database non ha la struttura che il programma attende (aggiornarlo)"},
        {"Procedure unknown", "il database non ha la struttura che il programma attende (aggiornarlo)"},
        {"Function unknown", "il database non ha la struttura che il programma attende (aggiornarlo)"},
    };
    for (const auto& k : kKnown)
        if (engineText.contains(QLatin1String(k.engine), Qt::CaseInsensitive))
            return QString::fromUtf8(k.reason);
    return QStringLiteral("errore del database");
}

bool isEngineOverflow(const DbError& e) {
    for (const char* w : {"overflow", "arithmetic exception", "numeric value is out of range"})
        if (e.engineText().contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

QString engineFailureText(const QString& engineText) {
    if (const QString own = ownExceptionMessage(engineText); !own.isEmpty())
        return own;
    return QStringLiteral("Il database non ha eseguito l'operazione: %1.")
        .arg(engineFailureReason(engineText));
}

QString textTooLongMessage(const QString& field, int limit, int length) {
    return QStringLiteral("Testo troppo lungo in «%1»: al massimo %2 caratteri (ne ha %3).")
        .arg(field)
        .arg(limit)
        .arg(length);
}

int characterCount(QStringView text) {
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return n;
}

QString firstCharacters(const QString& text, int n) {
    qsizetype i = 0;
    for (int taken = 0; i < text.size() && taken < n; ++taken, ++i)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return text.first(i);
}

QString notAFigureMessage(const QString& field, const QString& text) {
    return QStringLiteral("Numero non valido in «%1»: \"%2\". Nulla è stato registrato.").arg(field, text);
}

QString figureTooLargeMessage(const QString& field) {
    return QStringLiteral("Numero troppo grande in «%1»: il campo non lo può contenere. Nulla è stato registrato.")
        .arg(field);
}

QString figureNotExactMessage(const QString& field) {
    return QStringLiteral("Il numero di «%1» non può essere scritto esattamente. Nulla è stato registrato.").arg(field);
}

QString columnWords(const QString& column) {
    QString t = column.trimmed().toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    return t;
}

QSqlDatabase open(const QString& connectionName, const ConnectionParams& p) {
    QSqlDatabase d = QSqlDatabase::contains(connectionName) ? QSqlDatabase::database(connectionName, false)
                                                            : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    if (d.isOpen())
        d.close();
    d.setHostName(p.host);
    d.setPort(p.host.isEmpty() ? -1 : p.port);
    d.setDatabaseName(p.path);
    d.setUserName(p.user.isEmpty() ? QStringLiteral("SYSDBA") : p.user);
    d.setPassword(p.password);
    d.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!d.open())
        throwStatementError(d.lastError());
    return d;
}

void close(const QString& connectionName) {
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase d = QSqlDatabase::database(connectionName, false);
        if (d.isOpen())
            d.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

namespace {
StatementTrace& statementTrace() {
    static StatementTrace t;
    return t;
}
} // namespace

void setStatementTrace(StatementTrace trace) { statementTrace() = std::move(trace); }

bool statementTraced() { return bool(statementTrace()); }

namespace {
std::atomic<quint64>& shapes() {
    static std::atomic<quint64> n{0};
    return n;
}
} // namespace

quint64 tableShapes() { return shapes().load(); }

void traceStatement(const QString& connection, const QString& sql, const QVariantMap& binds) {
    // A statement that changes the tables' shape changes what other
    // statements give.
    static const QRegularExpression ddl(QStringLiteral("^\\s*(ALTER|CREATE|DROP|RECREATE)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (ddl.match(sql).hasMatch())
        ++shapes();
    if (statementTrace())
        statementTrace()(connection, sql, binds);
}

namespace {

// The parameters of a statement as the engine describes them, asked once per
// database and statement text.
struct Parameters {
    QStringList names;
    QStringList columns;   // what names each one in a refusal
    std::vector<BoundSlot> kinds;
};

QMutex& parametersLock() {
    static QMutex lock;
    return lock;
}

QHash<QString, Parameters>& keptParameters() {
    static QHash<QString, Parameters> known;
    return known;
}

Parameters parametersOf(const QSqlQuery& prepared, const QSqlDatabase& db, const QString& sql) {
    QMutexLocker held(&parametersLock());
    QHash<QString, Parameters>& known = keptParameters();
    // A change of the tables' shape made here forgets what was described
    // before it; one made elsewhere is met when the statement runs
    // (execExactly).
    const QString key = QString::number(tableShapes()) + QLatin1Char('\n') + db.databaseName() + QLatin1Char('\n') + sql;
    auto it = known.constFind(key);
    if (it == known.constEnd()) {
        if (known.size() > 20000)   // statements made of many texts (lists of ids): start again
            known.clear();
        it = known.insert(key, Parameters{placeholderNames(sql), placeholderColumns(sql), describeParameters(prepared)});
    }
    return *it;
}

// The columns a prepared statement's placeholders go to, made once per text.
QStringList columnsOf(const QString& sql) {
    static QMutex lock;
    static QHash<QString, QStringList> known;
    QMutexLocker held(&lock);
    auto it = known.constFind(sql);
    if (it == known.constEnd()) {
        if (known.size() > 2000)
            known.clear();
        it = known.insert(sql, placeholderColumns(sql));
    }
    return *it;
}

} // namespace

namespace {

ExactUnits fittingFigures(const Parameters& p, const QVariantMap& binds) {
    // Placeholders the driver counts otherwise (none named) are not matched
    // by name.
    if (binds.isEmpty() || p.names.size() != qsizetype(p.kinds.size()))
        return {};
    return requireFitting(p.kinds, p.names, binds, p.columns);
}

} // namespace

// Runs a prepared query whose values are bound, its figures' exact units
// given to it (ExactBinding): throws DbError when it fails or when they could
// not be given. Gives the milliseconds it waited for the engine.
qint64 execExactly(QSqlQuery& q, const ExactUnits& units, const QStringList& names) {
    QElapsedTimer waited;
    waited.start();
    bool stale = false;
    {
        const ExactBinding exact(q, units, names);
        const bool ran = q.exec();
        stale = exact.stale();
        if (!stale) {
            exact.requireApplied(ran);
            if (!ran)
                throwStatementError(q.lastError(), waited.elapsed());
            return waited.elapsed();
        }
    }
    // A parameter's column changed its scale or kind since the statement was
    // described (another program's upgrade): nothing ran. What was kept of
    // every statement goes, and the values are held to and counted for the
    // parameters as they are now.
    {
        QMutexLocker held(&parametersLock());
        keptParameters().clear();
    }
    const ExactUnits now = requireFitting(describeParameters(q), names, q.boundValues());
    const ExactBinding exact(q, now, names);
    const bool ran = q.exec();
    exact.requireApplied(ran);
    if (!ran)
        throwStatementError(q.lastError(), waited.elapsed());
    return waited.elapsed();
}

ExactUnits requireFittingFigures(const QSqlQuery& prepared, const QSqlDatabase& db, const QString& sql,
                                 const QVariantMap& binds) {
    return fittingFigures(parametersOf(prepared, db, sql), binds);
}

QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds) {
    traceStatement(db.connectionName(), sql, binds);
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throwStatementError(q.lastError());
    const Parameters p = binds.isEmpty() ? Parameters() : parametersOf(q, db, sql);
    const ExactUnits units = fittingFigures(p, binds);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it) {
        const QString ph = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        q.bindValue(ph, boundValue(it.value()));
    }
    execExactly(q, units, p.columns);
    return q;
}

Prepared::Prepared(const QSqlDatabase& db, const QString& sql)
    : m_q(db), m_sql(sql), m_connection(db.connectionName()) {
    m_q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    m_q.setForwardOnly(true);
    if (!m_q.prepare(sql))
        throwStatementError(m_q.lastError());
    m_names = placeholderNames(sql);
    m_kinds = describeParameters(m_q);
}

int Prepared::run(const QVariantMap& binds) {
    traceStatement(m_connection, m_sql, binds);
    const QStringList columns = columnsOf(m_sql);
    const ExactUnits units =
        m_names.size() == qsizetype(m_kinds.size()) ? requireFitting(m_kinds, m_names, binds, columns) : ExactUnits();
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        m_q.bindValue(it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key(),
                      boundValue(it.value()));
    return execBound(units, columns.size() == m_names.size() ? columns : m_names);
}

int Prepared::run(const QVariantList& values) {
    if (statementTraced()) {
        QVariantMap traced;
        for (int i = 0; i < values.size(); ++i)
            traced.insert(QString::number(i + 1), values[i]);
        traceStatement(m_connection, m_sql, traced);
    }
    QStringList places = columnsOf(m_sql);
    for (qsizetype i = places.size(); i < values.size(); ++i)
        places << QStringLiteral("valore %1").arg(i + 1);
    const ExactUnits units = requireFitting(m_kinds, places, values);
    for (int i = 0; i < values.size(); ++i)
        m_q.bindValue(i, boundValue(values[i]));
    return execBound(units, places);
}

int Prepared::execBound(const ExactUnits& units, const QStringList& names) {
    execExactly(m_q, units, names);
    const int n = m_q.numRowsAffected();
    m_q.finish();
    return n;
}

void execRaw(const QSqlDatabase& db, const QString& sql) {
    traceStatement(db.connectionName(), sql, {});
    QSqlQuery q(db);
    if (!q.exec(sql))
        throwStatementError(q.lastError());
}

namespace {

// Whether a number's text is a double's noisy shortest form: a decimal of
// at most fifteen digits, as columns hold them, is written with no more.
bool noisyNumber(const QString& text, detail::DigitText* digits) {
    if (text.size() < 17)
        return false;
    const std::optional<detail::DigitText> d = detail::DigitText::parse(text);
    if (!d)
        return false;
    std::string all = d->whole + d->frac;
    all.erase(0, std::min(all.find_first_not_of('0'), all.size()));
    while (!all.empty() && all.back() == '0')
        all.pop_back();
    *digits = *d;
    return all.size() >= 16;
}

QString machineForm(const detail::DigitText& d, int scale) {
    return Decimal::withoutTrailingZeros(d.format(scale, QLatin1Char('.')));
}

bool textType(const QSqlField& f) {
    const int id = f.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray;
}

} // namespace

namespace {

// A figure's text as the driver may hand it: a double's exponent form ("1e+05"
// for 100000, "2e+06", "1e-04" for 0,0001) or a double's noisy shortest form.
// nullopt for a plain, clean text, which is read as it is.
std::optional<detail::DigitText> driverForm(const QString& text, bool* noisy) {
    const bool exponent = text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E'));
    *noisy = false;
    detail::DigitText d;
    if (noisyNumber(text, &d)) {
        *noisy = true;
        return d;
    }
    if (!exponent)
        return std::nullopt;
    return detail::DigitText::parse(text);
}

// The figure written out whole in machine form: rounded to the column's scale
// when it carries a double's noise, otherwise every digit it has.
QString plainFigure(const detail::DigitText& d, bool noisy, int scale) {
    if (noisy && scale > 0)
        return machineForm(d, scale);
    return machineForm(d, int(d.frac.size()));
}

} // namespace

QVariant value(const QSqlQuery& q, int column, const QSqlRecord* layout) {
    const QVariant v = q.value(column);
    if (v.isNull() || v.metaType().id() != QMetaType::QString)
        return v;
    // A scaled 64-bit figure as the engine keeps it, whatever its digits.
    if (std::optional<QString> whole = fetchedFigure(q, column, v))
        return *whole;
    bool noisy = false;
    const std::optional<detail::DigitText> d = driverForm(v.toString(), &noisy);
    if (!d)
        return v;
    const QSqlField f = layout ? layout->field(column) : q.record().field(column);
    if (textType(f))
        return v;
    if (noisy && f.precision() <= 0)
        return v;
    return plainFigure(*d, noisy, f.precision());
}

QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds) {
    QSqlQuery q = exec(db, sql, binds);
    if (!q.next())
        return {};
    const QVariant v = q.value(0);
    if (v.isNull() || v.metaType().id() != QMetaType::QString)
        return v;
    if (std::optional<QString> whole = fetchedFigure(q, 0, v))
        return *whole;
    bool noisy = false;
    const std::optional<detail::DigitText> d = driverForm(v.toString(), &noisy);
    if (!d)
        return v;
    // The scale of a statement's value is asked of the catalogue once (it
    // costs milliseconds): -1 for a text.
    static QMutex lock;
    static QHash<QString, int> scales;
    QMutexLocker held(&lock);
    const QString key = db.databaseName() + QLatin1Char('\n') + sql;
    auto it = scales.constFind(key);
    if (it == scales.constEnd()) {
        const QSqlField f = q.record().field(0);
        it = scales.insert(key, textType(f) ? -1 : f.precision());
    }
    if (*it < 0 || (noisy && *it == 0))
        return v;
    return QVariant(plainFigure(*d, noisy, *it));
}

qint64 nextId(const QSqlDatabase& db, const QString& generator) {
    if (!isIdentifier(generator))
        throw DbError(QStringLiteral("Nome di generatore non valido: ") + generator);
    return scalar(db, QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(generator)).toLongLong();
}

qint64 currentId(const QSqlDatabase& db, const QString& generator) {
    if (!isIdentifier(generator))
        throw DbError(QStringLiteral("Nome di generatore non valido: ") + generator);
    return scalar(db, QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(generator)).toLongLong();
}

bool tableExists(const QSqlDatabase& db, const QString& table) {
    return scalar(db, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = :T"),
                  {{QStringLiteral("T"), table.toUpper()}})
               .toInt() > 0;
}

QStringList columnsOf(const QSqlDatabase& db, const QString& table) {
    QStringList cols;
    QSqlQuery q = exec(db,
                       QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields "
                                      "where rdb$relation_name = :T order by rdb$field_position"),
                       {{QStringLiteral("T"), table.toUpper()}});
    while (q.next())
        cols << q.value(0).toString();
    return cols;
}

bool isIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(name).hasMatch();
}

} // namespace orv::db
