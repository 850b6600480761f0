// A statement's columns are asked of the database once for its text on a
// connection, whichever instance of a named query reads it; a statement
// that changes a table's shape, sent by any way, makes them asked again, so
// that a list opened after it shows the table as it now is, its figures
// exact.
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/Db.h"
#include "base/Decimal.h"
#include "data/NamedQuery.h"

#include <functional>

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

// Names in the order of the columns. They are read off row 0, so the caller makes sure first that
// the query has a row.
QStringList fields(const NamedQuery& q) {
    QStringList out;
    const QSqlRecord r = q.record(0);
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

TEST(StatementLayouts, AListOpenedAgainFollowsTheTablesShape) {
    test::TestInstallation inst;
    inst.connectAccount();
    MDBData().write(DbRole::Main, QStringLiteral("CREATE TABLE T_FORMA (ID INTEGER NOT NULL, IMPORTO DECIMAL(18,4))"));
    MDBData().write(DbRole::Main, QStringLiteral("INSERT INTO T_FORMA (ID, IMPORTO) VALUES (1, 12.3456)"));
    NamedQueryDef def;
    def.name = QStringLiteral("T_FORMA_PROVA");
    // T.* keeps the text the same while its columns follow the table: columns remembered for this
    // text would be wrong after an ALTER TABLE.
    def.sql = QStringLiteral("SELECT T.* FROM T_FORMA T ORDER BY T.ID");
    MDBData().registerQuery(def);
    // Each call creates a new instance from the same definition, so what is shared between
    // openings is the text and not the object.
    auto open = [] {
        std::unique_ptr<NamedQuery> q = MDBData().create(QStringLiteral("T_FORMA_PROVA"));
        q->open();
        return q;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        QStringList fields;
    };
    const QSqlDatabase db = MDBData().main();
    // The steps build on one another and must run in this order: the table goes from ID, IMPORTO
    // to ID, IMPORTO, NOTA, then ID, NOTA, then ID, NOTA, QTA. The second changes nothing and must
    // give the same fields as the first.
    const QList<Step> steps{
        {"prima lettura", [] {}, {"ID", "IMPORTO"}},
        {"di nuovo, senza cambi", [] {}, {"ID", "IMPORTO"}},
        {"una colonna aggiunta dal modulo dati",
         [] {
             MDBData().write(DbRole::Main, QStringLiteral("ALTER TABLE T_FORMA ADD NOTA VARCHAR(20)"));
             MDBData().write(DbRole::Main, QStringLiteral("UPDATE T_FORMA SET NOTA = 'prima'"));
         },
         {"ID", "IMPORTO", "NOTA"}},
        {"una colonna tolta da un'istruzione grezza",
         [&] { db::inTransaction(db, [&] { db::execRaw(db, QStringLiteral("ALTER TABLE T_FORMA DROP IMPORTO")); }); },
         {"ID", "NOTA"}},
        {"una colonna decimale aggiunta",
         [&] {
             db::inTransaction(db, [&] { db::execRaw(db, QStringLiteral("ALTER TABLE T_FORMA ADD QTA DECIMAL(18,3)")); });
             MDBData().write(DbRole::Main, QStringLiteral("UPDATE T_FORMA SET QTA = 0.125"));
         },
         {"ID", "NOTA", "QTA"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // Destroyed at the end of each round, so this list is no longer open when the next step
        // alters the table.
        std::unique_ptr<NamedQuery> q = open();
        ASSERT_EQ(q->count(), 1);
        EXPECT_EQ(fields(*q), s.fields);
        // Figures are checked only in the steps whose table has the column; 12.3456 with its four
        // decimals must survive the change of shape.
        if (s.fields.contains(QStringLiteral("IMPORTO"))) {
            EXPECT_EQ(Decimal::fromVariant(q->value(0, QStringLiteral("IMPORTO"))).toString(4), QStringLiteral("12.3456"));
        }
        if (s.fields.contains(QStringLiteral("NOTA"))) {
            EXPECT_EQ(q->value(0, QStringLiteral("NOTA")).toString(), QStringLiteral("prima"));
        }
        if (s.fields.contains(QStringLiteral("QTA"))) {
            EXPECT_EQ(Decimal::fromVariant(q->value(0, QStringLiteral("QTA"))).toString(3), QStringLiteral("0.125"));
        }
    }
}

} // namespace ORV_FILE_NS
} // namespace
