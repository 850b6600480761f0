// The sample editor and its register under the editor contract.
#include "EditorContract.h"
#include "SampleEditor.h"

#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

ORV_EDITOR_CONTRACT(sampleVineyard) {
    EditorCase c;
    c.name = QStringLiteral("SampleEditor");
    // The outer shared pointer exists before the view does, so prepare and listed capture the same
    // slot. prepare fills it, and must therefore run before listed.
    auto list = std::make_shared<std::unique_ptr<RegisterView>>();
    c.prepare = [list] {
        createSampleTables();
        DBData& d = MDBData();
        // The rows of account 200 carry a mark in their names, so text of another account can be
        // recognised wherever it turns up.
        d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_AZIENDE (ID, ACCOUNT, NOME) VALUES (9, 200, :N)"),
                {{QStringLiteral("N"), kOtherAccountMark + QStringLiteral(" azienda")}});
        d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_VIGNE (ID, ACCOUNT, NOME, SUPERFICIE) VALUES (5, 200, :N, 3)"),
                {{QStringLiteral("N"), kOtherAccountMark + QStringLiteral(" vigna")}});
        *list = std::make_unique<RegisterView>(vineyardList());
        (*list)->refresh();
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* e = new SampleEditor(owner);
        e->frmSTATO = QStringLiteral("INSERIMENTO");
        return e;
    };
    c.fill = [](EditorForm* f) {
        // The cast is valid because the form given to fill is the one made by open, a
        // SampleEditor.
        auto* e = static_cast<SampleEditor*>(f);
        QTest::keyClicks(e->eNome, QStringLiteral("Vigna del Contratto"));
        QTest::keyClicks(e->eSuperficie, QStringLiteral("1.250,75"));
        // Entry 0 stands for no company, so 1 is the first real choice.
        e->cbAzienda->setCurrentIndex(1);
    };
    c.committed = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM GT_VIGNE WHERE ACCOUNT = 100"))
            .toInt();
    };
    // Joins id, name and surface of the foreign rows into one string, so comparing it before and
    // after reveals a change, a removal or an addition.
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(ID || ':' || NOME || ':' || SUPERFICIE) "
                                                    "FROM GT_VIGNE WHERE ACCOUNT = 200"))
            .toString();
    };
    // Refreshes first, so the rows reflect the database at the time of the call and not the
    // reading made in prepare.
    c.listed = [list] {
        (*list)->refresh();
        QStringList rows;
        for (int r = 0; r < (*list)->rowCount(); ++r)
            rows << (*list)->rowTexts(r).join(QLatin1Char('|'));
        return rows;
    };
    // The table the editor saves its record to.
    c.failTable = QStringLiteral("GT_VIGNE");
    return c;
}

} } // namespace ORV_FILE_NS
