// Statement text of the treatment rule checks. Tables and columns are
// constants of this file; ids, names, dates and the ingredient patterns are
// bound, and every per-account table carries the current account.
#include "notebook/checks/TreatmentCheckData.h"

#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "land/lookups/SurfaceLookups.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>
#include <memory>

namespace orv::notebook::checkdata {

namespace {

// Collects statement text and bound values together. Constant text goes in through the constructor
// and <<, while a value goes in through bind(), which stores it and returns the placeholder to put
// in the text. The finished object can be run, or turned into the key under which its answer is
// kept.
class Statement {
public:
    explicit Statement(QString head) : m_text(std::move(head)) {}
    Statement& operator<<(const QString& constant) {
        m_text += constant;
        return *this;
    }
    // Each call takes a new number, so the same value bound twice gets two placeholders: the first
    // three calls return :C1, :C2 and :C3. The returned text must be put into the statement by the
    // caller, because bind() itself adds nothing to m_text.
    QString bind(const QVariant& value) {
        const QString name = QStringLiteral("C%1").arg(++m_n);
        m_binds[name] = value;
        return QLatin1Char(':') + name;
    }
    // Binds the account anew at each use, so a statement with two account conditions carries two
    // placeholders. As a bound value it is also part of key(), which keeps the answers of
    // different accounts apart.
    QString account() { return bind(accountUtente()); }
    QString inIds(const QString& column, const QList<qint64>& ids) {
        // An empty IN () is not valid SQL, so an empty list becomes a condition that is false for
        // every row: no ids means no rows, not all rows.
        if (ids.isEmpty())
            return QStringLiteral("(1 = 0)");
        QStringList ph;
        for (qint64 id : ids)
            ph << bind(id);
        return QStringLiteral("(%1 IN (%2))").arg(column, ph.join(QStringLiteral(", ")));
    }
    QSqlQuery run(DbRole role = DbRole::Main) const { return DBData::instance().read(role, m_text, m_binds); }
    // The statement with its values, as the key of a reused answer.
    QString key() const {
        // Text and values together identify an answer. The map iterates in name order, so equal
        // statements give equal keys.
        QString k = m_text;
        for (auto it = m_binds.cbegin(); it != m_binds.cend(); ++it) {
            const QString v = it->toString();
            // The type id separates the number 12 from the text "12", and "~" separates null from
            // an empty text, which is written "/0:". The length before the value keeps a text that
            // itself contains the separator from passing for a further bind: "ab" ends in "/2:ab".
            k += QChar(0x1f) + it.key() + QLatin1Char('=') + QString::number(it->typeId()) +
                 (it->isNull() ? QStringLiteral("~")
                               : QLatin1Char('/') + QString::number(v.size()) + QLatin1Char(':') + v);
        }
        return k;
    }

private:
    QString m_text;
    QVariantMap m_binds;
    // Number of the last placeholder handed out; it only grows, so a later bind never overwrites
    // an earlier value.
    int m_n = 0;
};

// The answers a living ReadReuse keeps, by statement and values.
struct Reused {
    // Registry rows by rowKey(). An empty map is an answer too: the id was looked up and is not
    // there.
    QHash<QString, QVariantMap> rows;
    QHash<QString, Decimal> sums;
    // One object per crop and company, asked again for each day. It is held by pointer and created
    // at the first request in cropArea().
    std::map<std::pair<qint64, qint64>, std::unique_ptr<land::CropAreaOnDays>> areas;   // by crop and company
    QHash<QString, QList<QVariantList>> reads;   // registry, land and reference rows
    // Copper by year of a company (table, company id), and the companies
    // still to read in one grouped statement when the first is asked for.
    QHash<QPair<int, qint64>, QMap<int, Decimal>> copper;
    // Companies by table that readCopperOnce() announced and readPendingCopper() has not taken
    // yet. A company moves from here to copper, where an empty map means it was read and has no
    // copper.
    QHash<int, QList<qint64>> copperPending;
};
// Null while no ReadReuse lives, and then every function here reads from the database. Being per
// thread, the answers need no lock, but a pass and its ReadReuse must stay on one thread.
thread_local Reused* t_reused = nullptr;

// Every row of a statement (every column), the one read of a pass kept while
// a ReadReuse lives.
QList<QVariantList> rowsOf(const Statement& s, DbRole role = DbRole::Main) {
    QString key;
    if (t_reused) {
        // The role is part of the key because the same text may be run against the main or the
        // reference database, with different answers.
        key = QString::number(int(role)) + QChar(0x1e) + s.key();
        if (const auto it = t_reused->reads.constFind(key); it != t_reused->reads.constEnd())
            return *it;
    }
    QSqlQuery q = s.run(role);
    QList<QVariantList> rows;
    const int columns = q.record().count();   // once: record() asks the database
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row << q.value(i);
        rows << row;
    }
    // An empty result is stored as well, so a question without rows is not asked again during the
    // pass.
    if (t_reused)
        t_reused->reads.insert(key, rows);
    return rows;
}

// The account stands beside the id in the condition, so an id that belongs to another account
// finds nothing.
Statement rowStatement(const QString& table, const QString& columns, qint64 id) {
    Statement s(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table);
    s << QStringLiteral(" WHERE ACCOUNT = ") << s.account() << QStringLiteral(" AND ID = ") << s.bind(id);
    return s;
}

// The key of a registry row kept while a ReadReuse lives: its table, the
// account and the id (the columns of a table are constants of this file).
QString rowKey(const QString& table, qint64 id) {
    return table + QChar(0x1f) + QString::number(accountUtente()) + QChar(0x1f) + QString::number(id);
}

// Shares its kept rows with readRuleDataOnce(), which fills the same keys in advance. The key does
// not name the columns, so a table must be read with one and the same column list everywhere;
// otherwise a kept row could lack a column the caller expects.
QVariantMap rowById(const QString& table, const QString& columns, qint64 id) {
    QString key;
    if (t_reused) {
        key = rowKey(table, id);
        if (const auto it = t_reused->rows.constFind(key); it != t_reused->rows.constEnd())
            return *it;
    }
    QSqlQuery q = rowStatement(table, columns, id).run();
    QVariantMap row;
    if (q.next()) {
        const QSqlRecord r = q.record();
        // The map's keys are the field names the database returns. readRuleDataOnce() uses the
        // names of the column constants instead, so the two spellings must agree.
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i), q.value(i));
    }
    if (t_reused)
        t_reused->rows.insert(key, row);
    return row;
}

