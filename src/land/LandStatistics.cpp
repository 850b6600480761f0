/*
 * Builds a page holding one centred, word-wrapped label with the browser's notAvailableText(); the
 * page belongs to the given parent, the label to the page.
 */
#include "LandStatistics.h"

#include "LandBrowser.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orv::land {

QWidget* createStatisticsTab(TfrmMainMenuTerreni&, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* lay = new QVBoxLayout(page);
    auto* note = new QLabel(TfrmMainMenuTerreni::notAvailableText(), page);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    lay->addWidget(note);
    return page;
}

} // namespace orv::land
