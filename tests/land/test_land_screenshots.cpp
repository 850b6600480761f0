// Pictures of the attachment dialog on a farm document and of a plot check
// list with its marks, written when ORV_LAND_SCREENSHOTS names a folder.
#include "LandFixture.h"

#include "data/NamedQuery.h"
#include "land/DocumentiSel.h"
#include "land/LandPickers.h"
#include "toolkit/FormOpen.h"
#include "toolkit/SqlHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

using namespace orv;
using namespace orv::land;
using namespace orv::test;

// Draws two windows filled from the test estate and saves each as a PNG, for people to look at.
// The only checks are that the files could be written; without the environment variable the test
// is skipped before it touches the database. The first picture fills two check lists at the
// estate's own date, the second puts the attachment dialog on a new, unsaved document row and
// works its fields as a user would.
TEST_F(LandTest, Screenshots) {
    const QString out = qEnvironmentVariable("ORV_LAND_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_LAND_SCREENSHOTS not set";
    QDir().mkpath(out);
    // Stored before the dialog is built, as a later step picks an entry in cbFornitore.
    insertLandRow("ANACLIFOR", {{"ACCOUNT", 100}, {"ID", 1801}, {"CODICE", "F1"}, {"DENOMINAZIONE", "Assicura Spa"},
                                {"NOME_BREVE", "Assicura"}, {"TIPO", "FORNITORE"}});

    // A check list with the plots of a company, inactive ones marked.
    {
        QWidget w;
        w.setWindowTitle(QStringLiteral("Appezzamenti"));
        w.setStyleSheet(QStringLiteral("QListWidget { background: #202830; font-size: 14px; }"));
        auto* lay = new QVBoxLayout(&w);
        lay->addWidget(new QLabel(QStringLiteral("Appezzamenti al 15/05/2024"), &w));
        auto* farms = new QListWidget(&w);
        auto* plots = new QListWidget(&w);
        lay->addWidget(farms);
        lay->addWidget(plots);
        evidenziaTerreniNonAttivi_OBJ(farms);
        evidenziaTerreniNonAttivi_OBJ(plots);
        Fill_CLB_Podere_Apz_OBJ(farms, nullptr, QVariant(), QVariant(), QVariant(), true, false, true, true,
                                LandEstate::today());
        FillListBoxItems(plots, "APPEZZAMENTO", "", "", "", "", LandEstate::today());
        w.resize(420, 360);
        w.show();
        // Lets Qt handle the pending show and layout events, so the grab gets the finished window.
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/land-plot-checklist.png")));
    }

    // The attachment dialog on a document of the farm Poggio.
    NamedQuery& q = MDBData().query(QStringLiteral("SQLSelDoc"));
    q.close();
    q.setParam(QStringLiteral("FROM_TABLE"), QStringLiteral("PODERE"));
    q.setParam(QStringLiteral("FROM_ID"), LandEstate::kPoggio);
    CustomOpenQuery(q);
    // The dialog is handed no query or row, so the new row must stand ready in SQLSelDoc before it
    // is built.
    q.append();
    fillNewDocumentRow(q, QStringLiteral("PODERE"), QStringLiteral("Contratto di affitto"), LandEstate::kRossi,
                       LandEstate::kPoggio);
    TfrmDocumentiSel d(nullptr);
    d.lbTable->setText(QStringLiteral("PODERE"));
    d.show();
    QApplication::processEvents();
    d.cbTipoDoc->setCurrentIndex(0);
    // Setting the index from code does not send activated, which Qt keeps for a user's choice, so
    // it is sent by hand. The same goes for editingFinished after setText.
    emit d.cbTipoDoc->activated(0);
    d.cbFornitore->setCurrentIndex(1);
    emit d.cbFornitore->activated(1);
    d.eImporto->setText(QStringLiteral("1.200,00"));
    emit d.eImporto->editingFinished();
    d.dtpDataScadDocumento->setDate(QDate(2025, 11, 10));
    d.dtpDataScadRata->setDate(QDate(2024, 11, 10));
    QApplication::processEvents();
    ASSERT_TRUE(d.grab().save(out + QStringLiteral("/land-attachment-dialog.png")));
    // Drops the appended row, so the document is not stored.
    q.cancel();
}