QString tableName(Table t) {
    return t == Table::Planned ? QStringLiteral("TRATTAMENTI_PROG") : QStringLiteral("TRATTAMENTI");
}

// FROM and WHERE of a treatment filter over the alias T.
// With withProduct the registry's row of each row's product joins as F.
void treatmentRows(Statement& s, const TreatmentFilter& f, bool withProduct = false) {
    // Begins the text after the caller's SELECT list and always leaves an open WHERE that starts
    // with the account. Callers can therefore append " AND ...", GROUP BY or ORDER BY directly.
    s << QStringLiteral(" FROM ") << tableName(f.table) << QStringLiteral(" T");
    // An inner join: rows without a product, or whose product is not in the account's registry,
    // drop out of the result.
    if (withProduct)
        s << QStringLiteral(" JOIN FITOFARMACI F ON F.ACCOUNT = T.ACCOUNT AND F.ID = T.FITOFARMACO");
    s << QStringLiteral(" WHERE T.ACCOUNT = ") << s.account();
    // Exactly one of the two company conditions is always set. Without an id the name is compared,
    // even when it is empty, so a filter never spans all companies by omission.
    if (f.companyId > 0)
        s << QStringLiteral(" AND T.AZIENDA_ID = ") << s.bind(f.companyId);
    else
        s << QStringLiteral(" AND T.AZIENDA = ") << s.bind(f.companyName);
    if (f.crop)
        s << QStringLiteral(" AND T.TIPO_COLTURA = ") << s.bind(*f.crop);
    // The id is compared as text because the column holds a list of ids. Twenty characters are
    // enough for any 64-bit id, sign included.
    if (f.farm) {
        // Matched on the list's copy in the row (data/ListMatch.h).
        const QString farm = QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(s.bind(*f.farm));
        s << QStringLiteral(" AND ")
          << db::listHolds(db::TableList{tableName(f.table), QStringLiteral("T"), QStringLiteral("PODERI_IDS")}, farm);
    }
    // The date conditions are independent and combine by AND: after = 10 May with to = 20 May
    // selects 11 to 20 May.
    if (f.from.isValid())
        s << QStringLiteral(" AND T.DATA >= ") << s.bind(f.from);
    if (f.to.isValid())
        s << QStringLiteral(" AND T.DATA <= ") << s.bind(f.to);
    if (f.after)
        s << QStringLiteral(" AND T.DATA > ") << s.bind(*f.after);
    if (f.day)
        s << QStringLiteral(" AND T.DATA = ") << s.bind(*f.day);
    if (f.product)
        s << QStringLiteral(" AND T.FITOFARMACO = ") << s.bind(*f.product);
    if (f.anyProduct)
        s << QStringLiteral(" AND T.FITOFARMACO IS NOT NULL");
    // The parentheses are essential: AND binds tighter than OR, so without them the second and
    // later names would match rows of any account, company or date. A row whose PRINCIPIO_ATTIVO
    // is null matches none of the names.
    if (!f.ingredientsLike.isEmpty()) {
        QStringList parts;
        for (const QString& name : f.ingredientsLike)
            parts << QStringLiteral("T.PRINCIPIO_ATTIVO LIKE ('%' || ") + s.bind(name) + QStringLiteral(" || '%')");
        s << QStringLiteral(" AND (") << parts.join(QStringLiteral(" OR ")) << QStringLiteral(")");
    }
}

} // namespace

