// The runs that compose lists and copy names on the largest estate at full
// length and just past what the columns held before: the needs simulator
// with its prints, and a treatment's rows with the field notebook printed
// from them. Each keeps everything whole (read back, and read from what the
// print draws), or is refused before anything is written naming the
// record and the field.
#include "PrintChecks.h"
#include "SweepFixture.h"

#include "notebook/NotebookArea.h"
#include "notebook/editor/TreatmentEditorLogic.h"
#include "notebook/prints/NotebookPrint.h"
#include "notebook/register/RegisterTab.h"
#include "notebook/register/TreatmentRegister.h"
#include "products/ProductsArea.h"
#include "products/simulator/Simulatore.h"
#include "reports/ReportModule.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"

#include <QMap>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

QString joined(const QList<qint64>& ids) {
    QStringList out;
    for (qint64 id : ids)
        out << QString::number(id);
    return out.join(QLatin1Char(','));
}

// A stored text, a text blob's too.
QString textOf(const QVariant& v) {
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

// The NOME of each record, in the order of the ids.
QStringList namesOf(const char* table, const QList<qint64>& ids) {
    QStringList out;
    for (qint64 id : ids)
        out << MDBData()
                   .scalar(DbRole::MainAux, QStringLiteral("SELECT NOME FROM %1 WHERE ID = :ID").arg(QLatin1String(table)),
                           {{QStringLiteral("ID"), id}})
                   .toString();
    return out;
}

class SweepRunsTest : public SweepPrintsTest {
protected:
    // The report's output goes to a PDF of the test; what it draws comes
    // back, with the faults of the drawing (a text its box cuts).
    reports::Report& toPdf(const char* report) {
        reports::Report& rep = reports::MDBReport().report(QString::fromLatin1(report));
        rep.device = reports::Report::Device::Pdf;
        rep.pdfFileName = dir.filePath(QStringLiteral("stampa.pdf"));
        return rep;
    }
    // What a print draws, with every run of blanks and line breaks as one
    // blank (a text wraps at its blanks): the texts in their order, and the
    // text of each field drawn whole, its pieces over the pages joined.
    static QString plain(QString s) { return s.simplified(); }
    static QString drawn(const reports::Report& rep) {
        const reports::RenderedReport r = rep.render();
        const QStringList faults = printFaults(r, 0);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        QMap<QString, QString> fields;
        for (const reports::RenderedPage& page : r.pages)
            for (const reports::DrawItem& it : page.items)
                if (it.kind == reports::DrawItem::Kind::Text && it.el && !it.el->field.isEmpty())
                    fields[it.el->field] += QLatin1Char(' ') + it.text;
        QString out = plain(r.allText());
        for (const QString& f : std::as_const(fields))
            out += QStringLiteral(" | ") + plain(f);
        return out;
    }
    static void expectDrawn(const QString& text, const QStringList& words, const char* what) {
        for (const QString& w : words)
            EXPECT_TRUE(text.contains(plain(w))) << what << ": " << w.toStdString();
    }

    QTemporaryDir dir;
};

// The simulator over a whole company's farms on four-digit ids: its
// FITO_APPO row keeps the places, farms and plots and their names whole,
// and its three prints draw the names whole.
TEST_F(SweepRunsTest, TheSimulatorKeepsItsListsWholeAndPrintsThem) {
    const QDate day(2024, 6, 10);
    const QString pest = full::text(QStringLiteral("TP AVV"), 64);
    write(QStringLiteral("INSERT INTO TRATTAMENTI_PROG (ACCOUNT, ID_TRATTAMENTO, NOME, DATA, MESE, TIPO_COLTURA, "
                         "TIPO_TRATTAMENTO, FITOFARMACO, AVVERSITA, QTA_HA, PERC_FITO_EROGATA, AZIENDA_ID, SUPERFICIE, "
                         "COSTO_FITO_UM, QTA_TOT, COSTO_TOTALE) VALUES (100, 7901, :NOME, :D, '06', :TC, :TT, :F, :AVV, "
                         "1.5, 100, :AZ, 10000, 5, 1.5, 7.5)"),
          {{QStringLiteral("NOME"), full::text(QStringLiteral("Trattamento"), 64)},
           {QStringLiteral("D"), day},
           {QStringLiteral("TC"), full::kCrop},
           {QStringLiteral("TT"), full::kModel},
           {QStringLiteral("F"), full::kProduct},
           {QStringLiteral("AVV"), pest},
           {QStringLiteral("AZ"), full::kCompany}});
    const QVariantMap company =
        rows(QStringLiteral("SELECT NOME_BREVE FROM AZIENDA WHERE ID = :ID"), {{QStringLiteral("ID"), full::kCompany}})
            .value(0);
    const QString companyName = company.value(QStringLiteral("NOME_BREVE")).toString();
    const QString product =
        scalar(QStringLiteral("SELECT DESCRIZIONE FROM FITOFARMACI WHERE ID = :ID"), {{QStringLiteral("ID"), full::kProduct}})
            .toString();
    struct Case {
        const char* name;
        int farms, plots;   // the first of the company, chosen
    };
    const Case cases[] = {
        {"at full length: 99 farms and their 495 plots, 128-character names", full::kFarms - 1,
         (full::kFarms - 1) * (full::kPlots / full::kFarms)},
        {"just past 240 and 480: 49 farms and 97 plots", 49, 97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        products::SimSelection s;
        for (const products::PlannedTreatment& t :
             products::plannedTreatments(products::Period{day, day}, full::kModel, full::kCrop))
            s.row = t;
        ASSERT_EQ(s.row.tipoTrattamento, full::kModel);
        s.aziende = {{full::kCompany, companyName}};
        const QList<qint64> farms = idRange(full::kFirstFarm, c.farms), plots = idRange(full::kFirstPlot, c.plots);
        const QStringList farmNames = namesOf("PODERE", farms), plotNames = namesOf("APPEZZAMENTO", plots);
        for (int i = 0; i < farms.size(); ++i)
            s.poderi << products::LandChoice{farms[i], farmNames[i]};
        s.appezzamenti = plots;
        s.superficieMq = Decimal(10000);
        QList<qint64> places;
        for (qint64 p : plots) {
            const qint64 place = full::kFirstPlace + (p - full::kFirstPlot) / (full::kPlots / full::kFarms) / 4;
            if (!places.contains(place))
                places << place;
        }

        reports::Report& rep = toPdf("ppFitoAppo");
        ASSERT_TRUE(products::stampaRiepilogoOrdini(products::SimMode::Azienda, s)) << prompter->lastMessage().toStdString();
        const QList<QVariantMap> stored = rows(QStringLiteral("SELECT * FROM FITO_APPO WHERE ACCOUNT = 100"));
        ASSERT_EQ(stored.size(), 1);
        const QVariantMap& r = stored[0];
        EXPECT_EQ(textOf(r.value(QStringLiteral("LUOGHI_IDS"))), joined(places));
        EXPECT_EQ(textOf(r.value(QStringLiteral("PODERI_IDS"))), joined(farms));
        EXPECT_EQ(textOf(r.value(QStringLiteral("APPEZZAMENTI_IDS"))), joined(plots));
        EXPECT_EQ(r.value(QStringLiteral("N_PODERI")).toInt(), c.farms);
        EXPECT_EQ(textOf(r.value(QStringLiteral("PODERI_NOMI"))), products::selectionNames(farmNames, full::kFarms));
        EXPECT_EQ(textOf(r.value(QStringLiteral("APPEZZA_NOMI"))), products::selectionNames(plotNames, full::kPlots));
        EXPECT_EQ(r.value(QStringLiteral("TUTTI_APZ")).toString(),
                  QStringLiteral("PARZIALE-%1-%2").arg(c.plots).arg(full::kPlots));
        EXPECT_EQ(r.value(QStringLiteral("FITO_NOME")).toString(), product);
        EXPECT_EQ(r.value(QStringLiteral("AVVERSITA")).toString(), pest);
        EXPECT_EQ(r.value(QStringLiteral("NOME_AZIENDA")).toString(), companyName.toUpper());
        // The print of the company's store names every chosen farm.
        QString text = drawn(rep);
        expectDrawn(text, QStringList{product, pest, companyName.toUpper()} + farmNames, "VerificaOrdine");

        // The print of one store for the whole selection.
        s.magazzino = full::kClientCompany;
        s.magazzinoNome = full::text(QStringLiteral("AZ2 NOM"), 128);
        ASSERT_TRUE(products::stampaRiepilogoOrdini(products::SimMode::Terzista, s)) << prompter->lastMessage().toStdString();
        EXPECT_EQ(reports::MDBReport().templateFilename, QStringLiteral("VerificaOrdineTerzista.rtm"));
        expectDrawn(drawn(rep), {product, pest, s.magazzinoNome.toUpper()}, "VerificaOrdineTerzista");

        // The availability of the period's planned treatments.
        ASSERT_TRUE(products::stampaMagDaDataAData(true, full::kCompany, companyName, day, day))
            << prompter->lastMessage().toStdString();
        EXPECT_EQ(reports::MDBReport().templateFilename, QStringLiteral("VerificaDisponibilitai.rtm"));
        expectDrawn(drawn(rep), {product, companyName.toUpper()}, "VerificaDisponibilitai");
    }

    // The purchase proposals keep the product and their note whole; a note
    // past its column is refused naming the product and the field, and the
    // proposals stay as they were.
    const QString plan = full::text(QStringLiteral("Trattamento"), 64);
    ASSERT_TRUE(products::creaProposte(7901, plan, day, day, full::kCompany, companyName))
        << prompter->lastMessage().toStdString();
    const QString note = QStringLiteral("Magazzino di ") + companyName.toUpper() +
                         QStringLiteral("  -  Trattamenti TRATTAMENTO: ") + plan;
    auto proposals = [] { return rows(QStringLiteral("SELECT NOME_AZIENDA, NOTE FROM MOVI_PROD_APPO WHERE ACCOUNT = 100")); };
    ASSERT_EQ(proposals().size(), 1);
    EXPECT_EQ(proposals()[0].value(QStringLiteral("NOME_AZIENDA")).toString(), product);
    EXPECT_EQ(proposals()[0].value(QStringLiteral("NOTE")).toString(), note);
    const int limit = columnTextLength({DbRole::Main, QStringLiteral("MOVI_PROD_APPO"), QStringLiteral("NOTE")});
    prompter->messages.clear();
    EXPECT_FALSE(products::creaProposte(7901, plan, day, day, full::kCompany, full::text(QStringLiteral("Magazzino"), limit)));
    expectNamedRefusal(prompter->lastMessage(), product, QStringLiteral("Note"));
    ASSERT_EQ(proposals().size(), 1);
    EXPECT_EQ(proposals()[0].value(QStringLiteral("NOTE")).toString(), note);
}

// A treatment by the company's licensed operators with the product at its
// full length (an active ingredient of 256, a unit of use of 16), recorded and
// planned: its rows keep every operator's name, the whole ingredient, the
// product's, pest's, company's, place's and unit's names and the names of
// the plots chosen on a farm (one farm's four names of 128 are past the 240
// the column held), and the field notebook prints them whole.
TEST_F(SweepRunsTest, ATreatmentKeepsItsOperatorsAndIngredientWholeInTheNotebook) {
    AreaRegistry areas;
    products::registerProductsArea(areas);
    notebook::registerNotebookArea(areas);
    const QVariantMap product =
        rows(QStringLiteral("SELECT p.DESCRIZIONE, p.PRINCIPIO_ATTIVO, c.UM_FITO, c.AVVERSITA FROM FITOFARMACI p "
                            "JOIN FITO_COLTURA c ON c.FITO_NREG = p.NUMERO_REGISTRAZIONE AND c.ACCOUNT = p.ACCOUNT "
                            "WHERE p.ID = :ID"),
             {{QStringLiteral("ID"), full::kProduct}})
            .value(0);
    const QVariantMap company =
        rows(QStringLiteral("SELECT NOME_BREVE FROM AZIENDA WHERE ID = :ID"), {{QStringLiteral("ID"), full::kCompany}})
            .value(0);
    struct Case {
        const char* name;
        int operators;    // the first licensed operators, ticked
        int ingredient;   // characters of the product's active ingredient
        int plots;        // the first plots of the company, ticked (five a farm)
    };
    const Case cases[] = {
        {"at full length: 40 operators, an ingredient of 256, 19 plots of four farms", full::kLicensed, 256, 19},
        {"just past 128: three operators, an ingredient of 129, two plots of a farm", 3, 129, 2},
    };
    // The plots' vines, a hectare each.
    write(QStringLiteral("UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 10000 WHERE ACCOUNT = 100"));
    QDate day(2024, 5, 2);
    for (const Case& c : cases) {
        for (const bool planned : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (planned ? ", planned" : ", recorded"));
            day = day.addDays(1);
            const QString ing = product.value(QStringLiteral("PRINCIPIO_ATTIVO")).toString().left(c.ingredient);
            write(QStringLiteral("UPDATE FITOFARMACI SET PRINCIPIO_ATTIVO = :P WHERE ID = :ID"),
                  {{QStringLiteral("P"), ing}, {QStringLiteral("ID"), full::kProduct}});
            const QList<qint64> operators = idRange(full::kFirstLicensed, c.operators);
            const QList<qint64> plots = idRange(full::kFirstPlot, c.plots);
            qint64 treatment = 0;
            {
                UnitOfWork unit;
                notebook::TreatmentEditorLogic g;
                g.daCHI = planned ? QStringLiteral("PROGRAMMATO") : QStringLiteral("EFFETTUATO");
                g.open();
                g.setDate(day);
                g.chooseModel(full::kModel);
                g.nome = full::text(QStringLiteral("Trattamento del giorno"), 64);
                g.condizioni = QStringLiteral("SERENO");
                g.allCompanies(true);
                g.appezza.checked = QSet<qint64>(plots.begin(), plots.end());
                g.updatePlantationArea();
                g.chooseExecutingCompany(full::kCompany);
                for (qint64 o : operators)
                    g.operatori.checked.insert(o);
                ASSERT_EQ(g.operatori.checkedIds().size(), c.operators);
                g.chooseFito(full::kProduct);
                g.panel.qtaHa = QStringLiteral("1");
                g.panel.qtaTot = QStringLiteral("1");
                prompter->messages.clear();
                ASSERT_TRUE(g.inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")))
                    << prompter->lastMessage().toStdString();
                ASSERT_TRUE(g.confermaTrattamento()) << prompter->lastMessage().toStdString();
                unit.commit();
                // Nothing was shortened on the way.
                for (const QString& m : prompter->messages)
                    EXPECT_FALSE(m.contains(QStringLiteral("accorciat"))) << m.toStdString();
                treatment = g.IDTratta;
            }
            QStringList opNames;
            for (qint64 o : operators)
                opNames << scalar(QStringLiteral("SELECT TRIM(COGNOME) || ' ' || TRIM(NOME) FROM OPERATORI WHERE ID = :ID"),
                                  {{QStringLiteral("ID"), o}})
                               .toString();
            const QList<QVariantMap> stored =
                rows(QStringLiteral("SELECT * FROM %1 WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :T ORDER BY PODERI_IDS")
                         .arg(planned ? QStringLiteral("TRATTAMENTI_PROG") : QStringLiteral("TRATTAMENTI")),
                     {{QStringLiteral("T"), treatment}});
            ASSERT_EQ(stored.size(), (c.plots + 4) / 5);
            const QStringList plotNames = namesOf("APPEZZAMENTO", plots);
            QStringList named;   // the plots a row names one by one
            for (const QVariantMap& r : stored) {
                EXPECT_EQ(textOf(r.value(QStringLiteral("NOME_OPERATORE"))), opNames.join(QLatin1Char(',')));
                EXPECT_EQ(textOf(r.value(QStringLiteral("OPERATORI_IDS"))), joined(operators));
                EXPECT_EQ(r.value(QStringLiteral("PRINCIPIO_ATTIVO")).toString(), ing);
                for (const auto& [column, source] :
                     {std::pair{"NOME_PRODOTTO", product.value(QStringLiteral("DESCRIZIONE"))},
                      std::pair{"UM", product.value(QStringLiteral("UM_FITO"))},
                      std::pair{"AVVERSITA", product.value(QStringLiteral("AVVERSITA"))},
                      std::pair{"AZIENDA", company.value(QStringLiteral("NOME_BREVE"))}})
                    EXPECT_EQ(r.value(QLatin1String(column)).toString(), source.toString()) << column;
                const qint64 place = r.value(QStringLiteral("LUOGHI_IDS")).toLongLong();
                EXPECT_EQ(r.value(QStringLiteral("NOME_LUOGHI")).toString(),
                          scalar(QStringLiteral("SELECT NOME_BREVE FROM LUOGO WHERE ID = :ID"), {{QStringLiteral("ID"), place}})
                              .toString());
                const QString label = textOf(r.value(QStringLiteral("NOME_APPEZZAMENTI")));
                if (label == QLatin1String(" TUTTI APZ"))
                    continue;
                for (const QString& apz : textOf(r.value(QStringLiteral("APPEZZAMENTI_IDS"))).split(QLatin1Char(','))) {
                    named << plotNames.value(plots.indexOf(apz.toLongLong()));
                    EXPECT_TRUE(label.contains(named.last())) << apz.toStdString();
                }
            }
            EXPECT_FALSE(named.isEmpty());
            if (planned)
                continue;

            // The notebook of the company and crop draws every operator, the
            // whole ingredient and the plots named one by one.
            reports::Report& rep = toPdf("ppQDC");
            notebook::QdcFilter f;
            f.from = f.to = day;
            f.company = full::kCompany;
            f.crop = full::kCrop;
            f.companyText = QStringLiteral("AZIENDA");
            f.cropText = QStringLiteral("VITE");
            prompter->texts = {QStringLiteral("01/09/2024"), QStringLiteral("30/09/2024")};
            ASSERT_EQ(notebook::stampaQDC(QStringLiteral("FITO;PDF"), f), notebook::QdcOutcome::Printed)
                << prompter->lastMessage().toStdString();
            expectDrawn(drawn(rep), QStringList{ing} + opNames + named, "Qdc");
        }
    }
}

// A treatment over 30 farms of the company, four plots of each (names of
// 128): the register's summary names every plot whole, each once, far past
// the 8,000 characters it once stopped at.
TEST_F(SweepRunsTest, TheRegisterSummaryNamesThePlotsOfThirtyFarmsWhole) {
    AreaRegistry areas;
    products::registerProductsArea(areas);
    notebook::registerNotebookArea(areas);
    write(QStringLiteral("UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 10000 WHERE ACCOUNT = 100"));
    const int perFarm = full::kPlots / full::kFarms;
    QList<qint64> plots;
    for (int farm = 0; farm < 30; ++farm)
        for (int p = 0; p < perFarm - 1; ++p)
            plots << full::kFirstPlot + farm * perFarm + p;
    const QDate day(2024, 5, 6);
    {
        UnitOfWork unit;
        notebook::TreatmentEditorLogic g;
        g.daCHI = QStringLiteral("EFFETTUATO");
        g.open();
        g.setDate(day);
        g.chooseModel(full::kModel);
        g.nome = full::text(QStringLiteral("Trattamento di trenta poderi"), 64);
        g.condizioni = QStringLiteral("SERENO");
        g.allCompanies(true);
        g.appezza.checked = QSet<qint64>(plots.begin(), plots.end());
        g.updatePlantationArea();
        g.chooseExecutingCompany(full::kCompany);
        g.operatori.checked.insert(full::kFirstLicensed);
        g.chooseFito(full::kProduct);
        g.panel.qtaHa = QStringLiteral("1");
        g.panel.qtaTot = QStringLiteral("1");
        ASSERT_TRUE(g.inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")))
            << prompter->lastMessage().toStdString();
        ASSERT_TRUE(g.confermaTrattamento()) << prompter->lastMessage().toStdString();
        unit.commit();
    }
    auto summary = MDBData().create(QString::fromLatin1(notebook::kSummaryQuery));
    auto detail = MDBData().create(QString::fromLatin1(notebook::kDetailQuery));
    notebook::RegisterTabLogic logic(*summary, *detail);
    logic.start(day);
    QString named;
    for (int i = 0; i < logic.visibleCount(notebook::RegisterMode::Summary); ++i) {
        const QSqlRecord r = logic.visibleRecord(notebook::RegisterMode::Summary, i);
        if (r.value(QStringLiteral("DATA")).toDate() == day)
            named = r.value(QStringLiteral("NOME_APZ")).toString();
    }
    EXPECT_GT(named.size(), 8000);
    for (const QString& name : namesOf("APPEZZAMENTO", plots))
        EXPECT_EQ(named.count(name), 1) << name.toStdString();
}

} } // namespace ORV_FILE_NS
