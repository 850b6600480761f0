// One test per family of named queries on a small estate.
#include "QueryFixture.h"

#include "base/Decimal.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {
// Quantities and amounts are compared as Decimal, so that 12.5 or 355.25 is matched exactly and
// not through binary floating point.
Decimal dec(const QVariant& v) { return Decimal::fromVariant(v); }
} // namespace

class FamilyQueries : public QueryTest {};

// Land: activity at a reference date, company counts, company lists, plots
// without a specific variety, phases in calendar order.
TEST_F(FamilyQueries, Land) {
    baseLand(kAccount, 1000);
    // The four plots cover the cases around the reference date: sold yesterday, plainly active,
    // active without a specific variety, and active only from tomorrow.
    plot(kAccount, 1000, 1101, QStringLiteral("VENDUTO"), {{"DATA_VENDITA", today().addDays(-1)}});
    plot(kAccount, 1000, 1102, QStringLiteral("ATTIVO"));
    plot(kAccount, 1000, 1103, QStringLiteral("SENZA SPECIFICA"), {{"VARIETA_SPECIFICA", QVariant()}});
    plot(kAccount, 1000, 1104, QStringLiteral("FUTURO"), {{"DATA_ATTIVAZIONE", today().addDays(1)}});

    NamedQuery& apz = open(QStringLiteral("SQLAppezzamento"));   // DATARIF: today from the clock
    // Reads through the reference apz, so it answers for whichever opening came last. A plot that
    // is not listed gives an empty string, which matches neither TRUE nor FALSE and so fails
    // either expectation.
    auto attivo = [&](int id) {
        const auto rows = rowsWhere(apz, QStringLiteral("ID"), id);
        return rows.isEmpty() ? QString() : apz.value(rows.first(), QStringLiteral("ATTIVO")).toString();
    };
    EXPECT_EQ(attivo(1101), "FALSE");
    EXPECT_EQ(attivo(1102), "TRUE");
    EXPECT_EQ(attivo(1103), "TRUE");   // listed although it has no specific variety
    EXPECT_EQ(attivo(1104), "FALSE");
    EXPECT_EQ(apz.value(rowsWhere(apz, QStringLiteral("ID"), 1102).first(), QStringLiteral("LUOGO_NOME")).toString(),
              "LU 1000");
    // The result is not kept because the query object is the same one apz refers to. Two days ago
    // lies before the sale of 1101, so that plot turns from FALSE to TRUE.
    open(QStringLiteral("SQLAppezzamento"), {{"DATARIF", today().addDays(-2)}});
    EXPECT_EQ(attivo(1101), "TRUE");
    // The four plots give 400, that is 100 each: the total covers all listed rows, also 1104,
    // which is not yet active at this date.
    EXPECT_EQ(dec(apz.aggregate(QStringLiteral("SUM_N_CEPPI"))), Decimal(400));

    NamedQuery& az = open(QStringLiteral("SQLAzienda"));
    const auto mine = rowsWhere(az, QStringLiteral("ID"), 1001);
    ASSERT_EQ(mine.size(), 1);
    // Only 1102 and 1103 are active today, so the count is 2 and the area 1600, or 800 each. The
    // sold plot and the future one are left out of both figures, unlike in the plots' own list.
    EXPECT_EQ(az.value(mine.first(), QStringLiteral("APPEZZAMENTO_COUNT")).toInt(), 2);
    EXPECT_EQ(dec(az.value(mine.first(), QStringLiteral("SUPERFICIE_COLTIVATA"))), Decimal(1600));
    EXPECT_EQ(az.value(mine.first(), QStringLiteral("LUOGHI_COUNT")).toInt(), 1);
    EXPECT_EQ(az.value(mine.first(), QStringLiteral("PODERE_COUNT")).toInt(), 1);
    EXPECT_EQ(az.value(mine.first(), QStringLiteral("HA_CLIENTE")).toString(), "NO CLI");

    for (const char* name : {"SQLAzienda", "SQLAzTutte_ID", "SQLAziendeProperieID"}) {
        NamedQuery& q = open(QString::fromLatin1(name));
        EXPECT_TRUE(rowsWhere(q, QStringLiteral("ID"), 999).isEmpty()) << name;
        // Exactly one row, not just at least one: a join that multiplied the company by its places
        // or plots would fail here.
        EXPECT_EQ(rowsWhere(q, QStringLiteral("ID"), 1001).size(), 1) << name;
    }
    // Plot 1103 has no specific variety, so an inner join on that table would drop it from the
    // filter list.
    EXPECT_EQ(rowsWhere(open(QStringLiteral("SQLApzFiltro")), QStringLiteral("ID"), 1103).size(), 1);

    int id = 1200;
    // The days are dd/mm text and go in unsorted. Sorting the text would put 01/03 and 10/12
    // first, and sorting by id would keep the order of insertion, so only month followed by day
    // gives the expected list. 29/02 is there because it is not a date in every year.
    for (const char* day : {"01/03", "28/02", "15/01", "29/02", "10/12"})
        insertRow(QStringLiteral("FASI_FENOLOGICHE"), {{"ACCOUNT", kAccount}, {"ID", id++}, {"TIPO_COLTURA", 1004},
                                                      {"NOME", QString::fromLatin1(day)},
                                                      {"DA_GG_MESE", QString::fromLatin1(day)}});
    NamedQuery& fasi = open(QStringLiteral("SQLFasiFenologiche"), {{"TIPOCOLTURAID", 1004}});
    QStringList order;
    for (int i = 0; i < fasi.count(); ++i)
        order << fasi.value(i, QStringLiteral("NOME")).toString();
    EXPECT_EQ(order, QStringList({"15/01", "28/02", "29/02", "01/03", "10/12"}));
}

