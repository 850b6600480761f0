// The throw-away installations of the tests: each test starts from the
// prepared files, whatever the test before it did to its own copy.
#include "TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

const QString kPicture = QStringLiteral("ProgramImages/IconeProgramma/Calverra.png");

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeInPlace(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

TEST(TestInstallationFiles, APictureOrADatabaseReplacedByATestIsWholeForTheNext) {
    QByteArray picture, database;
    {
        test::TestInstallation first;
        picture = bytesOf(first.path(kPicture));
        database = bytesOf(first.path(QStringLiteral("ACCOUNT_DB.FDB")));
        ASSERT_FALSE(picture.isEmpty());
        ASSERT_FALSE(database.isEmpty());
        // A new file in the picture's place, and the database written over.
        ASSERT_TRUE(QFile::remove(first.path(kPicture)));
        ASSERT_TRUE(writeInPlace(first.path(kPicture), "altro"));
        ASSERT_TRUE(writeInPlace(first.path(QStringLiteral("ACCOUNT_DB.FDB")), "altro"));
    }
    test::TestInstallation next;
    EXPECT_EQ(bytesOf(next.path(kPicture)), picture);
    EXPECT_EQ(bytesOf(next.path(QStringLiteral("ACCOUNT_DB.FDB"))), database);
}

// Prepared files of this test's own: while it writes a shared picture in
// place, the test programs running beside it, which check the pictures of the
// files they share after each test, never see it.
test::TestInstallation::Options ownPreparedFiles() {
    test::TestInstallation::Options opt;
    opt.estate = [](int) {};
    opt.estateKey = "-immagine-scritta";
    return opt;
}

// A shipped picture is shared with the prepared files: a test that writes one
// in place fails, naming it. (The prepared picture is put back as it was,
// through a link of this test's own.)
TEST(TestInstallationFiles, APictureWrittenInPlaceFailsTheTest) {
    QTemporaryDir keep;
    const QString kept = QDir(keep.path()).filePath(QStringLiteral("kept.png"));
    QByteArray picture;
    std::filesystem::file_time_type stamp;
    bool shared = true;
    EXPECT_NONFATAL_FAILURE(
        {
            test::TestInstallation inst(ownPreparedFiles());
            const std::string path = QFile::encodeName(inst.path(kPicture)).toStdString();
            std::error_code ec;
            std::filesystem::create_hard_link(path, QFile::encodeName(kept).toStdString(), ec);
            shared = !ec && std::filesystem::hard_link_count(path) > 2;
            if (!shared) {
                ADD_FAILURE() << "Calverra.png non condivisa: nulla da controllare";
            } else {
                picture = bytesOf(inst.path(kPicture));
                stamp = std::filesystem::last_write_time(path);
                writeInPlace(inst.path(kPicture), "altro");
            }
        },
        "Calverra.png");
    if (!shared)
        GTEST_SKIP() << "the prepared files are on another file system: every test copies them";
    ASSERT_TRUE(writeInPlace(kept, picture));
    std::filesystem::last_write_time(QFile::encodeName(kept).toStdString(), stamp);
    test::TestInstallation next(ownPreparedFiles());
    EXPECT_EQ(bytesOf(next.path(kPicture)), picture);
}

} } // namespace ORV_FILE_NS
