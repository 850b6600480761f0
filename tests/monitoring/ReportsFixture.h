/*
 * Sets up a new installation of account 100 for each test, with its clock stopped at 18:00 on 15
 * May 2024, and fills it with a small fixed estate. SetUp registers the monitoring area, connects
 * the account, fixes the clock and only then builds the estate; TearDown undoes this and shuts the
 * database layer down. A test then sends reports through the app peer and reads back single values
 * or query columns. The ids are constants, so a test can name a place, plot or event type without
 * looking it up.
 */
#pragma once
// The field-report tests' installation: two companies with a place each
// (and a third place without events), plots with their vine stocks (one
// sold), two report types beside the trap and capture types, two app users
// and reports as the app sends them.
#include "AppPeer.h"
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "estate/EstateWriter.h"
#include "estate/LandEstate.h"
#include "estate/MonitoringEstate.h"
#include "monitoring/MonitoringArea.h"
#include "monitoring/reports/SegnalazioniLogic.h"
#include "toolkit/AreaRegistry.h"

#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Declared in the global namespace, beside QString, because gtest finds PrintTo through the
// namespace of the argument's type. Inside orv::test a failed comparison would not print the text
// in quotes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace orv::test {

struct Field {
    static constexpr int kCompanyA = 1101, kCompanyB = 1102;
    static constexpr int kPlaceA = 2001, kPlaceB = 2002, kPlaceQuiet = 2003;
    static constexpr int kFarmA = 2101, kFarmB = 2102;
    static constexpr int kPlot12 = 12, kPlot112 = 112, kPlotSold = 13;
    static constexpr int kPeronospora = 1005, kOidio = 1012;
    static constexpr int kUser = 12, kUser2 = 21;
    static QDate today() { return QDate(2024, 5, 15); }
    // A moment in May 2024: at(14) is 14 May at 10:00. With the default hour, at(15) still lies
    // before the fixture's clock, which stands at 18:00 that day.
    static QDateTime at(int day, int hour = 10) { return QDateTime(QDate(2024, 5, day), QTime(hour, 0)); }

    // Builds from the outside in: companies and places first, then the farms that name both, then
    // the plots that name all three. Needs a connected account 100.
    static void build() {
        estate::Writer w(100);
        namespace el = estate::land;
        el::company(w, "AZA", "Azienda A", "AZ A", {{"ID", kCompanyA}, {"TIPO_AZIENDA", "PROPRIA"}});
        el::company(w, "AZB", "Azienda B", "AZ B", {{"ID", kCompanyB}, {"TIPO_AZIENDA", "PROPRIA"}});
        el::place(w, "VA", "Vigna Alta", "VALTA", {{"ID", kPlaceA}});
        el::place(w, "VB", "Vigna Bassa", "VBASSA", {{"ID", kPlaceB}});
        el::place(w, "VQ", "Vigna Quieta", "VQUIETA", {{"ID", kPlaceQuiet}});
        el::farm(w, kCompanyA, kPlaceA, "PA", "Podere A", {{"ID", kFarmA}});
        el::farm(w, kCompanyB, kPlaceB, "PB", "Podere B", {{"ID", kFarmB}});
        const QDate active(2020, 1, 1);
        el::plot(w, kCompanyA, kPlaceA, kFarmA, "A12", "Filari Nord",
                 {{"ID", kPlot12}, {"N_CEPPI", 1000}, {"SUPERFICIE_VITATA", "5000"}, {"DATA_ATTIVAZIONE", active}});
        // Sold on 1 January 2023, so on the fixture's today this plot is already gone although its
        // activation date and stock count are filled in like the others'.
        el::plot(w, kCompanyA, kPlaceA, kFarmA, "A13", "Filari Venduti",
                 {{"ID", kPlotSold}, {"N_CEPPI", 800}, {"SUPERFICIE_VITATA", "3000"}, {"DATA_ATTIVAZIONE", active},
                  {"DATA_VENDITA", QDate(2023, 1, 1)}});
        el::plot(w, kCompanyB, kPlaceB, kFarmB, "B112", "Filari Sud",
                 {{"ID", kPlot112}, {"N_CEPPI", 400}, {"SUPERFICIE_VITATA", "2000"}, {"DATA_ATTIVAZIONE", active}});
        estate::monitoring::eventType(w, QStringLiteral("PERONOSPORA"),
                                      {{"ID", kPeronospora}, {"COLOR", "yellow"}, {"NOME_BREVE", "Perono"}});
        estate::monitoring::eventType(w, QStringLiteral("OIDIO"), {{"ID", kOidio}, {"COLOR", "orange"}, {"NOME_BREVE", "Oidio"}});
        // A local peer, separate from the fixture's member of the same name; it only enters the
        // two users, one for each company.
        AppPeer app;
        app.user(kUser, kCompanyA);
        app.user(kUser2, kCompanyB);
    }
};