// Each company's count of price-list rows is what the sub-select of each row
// counted: its code's rows (a trailing blank is the same code, another case
// is not), another account's none, a company without rows 0.
TEST_F(FamilyQueries, CompaniesCountTheirPriceListRowsAsTheSubSelectOfEachRow) {
    baseLand(kAccount, 1000);
    // The id is raised before use, so the codes L1, L2, l1 and L3 become companies 1011 to 1014.
    int id = 1010;
    for (const char* code : {"L1", "L2", "l1", "L3"})
        insertRow(QStringLiteral("AZIENDA"), {{"ACCOUNT", kAccount}, {"ID", ++id}, {"CODICE", QString::fromLatin1(code)},
                                             {"NOME", QString::fromLatin1(code)}, {"TIPO_AZIENDA", "CLIENTE"}});
    // The same code L3 under another account, with a price-list row of its own below. Matching by
    // code without the account would give company 1014 a count of 1 instead of 0.
    insertRow(QStringLiteral("AZIENDA"), {{"ACCOUNT", kAccount + 1}, {"ID", 1099}, {"CODICE", "L3"}, {"NOME", "ALTRA"},
                                         {"TIPO_AZIENDA", "CLIENTE"}});
    for (int t = 1601; t <= 1603; ++t)
        insertRow(QStringLiteral("TIPOLAVO"), {{"ID", t}, {"ACCOUNT", kAccount}, {"CODICE", QStringLiteral("TL%1").arg(t)},
                                              {"NOME", QStringLiteral("LAVORO %1").arg(t)}, {"TIPO_LAVORAZIONE", "MANUALE"},
                                              {"SOGG_A_TRATTRICE", "FALSE"}});
    id = 1500;
    // For this account L1 gets three rows, counting the one with the trailing blank, while l1 and
    // L2 get one each. L3 has a row only in the other account, and ZZ belongs to no company, so
    // neither may add to any count.
    const struct {
        int account;
        const char* code;
        int work;
    } rows[] = {{kAccount, "L1", 1601},     {kAccount, "L1", 1602}, {kAccount, "L1 ", 1603}, {kAccount, "l1", 1601},
                {kAccount, "L2", 1601},     {kAccount + 1, "L3", 1601}, {kAccount, "ZZ", 1601}};
    for (const auto& r : rows)
        insertRow(QStringLiteral("LISTINI_LAVO_CLI"), {{"ACCOUNT", r.account}, {"ID", ++id}, {"DATA", today()},
                                                      {"COD_AZI_CLI", QString::fromLatin1(r.code)}, {"TIPO_LAVO", r.work}});
    NamedQuery& az = open(QStringLiteral("SQLAzienda"));
    // Both lists are filled in the same pass, company by company, so comparing them also pairs
    // each count with its own company.
    QStringList shown, expected;
    for (int r = 0; r < az.count(); ++r) {
        const QVariant company = az.value(r, QStringLiteral("ID"));
        shown << company.toString() + QLatin1Char('=') + az.value(r, QStringLiteral("LISTINO")).toString();
        // The expected count is asked of the database itself, one company at a time. The rules for
        // blanks and letter case are therefore the engine's own and not a copy of them written in
        // this test.
        expected << company.toString() + QLatin1Char('=') +
                        MDBData()
                            .scalar(DbRole::Main,
                                    QStringLiteral("SELECT (SELECT COUNT(*) FROM LISTINI_LAVO_CLI LI WHERE LI.ACCOUNT = "
                                                   "A.ACCOUNT AND LI.COD_AZI_CLI = A.CODICE) FROM AZIENDA A WHERE A.ID = :ID"),
                                    {{QStringLiteral("ID"), company}})
                            .toString();
    }
    // The base company 1001 and the four customers 1011 to 1014; company 1099 of the other account
    // must not be listed.
    EXPECT_EQ(az.count(), 5);
    // One count fixed by hand, so that the test does not rest only on two queries agreeing with
    // each other.
    EXPECT_TRUE(shown.contains(QStringLiteral("1011=3"))) << shown.join(' ').toStdString();
    EXPECT_EQ(shown, expected);
}