namespace {

const QString kProducts = QStringLiteral("FITOFARMACI");
// readRuleDataOnce() splits this list at ", " and uses the parts both as result positions and as
// map keys. Keep exactly that separator, and use plain column names without alias or expression.
const QString kProductColumns =
    QStringLiteral("BIO_CONSENTITO, SQNPI_CONSENTITO, INDICAZIONI_DI_PERICOLO_H, M_DA_CORPI_IDRICI, "
                   "PRINCIPIO_ATTIVO, PRODUTTORE, DESCRIZIONE, SCADENZA_AUTORIZZAZIONE, DATA_REVOCA, "
                   "DATA_SMALTIMENTO_SCORTE");
const QString kAuthorisations = QStringLiteral("FITO_COLTURA");
const QString kAuthorisationColumns =
    QStringLiteral("FITO_NREG, FINO_A_FASE, DOPO_FASE, FASE_DIVIETO, N_MAX_INTERVENTI_ANNO, "
                   "MAX_CONSECUTIVI, DOSE_HA_MIN, DOSE_HA_MAX, UM_FITO");

} // namespace

QVariantMap product(qint64 id) { return rowById(kProducts, kProductColumns, id); }

QVariantMap authorisation(qint64 id) { return rowById(kAuthorisations, kAuthorisationColumns, id); }

