// Rules of the land records: activity at a reference date, totals, vine
// rows, codes, the vine crop, phases, and a company change reaching events.
#include "LandFixture.h"

#include "data/NamedQuery.h"
#include "data/StoredFigure.h"
#include "land/LandRules.h"
#include "land/LandSql.h"
#include "toolkit/sql/SqlHelpers.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;

namespace {

// Holds the land rules to figures worked out by hand on the test estate, with 15 May 2024 as the
// reference date. Where a rule exists both in C++ and as an SQL condition, both get the same cases
// and must agree. The totals tests compare the figures of one farm, place or company with what the
// list queries show. The rest covers vine rows, new codes, phase dates, the events of a plot that
// changes company, and the reading of id lists.
const QDate D(2024, 5, 15);

// One pair of dates with two expected answers: counts says whether the plot enters the totals,
// flag whether the list shows it as active. They part in one case only, a plot without activation
// that is not sold, which is flagged but not counted.
struct ActivityCase {
    const char* name;
    QDate vendita, attivazione;
    bool counts, flag;
};

// Runs an SQL condition in the database on a single made-up row. The condition must name its row p
// and its date :D. The V date fills both DATA_VENDITA and DATA_DISMISSIONE, so conditions on
// either end date can use the same row. A condition that comes out unknown because of a null falls
// to ELSE and reads as false.
bool askDb(const QString& condition, const QDate& vendita, const QDate& attivazione) {
    const QString sql = QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END FROM "
                                       "(SELECT CAST(:V AS DATE) AS DATA_VENDITA, CAST(:A AS DATE) AS DATA_ATTIVAZIONE, "
                                       "CAST(:V AS DATE) AS DATA_DISMISSIONE FROM RDB$DATABASE) p")
                            .arg(condition);
    // A missing date is bound as a null that still carries the date type, not as an invalid QDate.
    return MDBData()
               .scalar(DbRole::Main, sql,
                       {{"V", vendita.isValid() ? QVariant(vendita) : QVariant(QMetaType(QMetaType::QDate))},
                        {"A", attivazione.isValid() ? QVariant(attivazione) : QVariant(QMetaType(QMetaType::QDate))},
                        {"D", D}})
               .toInt() == 1;
}

} // namespace

TEST_F(LandTest, ActivityAtAReferenceDate) {
    const ActivityCase cases[] = {
        {"sold on the date", D, QDate(2020, 1, 1), false, false},
        {"sold the day after", D.addDays(1), QDate(2020, 1, 1), true, true},
        {"sold before", D.addDays(-1), QDate(2020, 1, 1), false, false},
        {"activated on the date", {}, D, true, true},
        {"activated after", {}, D.addDays(1), false, false},
        {"no activation", {}, {}, false, true},
        {"no activation, sold before", D.addDays(-1), {}, false, false},
    };
    for (const ActivityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The limits differ at the two ends: a plot activated on 15 May counts that day, while one
        // sold on 15 May no longer does, and one sold on 16 May still does.
        EXPECT_EQ(plotCountsOn(c.vendita, c.attivazione, D), c.counts);
        EXPECT_EQ(plotFlagOn(c.vendita, c.attivazione, D), c.flag);
        EXPECT_EQ(askDb(plotCountsSql("p", ":D"), c.vendita, c.attivazione), c.counts);
        EXPECT_EQ(askDb(plotFlagSql("p", ":D"), c.vendita, c.attivazione), c.flag);
        // Farms and places: only the end date matters.
        const bool open = !c.vendita.isValid() || c.vendita > D;
        EXPECT_EQ(farmActiveOn(c.vendita, D), open);
        EXPECT_EQ(placeActiveOn(c.vendita, D), open);
        EXPECT_EQ(askDb(farmActiveSql("p", ":D"), c.vendita, c.attivazione), open);
        EXPECT_EQ(askDb(placeActiveSql("p", ":D"), c.vendita, c.attivazione), open);
    }
    EXPECT_TRUE(companyActive("TRUE"));
    EXPECT_FALSE(companyActive("FALSE"));
    // A company whose active field is null is treated as not active.
    EXPECT_FALSE(companyActive(QVariant()));
}