// Products: the stock formulas.
TEST_F(FamilyQueries, ProductStock) {
    baseLand(kAccount, 1000);
    insertRow(QStringLiteral("UTENTE"), {{"ID", 5000}, {"EMAIL", "app@example.org"}, {"NOME", "APP"}});
    // Both products start from a stock of 10 and get the same movements below, so the two formulas
    // must reach the same figure.
    insertRow(QStringLiteral("FERTILIZZANTI"), {{"ACCOUNT", kAccount}, {"ID", 1200}, {"DESCRIZIONE", "NPK"},
                                               {"COMPOSIZIONE_NPK", "10-10-10"}, {"GIACENZA_INIZIALE", "10"}});
    insertRow(QStringLiteral("FITOFARMACI"), {{"ACCOUNT", kAccount}, {"ID", 1300}, {"CODICE", "F1"},
                                             {"DESCRIZIONE", "RAME"}, {"PRINCIPIO_ATTIVO", "RAME"},
                                             {"NUMERO_REGISTRAZIONE", 777}, {"GIACENZA_INIZIALE", "10"}});
    // The crop gets the common id 55, which the FITO_COLTURA row below carries too. That row names
    // the product by its registration number 777 and not by its id 1300.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE TIPO_COLTURA SET ID_TIPO_COLTURA_COMUNE = 55 WHERE ID = 1004"));
    insertRow(QStringLiteral("FITO_COLTURA"), {{"ACCOUNT", kAccount}, {"ID", 1301}, {"FITO_NREG", 777},
                                              {"TIPO_COLTURA", 1004}, {"TIPO_COLTURA_ID_COMUNE", 55},
                                              {"TEMPO_DI_COPERTURA", 10}});
    int id = 1400;
    // The column that takes the product is passed by name, so one helper serves fertilizers, plant
    // products and articles. The sign of the movement lies in the text of AZIONE, while the
    // quantity itself is positive. The helpers share one id counter, so their rows never clash.
    auto doc = [&](const QString& col, int prod, const QString& azione, const QString& qta) {
        insertRow(QStringLiteral("DOCUMENTI_GEST"),
                  {{"ACCOUNT", kAccount}, {"ID", id++}, {"AZIENDA", 1001}, {"ANNO", 2024}, {"TIPO_DOC", "DDT"},
                   {"NUMERO_DOC", 1}, {"DATA_DOC", today()}, {"CLI_FOR", 0}, {col, prod}, {"AZIONE", azione},
                   {"QUANTITA_ART", qta}});
    };
    auto treatment = [&](const QString& col, int prod, const QString& qta) {
        insertRow(QStringLiteral("TRATTAMENTI"), {{"ACCOUNT", kAccount}, {"ID", id++}, {"DATA", today()},
                                                 {"TIPO_COLTURA", 1004}, {col, prod}, {"QTA_TOT", qta}});
    };
    // The last two arguments decide whether the unload counts: one marked as imported, or one with
    // a deletion date, leaves the stock as it is.
    auto unload = [&](const QString& col, int prod, const QString& qta, const QVariant& imported, const QVariant& deleted) {
        insertRow(QStringLiteral("EVENTO"), {{"ACCOUNT", kAccount}, {"ID", id++}, {"TIPO_EVENTO", 701}, {"UTENTE", 5000},
                                            {"MITTENTE", 5000}, {"MOLTIPLICATORE", 1}, {col, prod}, {"QUANTITA", qta},
                                            {"TP_IMPORTATO", imported}, {"DATA_ELIMINAZIONE", deleted}});
    };
    // Documents and field records name the same product by different columns, FERTI against
    // FERTILIZZANTE and FITO against FITOFARMACO, hence two column names for each product.
    for (const auto& [docCol, eventCol, prod] : {std::tuple{"FERTI", "FERTILIZZANTE", 1200},
                                                 std::tuple{"FITO", "FITOFARMACO", 1300}}) {
        doc(QString::fromLatin1(docCol), prod, QStringLiteral("+ CARICO"), QStringLiteral("5"));
        treatment(QString::fromLatin1(eventCol), prod, QStringLiteral("3"));
        unload(QString::fromLatin1(eventCol), prod, QStringLiteral("2"), QStringLiteral("SI"), QVariant());
        unload(QString::fromLatin1(eventCol), prod, QStringLiteral("4"), QVariant(), QDateTime(today(), QTime(8, 0)));
    }
    NamedQuery& ferti = open(QStringLiteral("SQLFertilizzanti"));
    ASSERT_EQ(ferti.count(), 1);
    // 10 at the start, plus 5 loaded, minus 3 used in the treatment, makes 12. The imported unload
    // of 2 and the deleted one of 4 are not taken off.
    EXPECT_EQ(dec(ferti.value(0, QStringLiteral("GIACENZA"))), Decimal(12));
    NamedQuery& fito = open(QStringLiteral("SQLFitoCON_TC"));
    ASSERT_EQ(fito.count(), 1);
    EXPECT_EQ(dec(fito.value(0, QStringLiteral("GIACENZA"))), Decimal(12));
    EXPECT_EQ(fito.value(0, QStringLiteral("NOME_COLTURA")).toString(), "VITE 1000");

    // An unload made on this computer counts; an unload document too.
    unload(QStringLiteral("FERTILIZZANTE"), 1200, QStringLiteral("1.5"), QVariant(), QVariant());
    doc(QStringLiteral("FERTI"), 1200, QStringLiteral("- SCARICO"), QStringLiteral("0.5"));
    // Opening again runs the statement anew on the same object, so ferti below shows the movements
    // just added.
    open(QStringLiteral("SQLFertilizzanti"));
    // From 12, the unload of 1.5 that is neither imported nor deleted and the unload document of
    // 0.5 bring the stock to 10.
    EXPECT_EQ(dec(ferti.value(0, QStringLiteral("GIACENZA"))), Decimal(10));

    // Coverage days of the treatment's product for its crop.
    NamedQuery& tr = open(QStringLiteral("SQLTrattamenti"),
                          {{"DADATA", QDateTime(today().addDays(-1), QTime())}, {"ADATA", QDateTime(today(), QTime(23, 59))}});
    // The treatment must appear once: joining the coverage table may add a column but must not
    // repeat the row.
    const auto withProduct = rowsWhere(tr, QStringLiteral("FITOFARMACO"), 1300);
    ASSERT_EQ(withProduct.size(), 1);
    EXPECT_EQ(tr.value(withProduct.first(), QStringLiteral("TEMPO_DI_COPERTURA")).toInt(), 10);
    // The fertilizer treatment has no product to look up, so its coverage must be null, which
    // differs from a coverage of 0 days.
    EXPECT_TRUE(tr.value(rowsWhere(tr, QStringLiteral("FERTILIZZANTE"), 1200).first(),
                         QStringLiteral("TEMPO_DI_COPERTURA")).isNull());

    // Articles: stock only for the stock-managed ones.
    insertRow(QStringLiteral("ARTICOLI"), {{"ACCOUNT", kAccount}, {"ID", 1500}, {"CODICE", "A"}, {"DESCRIZIONE", "A GESTITO"},
                                          {"ABILITA_MAGAZZINO", "TRUE"}, {"GIACENZA_INIZIALE", "4"}, {"COSTO", "2.5"}});
    insertRow(QStringLiteral("ARTICOLI"), {{"ACCOUNT", kAccount}, {"ID", 1501}, {"CODICE", "B"}, {"DESCRIZIONE", "B LIBERO"},
                                          {"ABILITA_MAGAZZINO", "FALSE"}, {"GIACENZA_INIZIALE", "4"}, {"COSTO", "2.5"}});
    // Both articles get the same initial stock, cost and load, so the flag ABILITA_MAGAZZINO is
    // what makes their results differ.
    doc(QStringLiteral("ARTICOLO"), 1500, QStringLiteral("+ CARICO"), QStringLiteral("6"));
    doc(QStringLiteral("ARTICOLO"), 1501, QStringLiteral("+ CARICO"), QStringLiteral("6"));
    NamedQuery& art = open(QStringLiteral("SQLArticoli"));
    const auto managed = rowsWhere(art, QStringLiteral("ID"), 1500);
    const auto free = rowsWhere(art, QStringLiteral("ID"), 1501);
    ASSERT_EQ(managed.size(), 1);
    ASSERT_EQ(free.size(), 1);
    // 4 at the start plus 6 loaded makes 10, and at a cost of 2.5 the value is 25.
    EXPECT_EQ(dec(art.value(managed.first(), QStringLiteral("GIACENZA_ATTUALE"))), Decimal(10));
    EXPECT_EQ(dec(art.value(managed.first(), QStringLiteral("VALORE_MAG"))), Decimal(25));
    EXPECT_EQ(art.value(managed.first(), QStringLiteral("MAGAZZINO_ABILITATO")).toString(), "SI");
    // The same movements would give 10 here too; an article outside stock management shows 0 and
    // not null, for the quantity and for the value.
    EXPECT_EQ(dec(art.value(free.first(), QStringLiteral("GIACENZA_ATTUALE"))), Decimal(0));
    EXPECT_EQ(dec(art.value(free.first(), QStringLiteral("VALORE_MAG"))), Decimal(0));
    EXPECT_EQ(art.value(free.first(), QStringLiteral("MAGAZZINO_ABILITATO")).toString(), "NO");
}

