// Pictures of the fertiliser editor, on a new fertiliser and on one in use,
// written when ORV_PRODUCTS_SCREENSHOTS names a folder.
#include "ProductsFixture.h"

#include "products/Fertilizzanti.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace orv;
using namespace orv::products;
using namespace orv::test;

TEST_F(ProductsTest, FertiliserEditorScreenshots) {
    // An unset variable and an empty one both read as empty, and either skips the test before
    // anything is built or written.
    const QString out = qEnvironmentVariable("ORV_PRODUCTS_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_PRODUCTS_SCREENSHOTS not set";
    // Creates missing parent folders too; saving a picture does not create its folder.
    QDir().mkpath(out);
    StockEstate::build(100);
    estate::Writer w(100);
    estate::registries::party(w, "F1", "Consorzio Agrario di Siena", "CONSORZIO", "FORNITORE");
    // The figures agree with one another, so the picture shows a plausible record: 0.92 plus 4 per
    // cent VAT is 0.9568, and 15 per cent nitrogen is 0.15 per unit. They are written before the
    // second editor opens on this id.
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
        // Lets layout and painting finish before the window is grabbed.
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/fertiliser-editor-new.png")));
        f.reject();
    }
    {
        TfrmFertilizzanti f(nullptr);
        f.frmSTATO = QStringLiteral("MODIFICA");
        // The state and the record's id are both set before show(); the new fertiliser above needs
        // the state alone.
        f.fertilizzanteID = StockEstate::kFerti;
        f.show();
        // Chosen after show(), so the picture has a supplier selected. The party written above
        // gives the list one to offer.
        f.cblFornitore->setCurrentIndex(1);
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/fertiliser-editor-existing.png")));
        f.reject();
    }
}
