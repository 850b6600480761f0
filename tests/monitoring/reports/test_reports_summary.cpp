// The summary tab (counts and incidence on the vine stocks) and the report
// types tab.
#include "ReportsFixture.h"

#include "TenantCheck.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "data/ExactValues.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using namespace orv::monitoring;

class ReportSummaryTest : public ReportsTest {};

Decimal dec(const NamedQuery& q, int row, const char* field) {
    return Decimal::fromVariant(q.value(row, QString::fromLatin1(field)));
}

TEST_F(ReportSummaryTest, CountsQuantitiesAndIncidenceOnStocks) {
    report(Field::kPeronospora, Field::kPlaceA, 5, Field::at(10));
    report(Field::kPeronospora, Field::kPlaceA, 5, Field::at(11));
    report(Field::kPeronospora, Field::kPlaceA, 5, Field::at(11), {{QStringLiteral("DATA_LAVORAZIONE"), Field::today()}});
    report(992, Field::kPlaceA, 40, Field::at(11));
    report(991, Field::kPlaceB, QVariant(), QDateTime(QDate(2023, 6, 1), QTime(8, 0)));
    // Another account's reports and plots are never counted.
    AppPeer(200).report(Field::kPeronospora, Field::kUser, Field::kPlaceA, 500, Field::at(10));
    insertRow(QStringLiteral("APPEZZAMENTO"), {{QStringLiteral("ID"), 9001}, {QStringLiteral("ACCOUNT"), 200},
                                               {QStringLiteral("AZIENDA"), Field::kCompanyA}, {QStringLiteral("LUOGO"), Field::kPlaceA},
                                               {QStringLiteral("PODERE"), Field::kFarmA}, {QStringLiteral("CODICE"), QStringLiteral("X")},
                                               {QStringLiteral("NOME"), QStringLiteral("Altrui")}, {QStringLiteral("N_CEPPI"), 99000},
                                               {QStringLiteral("SUPERFICIE_VITATA"), QStringLiteral("90000")}});
    TenantCheck check;
    SegnalazioniLogic l;
    l.show(Field::today());
    l.refreshSummary();
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();

    // Per place: two open reports of 5 on 1000 stocks (the sold plot's 800
    // do not count): "N. " 10, "Inc. %" 0.2.
    const NamedQuery& p = l.sint();
    ASSERT_EQ(p.count(), 2);   // and the trap on the other place
    EXPECT_EQ(p.value(1, QStringLiteral("LUOGO")).toInt(), Field::kPlaceB);
    EXPECT_EQ(p.value(0, QStringLiteral("EVENTO_DESC")).toString(), QStringLiteral("PERONOSPORA"));
    EXPECT_EQ(dec(p, 0, "N_EVENTI"), Decimal(10));
    EXPECT_EQ(dec(p, 0, "N_CEPPI"), Decimal(1000));
    EXPECT_EQ(dec(p, 0, "INCIDENZA"), Decimal::fromString(QStringLiteral("0.2")));
    EXPECT_EQ(dec(p, 0, "SUPERFICIE_COL_MQ"), Decimal(5000));

    // Totals: the account's open reports (the trap's place counts too), on
    // the account's stocks 1000 + 400; hectares of the plots not sold.
    const NamedQuery& t = l.sintTot();
    ASSERT_EQ(t.count(), 2);
    EXPECT_EQ(t.value(0, QStringLiteral("EVENTO_DESC")).toString(), QStringLiteral("PERONOSPORA"));
    EXPECT_EQ(dec(t, 0, "N_EVENTI"), Decimal(10));
    EXPECT_EQ(dec(t, 0, "N_CEPPI"), Decimal(1400));
    EXPECT_EQ(dec(t, 0, "AREA_HA"), Decimal::fromString(QStringLiteral("0.7")));
    EXPECT_EQ(t.value(1, QStringLiteral("EVENTO_DESC")).toString(), QStringLiteral("Trappole per Insetti"));

    // Per year: newest year first within a type.
    const NamedQuery& y = l.sintYear();
    ASSERT_EQ(y.count(), 2);
    EXPECT_EQ(y.value(1, QStringLiteral("ANNO")).toInt(), 2023);

    // Filters: closed ones only; a place without stocks gives no incidence.
    l.sintFilter.state = ReportState::Closed;
    l.refreshSummary();
    ASSERT_EQ(l.sint().count(), 1);
    EXPECT_EQ(dec(l.sint(), 0, "N_EVENTI"), Decimal(5));
    l.sintFilter.state = ReportState::All;
    l.sintFilter.place = Field::kPlaceB;
    l.refreshSummary();
    ASSERT_EQ(l.sintTot().count(), 1);
    EXPECT_EQ(dec(l.sintTot(), 0, "INCIDENZA"), Decimal::fromString(QStringLiteral("0.07")));   // 1 row x 100 over all 1400 stocks

    l.resetSummary(Field::today());
    EXPECT_EQ(l.sintFilter.state, ReportState::Open);
    EXPECT_FALSE(l.sintFilter.place.has_value());
    EXPECT_EQ(l.sint().count(), 2);
}