// Monitoring: the due-date texts around today; an alert without a type is listed.
TEST_F(FamilyQueries, AlertTexts) {
    baseLand(kAccount, 1000);
    // The cases sit on the edges where the wording changes: between 15 and 16 days, at today, and
    // on the first day past. The text for today ends with a blank, and the comparison is exact, so
    // that blank is part of what is checked.
    const QList<QPair<int, QString>> cases{{15, "In Scad. fra gg 15"}, {16, "Scade fra gg 16"}, {1, "In Scad. fra gg 1"},
                                           {0, "Scade Oggi "},         {-1, "Scaduto da gg 1"}, {-40, "Scaduto da gg 40"}};
    int id = 1100;
    for (const auto& [days, text] : cases)
        insertRow(QStringLiteral("ALERT"), {{"ACCOUNT", kAccount}, {"ID", id++}, {"AZIENDA", 1001}, {"TIPO_ALERT", "X"},
                                           {"FROM_TABLE", "AZIENDA"}, {"FROM_ID", 1001},
                                           {"DATA_SCADENZA", today().addDays(days)}});
    NamedQuery& q = open(QStringLiteral("SQLAlert"));
    // Checked before the single texts, so that an alert dropped by a join shows up as a wrong
    // count.
    ASSERT_EQ(q.count(), cases.size());
    // The numbering starts over in the same order as the inserts, so each case finds its own
    // alert: 15 days is 1100, 16 days is 1101, and so on.
    id = 1100;
    for (const auto& [days, text] : cases) {
        const auto rows = rowsWhere(q, QStringLiteral("ID"), id++);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(q.value(rows.first(), QStringLiteral("DESC_DELTA_SCADENZA2")).toString(), text) << days;
        EXPECT_EQ(q.value(rows.first(), QStringLiteral("NOME_AZ")).toString(), "AZ 1000");
    }
}

