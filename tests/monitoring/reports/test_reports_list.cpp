// The analytic list of the field-report browser and its totals: what is
// listed and counted, the filters, and that no statement leaves the account.
#include "ReportsFixture.h"

#include "TenantCheck.h"
#include "monitoring/reports/ReportLooks.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using namespace orv::monitoring;

// Runs the report browser's logic object against rows written to a test database and compares its
// list and totals with figures worked out by hand. The database tests insert their reports first
// and then call show(), which loads the screen; later changes go into the filter `es` and take
// effect through refreshAnalytic() or resetAnalytic(). The list is compared as ids, newest first,
// and sumNEventi() has to follow the same filter. Posting and deleting act on the report picked
// with selectReport(), and the stored columns are read back afterwards. The colour test at the end
// works on plain maps, without the fixture.
class ReportListTest : public ReportsTest {};

// The reports fall on different days or hours so that the expected order, newest first, has no
// ties.
TEST_F(ReportListTest, ListsAndCountsTheReportsOfTheAccount) {
    const qint64 plain = report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(14));
    const qint64 seven = report(Field::kOidio, Field::kPlaceB, 7, Field::at(13));
    const qint64 trap = app.trap(Field::kUser, Field::kPlaceA, QStringLiteral("T-1"), Field::at(12));
    // Same day as the trap but at 11 instead of the default 10 o'clock, so the capture has to come
    // before the trap in the list.
    const qint64 capture = report(992, Field::kPlaceA, 9, Field::at(12, 11), {{QStringLiteral("TAG"), QStringLiteral("T-1")}});
    // No user row for 99: counted, not listed.
    const qint64 orphan = report(Field::kPeronospora, Field::kPlaceA, 2, Field::at(11), {{QStringLiteral("UTENTE"), 99}});
    // Cancelled, not a report, and another account's: neither listed nor counted.
    report(Field::kPeronospora, Field::kPlaceA, 5, Field::at(10), {{QStringLiteral("DATA_ELIMINAZIONE"), Field::at(10)}});
    app.communication(905, Field::kUser, 120, QVariant(), Field::at(10));
    // The quantities of the rows that must stay out would show in the total: the cancelled 5 would
    // turn 20 into 25, the other account's 50 would turn it into 70.
    AppPeer(200).report(Field::kPeronospora, Field::kUser, Field::kPlaceA, 50, Field::at(10));

    // Declared before the logic object so that it already exists when show() runs its statements;
    // its findings are read right after.
    TenantCheck check;
    SegnalazioniLogic l;
    l.show(Field::today());
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();

    const NamedQuery& list = l.list();
    QStringList ids = columnOf(list, "ID");
    // Days 14 and 13, then day 12 at 11:00 and day 12 at 10:00. The comparison covers the order as
    // well as the set of ids.
    EXPECT_EQ(ids, (QStringList{QString::number(plain), QString::number(seven), QString::number(capture),
                                QString::number(trap)}));
    EXPECT_FALSE(ids.contains(QString::number(orphan)));
    // The first row was stored without a quantity, and the list shows it as 1, the same value the
    // totals add for it.
    EXPECT_EQ(Decimal::fromVariant(list.value(0, QStringLiteral("QUANTITA"))), Decimal(1));
    EXPECT_EQ(list.value(0, QStringLiteral("MODIFICATO")).toString(), QStringLiteral("AUT"));
    EXPECT_EQ(list.value(0, QStringLiteral("NOME_AZ_DOVE")).toString(), QStringLiteral("AZ A"));
    EXPECT_EQ(list.value(0, QStringLiteral("ORA_EVENTO")).toString(), QStringLiteral("10:00"));

    // Totals by type: 1 + 2 (the orphan) for the first type, the quantity 7,
    // the trap and the capture's 9 insects.
    QMap<QString, Decimal> totals;
    // Each row is assigned, not added, to its type's entry. If a type came back split over two
    // rows, say 1 and 2, the later one would overwrite the earlier and the check for 3 would fail.
    for (int i = 0; i < l.totals().count(); ++i)
        totals[l.totals().value(i, QStringLiteral("EVENTO_DESC")).toString()] =
            Decimal::fromVariant(l.totals().value(i, QStringLiteral("N_EVENTI")));
    EXPECT_EQ(totals.value(QStringLiteral("PERONOSPORA")), Decimal(3));
    EXPECT_EQ(totals.value(QStringLiteral("OIDIO")), Decimal(7));
    EXPECT_EQ(totals.value(QStringLiteral("Trappole per Insetti")), Decimal(1));
    EXPECT_EQ(totals.value(QStringLiteral("Cattura Insetti")), Decimal(9));
    // 3 + 7 + 1 + 9 = 20. The orphan's 2 is in this sum although its row is not in the list, so
    // the total cannot be worked out from the listed rows.
    EXPECT_EQ(l.sumNEventi(), Decimal(20));

    // The place lists offer only places with events.
    QList<qint64> places;
    for (const PlaceChoice& p : l.places)
        places << p.id;
    EXPECT_EQ(places, (QList<qint64>{Field::kPlaceA, Field::kPlaceB}));
}

