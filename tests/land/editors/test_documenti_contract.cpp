// The attachment dialog under the editor contract.
#include "EditorContract.h"
#include "LandFixture.h"

#include "data/NamedQuery.h"
#include "land/editors/DocumentiSel.h"
#include "toolkit/editors/FormOpen.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// Describes the attachment dialog to the shared editor contract as a set of callbacks, none of
// which runs in this function. They seed rows, open the dialog on a new document, fill it as a
// user would and read back what was stored. The rows of a second account are seeded beside the
// tested one, so that a mix-up between accounts shows.
ORV_EDITOR_CONTRACT(attachments) {
    EditorCase c;
    c.name = QStringLiteral("TfrmDocumentiSel");
    c.prepare = [] {
        // Every row of account 200 carries this mark in its text, so it can be recognised wherever
        // it turns up.
        const QString mark = kOtherAccountMark;
        insertLandRow("TIPO_ALERT", {{"ID", 1070}, {"ACCOUNT", 100}, {"NOME", "POLIZZA"}, {"TABELLA", "PODERE"}});
        insertLandRow("TIPO_ALERT", {{"ID", 1071}, {"ACCOUNT", 200}, {"NOME", mark + " tipo"}, {"TABELLA", "PODERE"}});
        insertLandRow("ANACLIFOR", {{"ACCOUNT", 200}, {"ID", 1803}, {"CODICE", "F3"}, {"DENOMINAZIONE", mark + " spa"},
                                    {"TIPO", "FORNITORE"}, {"NOME_BREVE", mark + " fornitore"}});
        // This document hangs on the same farm as the one the test makes, so ACCOUNT is what keeps
        // the two apart.
        insertLandRow("DOCUMENTI", {{"ID", 9001}, {"ACCOUNT", 200}, {"AZIENDA", 9001}, {"DESCRIZIONE", mark + " documento"},
                                    {"FROM_TABLE", "PODERE"}, {"FROM_ID", LandEstate::kPoggio},
                                    {"TIPO_DOCUMENTO", "POLIZZA"}, {"ANNO", 2024},
                                    {"DATA_INSERIMENTO", QDateTime(QDate(2024, 5, 2), QTime(9, 0))}});
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        // As the farm editor's navigator and OpenDocumentiSel do it.
        NamedQuery& q = MDBData().query(QStringLiteral("SQLSelDoc"));
        // The query is closed before its parameters change, and the new row is appended before the
        // dialog is built, because the dialog edits the query's current row.
        q.close();
        q.setParam(QStringLiteral("FROM_TABLE"), QStringLiteral("PODERE"));
        q.setParam(QStringLiteral("FROM_ID"), LandEstate::kPoggio);
        q.open();
        q.append();
        auto* d = new land::TfrmDocumentiSel(owner);
        fillNewDocumentRow(q, QStringLiteral("PODERE"), QStringLiteral("Contratto"), LandEstate::kRossi,
                           LandEstate::kPoggio);
        d->lbTable->setText(QStringLiteral("PODERE"));
        return d;
    };
    c.fill = [](EditorForm* f) {
        // The cast holds because the form comes from the open callback of this same case.
        auto* d = static_cast<land::TfrmDocumentiSel*>(f);
        d->cbTipoDoc->setCurrentIndex(0);
        // Qt sends activated only for a choice made by the user, so after setCurrentIndex it is
        // emitted by hand.
        emit d->cbTipoDoc->activated(0);
        d->eDescrizione->setFocus();
        QTest::keyClicks(d->eDescrizione, QStringLiteral(" firmato"));
        // Italian notation: the point groups thousands and the comma starts the decimals, so this
        // is 1200.50.
        QTest::keyClicks(d->eImporto, QStringLiteral("1.200,50"));
        // The due date is what produces a row in ALERT, the side table named below.
        d->dtpDataScadDocumento->setDate(QDate(2025, 6, 30));
    };
    c.committed = [] {
        // Reads through MainAux, while the units of work in these tests run on Main. The account
        // condition leaves out the seeded document of account 200.
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI WHERE ACCOUNT = 100"))
            .toInt();
    };
    c.otherRows = [] {
        // Puts all rows of the other account into one text that can be compared before and after.
        // COALESCE is needed because joining a NULL amount would make the whole entry NULL, and
        // LIST would drop it.
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(ID || ':' || DESCRIZIONE || ':' || "
                                                    "COALESCE(IMPORTO, '')) FROM DOCUMENTI WHERE ACCOUNT = 200"))
            .toString();
    };
    c.failTable = QStringLiteral("DOCUMENTI");
    c.sideTables = {QStringLiteral("ALERT")};   // the document's due date
    return c;
}

} } // namespace ORV_FILE_NS
