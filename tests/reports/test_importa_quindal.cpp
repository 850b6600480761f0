// The import of the nursery's vineyard survey into the mother-vine register.
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/Db.h"
#include "reports/ImportaQuindal.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::quindal;

namespace {

// Stands in for the database behind the importer. It answers lookups from small fixed lists and
// records what was asked and written, so a test can tell a refused import from one that reached
// the write.
class FakeCatalog : public Catalog {
public:
    QMap<QString, qint64> varieties{{"GLERA", 1000}, {"MERLOT", 1002}, {"NERO D AVOLA", 1010}};
    // 1016 is left out on purpose of the tests: label "D" maps to it, which gives a known label
    // whose plot the account does not have.
    QList<qint64> plots{1012, 1013, 1010, 1017};
    QStringList asked;
    bool failWrite = false;
    int writes = 0;
    QVector<QVariantMap> written;

    QVariant vineCropType() override { return 1169; }
    std::optional<qint64> varietyId(const QString& name) override {
        asked << name;
        if (!varieties.contains(name))
            return std::nullopt;
        return varieties.value(name);
    }
    std::optional<PlotRef> plot(qint64 id) override {
        if (!plots.contains(id))
            return std::nullopt;
        // Farm 7 and place 700 are the same for each plot, while the middle figure varies with the
        // id: 1013 gives 73.
        return PlotRef{7, 70 + id % 10, 700};
    }
    void replaceAll(const QVector<QVariantMap>& rows) override {
        // Counted before the failure, so writes tells of attempts while written holds just the
        // rows of a successful one.
        ++writes;
        if (failWrite)
            throw DbError(QStringLiteral("lock conflict on no wait transaction"));
        written = rows;
    }
};

// The file is closed when f goes out of scope, so its content is on disk before the importer opens
// the path. The directory belongs to the caller and must outlive the import.
QString surveyFile(QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath(QStringLiteral("rilievo.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    return path;
}

// The year is field 11, the plot label field 12 and the note field 17. This line has a two-year
// span and an empty note.
const QByteArray kGoodLine1 = "101;GLERA;ISV 10;Bianca;Precoce;Base;1200;3500;12;80;2005/2006;(29A);3;12-14;Ok;P101;\r\n";
// The opposite case: a stray "?" in the variety, no figures, no year, and a note without a closing
// semicolon.
const QByteArray kGoodLine2 = "102;MERL?OT;R3;Nera;Media;Cert.;;;;;;(1012);;;;;nota\r\n";

} // namespace

// Checks the ends of the numbered runs and their neighbours: (14) and (15) belong to different
// plots, and (37) is already outside. Matching is exact, so missing brackets, a leading blank or a
// leading zero make a label unknown.
TEST(QuindalLabels, LabelsMapToTheirPlots) {
    const struct {
        const char* label;
        int plot;   // 0: not a label of the survey
    } cases[] = {
        {"A", 1012},     {"C", 1012},      {"D", 1016},     {"(1)", 1017},    {"(14)", 1017},  {"(15)", 1014},
        {"(29)", 1013},  {"(29A)", 1013},  {"(30)", 1019},  {"(36)", 1021},   {"(904)", 1002}, {"(910)", 1006},
        {"(1004)", 1007}, {"(1009)", 1008}, {"(1010)", 1009}, {"(1011)", 1010}, {"(1012)", 1010}, {"(1017)", 1011},
        {"(1019)", 1015}, {"E", 0},         {"(37)", 0},     {"(905)", 0},     {"29A", 0},      {"(0)", 0},
        {"(07)", 0},     {" (1)", 0},      {"(1020)", 0},   {"", 0},
    };
    for (const auto& c : cases) {
        const auto id = plotIdForLabel(QString::fromUtf8(c.label));
        EXPECT_EQ(id.value_or(0), c.plot) << c.label;
    }
}

TEST(QuindalImport, ImportsTheWholeFileWithItsFixedValues) {
    auto prompter = test::scriptedPrompter();
    Clock::set(QDateTime(QDate(2025, 2, 3), QTime(10, 0)));
    QTemporaryDir dir;
    FakeCatalog cat;
    // Between the good lines lie a blank one and one without a variety. Both are passed over
    // without an error, which is why two rows are imported.
    const Result r = importFile(surveyFile(dir, kGoodLine1 + "\r\n" + "9;;x;;\r\n" + kGoodLine2), cat);
    // Reset before the first ASSERT, which would leave the test on failure and keep the fixed date
    // for the tests after it.
    Clock::reset();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.imported, 2);
    // The whole file goes to the catalog in a single replaceAll, not line by line.
    EXPECT_EQ(cat.writes, 1);
    ASSERT_EQ(cat.written.size(), 2);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Importati 2\r\nAggiornati 0\r\nRecord\r\nImportazione Conclusa"));

    const QVariantMap& a = cat.written[0];
    EXPECT_EQ(a.value("COD_INTERNO").toInt(), 101);
    EXPECT_EQ(a.value("VARIETA_COLTURA").toLongLong(), 1000);
    // "2005/2006" is read as its first year, and the activation date is 1 January of it.
    EXPECT_EQ(a.value("ANNO_IMPIANTO").toInt(), 2005);
    EXPECT_EQ(a.value("DATA_ATTIVAZIONE").toDate(), QDate(2005, 1, 1));
    EXPECT_EQ(a.value("DATA_CREAZIONE").toDate(), QDate(2025, 2, 3));
    EXPECT_EQ(a.value("APPEZZAMENTO").toInt(), 1013);
    EXPECT_EQ(a.value("AZIENDA").toInt(), 7);
    EXPECT_EQ(a.value("LUOGO").toInt(), 700);
    EXPECT_EQ(a.value("NOME_APZ_INTERNO").toString(), QStringLiteral("(29A)"));
    EXPECT_EQ(a.value("POSIZIONE_CLONE").toString(), QStringLiteral("12-14"));
    // The unit and the bud count are constants of the import; the line holds neither.
    EXPECT_EQ(a.value("UM").toString(), QStringLiteral("FASCIO"));
    EXPECT_EQ(a.value("N_GEMME_X_FASCIO").toInt(), 1500);
    EXPECT_EQ(a.value("TIPO_COLTURA").toInt(), 1169);
    EXPECT_TRUE(a.value("NOTE").isNull());

    const QVariantMap& b = cat.written[1];
    EXPECT_EQ(b.value("VARIETA_COLTURA").toLongLong(), 1002);   // "?" removed from the line
    EXPECT_EQ(b.value("APPEZZAMENTO").toInt(), 1010);
    EXPECT_TRUE(b.value("N_CEPPI").isNull());
    EXPECT_TRUE(b.value("ANNO_IMPIANTO").isNull());
    // Without a planting year the activation date falls back to 1 January 2000, while the year
    // itself stays null.
    EXPECT_EQ(b.value("DATA_ATTIVAZIONE").toDate(), QDate(2000, 1, 1));
    EXPECT_EQ(b.value("NOTE").toString(), QStringLiteral("nota"));
}

TEST(QuindalImport, AnUnknownVarietyStopsBeforeAnythingIsReplaced) {
    auto prompter = test::scriptedPrompter();
    QTemporaryDir dir;
    FakeCatalog cat;
    const QByteArray bad = "103;PINOT XX;;;;;;;;;;A;;;;;\r\n";
    // The unknown variety sits between two good lines: the first must not have been written, and
    // the single message shows that the import stops at the first error.
    const Result r = importFile(surveyFile(dir, kGoodLine1 + bad + kGoodLine2), cat);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(cat.writes, 0);
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Non Trovo la Varietà PINOT XX\r\n103;PINOT XX;;;;;;;;;;A;;;;;"));
}

TEST(QuindalImport, AHeaderLineStopsAtLineOne) {
    auto prompter = test::scriptedPrompter();
    QTemporaryDir dir;
    FakeCatalog cat;
    const Result r = importFile(surveyFile(dir, "Codice;Varieta;Clone\r\n" + kGoodLine1), cat);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(cat.writes, 0);
    // The heading's second column is looked up like a variety. One lookup in the list proves that
    // the good line after it was not reached.
    EXPECT_EQ(cat.asked, QStringList{QStringLiteral("Varieta")});
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Non Trovo la Varietà Varieta\r\n")));
}

TEST(QuindalImport, ApostrophesAreLookedUpAsBlanks) {
    auto prompter = test::scriptedPrompter();
    QTemporaryDir dir;
    FakeCatalog cat;
    const Result r = importFile(surveyFile(dir, "5;NERO D'AVOLA;;;;;;;;;1999;D;;;;;\n"), cat);
    EXPECT_EQ(cat.asked, QStringList{QStringLiteral("NERO D AVOLA")});
    // "D" is plot 1016, which this account does not have.
    EXPECT_FALSE(r.ok);
    // The label is known but the catalog has no such plot, so the message names the id; an unknown
    // label, as in the bad lines below, is quoted instead.
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Non trovo ID APZ 1016"));
    EXPECT_EQ(cat.writes, 0);
}

TEST(QuindalImport, BadLinesAreReportedWithTheirNumberAndChangeNothing) {
    const struct {
        QByteArray line;
        const char* part;
    } cases[] = {
        {"5;GLERA;;;;;;;;;ABCD;A;;;;;", "Il campo ANNO_IMPIANTO non è un anno: \"ABCD\""},
        {"5;GLERA;;;;;12,5;;;;2001;A;;;;;", "Il campo N_CEPPI non è un numero intero: \"12,5\""},
        {"5;GLERA;" + QByteArray(40, 'X') + ";;;;;;;;2001;A;;;;;", "Il campo CLONE supera i 32 caratteri"},
        {"5;GLERA;;;;;;;;;2001;E;;;;;", "Non trovo ID APZ per l'appezzamento \"E\""},
    };
    for (const auto& c : cases) {
        // A new prompter and catalog for each case, so the message and the write count cannot come
        // from the one before.
        auto prompter = test::scriptedPrompter();
        QTemporaryDir dir;
        FakeCatalog cat;
        const Result r = importFile(surveyFile(dir, kGoodLine1 + c.line + "\r\n"), cat);
        EXPECT_FALSE(r.ok) << c.part;
        EXPECT_EQ(cat.writes, 0) << c.part;
        EXPECT_TRUE(prompter->lastMessage().contains(QString::fromUtf8(c.part))) << prompter->lastMessage().toStdString();
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("Riga: 2"))) << prompter->lastMessage().toStdString();
    }
}

