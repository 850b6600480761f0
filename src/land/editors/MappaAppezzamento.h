#pragma once
#include "toolkit/AreaRegistry.h"
#include "toolkit/net/MapView.h"

#include <QString>
#include <optional>

class QWidget;

// The plot map: the web service's page where the user draws the plot's
// polygon, shown in its window; when the window closes, the new map
// pictures of the plot, its farm and its place are fetched into the local
// picture store.
namespace orv::land {

inline QString missingPlotIdText() { return QStringLiteral("ID Appezzamento Mancante"); }

struct PlotMapTarget {
    qint64 appezzaID = 0;
    QString appezzaNome;
    qint64 podereID = 0;
    QString podereNome;
    qint64 aziendaID = 0;
    qint64 luogoID = 0;
    QString luogoNome;
};

// The plot of the current account with its farm, company and place; none
// when the account has no such plot.
std::optional<PlotMapTarget> plotMapTarget(qint64 plotId);

// "https://<host>/account/<account>/vertici/appezzamenti/<id>"; empty
// without a web-service host.
QUrl plotMapUrl(qint64 plotId);
MapView::Page plotMapPage(const PlotMapTarget& t);

// The three downloads, each announced ("CARICO APPEZZAMENTO", "CARICO
// PODERE", "CARICO LUOGO", then "CARICO IMG COMPLETATO"); a failed one is
// told and the next still runs; only the place's success is told.
void downloadPlotMaps(const PlotMapTarget& t, const MapView::Progress& progress);

// The window: "ID Appezzamento Mancante" without a plot id (or a plot of the
// account); otherwise the page's window, then the downloads.
void showPlotMap(QWidget* parent, qint64 plotId);

// The opener of the land browser and of the plot editor.
int openPlotMap(const OpenRequest& request);

} // namespace orv::land
