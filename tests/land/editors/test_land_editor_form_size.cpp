// The company, farm, place and plot editors keep the window state the area
// windows share: each opens as the last one was left and leaves its own.
#include "LandFixture.h"

#include "land/editors/AppezzamentoEditor.h"
#include "land/editors/AziendaEditor.h"
#include "land/editors/LuogoEditor.h"
#include "land/editors/PodereEditor.h"
#include "toolkit/editors/FormOpen.h"

#include <QApplication>
#include <functional>
#include <memory>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;

TEST_F(LandTest, TheLandEditorsKeepTheSharedWindowState) {
    const QList<std::pair<const char*, std::function<QDialog*()>>> editors{
        {"azienda", [] { return new TfrmAzienda(nullptr); }},
        {"podere", [] { return new TfrmPodere(nullptr); }},
        {"luogo", [] { return new TfrmLuogo(nullptr); }},
        {"appezzamento", [] { return new TfrmAppezzamento(nullptr); }},
    };
    for (const auto& [name, make] : editors) {
        SCOPED_TRACE(name);
        setFormSize(Qt::WindowMaximized);
        std::unique_ptr<QDialog> d(make());
        EXPECT_TRUE(d->windowState() & Qt::WindowMaximized) << "opens as the last one was left";
        d->setWindowState(Qt::WindowNoState);
        QApplication::processEvents();
        EXPECT_FALSE(formSize() & Qt::WindowMaximized) << "leaves its own state";
        d->setWindowState(Qt::WindowMaximized);
        EXPECT_TRUE(formSize() & Qt::WindowMaximized);
    }
}

} } // namespace ORV_FILE_NS
