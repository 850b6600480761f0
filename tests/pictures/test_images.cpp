/*
 * Checks how picture and document files are named, found, shown, copied and opened, using real
 * files in a scratch installation. The tests share a fixture that gives the session account 1234
 * and installs a scripted prompter, so questions get prepared answers and messages can be read
 * back. A typical test asks getFileNameEPathImgDB for the place of a file, writes it there and
 * then calls the function that has to find it again from table, company and record. The last test
 * needs no fixture, as it only cuts names to a byte limit.
 */
#include "StorageServer.h"

#include "base/Prompter.h"
#include "base/SafePath.h"
#include "data/DBData.h"
#include "TestInstallation.h"
#include "toolkit/files/Files.h"
#include "toolkit/AreaGridRules.h"
#include "toolkit/grids/GridHelpers.h"
#include "toolkit/pictures/Images.h"

#include <QLabel>
#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test::pictures;

namespace {

class ImagesTest : public ::testing::Test {
protected:
    // The session is reached through static calls and outlives the fixture, so it is reset before
    // the account is set. loadImgLOCAL and ShowDoc take no account argument, so the files they
    // look for depend on the value set here.
    void SetUp() override {
        Session::reset();
        Session::current().accountUtente = 1234;
        prompter = orv::test::scriptedPrompter();
    }
    // Without this second reset, account 1234 would still be set for tests that do not use this
    // fixture.
    void TearDown() override { Session::reset(); }

    orv::test::net::ScratchInstallation inst;
    // Tests fill answers before a call and read questions and messages after it. Messages add up
    // over several calls, so a test clears them before it counts again.
    std::shared_ptr<ScriptedPrompter> prompter;
};

} // namespace

TEST_F(ImagesTest, FileNameRule) {
    struct Case {
        int account;
        QString table;
        qint64 company;
        qint64 record;
        QString ext;
        QString img;
        QString name;   // empty: no path
    };
    // Account, company and record are filled with zeros to six digits and longer numbers stay
    // whole: 17 gives 000017, 1234567 is kept. Dots in the extension are dropped, so ".p.n.g"
    // becomes png, while "..." leaves nothing and gives no path. The two digits before the
    // extension are 02 for ATTREZZATURE with either image name, and 00 in the other rows that give
    // a name.
    const QList<Case> cases = {
        {1234, QStringLiteral("APPEZZAMENTO"), 5, 17, QStringLiteral("png"), QStringLiteral("IMG1"),
         QStringLiteral("001234.APPEZZAMENTO.000005.000017.00.png")},
        {1234, QStringLiteral("ATTREZZATURE"), 5, 17, QStringLiteral("jpeg"), QStringLiteral("IMG2"),
         QStringLiteral("001234.ATTREZZATURE.000005.000017.02.jpeg")},
        {1234, QStringLiteral("ATTREZZATURE"), 5, 17, QStringLiteral("jpeg"), QStringLiteral("img1"),
         QStringLiteral("001234.ATTREZZATURE.000005.000017.02.jpeg")},
        {100, QStringLiteral("DOCUMENTI"), 0, 1234567, QStringLiteral(".pdf"), QStringLiteral("IMG1"),
         QStringLiteral("000100.DOCUMENTI.000000.1234567.00.pdf")},
        {1234, QStringLiteral("LUOGO"), 0, 3, QStringLiteral(".p.n.g"), QStringLiteral("IMG1"),
         QStringLiteral("001234.LUOGO.000000.000003.00.png")},
        {1234, QStringLiteral("LUOGO"), 0, 3, QString(), QStringLiteral("IMG1"), QString()},
        {1234, QStringLiteral("LUOGO"), 0, 3, QStringLiteral("..."), QStringLiteral("IMG1"), QString()},
        {1234, QString(), 0, 3, QStringLiteral("png"), QStringLiteral("IMG1"), QString()},
        // Names from data never leave the picture store.
        {1234, QStringLiteral("../LUOGO"), 0, 3, QStringLiteral("png"), QStringLiteral("IMG1"), QString()},
        {1234, QStringLiteral("LUOGO"), 0, 3, QStringLiteral("png/../../x"), QStringLiteral("IMG1"), QString()},
    };
    for (const Case& c : cases) {
        const QString path = getFileNameEPathImgDB(c.account, c.table, c.company, c.record, c.ext, c.img);
        if (c.name.isEmpty()) {
            EXPECT_EQ(path, QString()) << qPrintable(c.table + QLatin1Char('|') + c.ext);
            continue;
        }
        EXPECT_EQ(path, inst.path(QStringLiteral("Images_DB/") + c.table + QLatin1Char('/') + c.name));
        // The table's folder must exist once the path is returned, so a caller can write the file
        // without creating the folder first.
        EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir()) << qPrintable(path);
    }
}