// A total the program cannot compute with is refused naming what it adds
// up, whole, never counted as 0.
TEST_F(LandTest, ATotalPastTheRangeIsRefusedNamingIt) {
    const struct {
        const char* column;
        const char* named;
    } cases[] = {{"SUPERFICIE_VITATA", "«Superficie vitata»"}, {"IMPORTO_A_PAGARE", "«Affitto»"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // The column name is put into the text because a bind can stand only for a value; the farm
        // id is bound.
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET %1 = 9000000000000000 WHERE ACCOUNT = 100 "
                                                     "AND PODERE = :P").arg(QLatin1String(c.column)),
                        {{QStringLiteral("P"), LandEstate::kPoggio}});
        try {
            totalsOn(Level::Farm, LandEstate::kPoggio, D);
            // Reached only when totalsOn returns normally, so a total given without complaint
            // fails the test.
            ADD_FAILURE() << "not refused";
        } catch (const db::FigureNotRead& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.named))) << e.text().toStdString();
            // The message must show the whole figure with Italian thousands points, neither
            // shortened nor in exponent form.
            EXPECT_TRUE(e.text().contains(QStringLiteral("9.000.000.000.000.000"))) << e.text().toStdString();
        }
        // Puts a small value back, so that in the next round only the next column is out of range
        // and the name in the message can come from that column alone.
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET %1 = 10 WHERE ACCOUNT = 100 AND PODERE = :P")
                                          .arg(QLatin1String(c.column)),
                        {{QStringLiteral("P"), LandEstate::kPoggio}});
    }
}

TEST_F(LandTest, TotalsCountOnlyPlotsActiveAtTheDate) {
    // Poggio: Vigna Alta counts, Vigna Bassa is not yet activated.
    LandTotals poggio = totalsOn(Level::Farm, LandEstate::kPoggio, D);
    EXPECT_EQ(poggio.plots, 1);
    EXPECT_EQ(poggio.superficieVitata, Decimal(10000));
    EXPECT_EQ(poggio.nCeppi, 4000);
    EXPECT_EQ(poggio.affitto, Decimal::fromString("1200.50"));
    // Piano: one plot sold today, one without activation: nothing counts.
    EXPECT_EQ(totalsOn(Level::Farm, LandEstate::kPiano, D).plots, 0);
    // One day earlier the plot sold on the reference date still counts and brings its 3000; the
    // plot without activation adds nothing on either day.
    EXPECT_EQ(totalsOn(Level::Farm, LandEstate::kPiano, D.addDays(-1)).superficieVitata, Decimal(3000));
    // Colle holds plots of both companies.
    EXPECT_EQ(totalsOn(Level::Place, LandEstate::kColle, D).superficieVitata, Decimal(14000));
    // companyTotals takes no date, unlike totalsOn. Of the 14000 at Colle above, 10000 belong to
    // Rossi; the other company's plots must stay out.
    const LandTotals rossi = companyTotals(LandEstate::kRossi);
    EXPECT_EQ(rossi.superficieVitata, Decimal(10000));
    EXPECT_EQ(rossi.places, 1);
    EXPECT_EQ(companyFarmCount(LandEstate::kRossi), 1);   // Piano is sold

    // The plot list flags the plot without activation as active, while the
    // company's figures leave it out, whatever the list's reference date.
    NamedQuery& apz = MDBData().query(QStringLiteral("SQLAppezzamento"));
    apz.close();
    // The date is set while the query is closed, so that the opening below runs with it.
    apz.setParam(QStringLiteral("DATARIF"), D);
    CustomOpenQuery(apz);
    // Brings in the remaining rows, since count() is the limit of the loop below.
    apz.fetchAll();
    QMap<int, QString> attivo;
    for (int i = 0; i < apz.count(); ++i)
        attivo[apz.value(i, QStringLiteral("ID")).toInt()] = apz.value(i, QStringLiteral("ATTIVO")).toString();
    // This is the "no activation" case seen through the list: flagged TRUE here, yet missing from
    // the plot count checked for Rossi further down.
    EXPECT_EQ(attivo.value(LandEstate::kSenzaData), "TRUE");
    EXPECT_EQ(attivo.value(LandEstate::kVecchia), "FALSE");
    // Absence is tested with contains, because value() on a missing key would just give an empty
    // string.
    EXPECT_FALSE(attivo.contains(2401));
    NamedQuery& az = MDBData().query(QStringLiteral("SQLAzienda"));
    az.close();
    CustomOpenQuery(az);
    az.fetchAll();
    for (int i = 0; i < az.count(); ++i)
        if (az.value(i, QStringLiteral("ID")).toInt() == LandEstate::kRossi) {
            EXPECT_EQ(Decimal::fromVariant(az.value(i, QStringLiteral("SUPERFICIE_COLTIVATA"))), Decimal(10000));
            EXPECT_EQ(az.value(i, QStringLiteral("APPEZZAMENTO_COUNT")).toInt(), 1);
        }
}

