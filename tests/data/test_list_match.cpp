// An id list kept as a text blob with a copy in its row is matched,
// compared, grouped, sorted and gathered on its copy, the blob opened only
// where the copy is NULL: for every table and list, at the copy's length and
// one past it, plain and accented, each form answers as the same statement
// on the blob itself. The repository's guard finds a statement that works
// on such a blob itself.
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/Db.h"
#include "data/ListColumns.h"
#include "data/ListKey.h"
#include "data/ListMatch.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

struct ListCase {
    const char* what;
    QVariant text;
};

// The lists of a column whose copy holds `copy` characters.
QList<ListCase> casesFor(int copy) {
    const QString e = QStringLiteral("\u00E8");
    return {
        {"nessuna lista", QVariant()},
        {"un id", QStringLiteral("12")},
        {"lo stesso id in un'altra riga", QStringLiteral("12")},
        {"con spazi", QStringLiteral(" 12, 112 ")},
        {"id che ne contengono un altro", QStringLiteral("112,1120")},
        {"alla lunghezza della copia", QString(copy - 3, QLatin1Char('9')) + QStringLiteral(",12")},
        {"un carattere oltre", QString(copy - 2, QLatin1Char('9')) + QStringLiteral(",12")},
        {"un id e spazi oltre la copia", QString(copy - 1, QLatin1Char(' ')) + QStringLiteral("12")},
        {"accentata, corta", QStringLiteral("12,1") + e},
        {"accentata, alla lunghezza della copia in caratteri", QString(copy - 3, e.at(0)) + QStringLiteral(",12")},
        {"accentata, oltre", QString(copy - 2, e.at(0)) + QStringLiteral(",12")},
    };
}