TEST(QuindalImport, AFailedWriteIsNeverReportedAsDone) {
    auto prompter = test::scriptedPrompter();
    QTemporaryDir dir;
    FakeCatalog cat;
    cat.failWrite = true;
    // The catalog throws from replaceAll. The importer has to catch it, return a result that is
    // not ok and pass the database's own text on to the user.
    const Result r = importFile(surveyFile(dir, kGoodLine1), cat);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Errore importazione Quindal:\r\nlock conflict on no wait transaction"));
    EXPECT_FALSE(prompter->messages.join(QLatin1Char('|')).contains(QStringLiteral("Importazione Conclusa")));
}

TEST(QuindalImport, MissingFileAndWindowsText) {
    auto prompter = test::scriptedPrompter();
    FakeCatalog cat;
    EXPECT_FALSE(importFile(QStringLiteral("/nessuna/cartella/rilievo.txt"), cat).ok);
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Impossibile aprire il file \"rilievo.txt\"")));
    EXPECT_EQ(cat.writes, 0);

    // A lone 0xE0 is not valid UTF-8, so the text is read as Windows text; the pair C3 A0 is valid
    // UTF-8 and gives the same "à".
    EXPECT_EQ(decodeSurveyText("Qualit\xe0;Ros\xe9"), QStringLiteral("Qualità;Rosé"));
    EXPECT_EQ(decodeSurveyText("Qualit\xc3\xa0"), QStringLiteral("Qualità"));
}

} } // namespace ORV_FILE_NS