// Registries: an operator whose work ends today is still active; customers' totals.
// The operators' list read a screen at a time gives the rows a whole read
// gives, in surname order, surnames shared by many operators too, each row
// whole (its company's name joined).
TEST_F(FamilyQueries, TheOperatorsReadByScreensAreTheWholeList) {
    baseLand(kAccount, 1000);
    // 37 and 70 share no factor, so the surnames run through all 70 values out of order, and 230
    // rows give each of them to three or four operators. Runs of equal surnames are what can go
    // wrong where one screen ends and the next begins.
    for (int i = 0; i < 230; ++i)
        insertRow(QStringLiteral("OPERATORI"),
                  {{"ACCOUNT", kAccount}, {"ID", 2000 + i}, {"AZIENDA", 1001},
                   {"COGNOME", QStringLiteral("COGNOME %1").arg((i * 37) % 70, 3, 10, QLatin1Char('0'))},
                   {"NOME", QStringLiteral("NOME %1").arg(i)}, {"TIPO_OPERATORE", "DIPENDENTE"}});
    // create() hands over a query of its own for each read, so neither reading starts from rows or
    // a position left by the other. The flag chooses between a whole read and one by screens;
    // fetchAll() then brings in what is left.
    auto rows = [&](bool whole) {
        std::unique_ptr<NamedQuery> q = MDBData().create(QStringLiteral("SQLOperatori"));
        q->setParam(QStringLiteral("OGGI"), today());
        q->open(whole);
        q->fetchAll();
        QStringList out;
        for (int i = 0; i < q->count(); ++i)
            out << q->value(i, QStringLiteral("COGNOME")).toString() + QLatin1Char('|') +
                       q->value(i, QStringLiteral("NOME")).toString() + QLatin1Char('|') +
                       q->value(i, QStringLiteral("NOME_AZ")).toString();
        return out;
    };
    const QStringList byScreens = rows(false), whole = rows(true);
    ASSERT_EQ(whole.size(), 230);
    QStringList sorted = whole;
    // Only the surname is compared, and a stable sort leaves equal surnames as they were read. The
    // check therefore asks for surname order without asking for any order among namesakes. The
    // numbers are padded to three digits, so text order is number order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char('|'), 0, 0) < b.section(QLatin1Char('|'), 0, 0);
    });
    EXPECT_EQ(whole, sorted) << "by surname";
    // Namesakes may come in a different order in the two reads, so both are sorted before
    // comparing. A row lost or read twice between screens still makes the lists differ.
    QStringList a = byScreens, b = whole;
    a.sort();
    b.sort();
    EXPECT_EQ(a, b) << "the same rows, each once";
    // Row 1 worked out by hand: 1 * 37 % 70 is 37, hence COGNOME 037, with the company's name
    // joined.
    EXPECT_TRUE(whole.contains(QStringLiteral("COGNOME 037|NOME 1|AZ 1000")));
}

// The equipment list read a screen at a time gives the rows a whole read
// gives, by type, company and id, each row whole.
TEST_F(FamilyQueries, TheEquipmentReadByScreensIsTheWholeList) {
    baseLand(kAccount, 1000);
    // A second company whose id 902 comes before 1001 while its name comes after AZ 1000, so
    // ordering by name instead of id would be noticed.
    insertRow(QStringLiteral("AZIENDA"), {{"ACCOUNT", kAccount}, {"ID", 902}, {"CODICE", "AZ902"}, {"NOME", "Prima"},
                                         {"NOME_BREVE", "PRIMA"}, {"TIPO_AZIENDA", "PROPRIA"}});
    // 53 and 230 share no factor, so the ids are 230 different values from 3000 to 3229, written
    // out of order. Every third machine goes to company 902, the others to 1001.
    for (int i = 0; i < 230; ++i)
        insertRow(QStringLiteral("ATTREZZATURE"),
                  {{"ACCOUNT", kAccount}, {"ID", 3000 + (i * 53) % 230}, {"CODICE", QStringLiteral("M%1").arg(i)},
                   {"DESCRIZIONE", QStringLiteral("MACCHINA %1").arg(i)},
                   {"TIPO_ATTREZZATURA", QStringLiteral("TIPO %1").arg(i % 4)}, {"AZIENDA", i % 3 ? 1001 : 902}});
    auto rows = [&](bool whole) {
        std::unique_ptr<NamedQuery> q = MDBData().create(QStringLiteral("SQLAttrezzature"));
        q->open(whole);
        q->fetchAll();
        QStringList out;
        for (int i = 0; i < q->count(); ++i)
            out << q->value(i, QStringLiteral("TIPO_ATTREZZATURA")).toString() + QLatin1Char('|') +
                       QString::number(q->value(i, QStringLiteral("AZIENDA")).toInt()) + QLatin1Char('|') + QString::number(q->value(i, QStringLiteral("ID")).toInt()) + QLatin1Char('|') +
                       q->value(i, QStringLiteral("DESCRIZIONE")).toString() + QLatin1Char('|') +
                       q->value(i, QStringLiteral("NOME_AZ")).toString();
        return out;
    };
    const QStringList byScreens = rows(false), whole = rows(true);
    ASSERT_EQ(whole.size(), 230);
    QStringList sorted = whole;
    // Company and id are compared as numbers: as text 1001 would come before 902 and the expected
    // order would be wrong.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        const QStringList x = a.split(QLatin1Char('|')), y = b.split(QLatin1Char('|'));
        return std::tuple(x[0], x[1].toInt(), x[2].toInt()) < std::tuple(y[0], y[1].toInt(), y[2].toInt());
    });
    EXPECT_EQ(whole, sorted) << "by type, company and id";
    // Type, company and id leave no ties, so here the two reads must agree in order too, and
    // neither is sorted first as the operators' lists are.
    EXPECT_EQ(byScreens, whole);
    // Row 1 worked out by hand: type 1 % 4, company 1001 because 1 is not a multiple of 3, and id
    // 3000 + 53.
    EXPECT_TRUE(whole.contains(QStringLiteral("TIPO 1|1001|3053|MACCHINA 1|AZ 1000")));
}

