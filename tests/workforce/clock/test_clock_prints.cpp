// The prints and the CSV summary of the clock-event list, on the workforce
// tests' estate with one operator clocking in from the app.
#include "WorkforceFixture.h"
#include "AppPeer.h"

#include "reports/ReportModule.h"
#include "toolkit/files/Files.h"
#include "workforce/exports/ClockPrints.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce;

namespace {

constexpr qint64 kMarioApp = 7001;

// The fixture ties the app user to the operator, sends printed reports to a PDF in the layouts
// folder and catches the path of a document to be opened. Tests add events with clock(), run
// StampaEventi and read the result back.
class ClockPrintsTest : public WorkforceTest {
protected:
    void SetUp() override {
        WorkforceTest::SetUp();
        AppPeer(100).user(kMarioApp, LandEstate::kRossi);
        MDBData().write(DbRole::Main, "UPDATE UTENTE SET TIPO_UTENTE = 'OPERATORE' WHERE ID = :U", {{"U", kMarioApp}});
        // The events carry the app user's id, not kMario; this column links the two.
        MDBData().write(DbRole::Main, "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = :U WHERE ID = :ID AND ACCOUNT = 100",
                        {{"U", kMarioApp}, {"ID", kMario}});
        // Records the path instead of opening a viewer; true reports success. The lambda holds
        // this, so TearDown must replace it before the fixture goes.
        setDocumentOpener([this](const QString& p) {
            opened = p;
            return true;
        });
        layouts = inst->path(QStringLiteral("Reports"));
        QDir().mkpath(layouts);
        for (const char* f : {"EventiIN_OUT.rtm", "IN_OUTCon_Note.rtm"})
        {
            // QFile::copy does not overwrite, so without the removal an existing layout would stay
            // in place.
            QFile::remove(QDir(layouts).filePath(f));   // the cached installation may hold an older layout
            QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/") + f, QDir(layouts).filePath(f));
        }
        // The folder and the report are reached through global functions, so TearDown has to reset
        // both.
        reports::setReportsFolder(layouts);
        reports::Report& r = reports::MDBReport().report("ppStampaEventi");
        r.device = reports::Report::Device::Pdf;
        r.pdfFileName = QDir(layouts).filePath("eventi.pdf");
    }
    void TearDown() override {
        setDocumentOpener({});
        reports::setReportsFolder({});
        reports::ReportModule::reset();
        WorkforceTest::TearDown();
    }
    static qint64 clock(int type, int day, int hour, QVariantMap more = {}) {
        return AppPeer(100).event(type, kMarioApp, QDateTime(QDate(2024, 5, day), QTime(hour, 0)), more);
    }
    // A missing file yields a text of its own, so that a failed comparison tells it from an empty
    // file.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString pdfText() const {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QDir(layouts).filePath("eventi.pdf"),
                                              QStringLiteral("-")});
        // Waits at most 30 seconds; if pdftotext cannot be started, the text is empty.
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static ClockEventFilter may() { return {QDate(2024, 5, 1), QDate(2024, 5, 31)}; }
    QString opened, layouts;
};