// Pairs are returned with or without a ReadReuse; the registry rows are kept only when one lives.
// A pair missing from the result means that the product has no authorisation on that crop.
QHash<QPair<qint64, qint64>, qint64> readRuleDataOnce(const QList<qint64>& products, const QList<qint64>& crops) {
    QHash<QPair<qint64, qint64>, qint64> out;
    const QStringList productColumns = kProductColumns.split(QStringLiteral(", "));
    const QStringList authorisationColumns = kAuthorisationColumns.split(QStringLiteral(", "));
    QStringList wanted;
    for (const QString& c : productColumns)
        wanted << QStringLiteral("F.") + c;
    for (const QString& c : authorisationColumns)
        wanted << QStringLiteral("FC.") + c;
    // Limits the placeholders in one statement: 1200 products are read as 500, 500 and 200. The
    // crops are not divided and are bound again in full for each part.
    constexpr int kPerStatement = 500;
    for (qsizetype from = 0; from < products.size(); from += kPerStatement) {
        const QList<qint64> part = products.mid(from, kPerStatement);
        // Each product with the lowest authorisation of its registration
        // number on each crop (none: one row with nulls on the right).
        Statement s(QStringLiteral("SELECT F.ID, M.TIPO_COLTURA, FC.ID, ") + wanted.join(QStringLiteral(", ")) +
                    QStringLiteral(" FROM FITOFARMACI F LEFT JOIN (SELECT X.FITO_NREG, X.TIPO_COLTURA, MIN(X.ID) AS AID "
                                   "FROM FITO_COLTURA X WHERE X.ACCOUNT = "));
        // The crop condition stays inside the subquery. In the outer WHERE it would remove the
        // products without an authorisation, whose registry rows are needed too. With no crops the
        // subquery is empty and the products are still read.
        s << s.account() << QStringLiteral(" AND ") << s.inIds(QStringLiteral("X.TIPO_COLTURA"), crops)
          << QStringLiteral(" GROUP BY X.FITO_NREG, X.TIPO_COLTURA) M ON M.FITO_NREG = F.NUMERO_REGISTRAZIONE "
                            "LEFT JOIN FITO_COLTURA FC ON FC.ACCOUNT = F.ACCOUNT AND FC.ID = M.AID WHERE F.ACCOUNT = ")
          << s.account() << QStringLiteral(" AND ") << s.inIds(QStringLiteral("F.ID"), part);
        QSqlQuery q = s.run();
        QHash<qint64, QVariantMap> productRows;
        QHash<qint64, QVariantMap> authorisationRows;
        while (q.next()) {
            const qint64 product = q.value(0).toLongLong();
            // A product comes back once for each crop it is authorised on, with the same registry
            // columns each time, so the first row is enough.
            if (!productRows.contains(product)) {
                QVariantMap row;
                for (int i = 0; i < productColumns.size(); ++i)
                    row.insert(productColumns[i], q.value(3 + i));
                productRows.insert(product, row);
            }
            // The left joins found no authorisation: the product's own row has been taken above,
            // but there is no pair to record.
            if (q.value(2).isNull())
                continue;
            const qint64 authorisation = q.value(2).toLongLong();
            out.insert({product, q.value(1).toLongLong()}, authorisation);
            // Products with the same registration number share an authorisation, so its id can
            // turn up several times with the same row.
            if (!authorisationRows.contains(authorisation)) {
                QVariantMap row;
                // Places 0 to 2 hold the three ids, 3 to 12 the ten product columns and 13 to 21
                // the nine authorisation columns. The offset follows the length of the product
                // list, so a column added there shifts these along.
                for (int i = 0; i < authorisationColumns.size(); ++i)
                    row.insert(authorisationColumns[i], q.value(3 + int(productColumns.size()) + i));
                authorisationRows.insert(authorisation, row);
            }
        }
        if (!t_reused)
            continue;
        // Goes through the requested ids, not the rows found: an id that is not in the registry
        // gets an empty map, the same answer rowById() would give, and product() does not read it
        // again.
        for (qint64 id : part)
            t_reused->rows.insert(rowKey(kProducts, id), productRows.value(id));
        for (auto it = authorisationRows.cbegin(); it != authorisationRows.cend(); ++it)
            t_reused->rows.insert(rowKey(kAuthorisations, it.key()), it.value());
    }
    return out;
}

QVariantMap fertiliser(qint64 id) {
    return rowById(QStringLiteral("FERTILIZZANTI"), QStringLiteral("DOSE_HA_MIN, DOSE_HA_MAX, UM"), id);
}

std::optional<qint64> productOfRegistration(const QVariant& registration) {
    // In SQL a comparison with null is never true, so the read could find nothing.
    if (registration.isNull())
        return std::nullopt;
    Statement s(QStringLiteral("SELECT MIN(F.ID) FROM FITOFARMACI F WHERE F.ACCOUNT = "));
    s << s.account() << QStringLiteral(" AND F.NUMERO_REGISTRAZIONE = ") << s.bind(registration);
    const QList<QVariantList> rows = rowsOf(s);
    // MIN without GROUP BY returns one row even when nothing matches, with null in it; the null
    // test, not the row count, tells that there is no product.
    if (!rows.isEmpty() && !rows.first().value(0).isNull())
        return rows.first().value(0).toLongLong();
    return std::nullopt;
}

