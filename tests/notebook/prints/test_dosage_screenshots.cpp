// The sprayers' working sheets and the field sign of the demo estate's
// calibrated plan, as PDF and PNG pages, written when
// ORV_NOTEBOOK_SCREENSHOTS names a folder.
#include "NotebookPictures.h"
#include "ReportPictures.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "estate/Estate.h"
#include "land/LandArea.h"
#include "notebook/prints/DosagePrints.h"
#include "notebook/NotebookArea.h"
#include "notebook/planned/PlannedPrints.h"
#include "products/ProductsArea.h"
#include "reports/ReportModule.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

namespace {

// A void helper, because the ASSERT macros of gtest return from the function they stand in. A page
// that cannot be saved therefore marks the test as failed, but the caller goes on to its next
// sheet. The base path carries no extension; both files get theirs here.
void savePages(const reports::RenderedReport& r, const QString& base) {
    ASSERT_TRUE(reports::ReportEngine::toPdf(r, base + QStringLiteral(".pdf")));
    ASSERT_TRUE(reportPage(r, 110).save(base + QStringLiteral(".png")));
}

} // namespace

TEST(DosageScreenshots, DemoPlanSheetsAndSign) {
    const QString out = notebookPicturesFolder();
    // The skip comes before the demo estate is built, so a run without the folder neither opens a
    // database nor touches the reports folder.
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_NOTEBOOK_SCREENSHOTS not set";
    const QDate today(2024, 5, 15);
    NotebookDemo demo(today);
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));

    // Only a plan that has at least one calibration row will do, since the sprayer sheets are
    // worked out from it. The three columns are used below by position: 0 the plan, 1 its kind, 2
    // its date.
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT FIRST 1 T.ID_TRATTAMENTO, T.TIPO_TRATTAMENTO, T.DATA FROM TRATTAMENTI_PROG T "
                                                "WHERE T.ACCOUNT = :ACCOUNT AND EXISTS (SELECT 1 FROM TARATURA_ATR A "
                                                "WHERE A.ACCOUNT = T.ACCOUNT AND A.ID_TRATTAMENTO = T.ID_TRATTAMENTO)"),
                                 {{QStringLiteral("ACCOUNT"), accountUtente()}});
    ASSERT_TRUE(q.next());
    const qint64 plan = q.value(0).toLongLong();
    // One reference serves both sheets and the sign. Each print call has to be followed by its own
    // render, before the next call fills the same report again.
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppFitoAppo"));
    for (const auto& [kind, file] : {std::pair{"HA_ATR", "dosage-ha-per-atr"}, {"BOTTI PER SUPERFICIE", "dosage-qta-per-atr"}}) {
        stampaDosaggiFITO2(QString::fromLatin1(kind), plan, false, false);
        savePages(rep.render(), out + QLatin1Char('/') + QString::fromLatin1(file));
    }
    ASSERT_TRUE(stampaQtaLuogo(q.value(2).toDate(), plan, false, false));
    savePages(reports::MDBReport().report(QStringLiteral("ppProdLuogo")).render(), out + QStringLiteral("/dosage-prodotto-luogo"));

    PlannedPrints p;
    p.plan = {{QStringLiteral("ID_TRATTAMENTO"), plan}, {QStringLiteral("TIPO_TRATTAMENTO"), q.value(1)},
              {QStringLiteral("DATA"), q.value(2).toDate()}};
    ASSERT_TRUE(p.buildCartello(q.value(2).toDate()));
    // The sign is rendered by hand, so its query is opened only after buildCartello has run and
    // reads the scratch rows as they then stand. Loading the sign's layout replaces the one in
    // ppFitoAppo, which is why the dosage sheets are saved first.
    reports::ReportQuery& fa = reports::MDBReport().query(QStringLiteral("SQLFitoAppo"));
    fa.setSql(QStringLiteral("SELECT * FROM FITO_APPO WHERE ACCOUNT = :ACCOUNT"));
    fa.clearParams();
    fa.setParam(QStringLiteral("ACCOUNT"), accountUtente());
    fa.open();
    rep.parameters = reports::letterhead();
    rep.loadFromFile(QStringLiteral("CartelloFito.rtm"));
    savePages(rep.render(), out + QStringLiteral("/dosage-cartello-fito"));

    // The folder, the report module and the clock are shared by the whole process; they are put
    // back so that a later test does not start from this one's settings.
    reports::setReportsFolder(QString());
    reports::ReportModule::reset();
    Clock::reset();
    MDBData().shutdown();
}

} } // namespace ORV_FILE_NS
