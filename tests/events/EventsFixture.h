#pragma once
// The events tests' estate: an upgraded installation on account 100 at a set
// clock, the app user who sends the rows, and a read of one EVENTO column.
#include "AppPeer.h"
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Session.h"

#include <gtest/gtest.h>
#include <memory>

namespace orv::test::events_fixture {

inline constexpr qint64 kUser = 5001, kPlanned = 7700;

class EventsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true});
        inst->connectAccount(100);
        now = QDateTime(QDate(2024, 5, 15), QTime(10, 30));
        Clock::set(now);
        prompter = scriptedPrompter();
        peer.user(kUser);
    }
    void TearDown() override {
        Clock::reset();
        inst.reset();
        DBData::shutdown();
    }
    // One column of one EVENTO row; the column is a name the test writes.
    static QVariant value(const QString& column, qint64 id) {
        return MDBData().scalar(DbRole::Main,
                                QStringLiteral("SELECT ") + column + QStringLiteral(" FROM EVENTO WHERE ID = :ID"),
                                {{QStringLiteral("ID"), id}});
    }
    static QVariant value(const char* column, qint64 id) { return value(QString::fromLatin1(column), id); }

    std::unique_ptr<TestInstallation> inst;
    std::shared_ptr<ScriptedPrompter> prompter;
    AppPeer peer;
    QDateTime now;
};

} // namespace orv::test::events_fixture
