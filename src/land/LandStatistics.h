#pragma once

class QWidget;

// The "Statistiche" tab of the land browser. The browser calls this once
// when it builds its tabs and puts the widget in the tab; the widget hears
// the filter panel (browser.pnlFiltri: its signals and filter()) and the
// browser's tab changes by itself.
namespace orv::land {

class TfrmMainMenuTerreni;

QWidget* createStatisticsTab(TfrmMainMenuTerreni& browser, QWidget* parent);

} // namespace orv::land
