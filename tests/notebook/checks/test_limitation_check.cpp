// The limitation check over register rows: one line per failing
// municipality under "107 - Limitazioni H COMUNALI", fertiliser rows
// skipped, the details of the day.
#include "CheckFixture.h"

#include "notebook/checks/LimitiComunali.h"
#include "notebook/checks/RegisterChecks.h"
#include "notebook/checks/TreatmentCheckData.h"

#include "data/Db.h"

#include <QSqlField>
#include <QSqlRecord>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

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

// The rule data of many products read at once, with their authorisations on
// the crops, answers as the reads one by one (the same registry rows, an empty
// one for an unknown id, the same authorisation of each product on each
// crop), and nothing is read again.
TEST_F(LimitationCheckTest, RuleDataReadAtOnceAnswersAsOneByOne) {
    const QList<qint64> products{E::kHazard, E::kPlain, E::kExpired, E::kBio, 987654};
    const QList<qint64> crops{E::kCropCount, E::kCropCopper, E::kCropDay};
    QList<QVariantMap> productRows, authorisationRows;
    QList<qint64> authorisations;
    for (qint64 p : products)
        productRows << checkdata::product(p);
    QHash<QPair<qint64, qint64>, qint64> oneByOne;
    for (qint64 p : products)
        for (qint64 c : crops) {
            const qint64 one = checkreads::authorisationFor(p, c);
            oneByOne.insert({p, c}, one);
            if (one > 0 && !authorisations.contains(one)) {
                authorisations << one;
                authorisationRows << checkdata::authorisation(one);
            }
        }
    ASSERT_FALSE(authorisations.isEmpty());
    EXPECT_TRUE(productRows.last().isEmpty());

    const checkdata::ReadReuse reuse;
    const auto merged = checkdata::readRuleDataOnce(products, crops);
    for (qint64 p : products)
        for (qint64 c : crops)
            EXPECT_EQ(merged.value({p, c}, 0), oneByOne.value({p, c})) << p << " " << c;
    int reads = 0;
    db::setStatementTrace([&reads](const QString&, const QString&, const QVariantMap&) { ++reads; });
    for (int i = 0; i < products.size(); ++i)
        EXPECT_EQ(checkdata::product(products[i]), productRows[i]) << products[i];
    for (int i = 0; i < authorisations.size(); ++i)
        EXPECT_EQ(checkdata::authorisation(authorisations[i]), authorisationRows[i]) << authorisations[i];
    db::setStatementTrace({});
    EXPECT_EQ(reads, 0);
}

} // namespace

} } // namespace ORV_FILE_NS
