/*
 * Finds one plot with its farm and place, opens the web page of its map, and downloads the three
 * pictures afterwards. openPlotMap passes the request to showPlotMap, which looks up the target,
 * builds the page from it and hands the window a callback for the downloads. PlotMapTarget carries
 * the ids and names through these steps, so the database is read once.
 */
#include "land/editors/MappaAppezzamento.h"

#include "land/LandSql.h"

#include "base/Prompter.h"
#include "data/Session.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/net/WebStorage.h"

#include <QDialog>

namespace orv::land {

// The left joins keep a plot that has no farm or place; those ids are then 0 and the names empty.
std::optional<PlotMapTarget> plotMapTarget(qint64 plotId) {
    if (plotId <= 0)
        return std::nullopt;
    SqlText s;
    const QString acc = s.bind(accountUtente());
    const QString key = s.bind(plotId);
    s << QStringLiteral("SELECT a.ID, a.NOME, a.PODERE, p.NOME, a.AZIENDA, a.LUOGO, l.NOME FROM APPEZZAMENTO a "
                        "LEFT JOIN PODERE p ON p.ID = a.PODERE AND p.ACCOUNT = a.ACCOUNT "
                        "LEFT JOIN LUOGO l ON l.ID = a.LUOGO AND l.ACCOUNT = a.ACCOUNT WHERE a.ACCOUNT = ")
      << acc << QStringLiteral(" AND a.ID = ") << key;
    QSqlQuery q = s.run();
    if (!q.next())
        return std::nullopt;
    PlotMapTarget t;
    t.appezzaID = q.value(0).toLongLong();
    t.appezzaNome = q.value(1).toString();
    t.podereID = q.value(2).toLongLong();
    t.podereNome = q.value(3).toString();
    t.aziendaID = q.value(4).toLongLong();
    t.luogoID = q.value(5).toLongLong();
    t.luogoNome = q.value(6).toString();
    return t;
}

QUrl plotMapUrl(qint64 plotId) {
    const QString host = storage::serviceHost();
    if (host.isEmpty())
        return {};
    // The host is expected without a scheme, which is added here.
    return QUrl(QStringLiteral("https://") + host + QStringLiteral("/account/") + QString::number(accountUtente()) +
                QStringLiteral("/vertici/appezzamenti/") + QString::number(plotId));
}

MapView::Page plotMapPage(const PlotMapTarget& t) {
    MapView::Page p;
    p.windowTitle = QStringLiteral("APPEZZAMENTO  ") + QString::number(t.appezzaID) + QStringLiteral(" - ") +
                    t.appezzaNome;
    p.caption = QStringLiteral("LOCALITA' ") + t.luogoNome.toUpper() + QStringLiteral("    -   PODERE ") +
                t.podereNome.toUpper() + QStringLiteral("    -   APP. ") + t.appezzaNome.toUpper();
    p.url = plotMapUrl(t.appezzaID);
    return p;
}

void downloadPlotMaps(const PlotMapTarget& t, const MapView::Progress& progress) {
    auto say = [&progress](const QString& text) {
        if (progress)
            progress(text);
    };
    const QString company = QString::number(t.aziendaID);
    // Lives until the function ends and so covers all three downloads.
    MapDownloadSeries series;
    say(QStringLiteral("CARICO APPEZZAMENTO"));
    loadImgDaMaps(QStringLiteral("APPEZZAMENTO"), company, QString::number(t.appezzaID), false);
    say(QStringLiteral("CARICO PODERE"));
    loadImgDaMaps(QStringLiteral("PODERE"), company, QString::number(t.podereID), false);
    say(QStringLiteral("CARICO LUOGO"));
    // The place is requested under company "0", while the plot and farm use the plot's own
    // company.
    loadImgDaMaps(QStringLiteral("LUOGO"), QStringLiteral("0"), QString::number(t.luogoID), true);
    say(QStringLiteral("CARICO IMG COMPLETATO"));
}

void showPlotMap(QWidget* parent, qint64 plotId) {
    const std::optional<PlotMapTarget> t = plotMapTarget(plotId);
    if (!t) {
        showMessage(missingPlotIdText());
        return;
    }
    // The callback captures this copy by value, so it does not depend on locals of this function
    // when the window runs it.
    const PlotMapTarget target = *t;
    MapView::showWindow(parent, plotMapPage(target),
                        [target](const MapView::Progress& progress) { downloadPlotMaps(target, progress); });
}

// Returns Accepted even when the plot was missing and only a message appeared, so the result does
// not tell whether a map was shown.
int openPlotMap(const OpenRequest& request) {
    showPlotMap(request.owner, request.record);
    return QDialog::Accepted;
}

} // namespace orv::land
