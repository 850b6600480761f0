// What the hours rows' lists of places, farms and plots cost a read of a
// year, on the large generated estate (a million rows of operator hours over
// ten years). The engine unpacks every record to its declared size, so a
// wide text column is paid by every read, even by one that never names it.
// The lists are text blobs, each with its copy in the row (read as the
// program reads them: data/ListColumns.h); beside the table as it is, two
// copies of it with the same rows and indexes (the lists' copies left out)
// are timed, differing only in the lists' columns: as they were before they were widened (240, 240 and 480
// characters, "stretta") and as wide text columns (2,750, 2,750 and 5,500,
// "larga"). Each read runs in turns with the narrow copy's
// (rapporto = table / narrow copy; rapporto_larga = wide copy / narrow copy).
// Before the timing a row of another year is given a list of 500 plots of
// ten-digit ids, which must read back whole as the program reads it; the
// table and the narrow copy must give the same rows.
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"
#include "data/ListColumns.h"
#include "data/ListKey.h"

#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

const char* const kTable = "ORE_OPERATORI";
const char* const kNarrow = "ORE_LISTE_STRETTE";
const char* const kWide = "ORE_LISTE_LARGHE";

// The type of a column as the catalogue describes it.
QString typeText(int type, int subType, int length, int precision, int scale) {
    const auto numeric = [&](const char* plain) {
        return scale < 0 ? QStringLiteral("NUMERIC(%1,%2)").arg(precision ? precision : 18).arg(-scale)
                         : QString::fromLatin1(plain);
    };
    switch (type) {
    case 7: return numeric("SMALLINT");
    case 8: return numeric("INTEGER");
    case 16: return numeric("BIGINT");
    case 10: return QStringLiteral("FLOAT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 23: return QStringLiteral("BOOLEAN");
    case 14: return QStringLiteral("CHAR(%1)").arg(length);
    case 37: return QStringLiteral("VARCHAR(%1)").arg(length);
    case 261: return QStringLiteral("BLOB SUB_TYPE %1").arg(subType);
    }
    return {};
}

// A copy of the hours table with the same columns, rows and indexes, its
// three lists as VARCHARs of the widths given.
void makeCopy(const QString& copy, int places, int farms, int plots) {
    const QSqlDatabase db = MDBData().main();
    QStringList columns, names;
    QSqlQuery q = rawQuery(db,
                           QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SUB_TYPE, 0), "
                                          "COALESCE(f.RDB$CHARACTER_LENGTH, 0), COALESCE(f.RDB$FIELD_PRECISION, 0), "
                                          "COALESCE(f.RDB$FIELD_SCALE, 0), COALESCE(rf.RDB$NULL_FLAG, 0) "
                                          "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                          "WHERE rf.RDB$RELATION_NAME = :T ORDER BY rf.RDB$FIELD_POSITION"),
                           {{QStringLiteral("T"), QLatin1String(kTable)}});
    const QHash<QString, int> widths{{QStringLiteral("LUOGHI_IDS"), places},
                                     {QStringLiteral("PODERI_IDS"), farms},
                                     {QStringLiteral("APPEZZAMENTI_IDS"), plots}};
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (db::isRowCopy(name))
            continue;   // the copies are the table's own way of reading its lists
        const QString type = widths.contains(name)
                                 ? QStringLiteral("VARCHAR(%1)").arg(widths.value(name))
                                 : typeText(q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                                            q.value(5).toInt());
        columns << name + QLatin1Char(' ') + type + (q.value(6).toInt() ? QStringLiteral(" NOT NULL") : QString());
        names << name;
    }
    db::inTransaction(db, [&] {
        db::execRaw(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(copy, columns.join(QStringLiteral(", "))));
    });
    db::inTransaction(db, [&] {
        db::execRaw(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                            .arg(copy, names.join(QStringLiteral(", ")), QLatin1String(kTable)));
    });
    // The table's indexes, the key's among them.
    QSqlQuery ix = rawQuery(db,
                            QStringLiteral("SELECT TRIM(i.RDB$INDEX_NAME), COALESCE(i.RDB$UNIQUE_FLAG, 0), "
                                           "LIST(TRIM(s.RDB$FIELD_NAME), ', ') FROM RDB$INDICES i "
                                           "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                                           "WHERE i.RDB$RELATION_NAME = :T AND i.RDB$FOREIGN_KEY IS NULL "
                                           "GROUP BY 1, 2"),
                            {{QStringLiteral("T"), QLatin1String(kTable)}});
    QStringList indexes;
    int n = 0;
    while (ix.next())
        indexes << QStringLiteral("CREATE %1INDEX %2_%3 ON %2 (%4)")
                       .arg(ix.value(1).toInt() ? QStringLiteral("UNIQUE ") : QString(), copy)
                       .arg(++n)
                       .arg(ix.value(2).toString());
    for (const QString& sql : indexes)
        db::inTransaction(db, [&] { db::execRaw(db, sql); });
}

