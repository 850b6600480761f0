// What a post writes: the signed-in account, the stored key, and an error
// when the row it edits or deletes is no longer there.
#include "QueryFixture.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// Crop types posted through a query without a generator: the table's
// trigger gives the id.
NamedQueryDef cropTypes() {
    NamedQueryDef d;
    d.name = QStringLiteral("SQLProvaTipiColtura");
    // SELECT * brings ID and ACCOUNT into the row, and the tests below read both back after a
    // post.
    d.sql = QStringLiteral("SELECT * FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME");
    d.table = QStringLiteral("TIPO_COLTURA");
    return d;
}

// Reads the table directly, so the check does not depend on the row the query holds in memory. The
// column name goes into the text because an identifier cannot be bound.
QVariant stored(const QString& column, const QVariant& id) {
    return MDBData().scalar(DbRole::Main, QStringLiteral("SELECT %1 FROM TIPO_COLTURA WHERE ID = :ID").arg(column),
                            {{QStringLiteral("ID"), id}});
}

// Counts the name across accounts, so a row written under a wrong account would show up too.
int countNamed(const QString& name) {
    return MDBData()
        .scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM TIPO_COLTURA WHERE NOME = :N"), {{"N", name}})
        .toInt();
}

} // namespace

class Posting : public QueryTest {};

TEST_F(Posting, AccountIsAlwaysTheSignedInOne) {
    NamedQuery q(cropTypes(), &MDBData());
    CustomOpenQuery(q);
    q.append();
    // A foreign account is set on purpose; the post has to replace it with the signed-in one.
    q.setField(QStringLiteral("ACCOUNT"), kOther);
    q.setField(QStringLiteral("NOME"), QStringLiteral("ORZO"));
    const QVariant id = q.post();
    EXPECT_EQ(stored(QStringLiteral("ACCOUNT"), id).toInt(), kAccount);

    // The same attempt through an update. The name changes as well, so the check on NOME proves
    // that the update reached the table.
    q.edit();
    q.setField(QStringLiteral("ACCOUNT"), kOther);
    q.setField(QStringLiteral("NOME"), QStringLiteral("ORZO DISTICO"));
    q.post();
    EXPECT_EQ(stored(QStringLiteral("ACCOUNT"), id).toInt(), kAccount);
    EXPECT_EQ(stored(QStringLiteral("NOME"), id).toString(), "ORZO DISTICO");
    // The row in memory must show the corrected account too, not the value set above.
    EXPECT_EQ(q.field(QStringLiteral("ACCOUNT")).toInt(), kAccount);
}

TEST_F(Posting, TriggerKeyIsReadBackSoTheNextEditFindsTheRow) {
    NamedQuery q(cropTypes(), &MDBData());
    CustomOpenQuery(q);
    q.append();
    q.setField(QStringLiteral("NOME"), QStringLiteral("FARRO"));
    const QVariant id = q.post();
    ASSERT_FALSE(id.isNull());
    EXPECT_GE(id.toLongLong(), 1000);
    EXPECT_EQ(q.field(QStringLiteral("ID")).toLongLong(), id.toLongLong());

    // The edit starts straight from the posted row, without reading the list again, so it can find
    // its row only by the key taken back from the trigger.
    q.edit();
    q.setField(QStringLiteral("NOME"), QStringLiteral("FARRO MONOCOCCO"));
    q.post();
    EXPECT_EQ(stored(QStringLiteral("NOME"), id).toString(), "FARRO MONOCOCCO");
    // No row with the old name and one with the new name: the second post changed the row and did
    // not insert another.
    EXPECT_EQ(countNamed(QStringLiteral("FARRO")), 0);
    EXPECT_EQ(countNamed(QStringLiteral("FARRO MONOCOCCO")), 1);
}

TEST_F(Posting, EditOrDeleteOfAVanishedRowIsAnError) {
    insertRow(QStringLiteral("TIPO_COLTURA"), {{"ACCOUNT", kAccount}, {"ID", 1500}, {"NOME", "AVENA"}});
    struct Case {
        const char* name;
        std::function<void(NamedQuery&)> act;
    };
    const Case cases[] = {
        {"edit", [](NamedQuery& q) {
             q.edit();
             q.setField(QStringLiteral("NOME"), QStringLiteral("AVENA NERA"));
             q.post();
         }},
        {"delete", [](NamedQuery& q) { q.deleteCurrent(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamedQuery q(cropTypes(), &MDBData());
        CustomOpenQuery(q);
        // The query must hold the row before it is deleted behind its back, otherwise there would
        // be nothing to edit or delete.
        ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1500));
        // Another operation takes the row away meanwhile.
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM TIPO_COLTURA WHERE ID = 1500"));
        try {
            c.act(q);
            // Reached only when the action returns without throwing.
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_EQ(e.text(), NamedQuery::rowGoneMessage());
        }
        // A failed edit must not turn into an insert of the new name.
        EXPECT_EQ(countNamed(QStringLiteral("AVENA NERA")), 0);
        // Puts the row back, because the next case starts by locating id 1500 again.
        insertRow(QStringLiteral("TIPO_COLTURA"), {{"ACCOUNT", kAccount}, {"ID", 1500}, {"NOME", "AVENA"}});
    }
}

} } // namespace ORV_FILE_NS
