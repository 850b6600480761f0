// Pictures of the fertiliser editor, on a new fertiliser and on one in use,
// of the product tab and of the product editor, written when
// ORV_PRODUCTS_SCREENSHOTS names a folder.
#include "ProductsFixture.h"

#include "products/editors/Fertilizzanti.h"
#include "products/editors/FitoColtura.h"
#include "products/tabs/FitoTab.h"
#include "products/ProductsArea.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::products;
using namespace orv::test;

// Takes two pictures of the fertiliser editor, empty and filled. It is skipped without the
// variable, so an ordinary run writes no files.
TEST_F(ProductsTest, FertiliserEditorScreenshots) {
    const QString out = qEnvironmentVariable("ORV_PRODUCTS_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_PRODUCTS_SCREENSHOTS not set";
    QDir().mkpath(out);
    StockEstate::build(100);
    estate::Writer w(100);
    // Gives the supplier combo an entry to show; the existing fertiliser's picture selects it
    // further down.
    estate::registries::party(w, "F1", "Consorzio Agrario di Siena", "CONSORZIO", "FORNITORE");
    // Fills the estate's fertiliser with figures that agree with each other, as the editor would
    // work them out: 15 per cent is 0.15 per unit, and 0.92 x 1.04 = 0.9568 with VAT.
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE FERTILIZZANTI SET DESCRIZIONE = 'NITROPHOSKA GOLD 15-9-15', PRODUTTORE = 'EuroChem', "
                                   "COMPOSIZIONE_NPK = '15 - 9 - 15', AZOTO_PERC = 15, FOSFORO_PERC = 9, POTASSIO_PERC = 15, "
                                   "AZOTO_QTA_UM = 0.15, FOSFORO_QTA_UM = 0.09, POTASSIO_QTA_UM = 0.15, DURATA_MESI = 3, "
                                   "MICRO_ELEMENTI_UNO_DESC = 'Magnesio 2%, Zolfo 20%', BIO_CONSENTITO = 'FALSE', "
                                   "CON_ATOMIZZATORE = 'FALSE', TIPO_FERTILIZZANTE = 'SPAGLIO', COSTO = 0.92, ALIVA = 4, "
                                   "COSTO_CON_IVA = 0.9568, PERC_RICARICO = 15, DOSE_HA_MIN = 250, DOSE_HA_MAX = 400, "
                                   "UM = 'KG', GIACENZA_INIZIALE = 1200, NOTE = 'Concimazione di fondo in autunno' "
                                   "WHERE ID = :I"),
                    {{"I", StockEstate::kFerti}});
    {
        TfrmFertilizzanti f(nullptr);
        f.frmSTATO = QStringLiteral("INSERIMENTO");
        f.show();
        // Lets the pending layout and paint events run before the form is grabbed; otherwise the
        // picture could show it half laid out.
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/fertiliser-editor-new.png")));
        // Leaves without confirming, so the next form starts from the same data. The block ends
        // the form's life before another one opens.
        f.reject();
    }
    {
        TfrmFertilizzanti f(nullptr);
        f.frmSTATO = QStringLiteral("MODIFICA");
        f.fertilizzanteID = StockEstate::kFerti;
        f.show();
        // The update above sets no supplier, so one is chosen by hand for the picture.
        f.cblFornitore->setCurrentIndex(1);
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/fertiliser-editor-existing.png")));
        f.reject();
    }
}

// The product tab with the ledger of its product open, and the product
// editor in INSERIMENTO with the national list.
TEST_F(ProductsTest, ProductTabAndEditorScreenshots) {
    const QString out = qEnvironmentVariable("ORV_PRODUCTS_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_PRODUCTS_SCREENSHOTS not set";
    QDir().mkpath(out);
    AreaRegistry areas;
    registerProductsArea(areas);
    StockEstate::build(100);
    estate::Writer w(100);
    // The crop is tied to the common crop 501. The crop use below and the edit form further down
    // name the same 501, so the three have to be changed together.
    const qint64 crop =
        estate::land::cropType(w, "VITE", {{"ID_TIPO_COLTURA_COMUNE", 501}, {"TRATTAMENTI", "TRUE"}});
    estate::products::cropUse(w, StockEstate::kRegistration, crop, 7, "PERONOSPORA", {{"TIPO_COLTURA_ID_COMUNE", 501}});
    {
        FitoTab tab;
        tab.resize(1366, 728);
        tab.show();
        // Called by hand because the tab stands alone here, without a main window around it.
        tab.onShow();
        QApplication::processEvents();
        // As it opens, the ledger hidden: the list has the whole width.
        ASSERT_TRUE(tab.grab().save(out + QStringLiteral("/product-tab.png")));
        // A current row comes first, since the ledger shown next belongs to the selected product.
        tab.DBGFito->setCurrentIndex(tab.DBGFito->model()->index(0, 0));
        tab.tsVediMagFito->setChecked(true);
        QApplication::processEvents();
        ASSERT_TRUE(tab.grab().save(out + QStringLiteral("/product-tab-ledger.png")));
    }
    {
        TfrmFitoColtura f(nullptr);
        f.frmSTATO = QStringLiteral("INSERIMENTO");
        f.show();
        f.cbTipoColtura->setCurrentIndex(f.cbTipoColtura->findData(crop));
        // Selecting an item from code does not send the signal of a user's choice, so the handler
        // is called directly to bring the form in line with the crop.
        f.cropChosen();
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/product-editor-new.png")));
        f.lbInsMod->setText(QStringLiteral("....."));
        f.reject();
    }
    {
        // The same new form without a crop chosen, to picture its starting state.
        TfrmFitoColtura f(nullptr);
        f.frmSTATO = QStringLiteral("INSERIMENTO");
        f.show();
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/product-editor-new-no-crop.png")));
        f.reject();
    }
    {
        TfrmFitoColtura f(nullptr);
        f.frmSTATO = QStringLiteral("MODIFICA");
        // An existing use is identified by three keys, all passed as text before show(): the
        // registration number, the common crop and the account's own crop.
        f.FitoNReg = QString::number(StockEstate::kRegistration);
        f.ColturaComuneID = QStringLiteral("501");
        f.colturaID = QString::number(crop);
        f.show();
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/product-editor-edit.png")));
        f.lbInsMod->setText(QStringLiteral("....."));
        f.reject();
    }
}

} } // namespace ORV_FILE_NS