// The estate with its two copies, and a row of another year holding 500
// plots; false (with the reason on the error stream) when the long list did
// not come back whole.
bool prepare() {
    static int ready = -1;
    if (ready >= 0)
        return ready == 1;
    makeEstate();
    makeCopy(QLatin1String(kNarrow), 240, 240, 480);
    makeCopy(QLatin1String(kWide), 2750, 2750, 5500);
    QStringList ids;
    for (int i = 0; i < 500; ++i)
        ids << QString::number(2000000000 + i);
    const QString list = ids.join(QLatin1Char(','));
    const QSqlDatabase db = MDBData().main();
    const qint64 row = scalar(QStringLiteral("SELECT MIN(ID) FROM ORE_OPERATORI WHERE ACCOUNT = :A "
                                             "AND DATA < DATE '2020-01-01'"))
                           .toLongLong();
    db::inTransaction(db, [&] {
        db::exec(db, QStringLiteral("UPDATE ORE_OPERATORI SET APPEZZAMENTI_IDS = :L WHERE ID = :ID"),
                 {{QStringLiteral("L"), list}, {QStringLiteral("ID"), row}});
    });
    // Read as the program reads its lists: in the row when short, else as
    // the blob (data/ListColumns.h).
    const QList<QVariantMap> read = MDBData().readRows(
        DbRole::Main,
        QStringLiteral("SELECT ") + db::listColumns(db::TableList{QLatin1String(kTable), QString(), QStringLiteral("APPEZZAMENTI_IDS")},
                        QStringLiteral("APPEZZAMENTI_IDS")) +
            QStringLiteral(" FROM ORE_OPERATORI WHERE ID = :ID"),
        {{QStringLiteral("ID"), row}});
    const QString back = read.isEmpty() ? QString() : read.first().value(QStringLiteral("APPEZZAMENTI_IDS")).toString();
    ready = back == list ? 1 : 0;
    if (!ready)
        std::fprintf(stderr, "lista di 500 appezzamenti non riletta intera (%lld caratteri su %lld)\n",
                     static_cast<long long>(back.size()), static_cast<long long>(list.size()));
    return ready == 1;
}

QVariantMap yearBinds() {
    return {{QStringLiteral("A"), kAccount},
            {QStringLiteral("DAL"), QDate(kToday.year() - 1, 1, 1)},
            {QStringLiteral("AL"), QDate(kToday.year() - 1, 12, 31)}};
}