// Both ends of the range are the 15th. The report of 22:00 that day must be in, while midnight of
// the 16th and 23:00 of the 13th must be out. Comparing the event's time with the bare end date
// would stop at 00:00 of the 15th and lose the first one.
TEST_F(ReportListTest, DateFilterTakesTheWholeLastDay) {
    const qint64 late = report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(15, 22));
    report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(16, 0));
    report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(13, 23));
    SegnalazioniLogic l;
    l.show(Field::today());
    // The from and to dates count only while byDate is on, and nothing is reloaded until
    // refreshAnalytic() runs.
    l.es.byDate = true;
    l.es.from = l.es.to = Field::today();
    l.refreshAnalytic();
    EXPECT_EQ(columnOf(l.list(), "ID"), QStringList{QString::number(late)});
    EXPECT_EQ(l.sumNEventi(), Decimal(1));
}

TEST_F(ReportListTest, FiltersNarrowListAndTotalsAlike) {
    // The quantities 2, 3 and 4 give a different sum for every combination of the three reports,
    // so a wrong total also tells which report was wrongly taken or dropped.
    const qint64 tagged = report(Field::kPeronospora, Field::kPlaceA, 2, Field::at(10),
                                 {{QStringLiteral("TAG"), QStringLiteral("T-9")}, {QStringLiteral("APPEZZAMENTI_IDS"), QStringLiteral("3,12")}});
    const qint64 onB = report(Field::kPeronospora, Field::kPlaceB, 3, Field::at(11),
                              {{QStringLiteral("APPEZZAMENTI_IDS"), QStringLiteral("112")}});
    const qint64 closed = report(Field::kOidio, Field::kPlaceA, 4, Field::at(12),
                                 {{QStringLiteral("DATA_LAVORAZIONE"), Field::today()}});
    // `listed` holds the expected ids newest first and `counted` the sum of their quantities. A
    // fresh filter means open reports only, hence 2 + 3 = 5 in the first case and 2 + 3 + 4 = 9
    // for all states. The type case also sets the state to All, because the only report of that
    // type is closed. The tag with a quote is plain text to compare and matches nothing.
    struct Case {
        const char* name;
        std::function<void(AnalyticFilter&)> set;
        QList<qint64> listed;
        int counted;
    } cases[] = {
        {"nessun filtro (aperte)", [](AnalyticFilter&) {}, {onB, tagged}, 5},
        {"tutte", [](AnalyticFilter& f) { f.state = ReportState::All; }, {closed, onB, tagged}, 9},
        {"risolte", [](AnalyticFilter& f) { f.state = ReportState::Closed; }, {closed}, 4},
        {"tag", [](AnalyticFilter& f) { f.tag = QStringLiteral("T-9"); }, {tagged}, 2},
        {"tag con apice", [](AnalyticFilter& f) { f.tag = QStringLiteral("T-9' OR 1=1"); }, {}, 0},
        {"luogo", [](AnalyticFilter& f) { f.place = Field::kPlaceB; }, {onB}, 3},
        {"appezzamento 12 non è 112", [](AnalyticFilter& f) { f.plot = Field::kPlot12; }, {tagged}, 2},
        {"azienda B", [](AnalyticFilter& f) { f.company = Field::kCompanyB; }, {onB}, 3},
        {"tipo", [](AnalyticFilter& f) { f.type = Field::kOidio; f.state = ReportState::All; }, {closed}, 4},
        {"utente", [](AnalyticFilter& f) { f.user = Field::kUser2; }, {}, 0},
    };
    SegnalazioniLogic l;
    l.show(Field::today());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One logic object serves all the cases, so the filter starts afresh each time; otherwise
        // the tag of one case would still narrow the next.
        l.es = AnalyticFilter{};
        c.set(l.es);
        l.refreshAnalytic();
        QStringList expected;
        for (qint64 id : c.listed)
            expected << QString::number(id);
        EXPECT_EQ(columnOf(l.list(), "ID"), expected);
        // An empty list must give a sum of 0, as in the quoted tag and the user cases.
        EXPECT_EQ(l.sumNEventi(), Decimal(c.counted));
    }
}