// The ids of a list as a reader takes them: whole elements, each once.
QSet<QString> elements(const QString& list) {
    QSet<QString> out;
    for (const QString& p : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            out.insert(p.trimmed());
    return out;
}

QString text(const QVariant& v) {
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

// Whether the table's column takes no NULL.
bool required(const QString& table, const QString& column) {
    return MDBData()
               .scalar(DbRole::Main,
                       QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                                      "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = :T "
                                      "AND rf.RDB$FIELD_NAME = :C AND COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) = 1"),
                       {{QStringLiteral("T"), table}, {QStringLiteral("C"), column}})
               .toInt() > 0;
}

// The answers of one statement, one text a row, in the statement's order.
QStringList answers(const QString& sql, const QVariantMap& binds = {}) {
    QStringList out;
    for (const QVariantMap& r : MDBData().readRows(DbRole::Main, sql, binds)) {
        QStringList values;
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            values << (it->isNull() ? QStringLiteral("-") : text(*it));
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

TEST(ListMatch, EveryFormOnTheCopyAnswersAsTheBlobItself) {
    test::TestInstallation inst(test::TestInstallation::Options{.upgraded = true});
    inst.connectAccount();
    const QSqlDatabase db = MDBData().main();
    for (const char* tableName : db::kTablesWithRowCopies)
        for (const db::RowCopy& c : db::kRowCopies) {
            const QString table = QLatin1String(tableName), column = QLatin1String(c.list);
            SCOPED_TRACE((table + QLatin1Char('.') + column).toStdString());
            ASSERT_TRUE(db::columnsOf(db, table).contains(db::rowCopyColumn(column)));
            QList<ListCase> cases = casesFor(c.chars);
            if (required(table, column))
                cases.removeFirst();   // a list the table requires
            db::inTransaction(db, [&] { db::execRaw(db, QStringLiteral("DELETE FROM ") + table); });
            for (int i = 0; i < cases.size(); ++i)
                test::insertRequiredRow(table, {{QStringLiteral("ID"), i + 1}, {QStringLiteral("ACCOUNT"), 100},
                                                {column, cases[i].text}});
            const db::TableList list{table, QStringLiteral("t"), column};
            const QString blob = list.expr();
            const QString from = QStringLiteral(" FROM %1 t WHERE t.ACCOUNT = 100").arg(table);
            // The copy holds the plain lists that fit, and no other.
            QStringList plain;
            for (int i = 0; i < cases.size(); ++i) {
                const QString t = cases[i].text.toString();
                if (!cases[i].text.isNull() && t.size() <= c.chars &&
                    std::all_of(t.cbegin(), t.cend(), [](QChar ch) { return ch.unicode() < 128; }))
                    plain << QString::number(i + 1);
            }
            EXPECT_EQ(answers(QStringLiteral("SELECT t.ID") + from +
                              QStringLiteral(" AND %1 IS NOT NULL ORDER BY t.ID").arg(db::rowCopyOf(list))),
                      plain);
            EXPECT_EQ(plain.size(), 5);

            // Whole elements: the rows' ids for each id, on the copy and on the blob.
            for (const char* id : {"12", "112", "1120", "1", "7"}) {
                SCOPED_TRACE(id);
                const QVariantMap b{{QStringLiteral("P"), QString::fromLatin1(id)}};
                const QString p = QStringLiteral("CAST(:P AS VARCHAR(20))");
                const QString ids = QStringLiteral("SELECT t.ID") + from + QStringLiteral(" AND %1 ORDER BY t.ID");
                const QStringList onBlob = answers(ids.arg(db::listHolds(blob, p)), b);
                EXPECT_EQ(answers(ids.arg(db::listHolds(list, p)), b), onBlob);
                EXPECT_EQ(answers(ids.arg(db::listEquals(list, p)), b), answers(ids.arg(blob + QStringLiteral(" = ") + p), b));
                const auto trimmedIn = [&](const QString& e) { return QStringLiteral("TRIM(%1) IN (%2)").arg(e, p); };
                EXPECT_EQ(answers(ids.arg(db::onList(list, trimmedIn)), b), answers(ids.arg(trimmedIn(blob)), b));
                // Through the statement helpers, by the list's table.
                const Decimal counted = getValueFieldsWhere(
                    QStringLiteral("COUNT"), QStringLiteral("ID"), table,
                    Where().listContains(db::TableList{table, QString(), column}, QString::fromLatin1(id).toLongLong()));
                EXPECT_EQ(counted, Decimal(int(onBlob.size())));
                const Decimal equal = getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), table,
                                                          Where().listEquals(db::TableList{table, QString(), column},
                                                                             QString::fromLatin1(id)));
                EXPECT_EQ(equal, Decimal(int(answers(ids.arg(blob + QStringLiteral(" = ") + p), b).size())));
                QStringList holding;
                for (int i = 0; i < cases.size(); ++i)
                    if (elements(cases[i].text.toString().remove(QLatin1Char(' '))).contains(QLatin1String(id)))
                        holding << QString::number(i + 1);
                EXPECT_EQ(onBlob, holding);
            }

            // Groups: each list's text once with its rows, as the blob's own key groups them.
            const QString groups = QStringLiteral("SELECT %1, COUNT(*) AS N") + from + QStringLiteral(" GROUP BY %2");
            QStringList onCopy = answers(groups.arg(db::groupList(list, QStringLiteral("L")), db::listGroupKey(list)));
            QStringList onBlob = answers(groups.arg(QStringLiteral("MAX(%1) AS L").arg(blob), db::listGroupKey(blob)));
            onCopy.sort();
            onBlob.sort();
            EXPECT_EQ(onCopy, onBlob);
            EXPECT_EQ(onCopy.size(), cases.size() - 1);   // the two "12" are one group
            EXPECT_TRUE(onCopy.contains(QStringLiteral("12|2"))) << onCopy.join(QLatin1Char(' ')).toStdString();

            // Groups sorted on their first characters, as their texts sort.
            const QStringList sorted = answers(
                (QStringLiteral("SELECT %1") + from + QStringLiteral(" AND %2 IS NOT NULL GROUP BY %3 ORDER BY %4"))
                    .arg(db::groupList(list, QStringLiteral("L")), blob, db::listGroupKey(list), db::groupListOrder(list, 64)));
            QStringList prefixes, expected;
            for (const QString& s : sorted)
                prefixes << s.left(64);
            for (const ListCase& k : cases)
                if (!k.text.isNull() && !expected.contains(k.text.toString().left(64)))
                    expected << k.text.toString().left(64);
            std::sort(expected.begin(), expected.end());
            prefixes.removeDuplicates();
            EXPECT_EQ(prefixes, expected);

            // Every row's ids gathered, in two columns or as one text.
            QSet<QString> all;
            for (const ListCase& k : cases)
                all.unite(elements(k.text.toString()));
            const QList<QVariantMap> gathered = MDBData().readRows(
                DbRole::Main, QStringLiteral("SELECT %1, %2 AS T").arg(db::listsOfGroup(list, QStringLiteral("L")),
                                                                      db::listsOfGroupText(list)) + from);
            ASSERT_EQ(gathered.size(), 1);
            EXPECT_EQ(elements(text(gathered[0].value(QStringLiteral("L")))), all);
            EXPECT_EQ(elements(text(gathered[0].value(QStringLiteral("T")))), all);
            db::inTransaction(db, [&] { db::execRaw(db, QStringLiteral("DELETE FROM ") + table); });
        }
}

// The repository's guard, run on a file of planted lines: it names each
// statement that works on such a list's blob, and none that reads it through
// the data layer or names another column.
// A list that is one id joins by that id (the other table's key serves):
// the same rows as the id made text compared with the list, with trailing
// blanks (as the engine compares texts) and, after TRIM, leading ones.
TEST(ListMatch, AListThatIsOneIdJoinsByThatId) {
    test::TestInstallation inst(test::TestInstallation::Options{.upgraded = true});
    inst.connectAccount();
    const QSqlDatabase db = MDBData().main();
    const char* const lists[] = {"12", "12  ", " 12", "012", "112", "12,13", "1 2", "12a", "", "0", "123456789012"};
    db::inTransaction(db, [&] { db::execRaw(db, QStringLiteral("DELETE FROM ORE_OPERATORI")); });
    for (int i = 0; i < int(std::size(lists)); ++i)
        test::insertRequiredRow(QStringLiteral("ORE_OPERATORI"), {{QStringLiteral("ID"), i + 1}, {QStringLiteral("ACCOUNT"), 100},
                                                                  {QStringLiteral("LUOGHI_IDS"), QString::fromLatin1(lists[i])}});
    const db::TableList list{QStringLiteral("ORE_OPERATORI"), QStringLiteral("t"), QStringLiteral("LUOGHI_IDS")};
    for (const char* id : {"12", "13", "112", "0", "123456789012"}) {
        SCOPED_TRACE(id);
        const QVariantMap b{{QStringLiteral("P"), QString::fromLatin1(id).toLongLong()}};
        const QString ids = QStringLiteral("SELECT t.ID FROM ORE_OPERATORI t WHERE t.ACCOUNT = 100 AND %1 ORDER BY t.ID");
        EXPECT_EQ(answers(ids.arg(db::listIsId(list, QStringLiteral("CAST(:P AS BIGINT)"))), b),
                  answers(ids.arg(QStringLiteral("t.LUOGHI_IDS = CAST(CAST(:P AS BIGINT) AS VARCHAR(20))")), b));
        EXPECT_EQ(answers(ids.arg(db::listIsId(list, QStringLiteral("CAST(:P AS BIGINT)"), true)), b),
                  answers(ids.arg(QStringLiteral("TRIM(t.LUOGHI_IDS) = CAST(CAST(:P AS BIGINT) AS VARCHAR(20))")), b));
    }
}

TEST(ListMatch, TheGuardFindsAStatementOnAListsBlob) {
    struct Planted {
        const char* line;
        bool found;
    };
    const QList<Planted> planted{
        {R"~(q(QStringLiteral("SELECT TRIM(a.LUOGHI_IDS) FROM ORE_OPERATORI a"));)~", true},
        {R"~(q(QStringLiteral("SELECT a.ID FROM LAVORAZIONI a WHERE (',' || REPLACE(a.APPEZZAMENTI_IDS, ' ', '') || ',') LIKE :P"));)~", true},
        {R"~(q(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE POSITION(',' IN PODERI_IDS) = 0"));)~", true},
        {R"~(q(QStringLiteral("LEFT JOIN LUOGO lu ON CAST(lu.ID AS VARCHAR(20)) = a.LUOGHI_IDS AND lu.ACCOUNT = a.ACCOUNT"));)~", true},
        {R"~(q(QStringLiteral("SELECT a.ID FROM LAVORAZIONI a "
                     "ORDER BY a.DATA, a.LUOGHI_IDS"));)~", true},
        {R"~(q(QStringLiteral("SELECT MAX(a.ID) FROM ORE_OPERATORI a GROUP BY a.PODERI_IDS"));)~", true},
        {R"~(q(QStringLiteral("SELECT DISTINCT a.AZIENDA, a.APPEZZAMENTI_IDS FROM TRATTAMENTI_PROG a"));)~", true},
        {R"~(q(QStringLiteral("SELECT LIST(DISTINCT t.LUOGHI_IDS, ',') FROM FITO_APPO t"));)~", true},
        {R"~(w.eq(QStringLiteral("a.LUOGHI_IDS"), QString::number(place));)~", true},
        {R"~(q(QStringLiteral("SELECT a.ID, a.LUOGHI_IDS FROM ORE_OPERATORI a WHERE a.LUOGHI_IDS IS NOT NULL"));)~", false},
        {R"~(q(QStringLiteral("SELECT lu.ID AS LUOGHI_IDS FROM LUOGO lu ORDER BY lu.ID"));)~", false},
        {R"~(q(QStringLiteral("SELECT g.ID FROM GETINTEGERLIST(r.APPEZZAMENTI_IDS) g"));)~", false},
        {R"~(q(QStringLiteral("SELECT a.ID FROM T a WHERE a.LUOGHI_IDS_BREVE = :X ORDER BY a.LUOGHI_IDS_BREVE"));)~", false},
        {R"~(w.listContains(db::TableList{QStringLiteral("LAVORAZIONI"), QString(), QStringLiteral("APPEZZAMENTI_IDS")}, p);)~", false},
        {R"~(// TRIM(a.LUOGHI_IDS) = "12" in a comment)~", false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("planted.cpp"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QList<int> lines;   // the line each planted line starts on
    int line = 1;
    for (const Planted& p : planted) {
        lines << line;
        const QByteArray text = QByteArray(p.line) + '\n';
        f.write(text);
        line += int(text.count('\n'));
    }
    f.close();
    QProcess guard;
    guard.start(QStringLiteral("bash"), {QStringLiteral(ORV_SOURCE_DIR "/scripts/check-guards.sh"),
                                        QStringLiteral("--list-touches"), path});
    ASSERT_TRUE(guard.waitForFinished(60000));
    const QString out = QString::fromUtf8(guard.readAllStandardOutput());
    EXPECT_EQ(guard.exitCode(), 1) << out.toStdString();
    for (int i = 0; i < planted.size(); ++i) {
        const bool named = out.contains(path + QLatin1Char('|') + QString::number(lines[i]) + QLatin1Char(':'));
        EXPECT_EQ(named, planted[i].found) << planted[i].line << "\n" << out.toStdString();
    }
}

} } // namespace ORV_FILE_NS