std::optional<QPair<QString, QString>> phaseDays(qint64 cropType, const QString& phase) {
    Statement s(QStringLiteral("SELECT FIRST 1 P.DA_GG_MESE, P.A_GG_MESE FROM FASI_FENOLOGICHE P WHERE P.ACCOUNT = "));
    // The order by ORDINAMENTO and then ID makes the choice stable when a crop has several phases
    // of the same name. A phase found with null days gives a pair of empty texts, unlike nullopt
    // for no phase.
    s << s.account() << QStringLiteral(" AND P.TIPO_COLTURA = ") << s.bind(cropType)
      << QStringLiteral(" AND P.NOME = ") << s.bind(phase) << QStringLiteral(" ORDER BY P.ORDINAMENTO, P.ID");
    const QList<QVariantList> rows = rowsOf(s);
    if (rows.isEmpty())
        return std::nullopt;
    return QPair<QString, QString>(rows.first().value(0).toString().trimmed(), rows.first().value(1).toString().trimmed());
}

QString farmName(qint64 farm) {
    Statement s(QStringLiteral("SELECT P.NOME FROM PODERE P WHERE P.ACCOUNT = "));
    s << s.account() << QStringLiteral(" AND P.ID = ") << s.bind(farm);
    const QList<QVariantList> rows = rowsOf(s);
    return rows.isEmpty() ? QString() : rows.first().value(0).toString();
}

QList<Municipality> plotMunicipalities(const QList<qint64>& plots) {
    Statement s(QStringLiteral("SELECT DISTINCT A.COD_NAZIONALE_COMUNE, A.LOCALITA, A.PROVINCIA FROM APPEZZAMENTO A "
                               "WHERE A.ACCOUNT = "));
    // DISTINCT covers all three columns, so one municipality code can appear more than once when
    // its plots differ in locality or province.
    s << s.account() << QStringLiteral(" AND ") << s.inIds(QStringLiteral("A.ID"), plots)
      << QStringLiteral(" AND A.COD_NAZIONALE_COMUNE IS NOT NULL ORDER BY 1, 2, 3");
    QList<Municipality> out;
    for (const QVariantList& r : rowsOf(s))
        out << Municipality{r.value(0).toString(), r.value(1).toString(), r.value(2).toString()};
    return out;
}

QStringList bannedStatements(const QString& municipalityCode) {
    Statement s(QStringLiteral("SELECT L.SIGLA_IP FROM LIMITI_COMUNE_INDPER L WHERE L.COD_NAZIONALE_COMUNE = "));
    // No account is bound here, unlike in the other statements: the table is read from the
    // reference database.
    s << s.bind(municipalityCode) << QStringLiteral(" ORDER BY L.SIGLA_IP, L.ID");
    QStringList out;
    for (const QVariantList& r : rowsOf(s, DbRole::Reference))
        out << r.value(0).toString();
    return out;
}

QList<FarmDistance> farmDistances(const QList<qint64>& farms) {
    Statement s(QStringLiteral("SELECT DISTINCT P.NOME, P.LOCALITA, P.PROVINCIA, P.M_DA_CORPI_IDRICI FROM PODERE P "
                               "WHERE P.ACCOUNT = "));
    // The condition > 0 also leaves out farms whose distance is null.
    s << s.account() << QStringLiteral(" AND ") << s.inIds(QStringLiteral("P.ID"), farms)
      << QStringLiteral(" AND P.M_DA_CORPI_IDRICI > 0 ORDER BY 1, 2, 3, 4");
    QList<FarmDistance> out;
    for (const QVariantList& r : rowsOf(s))
        out << FarmDistance{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                            r.value(3).toLongLong()};
    return out;
}