TEST_F(ReportListTest, ResetListsOpenReportsOfEveryDate) {
    // Dated years before the start date that the reset puts in the filter, so it is listed only if
    // the reset really switches the date range off.
    const qint64 old = report(Field::kPeronospora, Field::kPlaceA, QVariant(), QDateTime(QDate(2021, 3, 1), QTime(9, 0)));
    report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(2), {{QStringLiteral("DATA_LAVORAZIONE"), Field::today()}});
    SegnalazioniLogic l;
    l.show(Field::today());
    l.es.byDate = true;
    l.es.state = ReportState::Closed;
    l.es.tag = QStringLiteral("X");
    // The reset reloads the list itself: no refreshAnalytic() follows before the list is checked.
    l.resetAnalytic(Field::today());
    EXPECT_FALSE(l.es.byDate);
    EXPECT_TRUE(l.es.tag.isEmpty());
    EXPECT_EQ(l.es.state, ReportState::Open);
    // The start date goes back to 1 January of the year of the date passed in, ready for use, but
    // has no effect while byDate is off.
    EXPECT_EQ(l.es.from, QDate(2024, 1, 1));
    EXPECT_EQ(columnOf(l.list(), "ID"), QStringList{QString::number(old)});
}

TEST_F(ReportListTest, NavigatorWritesRowTagAndNoteAndDeletes) {
    const qint64 id = report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(10));
    SegnalazioniLogic l;
    l.show(Field::today());
    // postReport() and deleteReport() take no id; they work on the report selected here.
    l.selectReport(id);
    l.postReport(QStringLiteral("7"), QStringLiteral("T-7"), QStringLiteral("foglie macchiate"));
    EXPECT_EQ(column(id, "FILARE").toInt(), 7);
    EXPECT_EQ(column(id, "TAG").toString(), QStringLiteral("T-7"));
    EXPECT_EQ(column(id, "NOTE").toString(), QStringLiteral("foglie macchiate"));
    // A tag or note longer than its column is refused naming it: nothing written.
    for (const char* field : {"TAG", "NOTE"}) {
        SCOPED_TRACE(field);
        // The limit is read from Firebird's system tables, so the test follows the schema if the
        // column is widened. rdb$field_source leads from the column to the definition holding its
        // length, which is counted in characters, and trim() removes the padding of the system
        // names.
        const int holds = MDBData()
                              .scalar(DbRole::Main,
                                      QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf "
                                                     "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                                     "where rf.rdb$relation_name = 'EVENTO' and trim(rf.rdb$field_name) = :C"),
                                      {{QStringLiteral("C"), QString::fromLatin1(field)}})
                              .toInt();
        // A column that is not found would read as 0 and make the "too long" text a single
        // character, which fits.
        ASSERT_GT(holds, 0);
        const QString tooLong(holds + 1, QLatin1Char('x'));
        const bool tag = QLatin1String(field) == QLatin1String("TAG");
        // Only one of the two texts is too long; the other and the row are valid. The row 8
        // differs from the stored 7, so a partial write would show in the checks below.
        EXPECT_FALSE(l.postReport(QStringLiteral("8"), tag ? tooLong : QStringLiteral("T-8"), tag ? QStringLiteral("n") : tooLong));
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«%1»").arg(QString::fromLatin1(field))))
            << prompter->lastMessage().toStdString();
        EXPECT_EQ(column(id, "FILARE").toInt(), 7);
        EXPECT_EQ(column(id, "TAG").toString(), QStringLiteral("T-7"));
    }
    // A row that is no whole number, or one an INTEGER cannot hold, is
    // refused naming "Filare": never stored as no row.
    const struct {
        const char* typed;
        const char* refusal;
    } rows[] = {
        {"12a", "Numero non valido in «Filare»: \"12a\". Nulla è stato registrato."},
        {"12,5", "Troppi decimali in «Filare»: al massimo 0, quanti il suo campo ne conserva. Nulla è stato registrato."},
        {"3000000000", "Numero troppo grande in «Filare»: al massimo 2147483647. Nulla è stato registrato."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        // The tag T-9 is acceptable by itself, so finding T-7 still stored shows that a bad row
        // holds back the whole post and not just its own column.
        EXPECT_FALSE(l.postReport(QString::fromLatin1(r.typed), QStringLiteral("T-9"), QStringLiteral("n")));
        EXPECT_EQ(prompter->lastMessage(), QString::fromUtf8(r.refusal));
        EXPECT_EQ(column(id, "FILARE").toInt(), 7);
        EXPECT_EQ(column(id, "TAG").toString(), QStringLiteral("T-7"));
    }
    // An empty row stores none.
    EXPECT_TRUE(l.postReport(QStringLiteral(" "), QStringLiteral("T-7"), QStringLiteral("foglie macchiate")));
    EXPECT_TRUE(column(id, "FILARE").isNull());
    // Answers to the confirmation, used in order: the first deleteReport() is declined and returns
    // false, the second is accepted and returns true.
    prompter->answers = {false, true};
    EXPECT_FALSE(l.deleteReport());
    EXPECT_TRUE(l.deleteReport());
    EXPECT_TRUE(column(id, "ID").isNull());
    // The list is already empty here without a refresh from the test, so deleteReport() reloads
    // it.
    EXPECT_TRUE(l.list().isEmpty());
}

} // namespace