// The reads of a year: 0 the counts per operator and work type (every row
// of the year unpacked, no list named), 1 the rows of the year with their
// place list (the list read as well), 2 the works register's grouping of
// the rows on their single place. The narrow copy is read as the program
// read its lists before they were widened; the table as the program reads
// its text blobs: a list from its copy in the row, the blob only where the
// copy is NULL (data/ListColumns.h), the grouping on the copy (data/ListKey.h),
// each group's place found once. Both are read to their ends by the data
// layer's own reader (readJoined), so that only the tables differ.
QString yearRead(int kind, const char* table) {
    const QString t = QLatin1String(table);
    const bool blobs = t == QLatin1String(kTable);
    switch (kind) {
    case 0:
        return QStringLiteral("SELECT a.OPERATORE, a.TIPOLAVO, COUNT(*), SUM(a.COSTO_GG_ALL_TOT) FROM %1 a "
                              "WHERE a.ACCOUNT = :A AND a.DATA BETWEEN :DAL AND :AL GROUP BY 1, 2")
            .arg(t);
    case 1:
        return QStringLiteral("SELECT a.ID, a.OPERATORE, a.DATA, %2 FROM %1 a "
                              "WHERE a.ACCOUNT = :A AND a.DATA BETWEEN :DAL AND :AL")
            .arg(t, blobs ? db::listColumns(db::TableList{t, QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")},
                                                  QStringLiteral("LUOGHI_IDS"))
                          : QStringLiteral("a.LUOGHI_IDS"));
    default:
        if (blobs)
            return QStringLiteral("SELECT g.P, SUM(g.C) FROM (SELECT IIF(CHAR_LENGTH(TRIM(k.K)) <= 11, "
                                  "CAST(TRIM(k.K) AS VARCHAR(11)), NULL) AS P, k.C FROM (SELECT %2 AS K, "
                                  "SUM(a.COSTO_GG_ALL_TOT) AS C FROM %1 a WHERE a.ACCOUNT = :A AND a.DATA BETWEEN :DAL "
                                  "AND :AL GROUP BY 1) k) g GROUP BY 1")
                .arg(t, db::shortListKey(db::TableList{t, QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")}, 32));
        return QStringLiteral("SELECT g.P, SUM(g.C) FROM (SELECT IIF(CHAR_LENGTH(TRIM(a.LUOGHI_IDS)) <= 11, "
                              "CAST(TRIM(a.LUOGHI_IDS) AS VARCHAR(11)), NULL) AS P, SUM(a.COSTO_GG_ALL_TOT) AS C "
                              "FROM %1 a WHERE a.ACCOUNT = :A AND a.DATA BETWEEN :DAL AND :AL GROUP BY 1) g GROUP BY 1")
            .arg(t);
    }
}

// A statement read to its end as the data layer reads it: each value read
// exactly (db::value), a list read as its two columns joined into one text.
void readJoined(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds) {
    QSqlQuery q = rawQuery(db, sql, binds);
    const QSqlRecord layout = q.record();
    const db::ListPairs lists(layout);
    while (q.next())
        for (int c = 0; c < layout.count(); ++c)
            if (!lists.isLongPart(c))
                (void)lists.value(q, c, &layout);
}

// The rows of the statements on the table and on the narrow copy, which
// must be the same: each row as the text of its values, in order.
QStringList rowsOf(const QString& sql, const QVariantMap& binds) {
    QStringList out;
    for (const QVariantMap& r : MDBData().readRows(DbRole::Main, sql, binds)) {
        QStringList values;
        for (const QVariant& v : r)
            values << (v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString());
        out << values.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

void BM_OreAnnoListe(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("lista lunga non tenuta intera");
        return;
    }
    const int kind = int(state.range(0));
    const QVariantMap b = yearBinds();
    const QSqlDatabase db = MDBData().main();
    const QString table = yearRead(kind, kTable), narrow = yearRead(kind, kNarrow), wide = yearRead(kind, kWide);
    if (rowsOf(table, b) != rowsOf(narrow, b)) {
        state.SkipWithError("la tabella e la copia stretta danno righe diverse");
        return;
    }
    const auto [tableMs, narrowMs] = alternate(state, [&] { readJoined(db, table, b); }, [&] { readJoined(db, narrow, b); });
    // The wide copy in turns with the narrow one, outside the timed loop.
    std::vector<qint64> wideNs, narrowNs;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        readRaw(db, wide, b);
        wideNs.push_back(t.nsecsElapsed());
        t.restart();
        readRaw(db, narrow, b);
        narrowNs.push_back(t.nsecsElapsed());
    }
    state.counters["tabella_ms"] = tableMs;
    state.counters["stretta_ms"] = narrowMs;
    state.counters["rapporto"] = narrowMs > 0 ? tableMs / narrowMs : 0.0;
    const double w = median(wideNs), n = median(narrowNs);
    state.counters["larga_ms"] = w / 1e6;
    state.counters["rapporto_larga"] = n > 0 ? w / n : 0.0;
    state.counters["righe"] = readRawRows(db, narrow, b, -1);
}
BENCHMARK(BM_OreAnnoListe)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

} } // namespace ORV_FILE_NS
