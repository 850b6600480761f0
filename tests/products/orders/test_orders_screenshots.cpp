// Pictures of the simulator tab with its stock chart, of the order editor
// with the purchase proposals and of a page of an order's PDF, written when
// ORV_PRODUCTS_SCREENSHOTS names a folder.
#include "OrdersFixture.h"

#include "products/orders/OrdineFitoFerti.h"
#include "products/simulator/Simulatore.h"
#include "products/simulator/SimulatoreTab.h"
#include "reports/ReportModule.h"
#include "toolkit/OpenerIds.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::products;
using namespace orv::test;
using E = OrdersEstate;

// Walks one plan through the screens: the simulator tab charts it, creaProposte turns it into
// purchase proposals, the order editor copies a proposal into an order, and the print opener
// writes that order to a PDF, whose first page the external pdftoppm program turns into a picture.
// Each window lives in a block of its own, and nDocInterno is what passes from the editor to the
// printing.
TEST_F(OrdersTest, SimulatorAndOrderScreenshots) {
    const QString out = qEnvironmentVariable("ORV_PRODUCTS_SCREENSHOTS");
    // An unset variable and an empty one both give an empty string, so the test skips before it
    // makes a folder or a window.
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_PRODUCTS_SCREENSHOTS not set";
    QDir().mkpath(out);
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    {
        SimulatoreTab tab;
        tab.resize(1400, 760);
        tab.show();
        tab.onShow();
        tab.cbAnnoOP->setCurrentText(QStringLiteral("2024"));
        tab.FiltraTrattProgOP();
        // The row is found by plan id, so the order in which the filter lists the plans does not
        // matter.
        for (int i = 0; i < tab.rows().size(); ++i)
            if (tab.rows()[i].id == E::kPlanFito)
                tab.selectRow(i);
        tab.cbAziendaTER->setCurrentIndex(tab.cbAziendaTER->findText(QStringLiteral("Alta")));
        tab.btMagRapidoClick();
        // Pending show and paint events run before the picture is taken.
        QApplication::processEvents();
        ASSERT_TRUE(tab.dbc->isVisible());
        ASSERT_TRUE(tab.grab().save(out + QStringLiteral("/simulator-tab-chart.png")));
    }
    ASSERT_TRUE(creaProposte(E::kPlanFito, QStringLiteral("10/06 PERONOSPORA BIO"), QDate(2024, 1, 1),
                             QDate(2024, 12, 31), E::kCompanyA, QStringLiteral("Alta")));
    QString nDocInterno;
    {
        TfrmOrdineFitoFerti f;
        f.frmSTATO = QStringLiteral("INSERIMENTO");
        f.show();
        f.cbAzienda->setCurrentIndex(f.cbAzienda->findText(QStringLiteral("Alta")));
        f.fillOperatori();
        f.cbOperatore->setCurrentIndex(1);
        f.eNumPat->setText(QStringLiteral("PAT-77"));
        f.eDataPat->setText(QStringLiteral("01/03/2020"));
        f.cbFornitore->setCurrentIndex(f.cbFornitore->findText(QStringLiteral("Agrofornitura Srl")));
        f.cbPagamento->setCurrentIndex(1);
        f.dbgInfo2->setCurrentCell(0, 0);
        f.copyProposal(0);
        f.btInserisciModificaClick();
        f.cbFertilizzante->setCurrentIndex(f.cbFertilizzante->findText(QStringLiteral("CONCIME TEST")));
        f.itemChosen(false);
        f.eQta->setText(QStringLiteral("25"));
        // The order now gets its second line, picked by hand after the one copied from the
        // proposal, hence the two rows expected below.
        f.btInserisciModificaClick();
        QApplication::processEvents();
        ASSERT_EQ(f.dbgOrdine->rowCount(), 2);
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/order-editor-proposals.png")));
        // Taken while the form still exists; f is destroyed at the end of this block.
        nDocInterno = f.eNDocInterno;
        f.accept();
    }
    const QString pdf = inst->path(QStringLiteral("ordine.pdf"));
    OpenRequest r;
    r.args = {{QStringLiteral("nDocInterno"), nDocInterno},
              {QStringLiteral("anteprima"), false},
              {QStringLiteral("nomefile"), pdf}};
    ASSERT_EQ(areas->open(QString::fromLatin1(openers::kPrintDocGest), r), QDialog::Accepted);
    const QString prefix = inst->path(QStringLiteral("ordine-page"));
    // The range 1 to 1 renders the first page alone. execute returns the exit code, or a negative
    // value when the program cannot start, so a missing pdftoppm fails here too.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-f"),
                                 QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, prefix}),
              0);
    const QDir dir(inst->folder());
    // pdftoppm adds the page number to the prefix and pads it according to the page count, so the
    // name is matched with a wildcard.
    const QStringList pages = dir.entryList({QStringLiteral("ordine-page*.png")});
    ASSERT_FALSE(pages.isEmpty());
    // QFile::copy refuses to overwrite, so a picture from an earlier run has to go first.
    QFile::remove(out + QStringLiteral("/order-pdf-page.png"));
    ASSERT_TRUE(QFile::copy(dir.filePath(pages.first()), out + QStringLiteral("/order-pdf-page.png")));
    reports::setReportsFolder({});
    reports::ReportModule::reset();
}

} } // namespace ORV_FILE_NS