namespace {

TEST(ReportColours, ListCellsByTitle) {
    // The title decides which field of the row is looked at: COLORE for "Segnalazione", MODIFICATO
    // for "Mda", DATA_LAVORAZIONE for "TAG". Any other title in the table gets no colour, even
    // with COLORE filled. The names are not Qt's own colours: "brown" is expected as 8B4513 and
    // "orange" as FF8C00, where QColor would read A52A2A and FFA500.
    struct Case {
        const char* name;
        const char* title;
        QVariantMap row;
        QColor expected;   // invalid: the grid's own
    } cases[] = {
        {"tipo rosso", "Segnalazione", {{"COLORE", "red"}}, QColor(0xFF, 0, 0)},
        {"tipo marrone", "Segnalazione", {{"COLORE", "brown"}}, QColor(0x8B, 0x45, 0x13)},
        {"tipo arancio", "Segnalazione", {{"COLORE", "orange"}}, QColor(0xFF, 0x8C, 0x00)},
        {"tipo senza colore", "Segnalazione", {{"COLORE", QVariant()}}, QColor()},
        {"Mda automatico", "Mda", {{"MODIFICATO", "AUT"}}, QColor(0, 0xFF, 0)},
        {"Mda a mano", "Mda", {{"MODIFICATO", "MEV"}}, QColor(0xFF, 0x8C, 0x00)},
        {"TAG aperta", "TAG", {{"DATA_LAVORAZIONE", QVariant()}}, QColor(0, 0xFF, 0)},
        {"TAG chiusa", "TAG", {{"DATA_LAVORAZIONE", QDate(2024, 5, 1)}}, QColor(0xFF, 0x8C, 0x00)},
        {"altra colonna", "Note", {{"COLORE", "red"}}, QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A field absent from the map gives an invalid QVariant, so each case fills in just the
        // field it is about.
        const RowValues row = [&](const QString& f) { return c.row.value(f); };
        const std::optional<QColor> got = monitoring::reportCellColor(QString::fromLatin1(c.title), row);
        // No colour at all and an invalid colour are treated alike here.
        EXPECT_EQ(got.value_or(QColor()), c.expected);
    }
    const QVariantMap worked{{QStringLiteral("LAVORAZIONE"), 55}};
    // The row colour is a plain QColor and not an optional: a row with LAVORAZIONE set is dark
    // green, and one with no values gives an invalid colour.
    EXPECT_EQ(monitoring::reportRowColor([&](const QString& f) { return worked.value(f); }), QColor(0, 0x80, 0));
    EXPECT_FALSE(monitoring::reportRowColor([](const QString&) { return QVariant(); }).isValid());
}

} // namespace

} } // namespace ORV_FILE_NS
