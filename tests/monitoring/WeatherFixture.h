#pragma once
// The land tests' small estate with the weather side of the monitoring area:
// devices at the places, their data series and readings written as the
// station side of the app's server writes them, a scripted prompter, today
// fixed at 15 May 2024 10:00.
#include "../land/LandFixture.h"

#include "monitoring/MonitoringArea.h"
#include "notebook/NotebookArea.h"
#include "toolkit/AreaRegistry.h"

#include <QDateTime>
#include <QSqlQuery>

namespace orv::test {

class WeatherTest : public LandTest {
protected:
    void SetUp() override {
        prompter = scriptedPrompter();
        areas = std::make_unique<AreaRegistry>();
        land::registerLandArea(*areas);
        notebook::registerNotebookArea(*areas);
        monitoring::registerMonitoringArea(*areas);
        LandTest::SetUp();
    }
    void TearDown() override {
        LandTest::TearDown();
        areas.reset();
    }

    // A device of account 100 (a weather station unless told otherwise).
    static void device(int id, int place, const QString& description, QVariantMap more = {}, int account = 100) {
        QVariantMap v{{"ID", id},           {"ACCOUNT", account},
                      {"AZIENDA", account == 100 ? LandEstate::kRossi : 2101},
                      {"LUOGO", place},     {"DESCRIZIONE", description}, {"TIPO_HDW", "STAZIONE METEO"},
                      {"ATTIVO", "TRUE"},   {"CODICE", ""}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            v[it.key()] = it.value();
        insertRow(QStringLiteral("HARDWARE"), v);
    }
    // A series of a device: its name holds the device number with five
    // digits between hyphens and, after a point, the sensor.
    static void series(int id, int hardware, int place, const QString& sensor, const QString& udm,
                       int account = 100, const QString& station = {}) {
        const QString number = station.isEmpty() ? QStringLiteral("%1").arg(hardware, 5, 10, QLatin1Char('0')) : station;
        insertRow(QStringLiteral("DATA_SERIES"), {{"ID", id},
                                                  {"ACCOUNT", account},
                                                  {"HARDWARE", hardware},
                                                  {"LUOGO", place},
                                                  {"NOME", QStringLiteral("s%1-%2-x.%3").arg(QString::number(id), number, sensor)},
                                                  {"UDM", udm}});
    }
    static void reading(int series, const QDateTime& t, double value, int account = 100) {
        MDBData().write(DbRole::Main,
                        QStringLiteral("INSERT INTO DATA_POINTS (ACCOUNT, SERIES, DATE_MIN, \"VALUE\") "
                                       "VALUES (:ACC, :SER, :T, :V)"),
                        {{"ACC", account}, {"SER", series}, {"T", t}, {"V", value}});
    }
    static QDateTime at(int d, int h, int m, int s = 0) { return QDateTime(QDate(2024, 5, d), QTime(h, m, s)); }

    std::unique_ptr<AreaRegistry> areas;
    std::shared_ptr<ScriptedPrompter> prompter;
};

} // namespace orv::test