// The question offers to cancel the load, so a yes means stop: the result is false only when the
// question was asked and answered yes. The limit works in whole thousands of bytes: 300999 counts
// as 300 and passes, 301000 counts as 301 and asks. The ending is compared with its case, which is
// why the .JPG row expects no question.
TEST_F(ImagesTest, CheckFilesizeAsksOnlyForLargeJpegs) {
    struct Case {
        QString name;
        qint64 bytes;
        bool asks;
    };
    const QList<Case> cases = {
        {QStringLiteral("grande.jpg"), 500000, true},
        {QStringLiteral("grande.jpeg"), 301000, true},
        {QStringLiteral("limite.jpg"), 300999, false},   // 300 KB
        {QStringLiteral("maiuscole.JPG"), 500000, false},
        {QStringLiteral("grande.png"), 900000, false},
    };
    for (const Case& c : cases) {
        const QString path = inst.path(c.name);
        ASSERT_TRUE(writeFile(path, QByteArray(int(c.bytes), 'j')));
        for (const bool yes : {true, false}) {
            prompter->questions.clear();
            // Answers are set anew in each round, because a case that asks nothing would leave its
            // answer over for the next one.
            prompter->answers = {yes};
            const bool pass = CheckFilesize(path);
            EXPECT_EQ(prompter->questions.size(), c.asks ? 1 : 0) << qPrintable(c.name);
            EXPECT_EQ(pass, !(c.asks && yes)) << qPrintable(c.name);
        }
    }
    // value(0) gives an empty string on an empty list, where an index or last() would not be
    // allowed.
    EXPECT_EQ(prompter->questions.value(0), QString());   // the last case asked nothing
    prompter->answers = {true};
    CheckFilesize(inst.path(QStringLiteral("grande.jpg")));
    EXPECT_TRUE(prompter->questions.last().startsWith(
        QStringLiteral("La dimensione dell'immagine che si vuole caricare è di 500 KB")));
    EXPECT_TRUE(prompter->questions.last().endsWith(QStringLiteral("Vuoi Annullare il Caricamento? ")));

    // A refused picture is neither copied nor told about.
    prompter->messages.clear();
    // Yes cancels here too, so the copy has to stop before the destination is touched.
    prompter->answers = {true};
    EXPECT_FALSE(CustomMoveFile(inst.path(QStringLiteral("grande.jpg")), inst.path(QStringLiteral("dest.jpg")),
                                QStringLiteral("800")));
    EXPECT_FALSE(QFileInfo::exists(inst.path(QStringLiteral("dest.jpg"))));
    EXPECT_TRUE(prompter->messages.isEmpty());
}

// The same label is used throughout, so each check depends on what the call before it left there.
// The picture loaded first is the one that has to survive the broken file.
TEST_F(ImagesTest, LocalPicturesAreShownOrTheImageEmptied) {
    QLabel label;
    const QString path = getFileNameEPathImgDB(1234, QStringLiteral("MACCHINA"), 2, 9, QStringLiteral("png"),
                                               QStringLiteral("IMG1"));
    ASSERT_TRUE(writeFile(path, pngBytes()));
    // The extension is null here, yet the png of company 2, record 9 must still be found.
    loadImgLOCAL(&label, QStringLiteral("MACCHINA"), 2, 9, QVariant(), QStringLiteral("IMG1"));
    EXPECT_FALSE(label.pixmap().isNull());

    // A broken file leaves the image as it was; a missing one empties it.
    ASSERT_TRUE(writeFile(path, "non un'immagine"));
    loadImgLOCAL(&label, QStringLiteral("MACCHINA"), 2, 9, QStringLiteral("png"), QStringLiteral("IMG1"));
    EXPECT_FALSE(label.pixmap().isNull());
    loadImgLOCAL(&label, QStringLiteral("MACCHINA"), 2, 10, QStringLiteral("png"), QStringLiteral("IMG1"));
    EXPECT_TRUE(label.pixmap().isNull());
}