TEST_F(FamilyQueries, Registries) {
    baseLand(kAccount, 1000);
    insertRow(QStringLiteral("OPERATORI"), {{"ACCOUNT", kAccount}, {"ID", 1100}, {"AZIENDA", 1001}, {"COGNOME", "ROSSI"},
                                           {"NOME", "MARIO"}, {"TIPO_OPERATORE", "DIPENDENTE"},
                                           {"DATA_FINE_RAPPORTO", today()}});
    NamedQuery& op = open(QStringLiteral("SQLOperatori"));
    ASSERT_EQ(op.count(), 1);
    EXPECT_EQ(op.value(0, QStringLiteral("ATTIVO")).toString(), "TRUE");
    EXPECT_EQ(op.value(0, QStringLiteral("NOME_COGNOME")).toString(), "ROSSI MARIO");
    EXPECT_EQ(op.value(0, QStringLiteral("NOME_AZ")).toString(), "AZ 1000");
    // The operator's row stays as it is and only the clock moves on a day. The last day of work
    // still counts as active, and the day after does not.
    Clock::set(QDateTime(today().addDays(1), QTime(9, 0)));
    open(QStringLiteral("SQLOperatori"));
    EXPECT_EQ(op.value(0, QStringLiteral("ATTIVO")).toString(), "FALSE");
    Clock::set(QDateTime(today(), QTime(9, 0)));

    insertRow(QStringLiteral("ANACLIFOR"), {{"ACCOUNT", kAccount}, {"ID", 1200}, {"CODICE", "AZ1000"}, {"NOME_BREVE", "CLI"},
                                           {"DENOMINAZIONE", "CLIENTE"}, {"TIPO", "CLIENTE"}});
    int id = 1300;
    // One document for each rule of the turnover: an invoice adds, a credit note subtracts, an
    // invoice of an earlier year counts in the total only, and a delivery note does not count at
    // all, its 999.00 being large enough to show up.
    for (const auto& [tipo, importo, data] : {std::tuple{"FATTURA", "100.00", today()},
                                              std::tuple{"NOTA CREDITO", "30.00", today()},
                                              std::tuple{"FATTURA", "50.00", QDate(2023, 3, 1)},
                                              std::tuple{"DDT", "999.00", today()}})
        insertRow(QStringLiteral("DOCUMENTI_GEST"),
                  {{"ACCOUNT", kAccount}, {"ID", id++}, {"AZIENDA", 1001}, {"ANNO", data.year()}, {"TIPO_DOC", tipo},
                   {"NUMERO_DOC", 1}, {"DATA_DOC", data}, {"CLI_FOR", 1200}, {"IMPORTO_E_IMPOSTA_ART", importo}});
    // Two instalments of the same invoice, one with a payment date and one without; that date
    // alone tells the paid side from the unpaid one.
    for (const auto& [importo, pagato] : {std::pair{"70.00", QVariant(today())}, std::pair{"20.00", QVariant()}})
        insertRow(QStringLiteral("SCADENZIARIO"),
                  {{"ACCOUNT", kAccount}, {"ID", id++}, {"AZIENDA", 1001}, {"ANNO", 2024}, {"TIPO_DOC", "FATTURA"},
                   {"NUMERO_DOC", 1}, {"DATA_DOC", today()}, {"CLI_FOR", 1200}, {"IMPORTO_RATA", importo},
                   {"DATA_SCADENZA", QDate(2024, 6, 30)}, {"DATA_PAGAMENTO", pagato}});
    NamedQuery& cf = open(QStringLiteral("SQLCliFor"));
    ASSERT_EQ(cf.count(), 1);
    EXPECT_EQ(cf.value(0, QStringLiteral("HA_AZIENDA")).toString(), "AZI");
    // 100 - 30 + 50 makes 120 over all years; without the invoice of 2023 the year's figure is 70.
    EXPECT_EQ(dec(cf.value(0, QStringLiteral("FATTURATO_TOT"))), Decimal(120));
    EXPECT_EQ(dec(cf.value(0, QStringLiteral("FATTURATO_ANNO"))), Decimal(70));
    // What is still open is the unpaid instalment of 20; the 70 already paid is not part of it.
    EXPECT_EQ(dec(cf.value(0, QStringLiteral("SALDO"))), Decimal(20));

    // Accounting: the due dates with month name and paid/unpaid sides.
    NamedQuery& sc = open(QStringLiteral("SQLScadenziario"));
    ASSERT_EQ(sc.count(), 2);
    EXPECT_EQ(sc.value(0, QStringLiteral("MESE")).toString(), "GIUGNO");
    // The two sides split the instalments with nothing counted twice: 70 with a payment date, 20
    // without.
    EXPECT_EQ(dec(sc.aggregate(QStringLiteral("SUM_PAGATO"))), Decimal(70));
    EXPECT_EQ(dec(sc.aggregate(QStringLiteral("SUM_NON_PAGATO"))), Decimal(20));
    EXPECT_EQ(sc.value(0, QStringLiteral("NOME_CLIFOR")).toString(), "CLIENTE");
}

