// The hint of the planning chart reads the planned works of one resource.
#include "TestInstallation.h"

#include "data/DBData.h"
#include "workforce/operations/PlannedWorkHint.h"

#include <QTextEdit>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::workforce::ops;

// Reads planned works through the label of a chart bar and checks the hint made from them. The
// first test fills a database with two operators, a tractor and two works on one day, asks
// plannedWorksOf for the rows behind a label, then lets serieOpeTPClick fill and place a text
// editor. The second hands works built in memory to plannedWorksHint, so it needs no installation.
// A label carries the date first and then the resource as id, dash and name; the kind of resource
// comes as a separate argument.
TEST(ChartHint, PlannedWorksOfOneResourceAndDay) {
    auto prompter = test::scriptedPrompter();
    test::TestInstallation inst;
    inst.connectAccount();
    DBData& d = MDBData();
    auto exec = [&](const QString& sql) { d.write(DbRole::Main, sql); };
    exec(QStringLiteral("INSERT INTO OPERATORI (ACCOUNT, ID, AZIENDA, COGNOME, NOME, TIPO_OPERATORE) "
                        "VALUES (100, 12, 1, 'Rossi', 'Anna', 'DIPENDENTE')"));
    exec(QStringLiteral("INSERT INTO OPERATORI (ACCOUNT, ID, AZIENDA, COGNOME, NOME, TIPO_OPERATORE) "
                        "VALUES (100, 3, 1, 'Neri', 'Ugo', 'DIPENDENTE')"));
    exec(QStringLiteral("INSERT INTO ATTREZZATURE (ACCOUNT, ID, AZIENDA, CODICE, DESCRIZIONE, TIPO_ATTREZZATURA) "
                        "VALUES (100, 40, 1, 'T1', 'Trattore Verde', 'TRATTRICE')"));
    // Placeholder %3 stands without quotes in the template, so each caller passes a whole SQL
    // literal: a quoted text for the first work, a bare NULL for the second.
    const QString row = QStringLiteral(
        "INSERT INTO LAVORAZIONI_PROG (ID, ACCOUNT, DATA_ESEC_PREVISTA, OPERATORI, OPERATORE_IDS, TRATTRICE, "
        "TRATTRICE_IDS, ATTREZZATURA, ATTREZZATURA_IDS, PRODOTTI, PRODOTTI_IDS, NOME_PODERI, NOTE) "
        "VALUES (%1, 100, '2024-01-15', 2, '%2', 1, '40', 0, '', 0, '', 'Colle,Piano', %3)");
    exec(row.arg(1).arg(QStringLiteral("3,12"), QStringLiteral("'Portare acqua'")));
    // The id 112 ends in 12, so a plain substring search in the id list would wrongly return this
    // work for operator 12.
    exec(row.arg(2).arg(QStringLiteral("112"), QStringLiteral("NULL")));

    const QList<PlannedWork> works = plannedWorksOf(QStringLiteral("15/01/2024 12-Rossi Anna"), QStringLiteral("OPERATORI"));
    ASSERT_EQ(works.size(), 1) << "12 never matches 112";
    EXPECT_TRUE(works[0].operatore.contains(QStringLiteral("Rossi Anna")));
    EXPECT_TRUE(works[0].operatore.contains(QStringLiteral("Neri Ugo")));
    EXPECT_EQ(works[0].trattrice, QStringLiteral("Trattore Verde"));
    EXPECT_EQ(works[0].attrezzatura, QStringLiteral("NO ATR"));
    EXPECT_EQ(works[0].note, QStringLiteral("Portare acqua"));
    // Both works carry tractor 40, so the same day gives two works by tractor where operator 12
    // gave one.
    EXPECT_EQ(plannedWorksOf(QStringLiteral("15/01/2024 40-Trattore"), QStringLiteral("TRATTRICI")).size(), 2);
    EXPECT_TRUE(plannedWorksOf(QStringLiteral("16/01/2024 12-Rossi"), QStringLiteral("OPERATORI")).isEmpty());

    QTextEdit hint;
    serieOpeTPClick(&hint, QStringLiteral("15/01/2024 12-Rossi Anna"), QStringLiteral("OPERATORI"), QPoint(30, 40));
    // The editor opens ten pixels to the right of the given point: x goes from 30 to 40 and y
    // stays at 40.
    EXPECT_EQ(hint.pos(), QPoint(40, 40));
    EXPECT_TRUE(hint.toPlainText().contains(QStringLiteral("Trattore Verde")));
    // With the cursor at position 0, a long hint starts at its first line and not at its end.
    EXPECT_EQ(hint.textCursor().position(), 0);
    DBData::shutdown();
}

TEST(ChartHint, EmptyResultAndSeveralWorks) {
    // The label has the date in front, but the message names the resource before the date and
    // keeps the leading zeros of its id.
    const QString empty = plannedWorksHint({}, QStringLiteral("15/01/2024 0012-Rossi"));
    EXPECT_TRUE(empty.contains(QStringLiteral("Non trovo Record")));
    EXPECT_LT(empty.indexOf(QStringLiteral("0012-Rossi")), empty.indexOf(QStringLiteral("15/01/2024")));
    PlannedWork w;
    w.data = QDate(2024, 1, 15);
    w.operatore = QStringLiteral("Anna Rossi");
    w.lavorazione = QStringLiteral("Potatura");
    w.poderi = QStringLiteral("Podere dal nome davvero molto lungo,Colle");
    const QString two = plannedWorksHint({w, w}, QString());
    EXPECT_TRUE(two.contains(QStringLiteral("2 Lavorazioni Previste")));
    EXPECT_TRUE(two.contains(QStringLiteral("Lavorazione n.2")));
    // A farm name is cut to its first 25 characters. The angle brackets in the match prove that
    // nothing follows the cut.
    EXPECT_TRUE(two.contains(QStringLiteral(">Podere dal nome davvero m<")));
    // The work has no note, so its heading is left out too.
    EXPECT_FALSE(two.contains(QStringLiteral(">Note<")));
}

} } // namespace ORV_FILE_NS