// The prefix chooses the folder: ff reads from FASI_FENOLOGICHE and vg from VEGETAZIONE, whatever
// the case of the prefix.
TEST_F(ImagesTest, CropPicturesByPrefixFolder) {
    QLabel label;
    ASSERT_TRUE(writeFile(inst.path(QStringLiteral("Images_DB/FASI_FENOLOGICHE/ff_fioritura.png")), pngBytes()));
    ASSERT_TRUE(writeFile(inst.path(QStringLiteral("Images_DB/VEGETAZIONE/vg_12.png")), pngBytes()));

    // The name is matched in lower case, so FF_Fioritura.png finds ff_fioritura.png. The result is
    // false although the label gets its picture, so it does not tell whether one was shown.
    EXPECT_FALSE(loadImgNAME(&label, QStringLiteral("FF_Fioritura.png"), QVariant(), QStringLiteral("ff")));
    EXPECT_FALSE(label.pixmap().isNull());
    loadImgNAME(&label, QStringLiteral("ff_fioritura.png"), QVariant(), QStringLiteral("tc"));   // wrong folder
    EXPECT_TRUE(label.pixmap().isNull());
    // With no name given, the file name is made from prefix and number, here vg_12.png.
    loadImgNAME(&label, QString(), QStringLiteral("12"), QStringLiteral("VG"));
    EXPECT_FALSE(label.pixmap().isNull());
    loadImgNAME(&label, QStringLiteral("../../orvantia.ini"), QVariant(), QStringLiteral("vg"));
    EXPECT_TRUE(label.pixmap().isNull());
}

TEST_F(ImagesTest, OpenFileOpensPdfsWithTheDesktopAndTellsWhatIsMissing) {
    QStringList opened;
    // Takes the place of the desktop's opener, so no viewer starts and the test can see which path
    // would have been opened.
    setDocumentOpener([&](const QString& p) {
        opened << p;
        return true;
    });
    const QString folder = inst.path(QStringLiteral("Images_DB/DOCUMENTI"));
    ASSERT_TRUE(writeFile(QDir(folder).filePath(QStringLiteral("contratto.pdf")), "%PDF-1.4"));

    // The name is put in lower case before the file is looked up, and the path handed to the
    // opener is the one on disk.
    OpenFile(QStringLiteral("Contratto.PDF"), folder, nullptr);
    EXPECT_EQ(opened, QStringList{QDir(folder).filePath(QStringLiteral("contratto.pdf"))});
    EXPECT_TRUE(prompter->messages.isEmpty());

    // A null name and a name without a file are told apart by their messages, and neither reaches
    // the opener.
    OpenFile(QVariant(), folder, nullptr);
    OpenFile(QStringLiteral("manca.pdf"), folder, nullptr);
    EXPECT_EQ(prompter->messages,
              (QStringList{QStringLiteral("Immagine NON Caricata"), QStringLiteral("Documento NON TROVATO")}));

    prompter->messages.clear();
    // Neither call can succeed, as no file is stored yet for company 2, record 5; a missing
    // extension gives the same message as a missing file.
    ShowDoc(QVariant(2), QVariant(5), QString());
    ShowDoc(QVariant(2), QVariant(5), QStringLiteral(".pdf"));
    EXPECT_EQ(prompter->messages,
              (QStringList{QStringLiteral("Documento NON TROVATO"), QStringLiteral("Documento NON TROVATO")}));
    const QString doc = getFileNameEPathImgDB(1234, QStringLiteral("DOCUMENTI"), 2, 5, QStringLiteral("pdf"),
                                              QStringLiteral("IMG1"));
    ASSERT_TRUE(writeFile(doc, "%PDF-1.4"));
    ShowDoc(QVariant(2), QVariant(5), QStringLiteral(".pdf"));
    EXPECT_EQ(opened.last(), doc);
    // The opener holds a reference to the local list opened, so it must be removed before the test
    // returns.
    setDocumentOpener({});
}

TEST_F(ImagesTest, TheGridsDocColumnLooksForTheStoredPdfWhenTheRowIsFetched) {
    const auto compute = storedDocumentColumn(QStringLiteral("FERTILIZZANTI"));
    // The record starts with only an ID, and compute adds the result field to it. The answer is
    // the text TRUE or FALSE, not a boolean.
    auto docOf = [&](int id) {
        QSqlRecord rec;
        rec.append(QSqlField(QStringLiteral("ID"), QMetaType(QMetaType::Int)));
        rec.setValue(0, id);
        compute(rec);
        return rec.value(QLatin1String(kStoredDocField)).toString();
    };
    EXPECT_EQ(docOf(7), QStringLiteral("FALSE"));
    // Looking creates no folder.
    EXPECT_FALSE(QFileInfo::exists(inst.path(QStringLiteral("Images_DB/FERTILIZZANTI"))));
    ASSERT_TRUE(writeFile(inst.path(QStringLiteral("Images_DB/FERTILIZZANTI/001234.FERTILIZZANTI.000000.000007.00.pdf")),
                          "%PDF-1.4"));
    // The same id now gives the other answer, so the disk is looked at on each call and the
    // earlier FALSE is not kept.
    EXPECT_EQ(docOf(7), QStringLiteral("TRUE"));
    EXPECT_EQ(docOf(8), QStringLiteral("FALSE"));
}