// Harvest and work: app quantities in quintals, harvest per document, cost union.
TEST_F(FamilyQueries, HarvestAndWork) {
    baseLand(kAccount, 1000);
    plot(kAccount, 1000, 1101, QStringLiteral("A1"), {{"TIPO_POSSESSO", "AFFITTO"}, {"IMPORTO_A_PAGARE", "300.00"}});
    // This plot was sold on the first day of the period asked for in the cost breakdown below, so
    // its rent of 200 must not appear there.
    plot(kAccount, 1000, 1102, QStringLiteral("A2"), {{"TIPO_POSSESSO", "AFFITTO"}, {"IMPORTO_A_PAGARE", "200.00"},
                                                      {"DATA_VENDITA", QDate(2024, 1, 1)}});
    insertRow(QStringLiteral("UTENTE"), {{"ID", 5000}, {"EMAIL", "app@example.org"}, {"NOME", "APP"},
                                        {"ID_UTENTE_ACC_APP", 5000}});
    // The event names a user, and this operator carries the same user in ID_UTENTE_ACC_APP. That
    // link is how the query below can show MARIO instead of the user's own name, APP.
    insertRow(QStringLiteral("OPERATORI"), {{"ACCOUNT", kAccount}, {"ID", 1100}, {"AZIENDA", 1001}, {"COGNOME", "ROSSI"},
                                           {"NOME", "MARIO"}, {"TIPO_OPERATORE", "DIPENDENTE"}, {"ID_UTENTE_ACC_APP", 5000}});
    insertRow(QStringLiteral("EVENTO"), {{"ACCOUNT", kAccount}, {"ID", 1200}, {"TIPO_EVENTO", 905}, {"UTENTE", 5000},
                                        {"MITTENTE", 5000}, {"MOLTIPLICATORE", 1}, {"TIPO_LAVORAZIONE", 105},
                                        {"QUANTITA", "1250"}, {"LUOGO", 1002},
                                        {"DATA_EVENTO", QDateTime(today(), QTime(7, 45, 30))}});
    NamedQuery& qe = open(QStringLiteral("SQLQtaDaEventi"));
    ASSERT_EQ(qe.count(), 1);
    // The event holds 1250 and the query divides by 100 to get quintals, giving 12.5. The hour is
    // likewise cut from 07:45:30 to 07:45.
    EXPECT_EQ(dec(qe.value(0, QStringLiteral("QUANTITA_QLI"))), Decimal::fromString(QStringLiteral("12.5")));
    EXPECT_EQ(qe.value(0, QStringLiteral("ORA")).toString(), "07:45");
    EXPECT_EQ(qe.value(0, QStringLiteral("NOME")).toString(), "MARIO ROS");
    EXPECT_EQ(qe.value(0, QStringLiteral("NOME_LUOGO")).toString(), "LU 1000");

    insertRow(QStringLiteral("ANACLIFOR"), {{"ACCOUNT", kAccount}, {"ID", 1300}, {"CODICE", "C"}, {"NOME_BREVE", "CANTINA"},
                                           {"DENOMINAZIONE", "CANTINA"}, {"TIPO", "CLIENTE"}});
    int id = 1400;
    // Three deliveries under one document number and date. The two made by hand on plot 1101 are
    // to be folded into one row, the mechanical one on 1102 stays apart.
    for (const auto& [apz, tipo, qli] : {std::tuple{1101, "MANUALE", "10.50"}, std::tuple{1102, "MECCANICA", "20.00"},
                                         std::tuple{1101, "MANUALE", "1.50"}})
        insertRow(QStringLiteral("RACCOLTA"), {{"ACCOUNT", kAccount}, {"ID", id++}, {"APPEZZAMENTO", apz}, {"PODERE", 1003},
                                              {"AZIENDA_PROPRIETARIA", 1001}, {"DESTINATARIO_PRODOTTO", 1300},
                                              {"DISCIPLINARE", 1}, {"ANNO_DISCIPLINARE", 2024}, {"NUMERO_DOC", "7"},
                                              {"AZIENDA_CHE_ESEGUE", 1300}, {"VARIETA_COLTURA", 1005},
                                              {"DATA_DOC", today()}, {"TIPO_RACCOLTA", tipo}, {"QLI_CONSEGNATI", qli}});
    NamedQuery& rs = open(QStringLiteral("SQLRaccoltaSINT"));
    ASSERT_EQ(rs.count(), 2);
    // 10.50 + 1.50 makes 12 by hand, the mechanical side is 20, and together they must give the 32
    // of the overall total, so no delivery is lost or counted on both sides.
    EXPECT_EQ(dec(rs.aggregate(QStringLiteral("SUM_QLI_MANUALE"))), Decimal(12));
    EXPECT_EQ(dec(rs.aggregate(QStringLiteral("SUM_QLI_MECCANICA"))), Decimal(20));
    EXPECT_EQ(dec(rs.aggregate(QStringLiteral("SUM_QLI_CONSEGNATI"))), Decimal(32));
    EXPECT_EQ(rs.value(0, QStringLiteral("NOME_AZ_DESTIN")).toString(), "CANTINA");

    // Cost breakdown: treatments by product kind, rents of plots not sold.
    for (const auto& [col, costo] : {std::pair{"FITOFARMACO", "40.00"}, std::pair{"FERTILIZZANTE", "15.25"}})
        insertRow(QStringLiteral("TRATTAMENTI"), {{"ACCOUNT", kAccount}, {"ID", id++}, {"DATA", today()},
                                                 {col, 1}, {"COSTO_TOTALE", costo}});
    NamedQuery& costi = open(QStringLiteral("SQLCostiCh"), {{"DADATA", QDate(2024, 1, 1)}, {"ADATA", QDate(2024, 12, 31)}});
    // Costs are added up by name, so the checks hold however many rows the union returns for one
    // kind of cost.
    QMap<QString, Decimal> byName;
    for (int i = 0; i < costi.count(); ++i)
        byName[costi.value(i, QStringLiteral("NOME_LAVO")).toString()] += dec(costi.value(i, QStringLiteral("COSTO")));
    // The leading blank belongs to the name the query returns. Looked up without it, the map would
    // give a default value and not the cost.
    EXPECT_EQ(byName.value(QStringLiteral(" FITOFARMACI")), Decimal(40));
    EXPECT_EQ(byName.value(QStringLiteral(" FERTILIZZANTI")), Decimal::fromString(QStringLiteral("15.25")));
    // Only the rent of plot 1101 is left, because 1102 has been sold.
    EXPECT_EQ(byName.value(QStringLiteral(" AFFITTI")), Decimal(300));
    // 40 + 15.25 + 300 makes 355.25, so the union adds no cost beyond the three kinds checked
    // above.
    EXPECT_EQ(dec(costi.aggregate(QStringLiteral("SUM_COSTO"))), Decimal::fromString(QStringLiteral("355.25")));
}

