// Minutes of a stored "h:mm" text as the statements sum them.
#include "QueryFixture.h"

#include "queries/QueryKit.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// Each written form goes through the database once: the SQL that minutesOfHoursText builds for a
// column is run on the bound text, and the number it returns is compared with the expected
// minutes.
class HoursText : public QueryTest {};

TEST_F(HoursText, MinutesOfTheWrittenForms) {
    const QString sql = QStringLiteral("SELECT %1 FROM (SELECT CAST(:T AS VARCHAR(20)) AS H FROM RDB$DATABASE) x")
                            .arg(queries::minutesOfHoursText(QStringLiteral("x.H")));
    const QVariant null(QMetaType::fromType<QString>());
    // 7:50 and 7.50 both give 7 x 60 + 50 = 470, and 1:5 gives 65, so a single digit after the
    // colon counts as five minutes, not fifty.
    const QList<std::pair<QVariant, int>> cases{
        {QStringLiteral("7:50"), 470},  {QStringLiteral("7.50"), 470},    {QStringLiteral("8"), 480},
        {QStringLiteral(" 0:05 "), 5},  {QStringLiteral("125:30"), 7530}, {QStringLiteral("1:5"), 65},
        {QStringLiteral(""), 0},        {null, 0},                        {QStringLiteral("otto"), 0},
        {QStringLiteral("8:30:00"), 0}, {QStringLiteral("-1:00"), 0},     {QStringLiteral("8,30"), 0}};
    for (const auto& [text, minutes] : cases)
        EXPECT_EQ(MDBData().scalar(DbRole::Main, sql, {{QStringLiteral("T"), text}}).toInt(), minutes)
            << text.toString().toStdString();
}

} } // namespace ORV_FILE_NS