// The companies' list counts each company's land at the date: its places,
// plots, surface, vines and rows over the plots that count, its farms not
// sold, every company in name order (one without land too, with zeros), and
// the same figures the company's own totals give.
TEST_F(LandTest, TheCompaniesListCountsEachCompanysLandAtTheDate) {
    namespace el = orv::estate::land;
    estate::Writer w(100);
    // The two added companies differ in kind: the CLIENTE must appear with zeros though it has no
    // land, and the TERZISTA must not appear although it has a farm and a plot.
    el::company(w, "AZ1103", "Aldo Senza Terra", "Aldo", {{"ID", 1103}, {"TIPO_AZIENDA", "CLIENTE"}});
    el::company(w, "AZ1104", "Terzi Lavori", "Terzi", {{"ID", 1104}, {"TIPO_AZIENDA", "TERZISTA"}});
    el::farm(w, LandEstate::kRossi, LandEstate::kValle, "PO1304", "Domani",
             {{"ID", 1304}, {"DATA_VENDITA", D.addDays(1)}});
    el::farm(w, 1104, LandEstate::kColle, "PO1305", "Del Terzo", {{"ID", 1305}});
    // Takes the row by value, so adding the id and the crop leaves the caller's row alone. Code
    // and name come from the id: 1406 gives AP1406 and "Vigna 1406". The crop is set last and
    // would replace one passed in.
    const auto plot = [&](int id, int company, int place, int farm, estate::Row more) {
        more["ID"] = id;
        more["TIPO_COLTURA"] = LandEstate::kVite;
        el::plot(w, company, place, farm, QStringLiteral("AP%1").arg(id), QStringLiteral("Vigna %1").arg(id), more);
    };
    // Rossi: a second place, sold tomorrow (it counts today).
    plot(1406, LandEstate::kRossi, LandEstate::kValle, 1304,
         {{"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}, {"DATA_VENDITA", D.addDays(1)}, {"SUPERFICIE_VITATA", "2500.25"},
          {"N_CEPPI", 1000}, {"N_FILARI", 10}});
    // Bianchi: a second plot on the same place.
    plot(1407, LandEstate::kBianchi, LandEstate::kColle, LandEstate::kFonte,
         {{"DATA_ATTIVAZIONE", QDate(2016, 1, 1)}, {"SUPERFICIE_VITATA", "0.75"}, {"N_CEPPI", 5}, {"N_FILARI", 3}});
    // A contractor's land counts for nobody listed.
    plot(1408, 1104, LandEstate::kColle, 1305, {{"DATA_ATTIVAZIONE", QDate(2016, 1, 1)}, {"SUPERFICIE_VITATA", "777"}});

    NamedQuery& az = MDBData().query(QStringLiteral("SQLAzienda"));
    az.close();
    CustomOpenQuery(az);
    az.fetchAll();
    QStringList rows;
    for (int i = 0; i < az.count(); ++i) {
        QStringList v{az.value(i, QStringLiteral("NOME_BREVE")).toString()};
        // The order of these fields fixes the order of figures in each joined row; the text built
        // from companyTotals and the expected rows at the end must follow it.
        for (const char* f : {"LUOGHI_COUNT", "PODERE_COUNT", "APPEZZAMENTO_COUNT", "SUPERFICIE_COLTIVATA", "N_CEPPI",
                              "N_FILARI"})
            v << Decimal::fromVariant(az.value(i, QLatin1String(f)))
                     .toString(qstrcmp(f, "SUPERFICIE_COLTIVATA") == 0 ? 2 : 0);
        rows << v.join(QLatin1Char('|'));
        // The company's own totals give the same figures.
        const qint64 id = az.value(i, QStringLiteral("ID")).toLongLong();
        const LandTotals t = companyTotals(id);
        // The name is copied from the list row, so this comparison bears on the six figures. The
        // farm count has its own function, as it is not taken from LandTotals.
        EXPECT_EQ(QStringList({v[0], QString::number(t.places), QString::number(companyFarmCount(id)),
                               QString::number(t.plots), t.superficieVitata.toString(2), QString::number(t.nCeppi),
                               QString::number(t.nFilari)})
                      .join(QLatin1Char('|')),
                  rows.last());
    }
    // Rossi adds the new plot to what it had: 10000 + 2500.25 = 12500.25 and 4000 + 1000 = 5000
    // vines. Its two farms are Poggio and the one sold tomorrow. Bianchi's second plot lies on the
    // same place and farm, so only plots, surface, vines and rows grow: 4000 + 0.75 = 4000.75. Two
    // decimals are kept for the surface alone.
    EXPECT_EQ(rows, (QStringList{"Aldo|0|0|0|0.00|0|0", "Bianchi|1|1|2|4000.75|305|3", "Rossi|2|2|2|12500.25|5000|50"}));
}

// The plot and farm lists read a screen at a time give the rows a whole read
// gives, in the same order, rows of one name too, each with its names joined
// and its totals.
TEST_F(LandTest, TheLandListsReadByScreensAreTheWholeLists) {
    namespace el = orv::estate::land;
    estate::Writer w(100);
    // The names repeat on purpose: 230 plots share 70 names, so "Filare 000" comes at i = 0, 70,
    // 140 and 210. Ties of this kind are where reading in parts could lose or repeat a row. The
    // zeros in front make text order the same as number order.
    for (int i = 0; i < 230; ++i)
        el::plot(w, LandEstate::kRossi, LandEstate::kColle, LandEstate::kPoggio, QStringLiteral("APS%1").arg(i),
                 QStringLiteral("Filare %1").arg(i % 70, 3, 10, QLatin1Char('0')), {{"TIPO_COLTURA", LandEstate::kVite}});
    // Likewise 130 farms share 50 names, so each name occurs two or three times.
    for (int i = 0; i < 130; ++i)
        el::farm(w, LandEstate::kRossi, LandEstate::kColle, QStringLiteral("POS%1").arg(i),
                 QStringLiteral("Podere %1").arg(i % 50, 3, 10, QLatin1Char('0')));
    const struct {
        const char* query;
        QStringList fields;
        // Compared with "greater than": the estate's own rows come on top of those added here.
        int atLeast;
        QString expected;
    } lists[] = {{"SQLAppezzamento", {"NOME", "AZIENDA_NOME", "PODERE_NOME", "COLTURA_NOME"}, 230,
                  QStringLiteral("Filare 000|Rossi|Poggio|VITE")},
                 {"SQLPodere", {"NOME", "AZIENDA_NOME", "LUOGO_NOME", "SUPERFICIE_VITATA", "ATTIVO"}, 130,
                  QStringLiteral("Poggio|Rossi|Colle|10000|TRUE")}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.query);
        // Makes a query of its own for each call, so the two ways of reading share no cursor or
        // fetched rows. Each row becomes one text with its name first, which the sort below relies
        // on.
        auto rows = [&](bool whole) {
            std::unique_ptr<NamedQuery> q = MDBData().create(QLatin1String(l.query));
            q->setParam(QStringLiteral("DATARIF"), D);
            q->open(whole);
            q->fetchAll();
            QStringList out;
            for (int i = 0; i < q->count(); ++i) {
                QStringList v;
                for (const QString& f : l.fields)
                    v << q->value(i, f).toString();
                out << v.join(QLatin1Char('|'));
            }
            return out;
        };
        const QStringList byScreens = rows(false), whole = rows(true);
        EXPECT_GT(byScreens.size(), l.atLeast);
        QStringList names = whole;
        // Sorts by the name alone, and a stable sort leaves equal names where they were. The copy
        // therefore equals the original exactly when the rows already came in name order, whatever
        // the order within one name.
        std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return a.section(QLatin1Char('|'), 0, 0) < b.section(QLatin1Char('|'), 0, 0);
        });
        EXPECT_EQ(whole, names) << "by name";
        QStringList a = byScreens, b = whole;
        // Sorting both lists leaves the reading order out of this comparison. Repeated texts stay
        // in, so a row read once too often or left out makes the lists differ.
        a.sort();
        b.sort();
        EXPECT_EQ(a, b) << "the same rows, each once";
        EXPECT_TRUE(whole.contains(l.expected)) << whole.join(QLatin1Char('\n')).left(400).toStdString();
    }
}