// Planned works: one line per group, operator and lists, its days folded,
// however long its lists of places, farms and plots (read whole, grouped by
// their text: equal lists kept as text blobs are not one group unless they
// come next to each other in the engine's order of blob references).
TEST_F(FamilyQueries, PlannedWorksFoldTheirDaysWhateverTheLengthOfTheirLists) {
    // 236 nines and the five characters of ",1002" make 241, one more than 240, so a copy cut at
    // that length would lose the last digit.
    const QString longPlaces = QString(236, QLatin1Char('9')) + QStringLiteral(",1002");   // past its copy's 240
    const QString longPlots = QString(475, QLatin1Char('9')) + QStringLiteral(",1101");    // past its copy's 480
    // One line as the query should show it, and also the source of the daily rows it is folded
    // from. The days must be in ascending order, since the first and last are taken as the start
    // and end.
    struct Line {
        const char* code;
        QString places, farms, plots;
        QList<int> days;   // of May 2024
    };
    // The two G1 lines have the same code, operator and farms, and day 7 of the second lies inside
    // the first's period; only places and plots keep them apart. The farms of G2 hold a blank and
    // an accented letter, which must come back unchanged.
    const QList<Line> lines{
        {"G1", QStringLiteral("1002"), QStringLiteral("1003"), QStringLiteral("1101,1102"), {6, 7, 8}},
        {"G1", QStringLiteral("1003"), QStringLiteral("1003"), QStringLiteral("1102"), {7}},
        {"G2", longPlaces, QStringLiteral("1003, 1004 \u00E8"), longPlots, {6, 7, 8}},
    };
    // Written day by day, the lines' rows in turns.
    int id = 1500;
    // The outer loop goes by day, so the rows of one line are not written next to each other: 6
    // May writes two rows, 7 May three and 8 May two, seven in all, which the query must fold into
    // three.
    for (int day = 6; day <= 8; ++day)
        for (const Line& l : lines)
            if (l.days.contains(day))
                insertRequiredRow(QStringLiteral("LAVORAZIONI_PROG"),
                                  {{"ACCOUNT", kAccount}, {"ID", id++}, {"RAGGRUPPAMENTO", l.code}, {"OPERATORI", 1100},
                                   {"AZIENDA", 1001}, {"AZIENDA_CHE_ESEGUE", 1001}, {"TIPOLAVO", 10}, {"GG_PREV", 3},
                                   {"DATA_ESEC_PREVISTA", QDate(2024, 5, day)}, {"DATA_FINE", QDate(2024, 5, day)},
                                   {"LUOGHI_IDS", l.places}, {"PODERI_IDS", l.farms}, {"APPEZZAMENTI_IDS", l.plots}});
    NamedQuery& q = open(QStringLiteral("SQLLavoProg"));
    QStringList got, want;
    // Each row becomes one text with all its parts, the lists in full. The day alone is enough for
    // the dates, as all of them lie in May 2024.
    for (int i = 0; i < q.count(); ++i)
        got << QStringList{q.value(i, QStringLiteral("RAGGRUPPAMENTO")).toString().trimmed(),
                           q.value(i, QStringLiteral("DATA_INIZIO")).toDate().toString(QStringLiteral("dd")),
                           q.value(i, QStringLiteral("DATA_FINE")).toDate().toString(QStringLiteral("dd")),
                           q.value(i, QStringLiteral("LUOGHI_IDS")).toString(), q.value(i, QStringLiteral("PODERI_IDS")).toString(),
                           q.value(i, QStringLiteral("APPEZZAMENTI_IDS")).toString()}
                   .join(QLatin1Char('|'));
    // The days are padded to two digits to match the dd format used above: 6 becomes 06, so the
    // first line runs from 06 to 08 and the second from 07 to 07.
    for (const Line& l : lines)
        want << QStringList{QLatin1String(l.code), QStringLiteral("%1").arg(l.days.first(), 2, 10, QLatin1Char('0')),
                            QStringLiteral("%1").arg(l.days.last(), 2, 10, QLatin1Char('0')), l.places, l.farms, l.plots}
                    .join(QLatin1Char('|'));
    // No order of the result is asked for, so both sides are sorted. A line left unfolded would
    // still show, as additional entries with other dates.
    got.sort();
    want.sort();
    EXPECT_TRUE(got == want) << got.join(QLatin1Char('\n')).toStdString();
}

} } // namespace ORV_FILE_NS