Table tableFrom(const QString& name) {
    if (name == QLatin1String("TRATTAMENTI"))
        return Table::Recorded;
    if (name == QLatin1String("TRATTAMENTI_PROG"))
        return Table::Planned;
    // An unknown name stops here, so only the two constants of tableName() can reach the statement
    // text. The message quotes at most 40 characters of it.
    throw DbError(QStringLiteral("Tabella dei trattamenti non valida: ") + name.left(40));
}

int countRows(const TreatmentFilter& f) {
    Statement s(QStringLiteral("SELECT COUNT(*)"));
    treatmentRows(s, f);
    const QList<QVariantList> rows = rowsOf(s);
    return rows.isEmpty() ? 0 : rows.first().value(0).toInt();
}

QList<QDate> dates(const TreatmentFilter& f) {
    Statement s(QStringLiteral("SELECT DISTINCT T.DATA"));
    treatmentRows(s, f);
    s << QStringLiteral(" AND T.DATA IS NOT NULL ORDER BY 1");
    QList<QDate> out;
    for (const QVariantList& r : rowsOf(s))
        out << r.value(0).toDate();
    return out;
}

QStringList activeIngredients(const TreatmentFilter& f) {
    Statement s(QStringLiteral("SELECT T.PRINCIPIO_ATTIVO"));
    treatmentRows(s, f);
    s << QStringLiteral(" ORDER BY T.ID");
    QStringList out;
    for (const QVariantList& r : rowsOf(s))
        out << r.value(0).toString();
    return out;
}

QList<ProductOfRow> productsOfRows(const TreatmentFilter& f) {
    Statement s(QStringLiteral("SELECT F.PRINCIPIO_ATTIVO, F.PRODUTTORE, F.DESCRIZIONE"));
    treatmentRows(s, f, true);
    s << QStringLiteral(" ORDER BY 1, 2, 3");
    QList<ProductOfRow> out;
    for (const QVariantList& r : rowsOf(s))
        out << ProductOfRow{r.value(0).toString(), r.value(1).toString(), r.value(2).toString()};
    return out;
}

Decimal copperGrams(const TreatmentFilter& f) {
    Statement s(QStringLiteral("SELECT SUM(T.GR_RAME)"));
    treatmentRows(s, f);
    QString key;
    if (t_reused) {
        // Keeps the converted Decimal rather than the raw row, so a repeated sum costs neither the
        // read nor the conversion. No role is needed in this key, because sums are read from the
        // main database only.
        key = s.key();
        if (const auto it = t_reused->sums.constFind(key); it != t_reused->sums.constEnd())
            return *it;
    }
    QSqlQuery q = s.run();
    const Decimal grams = q.next() ? db::figureFor(q, 0) : Decimal();
    if (t_reused)
        t_reused->sums.insert(key, grams);
    return grams;
}

namespace {

// A filter of the whole company by id and nothing else.
bool wholeCompany(const TreatmentFilter& f) {
    // Must test every narrowing field of TreatmentFilter. A field added there and forgotten here
    // would let copperGramsByYear() answer a narrower filter with the copper of the whole company.
    return f.companyId > 0 && !f.crop && !f.farm && !f.from.isValid() && !f.to.isValid() && !f.after && !f.day &&
           !f.product && !f.anyProduct && f.ingredientsLike.isEmpty();
}

void addCopperRow(QMap<int, Decimal>& byYear, const QVariant& year, const QVariant& grams) {
    // A year whose rows all have a null GR_RAME sums to null and gets no entry, while a sum of 0
    // does get one. Rows without a date go under kNoYear, that is -1.
    if (!grams.isNull())
        byYear.insert(year.isNull() ? kNoYear : year.toInt(),
                      db::figureFor(grams, year.isNull() ? QStringLiteral("«Rame» dei trattamenti senza data")
                                                         : QStringLiteral("«Rame» dei trattamenti del %1").arg(year.toInt())));
}

// The pending companies of the table, every year of each, in one grouped
// statement (a few hundred companies each).
void readPendingCopper(Table table) {
    // take() empties the pending list of this table, so these companies are not requested a second
    // time.
    const QList<qint64> companies = t_reused->copperPending.take(int(table));
    constexpr int kPerStatement = 500;
    for (qsizetype from = 0; from < companies.size(); from += kPerStatement) {
        const QList<qint64> part = companies.mid(from, kPerStatement);
        Statement s(QStringLiteral("SELECT T.AZIENDA_ID, EXTRACT(YEAR FROM T.DATA), SUM(T.GR_RAME) FROM "));
        s << tableName(table) << QStringLiteral(" T WHERE T.ACCOUNT = ") << s.account() << QStringLiteral(" AND ")
          << s.inIds(QStringLiteral("T.AZIENDA_ID"), part) << QStringLiteral(" GROUP BY 1, 2");
        // Every company gets an empty entry first, since one without treatments returns no row at
        // all. Without the entry copperGramsByYear() would not find it and would read it singly.
        for (qint64 c : part)
            t_reused->copper.insert({int(table), c}, {});
        QSqlQuery q = s.run();
        while (q.next())
            addCopperRow(t_reused->copper[{int(table), q.value(0).toLongLong()}], q.value(1), q.value(2));
    }
}

} // namespace