// A row is counted at its first piece, while plants and length are added up over the pieces. Colle
// has 3 pieces but 2 rows. A row may run over two plots: Bassa then shows 0 rows and still has its
// 60 plants.
TEST_F(LandTest, ARowInTwoPiecesCountsOnce) {
    const RowTotals colle = vineRows(Level::Place, LandEstate::kColle);
    EXPECT_EQ(colle.rows, 2);
    EXPECT_EQ(colle.pieces, 3);
    EXPECT_EQ(colle.piante, 300);
    EXPECT_EQ(colle.lunghezza, Decimal(250));
    EXPECT_EQ(vineRows(Level::Plot, LandEstate::kAlta).rows, 2);
    const RowTotals bassa = vineRows(Level::Plot, LandEstate::kBassa);
    EXPECT_EQ(bassa.rows, 0);   // its piece is not the row's first
    EXPECT_EQ(bassa.piante, 60);
}

TEST_F(LandTest, CodesVineCropAndPhases) {
    const struct {
        CodeKind kind;
        const char* prefix;
    } codes[] = {{CodeKind::Company, "AZ"}, {CodeKind::Farm, "PO"}, {CodeKind::Place, "LU"},
                 {CodeKind::Plot, "AP"}, {CodeKind::Automatic, "AU"}};
    QStringList made;
    for (const auto& c : codes) {
        const QString code = newCode(c.kind);
        EXPECT_TRUE(code.startsWith(QLatin1String(c.prefix))) << code.toStdString();
        EXPECT_GT(code.mid(2).toLongLong(), 0) << code.toStdString();
        // Keeps the number without its two-letter prefix, so the size check below asks for numbers
        // that differ across the kinds: AZ7 and PO7 would fail it.
        made << code.mid(2);
    }
    made.removeDuplicates();
    EXPECT_EQ(made.size(), 5);

    EXPECT_EQ(vineCropId(), std::optional<qint64>(LandEstate::kVite));
    // The account is shared session state. The crop must be looked up for the account now set, not
    // remembered from the call before, and 100 is put back for what follows.
    Session::current().accountUtente = 300;   // an account without a vine crop
    EXPECT_EQ(vineCropId(), std::nullopt);
    Session::current().accountUtente = 100;

    // 29 February needs a day of its own between 28 February and 1 March, while a day that exists
    // in no year, such as 31/02, gives an invalid date.
    EXPECT_LT(phaseStart("28/02"), phaseStart("29/02"));
    EXPECT_LT(phaseStart("29/02"), phaseStart("01/03"));
    EXPECT_FALSE(phaseStart("31/02").isValid());
    EXPECT_FALSE(phaseStart("xx").isValid());
}

