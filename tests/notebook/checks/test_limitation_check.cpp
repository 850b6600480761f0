// The limitation check over register rows: one line per failing
// municipality under "107 - Limitazioni H COMUNALI", fertiliser rows
// skipped, the details of the day.
#include "CheckFixture.h"

#include "notebook/checks/LimitiComunali.h"
#include "notebook/checks/RegisterChecks.h"

#include <QSqlField>
#include <QSqlRecord>

namespace orv::test {
namespace {

using namespace orv::notebook;
using E = CheckEstate;

QSqlRecord registerRow(const QVariantMap& values) {
    QSqlRecord r;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        r.append(QSqlField(it.key(), it.value().metaType()));
        r.setValue(it.key(), it.value());
    }
    return r;
}

class LimitationCheckTest : public CheckTest {};

TEST_F(LimitationCheckTest, ThreeFailingMunicipalitiesGiveThreeLinesAndFertilisersAreSkipped) {
    // Bra bans a statement of the product too; the plot without a code is
    // not evaluable.
    limitreads::insertLimit(QStringLiteral("Z902"), 9001, QStringLiteral("H317"), QDateTime::currentDateTime(), 100);
    QVariantMap v{{QStringLiteral("FITOFARMACO"), E::kHazard},
                  {QStringLiteral("NOME_PRODOTTO"), QStringLiteral("FOLPET 80 WG")},
                  {QStringLiteral("UM"), QStringLiteral("KG")},
                  {QStringLiteral("TIPO_COLTURA"), E::kCropCount},
                  {QStringLiteral("QTA_HA"), QStringLiteral("1.5")},
                  {QStringLiteral("AZIENDA_ID"), E::kCompany},
                  {QStringLiteral("AZIENDA"), QString::fromLatin1(E::kAz)},
                  {QStringLiteral("PODERI_IDS"), QStringLiteral("1")},
                  {QStringLiteral("APPEZZAMENTI_IDS"), QStringLiteral("5001,5002,5003")},
                  {QStringLiteral("DATA_QDC"), QDate(2024, 5, 10)}};
    QVariantMap ferti = v;
    ferti[QStringLiteral("FITOFARMACO")] = QVariant(QMetaType::fromType<int>());
    ferti[QStringLiteral("FERTILIZZANTE")] = E::kFerti;
    v[QStringLiteral("FERTILIZZANTE")] = QVariant(QMetaType::fromType<int>());

    CheckLists lists;
    EXPECT_EQ(verificaLimitazioni(lists, {registerRow(ferti)}), QStringLiteral("Tutti i controlli sono andati a buon Fine"));
    EXPECT_TRUE(lists.info.isEmpty());

    const QString message = verificaLimitazioni(lists, {registerRow(v), registerRow(ferti)});
    EXPECT_EQ(lists.keys, QStringList{QStringLiteral("10/05/2024|FOLPET 80 ")});
    EXPECT_EQ(message, QStringLiteral("Riscontrate n. 1 ANOMALIE nel controllo delle Limitazioni"));
    QStringList municipal;
    for (const QString& line : lists.info) {
        const QStringList f = line.split(QLatin1Char(';'));
        EXPECT_EQ(f.value(0), QStringLiteral("10.05.2024"));
        EXPECT_EQ(f.value(5), QStringLiteral("FITO"));
        EXPECT_EQ(f.value(7), QStringLiteral("TUTTI"));
        if (f.value(8).startsWith(QStringLiteral("107 - Limitazioni H COMUNALI\n")))
            municipal << f.value(8);
    }
    ASSERT_EQ(municipal.size(), 3) << lists.info.join(QStringLiteral("\n#")).toStdString();
    for (const QString& m : municipal)
        EXPECT_TRUE(m.contains(QStringLiteral("NON OK"))) << m.toStdString();

    // The details of the day list every line under its labels; another day says all is well.
    const auto d = dayDetails(lists, QDate(2024, 5, 10));
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->stock);
    EXPECT_EQ(d->caption, QStringLiteral("LIMITAZIONI 10.05.2024"));
    EXPECT_TRUE(d->text.startsWith(QStringLiteral("Tipo     : FITO\nProdotto : FOLPET 80 \n")));
    EXPECT_EQ(d->text.count(QStringLiteral("107 - Limitazioni H COMUNALI")), 3);
    const auto other = dayDetails(lists, QDate(2024, 5, 11));
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->text.isEmpty());
    EXPECT_EQ(other->okMessage, QStringLiteral("Controlli TOTALI OK."));
}

} // namespace
} // namespace orv::test
