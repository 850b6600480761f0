// The layout designer of the main menu asks before it drops changed layouts.
#include "TestInstallation.h"

#include "reports/ReportDesigner.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::reports;

namespace {

// Closes the designer window with a scripted answer in place of the save question, then checks
// whether the window is still visible and what the file holds. The tests work on a copy of a
// layout in a temporary folder, so saving does not touch the source tree. The handler set in SetUp
// records the question's text in asked and returns answer as it stands at that moment, so a test
// must set answer before it closes the window.
class DesignerClose : public ::testing::Test {
protected:
    void SetUp() override {
        prompter = test::scriptedPrompter();
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("Superfici.rtm"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/Superfici.rtm"), file));
        // QFile::copy carries over the source's permissions; from a read-only source tree the copy
        // could not be saved to.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        ReportDesigner::setSaveQuestion([this](QWidget*, const QString& text) {
            asked << text;
            return answer;
        });
    }
    // The handler is set on the class, not on a window, and captures this; left in place it would
    // point to a destroyed fixture.
    void TearDown() override { ReportDesigner::setSaveQuestion({}); }
    QByteArray onDisk() const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A window on the layout with one change not yet saved.
    std::unique_ptr<ReportDesignerWindow> changedWindow() {
        auto w = std::make_unique<ReportDesignerWindow>();
        EXPECT_TRUE(w->designer()->openFile(file));
        EXPECT_FALSE(w->designer()->isModified());
        QByteArray text = w->designer()->layoutText();
        // The replacement changes nothing if the layout lacks this heading, and the isModified()
        // check below would then fail.
        EXPECT_TRUE(w->designer()->setLayoutText(
            text.replace("RIEPILOGO SUPERFICI CON DETTAGLI", "RIEPILOGO DELLE SUPERFICI")));
        EXPECT_TRUE(w->designer()->isModified());
        w->show();
        return w;
    }
    std::shared_ptr<ScriptedPrompter> prompter;
    QTemporaryDir dir;
    QString file;
    QStringList asked;
    ReportDesigner::SaveAnswer answer = ReportDesigner::SaveAnswer::Cancel;
};

} // namespace

// The answer here is still Cancel, so a needless question would both be recorded and keep the
// window open.
TEST_F(DesignerClose, UnchangedLayoutClosesWithoutAsking) {
    ReportDesignerWindow w;
    ASSERT_TRUE(w.designer()->openFile(file));
    w.show();
    w.reject();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(DesignerClose, EachAnswerToTheQuestion) {
    const QByteArray before = onDisk();
    {
        answer = ReportDesigner::SaveAnswer::Cancel;   // "Annulla": the window stays, nothing written
        auto w = changedWindow();
        w->reject();
        EXPECT_TRUE(w->isVisible());
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.last(), QStringLiteral("Il modello \"Superfici.rtm\" è stato modificato.\r\nSalvare le modifiche?"));
        EXPECT_EQ(onDisk(), before);
        // The change is still unsaved after Cancel, so the same window serves for the second
        // answer, this time through close() instead of reject().
        answer = ReportDesigner::SaveAnswer::Discard;   // "No": closes, the file as it was
        w->close();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(onDisk(), before);
    }
    {
        answer = ReportDesigner::SaveAnswer::Save;   // "Sì": written, then closed
        // Discard left the original heading in the file, so changedWindow() can replace it again.
        auto w = changedWindow();
        const QByteArray edited = w->designer()->layoutText();
        w->reject();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(onDisk(), edited);
    }
}

TEST_F(DesignerClose, AFailedSaveKeepsTheWindowOpen) {
    answer = ReportDesigner::SaveAnswer::Save;
    auto w = changedWindow();
    // Removed only after the layout is loaded, so opening succeeds and just the write fails.
    dir.remove();   // the folder is gone: the save cannot be done
    w->reject();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Impossibile salvare il modello")));
    answer = ReportDesigner::SaveAnswer::Discard;
    w->reject();
    EXPECT_FALSE(w->isVisible());
}

} } // namespace ORV_FILE_NS
