// The hours dialog joins the contract of the editors that store per action.
#include "../../land/LandFixture.h"
#include "ActionEditorContract.h"
#include "EditorContract.h"

#include "toolkit/sql/ListHelpers.h"
#include "workforce/WorkforceArea.h"
#include "workforce/hours/TfrmOreOperatore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce;

namespace {

// Describes the hours dialog to the shared contract for editors that store per action, as a set of
// callbacks. The prepare step writes a worker and a work type for account 100 and a twin of each
// for another account. The dialog is then opened, filled with one morning's work and told to
// insert. Two queries give the outcome: the row count of account 100 and a digest of the operators
// of account 200.
constexpr int kWorker = 2201, kWorkType = 3101;

// Picks an entry by its stored id, not its caption. Setting the index from code does not fire
// activated, which Qt keeps for the user's own choice, so it is emitted by hand for the dialog to
// react.
void selectData(QDialog* d, const char* combo, qint64 id) {
    auto* cb = d->findChild<QComboBox*>(QLatin1String(combo));
    const int i = cb->findData(id);
    ASSERT_GE(i, 0) << combo;
    cb->setCurrentIndex(i);
    emit cb->activated(i);
}

void fillDay(QDialog* d) {
    selectData(d, "cbOperatore", kWorker);
    selectData(d, "cbTipoLavo", kWorkType);
    selectData(d, "cbAziendaDove", LandEstate::kRossi);
    auto* farms = d->findChild<QListWidget*>(QStringLiteral("clbPoderi"));
    for (int i = 0; i < farms->count(); ++i)
        if (stringObject(farms->item(i)).startsWith(QString::number(LandEstate::kPoggio)))
            farms->item(i)->setCheckState(Qt::Checked);
    d->findChild<QLineEdit*>(QStringLiteral("eIN"))->setText(QStringLiteral("08:00"));
    d->findChild<QLineEdit*>(QStringLiteral("eOUT"))->setText(QStringLiteral("12:00"));
    // Setting a text from code fires no editingFinished, so the figures for 08:00 to 12:00 are
    // worked out by a direct call.
    static_cast<TfrmOreOperatore*>(d)->calcola();
}

int storedRows() {
    return MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100")).toInt();
}

} // namespace

ORV_ACTION_EDITOR_CONTRACT(hoursEntry) {
    ActionEditorCase c;
    c.name = QStringLiteral("TfrmOreOperatore");
    c.upgraded = true;
    c.prepare = [] {
        {
            // The registry lives only for the registration and is gone before the first row is
            // written.
            AreaRegistry areas;
            land::registerLandArea(areas);
        }
        LandEstate::build(100);
        LandEstate::buildOther(200);
        insertRow("OPERATORI", {{"ID", kWorker}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi}, {"COGNOME", "ROSSI"},
                                {"NOME", "Mario"}, {"TIPO_OPERATORE", "DIP INDETERMINATO"}, {"COSTO_ORA", "10.00"},
                                {"RETRIBUZIONE_ORA", "9.00"}});
        // This worker, 2202, is given no hourly cost, a case the digest in otherRows has to cope
        // with.
        insertRow("OPERATORI", {{"ID", kWorker + 1}, {"ACCOUNT", kOtherAccount}, {"AZIENDA", 2101},
                                {"COGNOME", kOtherAccountMark}, {"NOME", "Altro"}, {"TIPO_OPERATORE", "DIP INDETERMINATO"}});
        for (const auto& [id, account, name] : {std::tuple{kWorkType, 100, QStringLiteral("POTATURA")},
                                                std::tuple{kWorkType + 1, kOtherAccount, kOtherAccountMark}})
            insertRow("TIPOLAVO", {{"ID", id}, {"ACCOUNT", account}, {"CODICE", QStringLiteral("TL%1").arg(id)},
                                   {"NOME", name}, {"TIPO_LAVORAZIONE", "MANUALE"}, {"SOGG_A_TRATTRICE", "FALSE"},
                                   {"UM_SECONDARIA", "ORA"}});
    };
    c.open = [](QWidget* owner) -> QDialog* {
        auto* f = new TfrmOreOperatore(owner);
        f->fromFORM = QStringLiteral("RISORSE UMANE");
        return f;
    };
    c.fill = [](QDialog* d) { fillDay(d); };
    c.act = [](QDialog* d) { return static_cast<TfrmOreOperatore*>(d)->InsMod(QStringLiteral("Inserisci")); };
    c.committed = [] { return storedRows(); };
    // Joining a null to a text gives null, and LIST skips nulls: without COALESCE an operator with
    // no hourly cost would drop out of the digest, and a change to that row would go unseen.
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(COGNOME || ':' || COALESCE(COSTO_ORA, 0)) FROM OPERATORI "
                                                    "WHERE ACCOUNT = 200"))
            .toString();
    };
    c.failTable = QStringLiteral("ORE_OPERATORI");
    c.failMessage = QStringLiteral("INSERIMENTO: Errore Q inserimento ORE 2 ");
    return c;
}

} } // namespace ORV_FILE_NS
