// Pictures of the first page of each price-list layout, written when
// ORV_CONTRACTORS_SCREENSHOTS names a folder.
#include "ContractorsFixture.h"

#include <QProcess>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// Prints each of the three layouts to PDF and turns its first page into a PNG through the external
// pdftoppm program. Without the environment variable the test is skipped, so normal runs need no
// such program.
TEST_F(ContractorsTest, Screenshots) {
    const QString out = qEnvironmentVariable("ORV_CONTRACTORS_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_CONTRACTORS_SCREENSHOTS not set";
    QDir().mkpath(out);
    build();
    const std::pair<const char*, const char*> prints[] = {{"contractors-listino-intestazione", "INTESTAZIONE"},
                                                          {"contractors-listino-verifica", "VERIFICA"},
                                                          {"contractors-listino-superficie", "SUPERFICIE"}};
    for (const auto& [name, tipo] : prints) {
        SCOPED_TRACE(name);
        prompter->texts = {QStringLiteral("31/12/2024")};
        // INTESTAZIONE is printed for customer C2; the other two layouts get an empty code.
        const QString code = QString::fromLatin1(tipo) == QLatin1String("INTESTAZIONE") ? QStringLiteral("C2") : QString();
        ASSERT_TRUE(contractors::PrintListino(code, {}, QString::fromLatin1(tipo), nullptr))
            << prompter->lastMessage().toStdString();
        QProcess p;
        // With -singlefile pdftoppm adds no page number, so the picture is named exactly after the
        // entry, plus .png.
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("90"),
                                             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                             QStringLiteral("1"), QStringLiteral("-singlefile"), pdf(),
                                             QDir(out).filePath(QString::fromLatin1(name))});
        ASSERT_TRUE(p.waitForFinished(60000));
        // The same PDF path serves the next layout, so a leftover file could be pictured under the
        // wrong name.
        QFile::remove(pdf());
    }
}

} } // namespace ORV_FILE_NS
