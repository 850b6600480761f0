#pragma once

class QString;
class QWidget;

// The "Statistiche" tab of the land browser, its summaries and its print
// menu. The browser calls createStatisticsTab once when it builds its tabs
// and puts the widget in the tab; the widget hears the filter panel
// (browser.pnlFiltri: its signals and filter()) and the browser's tab
// changes by itself.
namespace orv::land {

class TfrmMainMenuTerreni;

QWidget* createStatisticsTab(TfrmMainMenuTerreni& browser, QWidget* parent);

// The print menu of the browser ("imgStampa"): the two surface reports and
// the three customer price lists.
QWidget* createPrintButton(TfrmMainMenuTerreni& browser, QWidget* parent);
// The companies tab's buttons: the summary in total and per municipality,
// and the customer record of the selected company.
QWidget* createCompanySummaryButtons(TfrmMainMenuTerreni& browser, QWidget* parent);

// The summary of the filtered plots: the companies summary text and the
// summary line with the counts of the listed rows.
void riepilogo(TfrmMainMenuTerreni& browser);
// The surfaces per company and municipality of today's plots.
void riepilogoPerComune(TfrmMainMenuTerreni& browser);

} // namespace orv::land
