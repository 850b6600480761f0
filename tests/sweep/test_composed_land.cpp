// The land the crop plan makes and a sprayer's calibration with its dosage
// sheets, on the largest estate at full length and just past what the
// columns held before: a plot's sheets and parcels and the litres per place
// are kept whole (read back, and read from what the prints draw).
#include "ReportPictures.h"
#include "SweepFixture.h"

#include "estate/RegistriesEstate.h"
#include "land/cropplan/PianoColturale.h"
#include "land/cropplan/PianoColturaleTerreni.h"
#include "notebook/calibrations/CalibrationsGroup.h"
#include "notebook/calibrations/TaraturaATR.h"
#include "notebook/prints/DosagePrints.h"
#include "reports/ReportModule.h"
#include "toolkit/editors/FormOpen.h"

#include <QSet>
#include <functional>
#include <QTemporaryDir>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// A text without its spaces and line breaks: as the print lays it out over
// its lines, a list without spaces broken where a line ends.
QString bare(const QString& s) {
    QString out;
    for (QChar c : s)
        if (!c.isSpace())
            out += c;
    return out;
}

QSet<QString> items(const QVariant& list) {
    const QStringList parts = list.toString().split(QLatin1Char(','));
    return QSet<QString>(parts.cbegin(), parts.cend());
}

using LandSweep = SweepPrintsTest;

// One vine unit of a crop-plan file (its 23 fields).
struct Unit {
    QString prog, sezione, foglio, particella, sub;
    QString line() const {
        return QStringList{prog, QStringLiteral("0"), sezione, foglio, particella, sub, QStringLiteral("1.234,50"),
                           QStringLiteral("1"), QStringLiteral("250x100"), QStringLiteral("400"), QStringLiteral("x"),
                           QStringLiteral("2010"), QStringLiteral("15/03/2010"), QStringLiteral("3"), QStringLiteral("0"),
                           QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1.000"), QStringLiteral("218"),
                           QString(), QString(), QStringLiteral("N"), QString()}
            .join(QLatin1Char(';'));
    }
};

