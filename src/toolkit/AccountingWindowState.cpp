/*
 * Ties a tab's set-up to shown(), run at once or left to whenFirstShown.
 */
#include "toolkit/AccountingWindowState.h"

#include "toolkit/window/FirstShown.h"

#include <QWidget>

namespace orv {

void AccountingWindowState::prepareTab(QWidget* tab, std::function<void()> prepare) {
    // With the tab as context object, destroying it ends the connection.
    connect(this, &AccountingWindowState::shown, tab, [tab, prepare = std::move(prepare)] {
        if (tab->window()->isVisible())
            whenFirstShown(tab, prepare);
        else
            prepare();
    });
}

} // namespace orv
