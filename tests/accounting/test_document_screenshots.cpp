// Pictures of the first pages of three demo documents (a sales invoice with
// two VAT rates in three instalments, a supplier invoice and a transport
// document), written when ORV_ACCOUNTING_SCREENSHOTS names a folder.
#include "AccountingFixture.h"

#include "accounting/DocumentPrint.h"
#include "base/Clock.h"
#include "estate/Estate.h"

#include <QProcess>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// Takes the demo documents through the program's real print path: each one is looked up in the
// database, printed to PDF by PrintDocGest, turned into a PNG by the external pdftoppm tool, and
// its PDF removed.
TEST_F(AccountingTest, Screenshots) {
    const QString out = qEnvironmentVariable("ORV_ACCOUNTING_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_ACCOUNTING_SCREENSHOTS not set";
    QDir().mkpath(out);
    const QDate today(2025, 11, 20);
    // The clock is held at the same day that buildEstate receives, so code reading Clock during
    // the build agrees with it. It is reset before printing starts.
    Clock::set(QDateTime(today, QTime(10, 0)));
    estate::Writer w(100);
    estate::buildEstate(w, estate::EstateSize::Demo, today);
    Clock::reset();

    // The internal numbers are handed out during the build, so each document is found by its type
    // and the opening words of one of its lines. No match yields an empty string, which the loop
    // below turns into a failure.
    auto internal = [](const QString& type, const QString& line) {
        return MDBData()
            .scalar(DbRole::Main,
                    QStringLiteral("SELECT FIRST 1 NUMERO_DOC_INTERNO FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 "
                                   "AND TIPO_DOC = :T AND DESCRIZIONE_ART STARTING WITH :L"),
                    {{QStringLiteral("T"), type}, {QStringLiteral("L"), line}})
            .toString();
    };
    const std::pair<const char*, QString> docs[] = {
        {"accounting-sales-invoice", internal(QStringLiteral("FATTURA"), QStringLiteral("OLIO EXTRAVERGINE"))},
        {"accounting-supplier-invoice", internal(QStringLiteral("FATTURA FOR"), QStringLiteral("TAGLIANDO"))},
        {"accounting-transport-document", internal(QStringLiteral("DDT"), QStringLiteral("UVE"))},
    };
    for (const auto& [name, ndoc] : docs) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(ndoc.isEmpty());
        const QString pdf = QDir(out).filePath(QString::fromLatin1(name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(accounting::PrintDocGest(ndoc, QString(), pdf, false, false)) << prompter->lastMessage().toStdString();
        QProcess p;
        // With -singlefile, pdftoppm adds only the extension to the output root and no page
        // number, so accounting-sales-invoice becomes accounting-sales-invoice.png.
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("90"),
                                             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                             QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                                             QDir(out).filePath(QString::fromLatin1(name))});
        // This also returns false when the tool could not be started, so the test needs pdftoppm
        // on the path. The PDF is its input and may only go afterwards.
        ASSERT_TRUE(p.waitForFinished(60000));
        QFile::remove(pdf);
    }
}

} } // namespace ORV_FILE_NS
