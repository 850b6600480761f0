#pragma once
// What the notebook's picture tests share: the folder ORV_NOTEBOOK_SCREENSHOTS
// names (made when missing, empty when the variable is not set), and an
// upgraded installation with the areas the notebook window needs and the
// demo estate of account 100 written as of a day at ten o'clock.
#include "TestInstallation.h"

#include "base/Clock.h"
#include "land/LandArea.h"
#include "notebook/NotebookArea.h"
#include "products/ProductsArea.h"
#include "toolkit/AreaRegistry.h"

#include <QDateTime>
#include <QDir>

namespace orv::test {

inline QString notebookPicturesFolder() {
    const QString out = qEnvironmentVariable("ORV_NOTEBOOK_SCREENSHOTS");
    if (!out.isEmpty())
        QDir().mkpath(out);
    return out;
}

class NotebookDemo {
public:
    explicit NotebookDemo(const QDate& today) {
        m_inst.connectAccount(100);
        Clock::set(QDateTime(today, QTime(10, 0)));
        writeDemoEstate(100, today);   // as "orvantia-setup demo" writes it
    }
    std::shared_ptr<ScriptedPrompter> prompter = scriptedPrompter();
    AreaRegistry areas;

private:
    static bool registerAreas(AreaRegistry& areas) {
        land::registerLandArea(areas);
        products::registerProductsArea(areas);
        notebook::registerNotebookArea(areas);
        return true;
    }
    bool m_registered = registerAreas(areas);
    TestInstallation m_inst{TestInstallation::Options{.upgraded = true}};
};

} // namespace orv::test
