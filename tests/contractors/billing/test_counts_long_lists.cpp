// The counts name the plots and places of a line whole, however many: the
// names of 300 plots (over 6,000 characters) reach the line in every view
// that names them; a billed line's period is kept whole, and a period its
// column cannot hold refuses the document naming the line and the field.
#include "BillingFixture.h"

#include "contractors/billing/CreaFatturaTER.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors::billing;
using namespace orv::test;

namespace {

// Each generated name is 20 characters, so 300 of them joined by 299 separators make 6,299
// characters, above the 6,000 the first test asserts.
constexpr int kPlots = 300;

// Books one hour of work on all the plots at once, and keeps their names as the text the counts
// must give back.
class CountsLongListsTest : public BillingTest {
protected:
    void SetUp() override {
        BillingTest::SetUp();
        estate::Writer w(100);
        const qint64 farm = MDBData()
                                .scalar(DbRole::Main, QStringLiteral("SELECT ID FROM PODERE WHERE ACCOUNT = 100 AND CODICE = 'PO3'"))
                                .toLongLong();
        QStringList ids;
        for (int i = 0; i < kPlots; ++i) {
            // Padding to four digits makes text order equal number order: 0002 sorts before 0010,
            // where a bare 10 would come before 2.
            const QString name = QStringLiteral("Appezzamento n. %1").arg(i, 4, 10, QLatin1Char('0'));
            names << name;
            ids << QString::number(estate::land::plot(w, aurora, aurora2, farm, QStringLiteral("X%1").arg(i), name,
                                                      {{"SUPERFICIE_VITATA", "100"}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}}));
        }
        names.sort();
        // All the ids go into a single row of hours, so a single counted line has to carry every
        // name.
        hours(aurora, QDate(2024, 5, 16), potatura, "1:00",
              {{"LUOGHI_IDS", QString::number(aurora2)}, {"APPEZZAMENTI_IDS", ids.join(QLatin1Char(','))}});
    }
    QStringList names;
};

} // namespace

TEST_F(CountsLongListsTest, AllThePlotsOfALineAreNamedWhole) {
    const QString all = names.join(QLatin1Char('\r'));
    ASSERT_GT(all.size(), 6000);
    for (Vista v : {Vista::Sintetica, Vista::Dettagliata}) {
        ConteggiFiltri f = maggio();
        f.vista = v;
        ConteggiTER c(prompter.get());
        c.filtri = f;
        c.load_IDS_AzDove();
        c.eseguiEGetTextConteggi(QStringLiteral("ESEGUI"));
        int found = 0;
        // The whole joined text is compared, so a name cut, missing or out of order leaves found
        // at 0.
        for (const ConteggioRiga& r : c.righe())
            found += r.nomeApz == all ? 1 : 0;
        EXPECT_EQ(found, 1) << int(v);
    }
}

TEST(BilledPeriod, MonthsAreKeptWholeOrGiveTheirFirstAndLast) {
    EXPECT_EQ(periodoAdattato(QStringLiteral(" MAG 24 ")), QStringLiteral("MAG 24"));
    QStringList months;
    // Nine years of twelve months give 108 entries, 755 characters once joined, which the function
    // shortens to the first and last month.
    for (int y = 20; y <= 28; ++y)
        for (const char* m : {"GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC"})
            months << QStringLiteral("%1 %2").arg(QLatin1String(m)).arg(y);
    EXPECT_EQ(periodoAdattato(months.join(QLatin1Char(','))), QStringLiteral("GEN 20 -> DIC 28"));

    // Tests both sides of the limit: 100 characters give an empty text, meaning accepted, and the
    // 101st gives the refusal, which names the line by its descrizione.
    LineaDocumento l;
    l.descrizione = QStringLiteral("POTATURA");
    l.periodoRif = QString(100, QLatin1Char('p'));
    EXPECT_EQ(testoRifiutato(l), QString());
    l.periodoRif += QLatin1Char('p');
    EXPECT_EQ(testoRifiutato(l), QStringLiteral("Fattura da TERZISTI, riga POTATURA: Testo troppo lungo in «Periodo di "
                                                  "Rifer.»: al massimo 100 caratteri (ne ha 101). Nulla è stato registrato."));
}

} } // namespace ORV_FILE_NS