TEST_F(LandTest, ACompanyChangeOfAPlotReachesItsEvents) {
    // The user is stored first, because the event names 5000 as both UTENTE and MITTENTE.
    insertLandRow("UTENTE", {{"ID", 5000}, {"EMAIL", "app@example.org"}, {"NOME", "APP"}});
    insertLandRow("EVENTO", {{"ACCOUNT", 100}, {"ID", 1601}, {"UTENTE", 5000}, {"MITTENTE", 5000}, {"MOLTIPLICATORE", 1},
                             {"AZIENDA", LandEstate::kRossi}, {"LUOGO", LandEstate::kColle},
                             {"PODERE", LandEstate::kPoggio}, {"APPEZZAMENTO", LandEstate::kAlta}});
    // Only the plot is updated. The event must follow in both company and farm without a second
    // statement from the caller.
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE APPEZZAMENTO SET AZIENDA = :AZ, PODERE = :PO WHERE ACCOUNT = 100 AND ID = :ID"),
                    {{"AZ", LandEstate::kBianchi}, {"PO", LandEstate::kFonte}, {"ID", LandEstate::kAlta}});
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT AZIENDA FROM EVENTO WHERE ID = 1601")).toInt(),
              LandEstate::kBianchi);
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT PODERE FROM EVENTO WHERE ID = 1601")).toInt(),
              LandEstate::kFonte);
}