TEST_F(ReportSummaryTest, TypesTabChecksNamesAndKeepsTheTrapType) {
    report(Field::kOidio, Field::kPlaceA, QVariant(), Field::at(10));
    SegnalazioniLogic l;
    l.show(Field::today());
    NamedQuery& t = l.types();
    QStringList ids;
    for (int i = 0; i < t.count(); ++i)
        ids << t.value(i, QStringLiteral("ID")).toString();
    EXPECT_TRUE(ids.contains(QStringLiteral("991")));
    EXPECT_FALSE(ids.contains(QStringLiteral("992")));
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), 991));
    EXPECT_FALSE(l.checkModificabile());

    // The follow-up choices are the types, captures included, by their names.
    QStringList followUps, names;
    for (const PickItem& p : l.followUps)
        followUps << QStringLiteral("%1 %2").arg(p.id).arg(p.text);
    for (const QVariantMap& r : MDBData().readRows(
             DbRole::Main, QStringLiteral("SELECT ID, NOME FROM TIPO_EVENTO WHERE ACCOUNT = 100 AND ID > 990 ORDER BY NOME, ID")))
        names << r.value(QStringLiteral("ID")).toString() + QLatin1Char(' ') + r.value(QStringLiteral("NOME")).toString();
    EXPECT_TRUE(names.contains(QStringLiteral("%1 OIDIO").arg(Field::kOidio)));
    EXPECT_EQ(followUps, names);
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), Field::kPeronospora));
    EXPECT_TRUE(l.checkModificabile());

    // A duplicate name is refused, an empty one too.
    EXPECT_FALSE(l.leaveName(QStringLiteral("OIDIO"), QString()));
    EXPECT_EQ(prompter->lastMessage(), QString::fromUtf8("Evento già INSERITO"));
    EXPECT_FALSE(l.leaveName(QStringLiteral("  "), QString()));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Descrizione Evento NON VALIDA"));

    // A name or short name longer than its column is refused naming it, and
    // the type is left as it was (its new name stays on screen to be mended).
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), Field::kPeronospora));
    const QString stored = t.field(QStringLiteral("NOME")).toString();
    const struct {
        QString name, shortName;
        const char* refusal;
    } tooLong[] = {
        {QString(129, QLatin1Char('N')), QString(),
         "Testo troppo lungo in «Descrizione Evento»: al massimo 128 caratteri (ne ha 129). Nulla è stato registrato."},
        {QStringLiteral("PERONOSPORA LARVATA"), QString(33, QLatin1Char('B')),
         "Testo troppo lungo in «Nome Breve»: al massimo 32 caratteri (ne ha 33). Nulla è stato registrato."},
    };
    for (const auto& c : tooLong) {
        SCOPED_TRACE(c.refusal);
        EXPECT_FALSE(l.leaveName(c.name, c.shortName));
        EXPECT_EQ(prompter->lastMessage(), QString::fromUtf8(c.refusal));
        EXPECT_EQ(t.state(), NamedQuery::State::Browse);
        EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM TIPO_EVENTO WHERE ID = :I"),
                         {{QStringLiteral("I"), Field::kPeronospora}})
                      .toString(),
                  stored);
    }

    // A new type: white, its short name the name's first ten characters.
    l.insertType();
    ASSERT_TRUE(l.leaveName(QStringLiteral("MAL DELL'ESCA GRAVE"), QString()));
    const QVariant id = scalar(QStringLiteral("SELECT ID FROM TIPO_EVENTO WHERE NOME = 'MAL DELL''ESCA GRAVE'"));
    ASSERT_FALSE(id.isNull());
    EXPECT_GT(id.toInt(), 990);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME_BREVE FROM TIPO_EVENTO WHERE ID = :I"), {{QStringLiteral("I"), id}}).toString(),
              QStringLiteral("MAL DELL'E"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COLOR FROM TIPO_EVENTO WHERE ID = :I"), {{QStringLiteral("I"), id}}).toString(),
              QStringLiteral("white"));

    // Colour, follow-up and delay (0, 5, 10; from 3 down empties it).
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), id));
    l.assegnaColore(QStringLiteral("Purple"));
    l.setFollowUp(Field::kOidio);
    l.spinDelay(true);
    l.spinDelay(true);
    auto col = [&](const char* c) {
        return scalar(QStringLiteral("SELECT %1 FROM TIPO_EVENTO WHERE ID = :I").arg(QString::fromLatin1(c)),
                      {{QStringLiteral("I"), id}});
    };
    EXPECT_EQ(col("COLOR").toString(), QStringLiteral("purple"));
    EXPECT_EQ(col("TIPO_EVENTO_SUCCESSIVO").toInt(), Field::kOidio);
    EXPECT_EQ(col("GIORNI_RITARDO").toInt(), 10);
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE TIPO_EVENTO SET GIORNI_RITARDO = 3 WHERE ID = :I"), {{QStringLiteral("I"), id}});
    l.reloadTypes();
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), id));
    l.spinDelay(false);
    EXPECT_TRUE(col("GIORNI_RITARDO").isNull());
    l.clearFollowUp();
    EXPECT_TRUE(col("TIPO_EVENTO_SUCCESSIVO").isNull());

    // A type that live reports use is not deleted; an unused one is.
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), Field::kOidio));
    EXPECT_FALSE(l.deleteType());
    EXPECT_TRUE(prompter->lastMessage().endsWith(QStringLiteral("Eliminazione Impossibile.")));
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), id));
    prompter->answers = {true};
    EXPECT_TRUE(l.deleteType());
    EXPECT_TRUE(col("ID").isNull());
}

