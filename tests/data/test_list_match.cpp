// An id list kept as a text blob with a copy in its row is matched,
// compared, grouped, sorted and gathered on its copy, the blob opened only
// where the copy is NULL: for every table and list, at the copy's length and
// one past it, plain and accented, each form answers as the same statement
// on the blob itself.
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/Db.h"
#include "data/ListColumns.h"
#include "data/ListKey.h"
#include "data/ListMatch.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QSet>
#include <QSqlQuery>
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

// A row of table with the list, its other required columns given a value
// of their type.
void insertWithList(const QString& table, int id, const QString& column, const QVariant& list) {
    const QSqlDatabase db = MDBData().main();
    QVariantMap values{{QStringLiteral("ID"), id}, {QStringLiteral("ACCOUNT"), 100}, {column, list}};
    QSqlQuery q = db::exec(db, QStringLiteral(
        "SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS rf "
        "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = :T "
        "AND COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) = 1 AND rf.RDB$DEFAULT_SOURCE IS NULL "
        "AND f.RDB$COMPUTED_BLR IS NULL"), {{QStringLiteral("T"), table}});
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (values.contains(name))
            continue;
        switch (q.value(1).toInt()) {
        case 12: values.insert(name, QDate(2024, 5, 2)); break;
        case 13: values.insert(name, QTime(8, 0)); break;
        case 35: values.insert(name, QDateTime(QDate(2024, 5, 2), QTime(8, 0))); break;
        case 14: case 37: case 261: values.insert(name, QStringLiteral("0")); break;
        case 23: values.insert(name, false); break;
        default: values.insert(name, 0); break;
        }
    }
    test::insertRow(table, values);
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
                insertWithList(table, i + 1, column, cases[i].text);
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

} } // namespace ORV_FILE_NS