class ReportsTest : public ::testing::Test {
protected:
    // The order matters: the session must be connected before the estate is written. The last line
    // empties a static store that would otherwise carry entries from one test into the next.
    void SetUp() override {
        areas = std::make_unique<AreaRegistry>();
        monitoring::registerMonitoringArea(*areas);
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true});
        inst->connectAccount(100);
        Clock::set(QDateTime(Field::today(), QTime(18, 0)));
        prompter = scriptedPrompter();
        Field::build();
        monitoring::SegnalazioniLogic::oldCambioEvento().clear();
    }
    // Process-wide settings go back first, then the installation, then the database layer, and the
    // area registry last, as it was created first.
    void TearDown() override {
        monitoring::setRetypeChooser({});
        Clock::reset();
        inst.reset();
        DBData::shutdown();
        areas.reset();
    }
    static QVariant scalar(const QString& sql, const QVariantMap& b = {}) {
        return MDBData().scalar(DbRole::Main, sql, b);
    }
    static QVariant column(qint64 eventId, const char* col) {
        // The column name is put into the SQL text because a bind can stand only for a value; the
        // id is bound.
        return scalar(QStringLiteral("SELECT %1 FROM EVENTO WHERE ID = :I").arg(QString::fromLatin1(col)),
                      {{QStringLiteral("I"), eventId}});
    }
    // A report as the app sends it.
    qint64 report(int type, int place, const QVariant& qty, const QDateTime& when, QVariantMap more = {}) {
        const qint64 id = app.report(type, Field::kUser, place, qty, when);
        if (!more.isEmpty()) {
            QStringList sets;
            more[QStringLiteral("I")] = id;
            for (auto it = more.cbegin(); it != more.cend(); ++it)
                if (it.key() != QLatin1String("I"))
                    sets << it.key() + QStringLiteral(" = :") + it.key();
            MDBData().write(DbRole::Main, QStringLiteral("UPDATE EVENTO SET ") + sets.join(QStringLiteral(", ")) +
                                              QStringLiteral(" WHERE ID = :I"),
                            more);
        }
        return id;
    }
    // The rows of a query as "field=value" texts of one column.
    static QStringList columnOf(const NamedQuery& q, const char* field) {
        QStringList out;
        for (int i = 0; i < q.count(); ++i)
            out << q.value(i, QString::fromLatin1(field)).toString();
        return out;
    }

    AppPeer app;
    std::unique_ptr<AreaRegistry> areas;
    std::unique_ptr<TestInstallation> inst;
    std::shared_ptr<ScriptedPrompter> prompter;
};

// The reports' fixture with the web site's host set.
class ReportsMapTest : public ReportsTest {
protected:
    // The base set-up comes first, because it connects the account whose session is changed here.
    void SetUp() override {
        ReportsTest::SetUp();
        Session::current().urlNome = QStringLiteral("app.orvantia.example");
    }
};

} // namespace orv::test