// The opening's totals and counts come from one grouped read: they are the
// rows of the statements each tab runs, value by value and in their order,
// for each state, over reports of several types, years, quantities and
// positions (captures, closed and deleted ones too), on places with and
// without events; a summary filter of dates opens them one by one, alike;
// the summary tab chosen again reads its totals the same way.
TEST_F(ReportSummaryTest, TheOpeningsSummariesAreThoseOfTheirStatements) {
    const QDateTime lastYear(QDate(2023, 6, 1), QTime(8, 0)), twoYears(QDate(2022, 3, 1), QTime(9, 0));
    report(Field::kPeronospora, Field::kPlaceA, 5, Field::at(10), {{QStringLiteral("LAT"), QStringLiteral("43.1")}});
    report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(11));
    report(Field::kPeronospora, Field::kPlaceB, QStringLiteral("2.5"), lastYear, {{QStringLiteral("LAT"), QStringLiteral("43.2")}});
    report(Field::kPeronospora, Field::kPlaceA, 3, twoYears, {{QStringLiteral("DATA_LAVORAZIONE"), QDate(2022, 4, 1)}});
    report(Field::kOidio, Field::kPlaceB, 7, lastYear, {{QStringLiteral("DATA_LAVORAZIONE"), QDate(2023, 7, 1)}});
    report(Field::kOidio, Field::kPlaceB, QVariant(), Field::at(12), {{QStringLiteral("LAT"), QStringLiteral("43.3")}});
    report(Field::kOidio, Field::kPlaceA, 1, Field::at(12),
           {{QStringLiteral("DATA_ELIMINAZIONE"), QDateTime(Field::today(), QTime(9, 0))}});
    report(992, Field::kPlaceA, 40, Field::at(11), {{QStringLiteral("LAT"), QStringLiteral("43.4")}});
    report(992, Field::kPlaceB, 4, lastYear);
    report(991, Field::kPlaceB, QVariant(), lastYear, {{QStringLiteral("LAT"), QStringLiteral("43.5")}});
    // The statement's rows of a query, and the query's own, as texts.
    auto rows = [](const NamedQuery& q, const QStringList& fields) {
        QStringList out;
        for (int i = 0; i < q.count(); ++i) {
            QStringList c;
            for (const QString& f : fields)
                c << (q.value(i, f).isNull() ? QStringLiteral("(null)") : q.value(i, f).toString());
            out << c.join(QLatin1Char('|'));
        }
        return out;
    };
    auto statementRows = [](const Statement& st, const QStringList& fields) {
        QStringList out;
        QSqlQuery q = MDBData().read(DbRole::Main, st.sql, st.binds);
        while (q.next()) {
            QStringList c;
            for (const QString& f : fields) {
                const QVariant v = db::value(q, q.record().indexOf(f));
                c << (v.isNull() ? QStringLiteral("(null)") : v.toString());
            }
            out << c.join(QLatin1Char('|'));
        }
        return out;
    };
    const QStringList totals{"EVENTO_DESC", "COLORE", "N_EVENTI", "TIPO_EVENTO"};
    const QStringList sint{"EVENTO_DESC", "COLORE", "N_EVENTI", "N_RIGHE"};
    const QStringList year{"EVENTO_DESC", "ANNO", "COLORE", "N_EVENTI", "N_RIGHE"};
    const QStringList map{"EVENTO_DESC", "COLORE", "N_EVENTI"};
    const struct {
        const char* name;
        ReportState state;
        bool summaryDates;
    } cases[] = {{"open", ReportState::Open, false},
                 {"closed", ReportState::Closed, false},
                 {"all", ReportState::All, false},
                 {"summary by dates", ReportState::Open, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SegnalazioniLogic l;
        l.es.state = l.sintFilter.state = l.ls.state = c.state;
        l.sintFilter.byDate = c.summaryDates;
        EXPECT_EQ(SegnalazioniLogic::summariesTogether(l.es, l.sintFilter, l.ls), !c.summaryDates);
        l.show(Field::today());
        EXPECT_EQ(rows(l.totals(), totals), statementRows(sql::reportTotals(l.es), totals));
        EXPECT_EQ(rows(l.sintTot(), sint), statementRows(sql::summaryTotals(l.sintFilter), sint));
        EXPECT_EQ(rows(l.sintYear(), year), statementRows(sql::summaryByYear(l.sintFilter), year));
        EXPECT_EQ(rows(l.mapCounts(), map), statementRows(sql::mapCounts(l.ls), map));
        EXPECT_FALSE(l.sintYear().isEmpty());
        // The summary tab chosen (or refreshed) gives its totals again, the
        // same rows, also in a state of its own.
        for (const ReportState state : {c.state, ReportState::All, ReportState::Closed}) {
            l.sintFilter.state = state;
            l.refreshSummary();
            EXPECT_EQ(rows(l.sintTot(), sint), statementRows(sql::summaryTotals(l.sintFilter), sint));
            EXPECT_EQ(rows(l.sintYear(), year), statementRows(sql::summaryByYear(l.sintFilter), year));
        }
        EXPECT_EQ(l.sumNEventi(), Decimal::fromVariant(MDBData().scalar(
                                      DbRole::Main,
                                      QStringLiteral("SELECT SUM(N_EVENTI) FROM (") + sql::reportTotals(l.es).sql +
                                          QStringLiteral(")"),
                                      sql::reportTotals(l.es).binds)));
        // The places with events, and the traps tab's: those of the join of
        // the places with the events (the quiet place has none).
        QStringList traps, joined;
        for (const auto& [id, name] : l.trapPlaces)
            traps << QString::number(id) + QLatin1Char('|') + name;
        QSqlQuery q = MDBData().read(DbRole::Main,
                                     QStringLiteral("SELECT DISTINCT lu.ID, lu.NOME_BREVE FROM LUOGO lu JOIN EVENTO e ON "
                                                    "e.LUOGO = lu.ID AND e.ACCOUNT = :ACCOUNT WHERE lu.ACCOUNT = :ACCOUNT "
                                                    "ORDER BY 2"),
                                     {{QStringLiteral("ACCOUNT"), 100}});
        while (q.next())
            joined << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        EXPECT_EQ(traps, joined);
        EXPECT_EQ(l.places.size(), 2);
    }
}

} // namespace

} } // namespace ORV_FILE_NS
