// The treatment editor under the editor contract: cancelling by any route
// leaves nothing; a confirmation whose header update fails commits nothing
// and the next one commits the treatment once.
#include "EditorContract.h"
#include "EditorFixture.h"

#include "notebook/editor/TfrmTrattamentiProgrammatiNEW.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// Describes the treatment editor to the shared contract tests: how to prepare the data, open and
// fill the window, count what was committed and which write to make fail. The functions are only
// stored here and run when the contract calls them, so each must work from the database and the
// form it is given.
ORV_EDITOR_CONTRACT(treatmentEditor) {
    EditorCase c;
    c.name = QStringLiteral("TfrmTrattamentiProgrammatiNEW");
    c.upgraded = true;
    c.prepare = [] {
        Clock::set(QDateTime(EditorEstate::today(), QTime(10, 0)));
        EditorEstate::build(100);
        estate::Writer other(kOtherAccount);
        // These rows belong to the other account and carry its mark in NOME, so that they can be
        // recognised wherever they turn up.
        other.insert(QStringLiteral("AZIENDA"), {{"ID", 9101}, {"CODICE", "X"}, {"NOME", kOtherAccountMark},
                                                 {"NOME_BREVE", "ALTRO"}, {"TIPO_AZIENDA", "PROPRIA"}});
        other.insert(QStringLiteral("TIPO_TRATTAMENTO"), {{"ID", 9102}, {"NOME", kOtherAccountMark}});
        other.insert(QStringLiteral("TRATTAMENTI"), {{"ID_TRATTAMENTO", 9103}, {"NOME", kOtherAccountMark},
                                                    {"DATA", EditorEstate::today()}, {"QTA_TOT", "1"}});
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new notebook::TfrmTrattamentiProgrammatiNEW(owner);
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        f->logic.daCHI = QStringLiteral("EFFETTUATO");
        return f;
    };
    c.fill = [](EditorForm* e) {
        // The cast holds because open above creates exactly this type.
        auto* f = static_cast<notebook::TfrmTrattamentiProgrammatiNEW*>(e);
        auto& g = f->logic;
        // The order follows a user's work: model, plots, their area, then the product, whose line
        // is written on the spot.
        g.chooseModel(EditorEstate::kModel);
        g.nome = QStringLiteral("Rame");
        g.appezza.checked = {EditorEstate::kPlot11};
        g.updatePlantationArea();
        g.chooseFito(EditorEstate::kFito);
        g.inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK"));
        g.chooseExecutingCompany(EditorEstate::kCompanyA);
        g.condizioni = QStringLiteral("SOLEGGIATO");
        g.operatori.checked = {EditorEstate::kOperator};
        // The values were set in the logic, so the controls must be brought in line before the
        // form is confirmed.
        f->syncControls();
    };
    c.committed = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100"))
            .toInt();
    };
    // Joins id, name and quantity of the other account's treatments into one text, so that a
    // change to one of them shows as a difference.
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(ID_TRATTAMENTO || ':' || NOME || ':' || QTA_TOT) "
                                                    "FROM TRATTAMENTI WHERE ACCOUNT = 200"))
            .toString();
    };
    // The product line is written while the editor is filled; the
    // confirmation writes the header of its rows.
    c.failTable = QStringLiteral("TRATTAMENTI");
    c.failWrites = QStringLiteral("UPDATE");
    return c;
}

} } // namespace ORV_FILE_NS