TEST(LandIds, ListsAreCheckedBeforeAnyStatement) {
    // Blanks around a number and empty entries are dropped, and the order is kept. A null gives an
    // empty list and is no error.
    EXPECT_EQ(parseIds(QStringLiteral(" 12, 7,,112 ")), (QList<qint64>{12, 7, 112}));
    EXPECT_TRUE(parseIds(QString()).isEmpty());
    EXPECT_TRUE(parseIds(QVariant()).isEmpty());
    // One bad entry refuses the whole list by an exception; it is not skipped. Signs, hex and a
    // blank between digits count as bad too.
    for (const char* bad : {"12 OR 1=1", "1;2", "-1", "1 2", "0x10", "12)"})
        EXPECT_THROW(parseIds(QString::fromLatin1(bad)), DbError) << bad;
    SqlText s;
    const QString many = s.inIds(QStringLiteral("ap.ID"), QList<qint64>(500, 7));
    EXPECT_EQ(s.binds().size(), 1);   // a long list travels as one text
    EXPECT_TRUE(many.contains(QLatin1String("LIKE")));
    // An empty list becomes a condition that is false for each row, since SQL does not accept an
    // empty IN list.
    EXPECT_EQ(SqlText().inIds(QStringLiteral("ap.ID"), {}), QStringLiteral("(1 = 0)"));
}

// A stored list taken apart in memory gives the ids the engine's list
// procedure gives, in the same order, repeats and all.
TEST_F(LandTest, EngineListIdsAreTheListProceduresOwn) {
    // No expected ids are written down, because the database procedure is the reference. Where
    // parseIds throws on "1 2", engineListIds must return a list. The entries 2147483647 and
    // 2147483648 lie on either side of the largest 32-bit integer.
    const char* const lists[] = {"12, 7,,x,12", "  5  ", "1 2,3", "2147483647,2147483648,99999999999", "0012,007",
                                 "", ",,", "-3,+4,5", "12\t,13", "1,2,3,4,5,6,7,8,9,10,11,12"};
    for (const char* list : lists) {
        QList<qint64> engine;
        QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT ID FROM GETINTEGERLIST(:L)"),
                                     {{QStringLiteral("L"), QString::fromLatin1(list)}});
        while (q.next())
            engine << q.value(0).toLongLong();
        EXPECT_EQ(engineListIds(QString::fromLatin1(list)), engine) << list;
    }
}

} } // namespace ORV_FILE_NS
