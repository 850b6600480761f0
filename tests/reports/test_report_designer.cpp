// The layout designer: edits reach the layout, the preview and the file.
#include "TestInstallation.h"

#include "reports/ReportDesigner.h"
#include "reports/ReportModule.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::reports;

TEST(ReportDesigner, EditsAreSavedAndPreviewed) {
    auto prompter = test::scriptedPrompter();
    QTemporaryDir dir;
    ReportDesigner d;
    ASSERT_TRUE(d.openFile(QStringLiteral(ORV_SOURCE_DIR "/reports/") + kSuperficiSintetico));
    EXPECT_FALSE(d.isModified());
    EXPECT_GE(d.previewPageCount(), 1);

    // The report's title text, moved and renamed.
    ASSERT_TRUE(d.selectElement(QStringLiteral("title"), 3));
    d.setSelectedText(QStringLiteral("SUPERFICI DELLA VIGNA"));
    d.setSelectedGeometry(150, 1, 127, 8);
    EXPECT_TRUE(d.isModified());
    EXPECT_EQ(d.layout().title.elements[3].text, QStringLiteral("SUPERFICI DELLA VIGNA"));
    EXPECT_DOUBLE_EQ(d.layout().title.elements[3].x, 150);

    const QString copy = dir.filePath(QStringLiteral("Copia.rtm"));
    ASSERT_TRUE(d.saveAs(copy));
    const ReportLayout back = ReportLayout::loadFile(copy);
    EXPECT_EQ(back.title.elements[3].text, QStringLiteral("SUPERFICI DELLA VIGNA"));
    EXPECT_EQ(back.groups.size(), 2);

    // A bad expression is refused and the layout stays as it was.
    ASSERT_TRUE(d.selectElement(QStringLiteral("title"), 0));
    const QByteArray before = d.layoutText();
    d.setSelectedText(QStringLiteral("shell(\"ls\")"));
    EXPECT_EQ(d.layoutText(), before);
    EXPECT_TRUE(d.lastError().contains(QStringLiteral("funzione sconosciuta")));
    EXPECT_FALSE(d.setLayoutText("{ non json"));
    EXPECT_EQ(d.layoutText(), before);
    EXPECT_TRUE(prompter->messages.isEmpty());
}

} } // namespace ORV_FILE_NS