TEST_F(ClockPrintsTest, CsvJoinsThePlotsAndNamesAllPlotsWithoutAList) {
    // The ids go in as Alta, Bassa, Vecchia, but the file lists the names alphabetically, Vecchia
    // first. The semicolon in the note would split the field, so the note is written in quotes. A
    // null LAT comes out as MAN, the 43.1 further down as AUT.
    clock(900, 14, 7,
          {{"LUOGO", LandEstate::kColle}, {"NOTE", "cancello; aperto"}, {"LAT", QVariant()},
           {"APPEZZAMENTI_IDS", QStringLiteral("%1,%2,%3").arg(LandEstate::kAlta).arg(LandEstate::kBassa)
                                    .arg(LandEstate::kVecchia)}});
    clock(901, 14, 12, {{"LAT", QVariant()}});
    clock(900, 13, 7, {{"LAT", "43.1"}});   // with a position
    // Answers yes to the question that tells where the file lies; the opener is then called and
    // fills opened.
    prompter->answers = {true};
    QStringList progress;
    ClockPrintOutcome out;
    underTenantCheck([&] {
        out = StampaEventi(may(), kClockCsv, nullptr, [&](int n, int total) { progress << CsvExport::progressText(n, total); });
    });
    EXPECT_TRUE(out.done);
    EXPECT_EQ(out.status, QStringLiteral("...."));
    EXPECT_TRUE(opened.endsWith(QStringLiteral("/Tmp/Riepilogo Timbri_01.05.2024_31.05.2024.csv"))) << opened.toStdString();
    EXPECT_TRUE(prompter->questions.value(0).startsWith(QStringLiteral("Il file creato si trova \r\n")));
    EXPECT_EQ(progress, (QStringList{"1 di 3", "2 di 3", "3 di 3"}));
    // Compared byte for byte, with CRLF line ends and the newest event first. The heading holds
    // the print date, so the match depends on the export taking 15.05.2024 as today.
    EXPECT_EQ(read(opened),
              QByteArray("RIEPILOGO TIMBRI OPERATORI stampa del  - 15.05.2024  \r\n"
                         "Da Data 01.05.2024 a Data 31.05.2024\r\n"
                         "\r\n"
                         "COGNOME;NOME;DATA;ORA;MAN/AUT;EVENTO;LAVORO;AZIENDA DOVE;LUOGO;APPEZZAMENTI;NOTE\r\n"
                         "ROSSI;Mario;14.05.2024;12:00;MAN;USCITA;;;;TUTTI APZ;\r\n"
                         "ROSSI;Mario;14.05.2024;07:00;MAN;ENTRATA;;Rossi;Colle;Vecchia - Vigna Alta - Vigna Bassa;"
                         "\"cancello; aperto\"\r\n"
                         "ROSSI;Mario;13.05.2024;07:00;AUT;ENTRATA;;;;TUTTI APZ;\r\n"))
        << read(opened).toStdString();
}

TEST_F(ClockPrintsTest, NothingToPrintWritesNoFile) {
    // The event lies in May, so the June filter finds nothing although an event exists.
    clock(900, 14, 7);
    const ClockEventFilter june{QDate(2024, 6, 1), QDate(2024, 6, 30)};
    for (const char* mode : {kClockCsv, kClockPrintInOut}) {
        const ClockPrintOutcome out = StampaEventi(june, mode);
        EXPECT_FALSE(out.done) << mode;
        EXPECT_EQ(out.status, QStringLiteral("Nessun record Trovato.")) << mode;
        EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun record Rilevato")) << mode;
    }
    EXPECT_FALSE(QFile::exists(inst->path("Tmp/Riepilogo Timbri_01.06.2024_30.06.2024.csv")));
    EXPECT_FALSE(QFile::exists(QDir(layouts).filePath("eventi.pdf")));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ClockPrintsTest, PrintsReadBackByOperatorWithTheNotesOnlyInTheirLayout) {
    clock(900, 14, 7, {{"LUOGO", LandEstate::kColle}, {"NOTE", "cancello aperto"}});
    clock(901, 14, 12, {{"LUOGO", LandEstate::kColle}});
    ClockPrintOutcome out;
    underTenantCheck([&] { out = StampaEventi(may(), kClockPrintInOut); });
    ASSERT_TRUE(out.done) << prompter->lastMessage().toStdString();
    EXPECT_EQ(out.status, QStringLiteral("..."));
    QString text = pdfText();
    EXPECT_TRUE(text.contains("DETTAGLIO ENTRATE - USCITE")) << text.toStdString();
    EXPECT_TRUE(text.contains("14/05/2024")) << text.toStdString();
    EXPECT_TRUE(text.contains("Colle"));
    EXPECT_FALSE(text.contains("cancello aperto"));
    // indexOf gives -1 for a missing text, which would pass as coming before any hit; hence the
    // checks against 0 ahead of the order.
    const int in = text.indexOf("07:00"), outAt = text.indexOf("12:00");
    EXPECT_TRUE(in > 0 && outAt > 0 && outAt < in) << "newest first";   // newest first
    // The second print goes to the same PDF, so the text has to be read again afterwards.
    ASSERT_TRUE(StampaEventi(may(), kClockPrintNotes).done);
    text = pdfText();
    EXPECT_TRUE(text.contains("cancello aperto")) << text.toStdString();
}

} // namespace

} } // namespace ORV_FILE_NS
