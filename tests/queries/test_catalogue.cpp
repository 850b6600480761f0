// Every named query prepares and runs on the full schema, and reads as a
// derived table (totals and row refreshes rely on it).
#include "QueryFixture.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// One map serves every query: the tests set only the names that a query itself declares, so extra
// entries do no harm. A parameter missing here is left as the query has it.
QVariantMap sampleParams() {
    const QDate d(2024, 5, 15);
    // The period runs from 15 May 2023 at 00:00 to 15 May 2024 at 23:59, so rows dated 1 May 2024,
    // as written further down, fall inside it.
    return {{"DATARIF", d},          {"DADATA", QDateTime(d.addYears(-1), QTime(0, 0))},
            {"ADATA", QDateTime(d, QTime(23, 59))},
            {"TIPOCOLTURAID", 1},    {"FROM_TABLE", "APPEZZAMENTO"}, {"FROM_ID", 1},
            {"FROM_CODICE", "X"},    {"SUPERVISOR_ID", 1},           {"TIPODOC", "FATTURA"},
            {"NDOCINT", "X"},        {"IDATR", 1},                   {"LUOGOID", 1},
            {"CODICE", "X"},         {"ID", 1},                      {"KEY", "x.png"},
            {"PERIODO", "H"}};
}

} // namespace

class Catalogue : public QueryTest {};

