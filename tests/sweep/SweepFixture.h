#pragma once
// The sweep of what the program composes on the largest estate at full
// length (estate/FullLengthEstate.h): the estate is written once per test
// program into the prepared files, and each test starts from a copy of
// them, today fixed at 15 May 2024 10:00.
#include "EngineWords.h"
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "estate/FullLengthEstate.h"
#include "reports/ReportModule.h"

#include <QDateTime>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace orv::test {

namespace full = estate::fulllength;

class SweepTest : public ::testing::Test {
protected:
    static inline const QDateTime kNow{QDate(2024, 5, 15), QTime(10, 0)};

    static void writeEstate(int account) {
        estate::Writer w(account);
        full::build(w, kNow.date());
    }

    void SetUp() override {
        inst = std::make_unique<TestInstallation>(
            TestInstallation::Options{.upgraded = true, .estate = &writeEstate, .estateKey = "-full"});
        inst->connectAccount(100);
        prompter = scriptedPrompter();
        Clock::set(kNow);
    }
    void TearDown() override {
        Clock::reset();
        inst.reset();
    }

    static QVariant scalar(const QString& sql, const QVariantMap& binds = {}) {
        return MDBData().scalar(DbRole::MainAux, sql, binds);
    }
    static QList<QVariantMap> rows(const QString& sql, const QVariantMap& binds = {}) {
        return MDBData().readRows(DbRole::MainAux, sql, binds);
    }
    static void write(const QString& sql, const QVariantMap& binds = {}) { MDBData().write(DbRole::Main, sql, binds); }
    static int rowCount(const char* table) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ACCOUNT = 100").arg(QLatin1String(table))).toInt();
    }

    // A refusal of the sweep: it names the record and the field, never
    // speaks with the engine's words.
    static void expectNamedRefusal(const QString& message, const QString& record, const QString& caption) {
        EXPECT_TRUE(message.contains(record)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("«") + caption + QStringLiteral("»"))) << message.toStdString();
        EXPECT_TRUE(engineSpoken({message}).isEmpty()) << message.toStdString();
    }

    // The estate's ids from `first`, `count` of them.
    static QList<qint64> idRange(qint64 first, int count) {
        QList<qint64> out;
        for (int i = 0; i < count; ++i)
            out << first + i;
        return out;
    }

    std::unique_ptr<TestInstallation> inst;
    std::shared_ptr<ScriptedPrompter> prompter;
};

// The sweep of actions whose prints are read from what they draw: the
// shipped layouts from the sources.
class SweepPrintsTest : public SweepTest {
protected:
    void SetUp() override {
        SweepTest::SetUp();
        reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    }
    void TearDown() override {
        reports::setReportsFolder(QString());
        reports::ReportModule::reset();
        SweepTest::TearDown();
    }
};

} // namespace orv::test