// A group of units the crop plan makes into one plot: its sheets and
// parcels whole, the place and farm named after the municipality whole, and
// the re-alignment and the detailed surface print keep them whole.
TEST_F(LandSweep, TheCropPlansLandKeepsItsSheetsAndParcelsWhole) {
    const QString taxCode = QStringLiteral("RSSMRA80A01H501U");
    write(QStringLiteral("UPDATE AZIENDA SET CODICE_FISCALE = :CF WHERE ID = :ID"),
          {{QStringLiteral("CF"), taxCode}, {QStringLiteral("ID"), full::kCompany}});
    write(QStringLiteral("INSERT INTO VARIETA_COLTURA (ACCOUNT, TIPO_COLTURA, NOME_VARIETA, CODICE_NAZIONALE) "
                         "VALUES (100, :TC, :N, '218')"),
          {{QStringLiteral("TC"), full::kCrop}, {QStringLiteral("N"), full::text(QStringLiteral("Sangiovese"), 64)}});
    // The municipality's name as the crop plan keeps it (64 characters).
    const QString municipality = full::text(QStringLiteral("COMUNE"), 64).toUpper();
    struct Case {
        const char* name;
        int units;
        std::function<Unit(int)> unit;
        int sheets, parcels;   // characters of the lists
    };
    const Case cases[] = {
        {"at full length: 60 units on 60 sheets, parcels and sub-parcels of 8 characters", 60,
         [](int i) {
             return Unit{QString::number(10 + i), QStringLiteral("AB"), QString::number(1000 + i),
                         QStringLiteral("%1").arg(10000000 + i), QStringLiteral("S%1").arg(i, 7, 10, QLatin1Char('0'))};
         },
         299, 1079},
        {"just past 64 and 128: 13 sheets, 22 parcels", 22,
         [](int i) {
             return Unit{QString::number(10 + i), QString(),
                         i < 12 ? QString::number(1000 + i) : i == 12 ? QStringLiteral("10000") : QStringLiteral("1000"),
                         i < 21 ? QString::number(20000 + i) : QStringLiteral("777"), QString()};
         },
         65, 129},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++run;
        write(QStringLiteral("DELETE FROM PIANO_COLTURALE WHERE ACCOUNT = 100"));
        QStringList lines{QStringLiteral("PIANO COLTURALE GRAFICO - SCHEDARIO VITICOLO"),
                          QStringLiteral("CUAA:  ") + taxCode + QStringLiteral(";;;;;;AZIENDA;"),
                          QStringLiteral("Prog. U.V.;Var.;Sez.;Foglio;Part.;Sub;Sup. Cat.;Cond.;Sesto Imp.;Ceppi;..."),
                          QStringLiteral("Comune  %1 %2 (SI): %3")
                              .arg(52000 + run, 6, 10, QLatin1Char('0'))
                              .arg(municipality, QStringLiteral("Z%1").arg(run, 3, 10, QLatin1Char('0')))};
        QSet<QString> sheets, parcels;
        for (int i = 0; i < c.units; ++i) {
            const Unit u = c.unit(i);
            lines << u.line();
            sheets << u.foglio;
            parcels << (u.particella + QLatin1Char(' ') + u.sub).trimmed();
        }
        prompter->answers << true;   // the plan is the company's
        ASSERT_TRUE(land::importaPianoColturale((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8())
                        .imported)
            << prompter->lastMessage().toStdString();
        const land::PcCreaResult made = land::creaAppezzamentiDaPianoColturale(kNow.date());
        ASSERT_TRUE(made.done) << prompter->lastMessage().toStdString();
        const QList<QVariantMap> plots =
            rows(QStringLiteral("SELECT A.ID, A.FOGLI, A.MAPPALI, L.NOME AS LUOGO, P.NOME AS PODERE FROM APPEZZAMENTO A "
                                "JOIN LUOGO L ON L.ID = A.LUOGO JOIN PODERE P ON P.ID = A.PODERE "
                                "WHERE A.ACCOUNT = 100 AND A.RAGGRUPPAMENTO_PC STARTING WITH :K"),
                 {{QStringLiteral("K"), QStringLiteral("%1.%2.").arg(full::kCompany).arg(52000 + run)}});
        ASSERT_EQ(plots.size(), 1);
        const QVariantMap& p = plots.first();
        EXPECT_EQ(p.value(QStringLiteral("FOGLI")).toString().size(), c.sheets);
        EXPECT_EQ(p.value(QStringLiteral("MAPPALI")).toString().size(), c.parcels);
        EXPECT_EQ(items(p.value(QStringLiteral("FOGLI"))), sheets);
        EXPECT_EQ(items(p.value(QStringLiteral("MAPPALI"))), parcels);
        EXPECT_EQ(p.value(QStringLiteral("LUOGO")).toString(), QStringLiteral("A_") + municipality);
        EXPECT_EQ(p.value(QStringLiteral("PODERE")).toString(), QStringLiteral("A-") + municipality);

        // The re-alignment writes them again, whole.
        const qint64 plot = p.value(QStringLiteral("ID")).toLongLong();
        write(QStringLiteral("UPDATE APPEZZAMENTO SET FOGLI = NULL, MAPPALI = NULL WHERE ID = :ID"),
              {{QStringLiteral("ID"), plot}});
        runInUnit([&] { land::riallineaAppezzamenti(kNow.date()); });
        const QVariantMap again = rows(QStringLiteral("SELECT FOGLI, MAPPALI FROM APPEZZAMENTO WHERE ID = :ID"),
                                       {{QStringLiteral("ID"), plot}})
                                      .value(0);
        EXPECT_EQ(items(again.value(QStringLiteral("FOGLI"))), sheets);
        EXPECT_EQ(items(again.value(QStringLiteral("MAPPALI"))), parcels);

        // The detailed surface print draws both lists whole.
        QTemporaryDir dir;
        reports::Report& r = reports::MDBReport().report(QStringLiteral("ppSuperfici"));
        r.device = reports::Report::Device::Pdf;
        r.pdfFileName = dir.filePath(QStringLiteral("superfici.pdf"));
        reports::SuperficiFilter f;
        f.appezzamento = plot;
        ASSERT_TRUE(reports::stampaSuperfici(f, true)) << prompter->lastMessage().toStdString();
        const reports::RenderedReport printed = r.render();
        const QString drawn = bare(printed.allText());
        EXPECT_TRUE(drawn.contains(bare(again.value(QStringLiteral("FOGLI")).toString())));
        EXPECT_TRUE(drawn.contains(bare(again.value(QStringLiteral("MAPPALI")).toString())));
        EXPECT_TRUE(printed.cuts().isEmpty()) << printed.cuts().first().text.left(80).toStdString();
    }
}

// A sprayer calibrated for a treatment over the company's 25 places keeps
// every place in «Erogazione per Luogo» (stored and read back) and in both
// dosage sheets (what the print draws: every place with its hectares and
// litres), with the product's active ingredient whole (the longest a row
// composes, 271, then just past 240).
TEST_F(LandSweep, TheCalibrationAndItsDosageSheetsKeepEveryPlace) {
    constexpr qint64 kPlan = 9100, kSprayer = 9101;
    {
        estate::Writer w(100);
        estate::registries::machine(w, full::kCompany, QStringLiteral("ATM1"), QStringLiteral("Atomizzatore a tunnel"),
                                    QStringLiteral("ATOMIZZATORE"),
                                    {{"ID", kSprayer}, {"N_COLONNE", 2}, {"N_UGELLI_PER_LATO", 8},
                                     {"CAPACITA_LT", 1000}, {"VELOCITA", 6}, {"TIPO_UGELLI", "ROSSO (AL)"},
                                     {"PRESSIONE", 10}});
    }
    insertRow(QStringLiteral("UGELLI"), {{"ID", 9102}, {"ACCOUNT", 100}, {"MARCA", "ALBUZ"},
                                         {"COLORE_UGELLO", "ROSSO (AL)"}, {"PRESSIONE", "10"}, {"EROGAZIONE", "1.92"}});
    struct Case {
        const char* name;
        const char* nameColumn;   // of the places, on the plan's rows
        int past;                 // the per-place text is longer than this
        int ingredient;           // characters of the active ingredient
    };
    const Case cases[] = {{"at full length: 25 places of 128 characters", "NOME", 3000, 271},
                          {"just past 480: 25 places of 16 characters", "NOME_BREVE", 480, 241}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(QStringLiteral("DELETE FROM TARATURA_ATR WHERE ACCOUNT = 100"));
        write(QStringLiteral("DELETE FROM TRATTAMENTI_PROG WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :P"),
              {{QStringLiteral("P"), kPlan}});
        const QString ingredient = (QStringLiteral("Ossicloruro di rame tribasico è ") +
                                    QString(c.ingredient, QLatin1Char('X')))
                                       .left(c.ingredient);
        QStringList places;
        for (int i = 0; i < full::kPlaces; ++i) {
            const QString place =
                scalar(QStringLiteral("SELECT %1 FROM LUOGO WHERE ID = :ID").arg(QLatin1String(c.nameColumn)),
                       {{QStringLiteral("ID"), full::kFirstPlace + i}})
                    .toString();
            places << place;
            insertRow(QStringLiteral("TRATTAMENTI_PROG"),
                      {{"ID", 9200 + i}, {"ACCOUNT", 100}, {"ID_TRATTAMENTO", kPlan}, {"NOME", "Antiperonosporico"},
                       {"DATA", QDate(2024, 5, 20)}, {"FITOFARMACO", 9103}, {"FITO_FERTI", "FITO"},
                       {"NOME_PRODOTTO", "RAMATO BLU"}, {"UM", "KG"}, {"DOSE_HA_MAX", "2"}, {"DOSE_HA_MIN", "1"},
                       {"PERC_FITO_EROGATA", "100"}, {"SUPERFICIE", "10000"}, {"AZIENDA_ID", full::kCompany},
                       {"LUOGHI_IDS", QString::number(full::kFirstPlace + i)}, {"NOME_LUOGHI", place},
                       {"PRINCIPIO_ATTIVO", ingredient}});
        }
        // The calibration window as its group opens it.
        notebook::CalibrationsLogic group;
        group.plan = {{QStringLiteral("ID_TRATTAMENTO"), kPlan}, {QStringLiteral("SUPERFICIE"), 250000}};
        notebook::TaraturaLogic l;
        l.frmSTATO = QStringLiteral("INSERIMENTO");
        l.idAtr = kSprayer;
        l.idTratta = kPlan;
        l.superficiATR = group.superficiATR();
        ASSERT_EQ(l.superficiATR.size(), full::kPlaces);
        l.open();
        l.mqPrev = QStringLiteral("250000");
        ASSERT_TRUE(l.save()) << prompter->lastMessage().toStdString();
        const QString stored =
            scalar(QStringLiteral("SELECT PODERI_EROGAZIONE FROM TARATURA_ATR WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :P"),
                   {{QStringLiteral("P"), kPlan}})
                .toString();
        EXPECT_GT(stored.size(), c.past);
        EXPECT_EQ(stored, l.poderiErogazione);
        for (const QString& place : places)
            EXPECT_TRUE(stored.contains(place + QStringLiteral(" (HA 1,00  LT 1.041)  - "))) << place.toStdString();
        // Opened again, the window shows it whole.
        notebook::TaraturaLogic back;
        back.frmSTATO = QStringLiteral("MODIFICA");
        back.idAtr = kSprayer;
        back.idTratta = kPlan;
        back.idTaratura = l.idTaratura;
        back.open();
        EXPECT_EQ(back.poderiErogazione, stored.trimmed());

        reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppFitoAppo"));
        for (const char* kind : {"HA_ATR", "BOTTI PER SUPERFICIE"}) {
            SCOPED_TRACE(kind);
            EXPECT_FALSE(notebook::stampaDosaggiFITO2(QString::fromLatin1(kind), kPlan, false, false));
            const reports::RenderedReport printed = rep.render();
            const QString drawn = bare(printed.allText());
            for (const QString& place : places)
                EXPECT_TRUE(drawn.contains(bare(place))) << place.toStdString();
            // Every place's hectares and litres, read off the page.
            QString litres;
            for (int pg = 0; pg < printed.pageCount(); ++pg)
                for (const reports::DrawItem& it : printed.pages[pg].items)
                    if (it.kind == reports::DrawItem::Kind::Text &&
                        it.text.startsWith(QStringLiteral("Erogazione per luogo")))
                        litres += bare(readOffThePage(printed, pg, it));
            EXPECT_EQ(litres, bare(QStringLiteral("Erogazione per luogo: ") + stored));
            for (const QString& place : places)
                EXPECT_TRUE(litres.contains(bare(place + QStringLiteral(" (HA 1,00  LT 1.041)")))) << place.toStdString();
            EXPECT_TRUE(drawn.contains(bare(ingredient)));
            EXPECT_TRUE(printed.cuts().isEmpty()) << printed.cuts().first().text.left(80).toStdString();
        }
    }
}

} } // namespace ORV_FILE_NS