TEST_F(ImagesTest, SymbolicLinksNeverLeadOutOfThePictureStore) {
    QTemporaryDir outside;
    const QString target = QDir(outside.path()).filePath(QStringLiteral("rubato.png"));
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.close();
    const QString store = inst.path(QStringLiteral("Images_DB"));
    QDir().mkpath(store + QStringLiteral("/LUOGO"));

    // A picture's own name that is a link out of the folder.
    const QString name = imgDbFileName(1234, QStringLiteral("LUOGO"), 0, 3, QStringLiteral("png"), QStringLiteral("IMG1"));
    ASSERT_TRUE(QFile::link(target, store + QStringLiteral("/LUOGO/") + name));
    EXPECT_EQ(getFileNameEPathImgDB(1234, QStringLiteral("LUOGO"), 0, 3, QStringLiteral("png"), QStringLiteral("IMG1")),
              QString());
    EXPECT_EQ(safeJoin(store + QStringLiteral("/LUOGO"), name), QString());
    EXPECT_FALSE(isInside(store, store + QStringLiteral("/LUOGO/") + name));

    // A table folder that is a link out of the store.
    ASSERT_TRUE(QFile::link(outside.path(), store + QStringLiteral("/MACCHINA")));
    EXPECT_EQ(getFileNameEPathImgDB(1234, QStringLiteral("MACCHINA"), 2, 9, QStringLiteral("png"), QStringLiteral("IMG1")),
              QString());

    // Ordinary names, existing or not, stay inside.
    EXPECT_TRUE(isInside(store, store + QStringLiteral("/LUOGO/nuovo.png")));
    // Neither NUOVA nor cartella exists, so the check has to work for paths whose parent folders
    // are still to be made.
    EXPECT_TRUE(isInside(store, store + QStringLiteral("/NUOVA/cartella/nuovo.png")));
    EXPECT_FALSE(isInside(store, store + QStringLiteral("/../fuori.png")));
    // Record 4 lies in the same folder as the link, so only the linked name is refused and not the
    // whole table.
    EXPECT_FALSE(getFileNameEPathImgDB(1234, QStringLiteral("LUOGO"), 0, 4, QStringLiteral("png"), QStringLiteral("IMG1"))
                     .isEmpty());
}

// The limit is 255 bytes of UTF-8, not 255 characters. 300 times "à" is 600 bytes, and 127 of them
// fit in 254. With ".pdf" kept, 125 fit: 250 + 4 = 254. One "a" and 63 four-byte characters make
// 253, and the euro sign would lift 254 to 257, so it is dropped.
TEST(SafeFileName, LongNamesAreCutByBytesAtACharacterBoundary) {
    const struct {
        QString name;
        QString ext;
    } cases[] = {
        {QString(300, QChar(0xE0)), QString()},                          // "à": 2 bytes
        {QString(300, QChar(0xE0)) + QStringLiteral(".pdf"), QStringLiteral(".pdf")},
        {QStringLiteral("a") + QString(200, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("\U0001F347")),
         QString()},                                                      // 4-byte characters after one odd byte
        {QString(254, QLatin1Char('b')) + QStringLiteral("\u20AC"), QString()},   // the euro sign would pass 255
    };
    for (const auto& c : cases) {
        const QString out = safeFileName(c.name);
        const QByteArray bytes = out.toUtf8();
        EXPECT_LE(bytes.size(), 255) << qPrintable(c.name.left(10));
        // The cut may lose at most the few bytes of one split character, so a result much shorter
        // than the limit also fails.
        EXPECT_GT(bytes.size(), 250) << qPrintable(c.name.left(10));
        EXPECT_EQ(QString::fromUtf8(bytes), out);
        EXPECT_FALSE(out.contains(QChar::ReplacementCharacter));
        // A four-byte character takes two QChars, so a cut between them would leave half a pair at
        // the end.
        EXPECT_FALSE(out.back().isHighSurrogate());
        EXPECT_TRUE(c.name.startsWith(out.left(out.size() - c.ext.size())));
        EXPECT_TRUE(out.endsWith(c.ext));
    }
    // A name of exactly 255 bytes is within the limit and stays unchanged.
    EXPECT_EQ(safeFileName(QString(255, QLatin1Char('c'))), QString(255, QLatin1Char('c')));
}

} } // namespace ORV_FILE_NS