void readCopperOnce(Table table, const QList<qint64>& companies) {
    if (!t_reused)
        return;
    // Only notes the companies, and repeated calls add to the list. Ids that are not positive,
    // already waiting or already read are left out; because pending is checked as it grows,
    // duplicates within the list are dropped too.
    QList<qint64>& pending = t_reused->copperPending[int(table)];
    for (qint64 c : companies)
        if (c > 0 && !pending.contains(c) && !t_reused->copper.contains({int(table), c}))
            pending << c;
}

QMap<int, Decimal> copperGramsByYear(const TreatmentFilter& f) {
    // With companies 3, 5 and 8 announced, the first call for 5 reads all three, and later calls
    // for 3 and 8 are answered from memory. A company that was not announced, or a filter with any
    // further condition, falls through to its own statement below.
    if (t_reused && wholeCompany(f)) {
        const QPair<int, qint64> key(int(f.table), f.companyId);
        if (!t_reused->copper.contains(key) && t_reused->copperPending.value(int(f.table)).contains(f.companyId))
            readPendingCopper(f.table);
        if (const auto it = t_reused->copper.constFind(key); it != t_reused->copper.constEnd())
            return *it;
    }
    Statement s(QStringLiteral("SELECT EXTRACT(YEAR FROM T.DATA), SUM(T.GR_RAME)"));
    treatmentRows(s, f);
    s << QStringLiteral(" GROUP BY 1");
    QMap<int, Decimal> out;
    for (const QVariantList& r : rowsOf(s))
        addCopperRow(out, r.value(0), r.value(1));
    return out;
}

Decimal cropArea(const QString& crop, qint64 company, const QDate& day) {
    bool ok = false;
    const qint64 cropId = crop.trimmed().toLongLong(&ok);
    // Kept plots need a numeric crop id and a company id, both above 0. Any other input, or a call
    // without a ReadReuse, goes to getArea() with the crop text unchanged.
    if (!t_reused || !ok || cropId <= 0 || company <= 0)
        return land::getArea(crop, QString::number(company), QStringLiteral("0"), nullptr, QString(), day);
    // Creates an empty pointer at the first request for this crop and company, filled just below;
    // later days find the object there.
    std::unique_ptr<land::CropAreaOnDays>& plots = t_reused->areas[{cropId, company}];
    if (!plots)
        plots = std::make_unique<land::CropAreaOnDays>(cropId, company);
    return plots->on(day, QStringLiteral("0"));
}

// Only the outermost object creates the store and becomes its owner; one made inside it finds
// t_reused set and just uses it.
ReadReuse::ReadReuse() : m_owner(!t_reused) {
    if (m_owner)
        t_reused = new Reused;
}

ReadReuse::~ReadReuse() {
    // An inner object leaves the store alone, since the outer one still needs it. The owner must
    // therefore be the last to go, which nested scopes ensure.
    if (!m_owner)
        return;
    delete t_reused;
    // Makes later reads go to the database again and lets the next ReadReuse start with an empty
    // store.
    t_reused = nullptr;
}

} // namespace orv::notebook::checkdata