// Problems are gathered as text and reported together at the end, so one broken query does not
// hide the state of those after it.
TEST_F(Catalogue, EveryQueryOpensOnTheFullSchema) {
    const QStringList names = MDBData().queryNames();
    // Without this floor an empty or badly shortened catalogue would pass, since the loop would
    // have little or nothing to check.
    ASSERT_GT(names.size(), 90);
    QStringList failures;
    const QVariantMap params = sampleParams();
    for (const QString& name : names) {
        NamedQuery& q = MDBData().query(name);
        for (const QString& p : q.paramNames())
            if (params.contains(p))
                q.setParam(p, params.value(p));
        try {
            CustomOpenQuery(q);
            // The statement as a derived table, with the values it was opened with.
            MDBData().scalar(q.def().role, QStringLiteral("SELECT COUNT(*) FROM (%1) Q__").arg(q.def().sql),
                             q.boundValues());
            // A set drops repeated names, so a size below the list's means a clash: ID, NOME, ID
            // gives three fields but two set entries. Values are read by column name, and a
            // repeated name would be ambiguous.
            const QStringList fields = q.fieldNames();
            const QSet<QString> cols(fields.cbegin(), fields.cend());
            if (cols.size() != fields.size())
                failures << name + QStringLiteral(": nomi di colonna ripetuti");
            // Totals are declared by field name, so a column renamed in the SQL but not in the
            // aggregate is caught here.
            for (const QueryAggregate& a : q.def().aggregates)
                if (!cols.contains(a.field))
                    failures << name + QStringLiteral(": totale su colonna assente ") + a.field;
            if (!q.def().table.isEmpty() && !db::tableExists(MDBData().database(q.def().role), q.def().table))
                failures << name + QStringLiteral(": tabella assente ") + q.def().table;
            // The number returned is not used. The call only makes the database look the generator
            // up, and an error it throws lands in the handlers below under this query's name.
            if (!q.def().generator.isEmpty())
                db::currentId(MDBData().database(q.def().role), q.def().generator);
        } catch (const DbError& e) {
            failures << name + QStringLiteral(": ") + e.text();
        } catch (const std::exception& e) {
            failures << name + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
        // Placed after the handlers so that it runs for a query that failed as well, before the
        // loop goes on to the next one.
        q.close();
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

// Rows of another account in the same database never show in any query.
TEST_F(Catalogue, NoQueryShowsAnotherAccountsRows) {
    // The second argument is the base of the ids: this account's rows lie in 1000-1999 and the
    // other's in 2000-2999. The leak check below depends on these ranges, so new rows must keep to
    // them.
    baseLand(kAccount, 1000);
    baseLand(kOther, 2000);
    plot(kAccount, 1000, 1100, QStringLiteral("MIO"));
    plot(kOther, 2000, 2100, QStringLiteral("ALTRUI"));
    // This user is shared by the events of both accounts. Its id 5000 lies outside 2000-2999, so a
    // query that shows it is not taken for a leak.
    insertRow(QStringLiteral("UTENTE"), {{"ID", 5000}, {"EMAIL", "app@example.org"}, {"NOME", "APP"}});
    for (int acc : {kAccount, kOther}) {
        const int b = acc == kAccount ? 1000 : 2000;
        insertRow(QStringLiteral("OPERATORI"), {{"ACCOUNT", acc}, {"ID", b + 10}, {"AZIENDA", b + 1}, {"COGNOME", "ROSSI"},
                                               {"NOME", "MARIO"}, {"TIPO_OPERATORE", "DIPENDENTE"}});
        insertRow(QStringLiteral("FITOFARMACI"), {{"ACCOUNT", acc}, {"ID", b + 11}, {"CODICE", "F1"}, {"DESCRIZIONE", "RAME"},
                                                 {"PRINCIPIO_ATTIVO", "RAME"}});
        insertRow(QStringLiteral("FERTILIZZANTI"), {{"ACCOUNT", acc}, {"ID", b + 12}, {"DESCRIZIONE", "NPK"},
                                                   {"COMPOSIZIONE_NPK", "10-10-10"}});
        insertRow(QStringLiteral("ALERT"), {{"ACCOUNT", acc}, {"ID", b + 13}, {"AZIENDA", b + 1}, {"TIPO_ALERT", "X"},
                                           {"FROM_TABLE", "AZIENDA"}, {"FROM_ID", b + 1},
                                           {"DATA_SCADENZA", QDate(2024, 6, 1)}});
        insertRow(QStringLiteral("TRATTAMENTI"), {{"ACCOUNT", acc}, {"ID", b + 14}, {"DATA", QDate(2024, 5, 1)},
                                                 {"AZIENDA_ID", b + 1}, {"TIPO_COLTURA", b + 4}});
        insertRow(QStringLiteral("EVENTO"), {{"ACCOUNT", acc}, {"ID", b + 15}, {"TIPO_EVENTO", 701}, {"UTENTE", 5000},
                                            {"MITTENTE", 5000}, {"MOLTIPLICATORE", 1}});
        insertRow(QStringLiteral("ANACLIFOR"), {{"ACCOUNT", acc}, {"ID", b + 16}, {"CODICE", "C1"}, {"NOME_BREVE", "CLI"},
                                               {"DENOMINAZIONE", "CLIENTE"}, {"TIPO", "CLIENTE"}});
        // The fields common to the document and its instalment. Each insert works on its own copy,
        // so what is added or removed for one table does not reach the other.
        const QVariantMap doc{{"ACCOUNT", acc}, {"AZIENDA", b + 1}, {"ANNO", 2024}, {"TIPO_DOC", "FATTURA"},
                              {"NUMERO_DOC", 1}, {"DATA_DOC", QDate(2024, 5, 1)}, {"CLI_FOR", b + 16},
                              {"NUMERO_DOC_INTERNO", "X"}};
        QVariantMap row = doc;
        row["ID"] = b + 17;
        insertRow(QStringLiteral("DOCUMENTI_GEST"), row);
        row = doc;
        row["ID"] = b + 18;
        row.remove("NUMERO_DOC_INTERNO");
        row["DATA_SCADENZA"] = QDate(2024, 6, 1);
        row["IMPORTO_RATA"] = "10.00";
        insertRow(QStringLiteral("SCADENZIARIO"), row);
        insertRow(QStringLiteral("ARTICOLI"), {{"ACCOUNT", acc}, {"ID", b + 19}, {"CODICE", "G1"}, {"DESCRIZIONE", "GASOLIO"}});
        insertRow(QStringLiteral("RACCOLTA"), {{"ACCOUNT", acc}, {"ID", b + 20}, {"APPEZZAMENTO", b + 100},
                                              {"AZIENDA_PROPRIETARIA", b + 1}, {"DESTINATARIO_PRODOTTO", b + 16},
                                              {"DISCIPLINARE", 1}, {"ANNO_DISCIPLINARE", 2024},
                                              {"QLI_CONSEGNATI", "5.00"}});
        insertRow(QStringLiteral("HARDWARE"), {{"ACCOUNT", acc}, {"ID", b + 21}, {"AZIENDA", b + 1}, {"LUOGO", b + 2},
                                              {"ATTIVO", "TRUE"}, {"DESCRIZIONE", "STAZIONE"}, {"TIPO_HDW", "STAZIONE"},
                                              {"CODICE", "H1"}});
    }
    const QVariantMap params = sampleParams();
    QStringList leaks;
    for (const QString& name : MDBData().queryNames()) {
        NamedQuery& q = MDBData().query(name);
        // The test rows are written for the main database, so queries of other roles have nothing
        // to compare.
        if (q.def().role != DbRole::Main)
            continue;
        for (const QString& p : q.paramNames())
            if (params.contains(p))
                q.setParam(p, params.value(p));
        try {
            q.close();
            CustomOpenQuery(q);
            // The loop below goes by count(), so the whole result has to be read first; a foreign
            // row still unread would go unnoticed.
            q.fetchAll();
        } catch (const DbError&) {
            continue;   // reported by the test above
        }
        for (int i = 0; i < q.count(); ++i) {
            // Two independent signs of a leak, because not every query shows both columns. A row
            // with ID 2016 is caught even without ACCOUNT, while 1016 passes. A missing or null
            // ACCOUNT alone proves nothing and is let through.
            const QVariant acc = q.value(i, QStringLiteral("ACCOUNT"));
            const QVariant id = q.value(i, QStringLiteral("ID"));
            if ((acc.isValid() && !acc.isNull() && acc.toInt() != kAccount) ||
                (id.isValid() && id.toInt() >= 2000 && id.toInt() < 3000))
                leaks << name;
        }
        q.close();
    }
    // A query is added once for each foreign row it shows; one mention of its name is enough in
    // the message.
    leaks.removeDuplicates();
    EXPECT_TRUE(leaks.isEmpty()) << leaks.join(QStringLiteral(", ")).toStdString();
}

// The registers' queries hand their lists and prints no secret: no
// password, PIN, PUK or key column, and the app password only as a mark.
TEST_F(Catalogue, RegisterQueriesCarryNoSecrets) {
    // Whole column names are compared, in upper case. PASSWD is not in the list because the
    // operators' query does have that column; its content is checked at the end of this test.
    const QStringList secrets{"PWD", "PWD_40", "SIM_PIN", "SIM_PUK", "APP_KEY"};
    for (const char* name : {"SQLOperatori", "SQLAttrezzature", "SQLHardware"}) {
        SCOPED_TRACE(name);
        NamedQuery& q = open(QString::fromLatin1(name), {{"OGGI", today()}});
        // Column names are known without any row, so this part can run before the data is written.
        for (const QString& f : q.fieldNames())
            EXPECT_FALSE(secrets.contains(f.toUpper())) << f.toStdString();
    }
    baseLand(kAccount, 1000);
    // The password is stored on the user only. The operator below reaches it through
    // ID_UTENTE_ACC_APP 5001, so the query has to join the two for the last checks to hold.
    insertRow(QStringLiteral("UTENTE"), {{"ID", 5001}, {"EMAIL", "op@example.org"}, {"NOME", "OP"},
                                         {"PASSWD", "Segreta#1"}});
    insertRow(QStringLiteral("OPERATORI"), {{"ACCOUNT", kAccount}, {"ID", 1010}, {"AZIENDA", 1001}, {"COGNOME", "ROSSI"},
                                           {"NOME", "MARIO"}, {"TIPO_OPERATORE", "DIPENDENTE"},
                                           {"ID_UTENTE_ACC_APP", 5001}});
    NamedQuery& ops = open(QStringLiteral("SQLOperatori"), {{"OGGI", today()}});
    ASSERT_EQ(ops.count(), 1);
    // The mark has eight stars while the stored password has nine characters, so it is not one
    // star per character. Trimming keeps possible padding out of the comparison.
    EXPECT_EQ(ops.value(0, QStringLiteral("PASSWD")).toString().trimmed(), QStringLiteral("********"));
    EXPECT_EQ(ops.value(0, QStringLiteral("USERNAME")).toString(), QStringLiteral("op@example.org"));
}

} } // namespace ORV_FILE_NS
