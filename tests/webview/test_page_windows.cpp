// The five windows that show a web page inside themselves, on the embedded
// engine: each opens its page from a server on 127.0.0.1, shows it once it
// has loaded, and does its work afterwards. One engine serves the whole
// program (it starts with the first page).
#include "../monitoring/ReportsFixture.h"

#include "../net/LocalServers.h"
#include "../pictures/StorageServer.h"

#include "land/LandArea.h"
#include "land/editors/MappaAppezzamento.h"
#include "monitoring/board/ControlloVisivo.h"
#include "monitoring/reports/SegnalazioniAPP.h"
#include "monitoring/weather/Meteo.h"
#include "registries/RegistriesArea.h"
#include "registries/equipment/AttrezzatureTab.h"
#include "toolkit/net/MapView.h"
#include "toolkit/net/WebEngineModule.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// Before the application exists, as the program's main does.
const bool kEngine = [] {
    // The initializer of a namespace-scope constant runs while the test program is still loading,
    // so both calls are done before main can build the application. The value true only gives the
    // constant something to hold.
    prepareWebEngine();
    useWebEngineModule(QStringLiteral(ORV_WEBENGINE_MODULE));
    return true;
}();

namespace {

// Builds a small page whose title is what waitForPage compares. With no body the title doubles as
// the heading. Both texts go into one arg call, which fills %1 and %2 in a single pass, so a
// percent mark inside the body is not taken for a place marker. The bytes are UTF-8, as the meta
// tag declares.
QByteArray page(const QString& title, const QString& body = {}) {
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body style=\"margin:0;font-family:sans-serif;background:#e8f0e0\">%2</body></html>")
        .arg(title, body.isEmpty() ? QStringLiteral("<h1>") + title + QStringLiteral("</h1>") : body)
        .toUtf8();
}

// A drawing page such as the web service shows for a plot.
QByteArray plotPage(int plot) {
    // The title must stay in step with the one the plot map test waits for. In width="100%" the
    // percent sign is followed by a quote and not a digit, so arg leaves it alone and fills only
    // %1 with the plot number. The four circles sit on the four corners of the polygon.
    return page(QStringLiteral("Vertici appezzamento %1").arg(plot),
                QStringLiteral("<div style=\"padding:8px;background:#2f5d3a;color:white\">Appezzamento %1: "
                               "trascinare i vertici del poligono</div>"
                               "<svg width=\"100%\" height=\"600\" viewBox=\"0 0 800 600\">"
                               "<rect width=\"800\" height=\"600\" fill=\"#cfe3b4\"/>"
                               "<polygon points=\"160,120 560,90 690,380 300,500\" fill=\"#7fb36a\" "
                               "fill-opacity=\"0.6\" stroke=\"#1d4d1d\" stroke-width=\"3\"/>"
                               "<g fill=\"#c0392b\"><circle cx=\"160\" cy=\"120\" r=\"7\"/><circle cx=\"560\" "
                               "cy=\"90\" r=\"7\"/><circle cx=\"690\" cy=\"380\" r=\"7\"/><circle cx=\"300\" "
                               "cy=\"500\" r=\"7\"/></g></svg>")
                    .arg(plot));
}

// A site over TLS on 127.0.0.1 serving the files of a folder.
QStringList siteArgs(const QString& folder) {
    return {QStringLiteral("http"), QStringLiteral("--cert"), net::TestCerts::instance().cert(QStringLiteral("good")),
            QStringLiteral("--key"), net::TestCerts::instance().key(QStringLiteral("good")), QStringLiteral("--root"),
            folder};
}

// Empty when the variable is not set. The tests then save no pictures and skip the extra wait
// before them.
QString screenshotFolder() { return qEnvironmentVariable("ORV_WEBVIEW_SCREENSHOTS"); }

// Waits until the view shows its page (or the engine has given up).
bool waitForPage(MapView* v, const QString& title = {}) {
    // Polls for up to 60 seconds. A page that shows under another title keeps the wait going, so a
    // page left from before is not mistaken for the expected one; an empty title accepts whatever
    // page shows.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        // A fallback text means that no page will come, so the wait ends at once instead of
        // running out the minute.
        if (!v->fallbackText().isEmpty())
            return false;
        if (v->isShowingPage() && (title.isEmpty() || v->title() == title))
            return true;
        // qWait runs the event loop, which loading needs in order to advance; a plain sleep would
        // stall it.
        QTest::qWait(20);
    }
    return false;
}

// The browser fills the view once its page is there.
bool fillsTheView(MapView* v) {
    // The browser is looked up by object name, and none found counts as not filling. Its geometry
    // is relative to its parent, so it equals the view's rect only when it starts at 0,0 and has
    // the view's full size. isHidden looks at the browser's own state, not at whether its parents
    // are on screen.
    const QWidget* browser = v->findChild<QWidget*>(QStringLiteral("wbPagina"));
    return browser && browser->geometry() == v->rect() && !browser->isHidden();
}

// The windows shown besides one: each that a show event reaches and each
// that a look finds visible among the application's top-level widgets and
// windows.
class WindowWatch : public QObject {
public:
    // The allowed widget must already be shown: windowHandle() is null until the native window
    // exists, while winId() would create one. With a null handle stored first, sameWindow() would
    // later answer false although nothing was replaced.
    explicit WindowWatch(QWidget* allowed)
        : m_allowed(allowed), m_window(allowed->windowHandle()), m_id(allowed->winId()) {
        // Installed on the application, the filter sees the events of the other objects too,
        // including windows made after the watch began.
        qApp->installEventFilter(this);
    }
    ~WindowWatch() override { qApp->removeEventFilter(this); }

    // Complements the event filter: a look finds windows that were already visible when the watch
    // began, while the filter catches one that shows and hides again between two looks. Widgets
    // and native windows are both searched, because a QWindow need not belong to a widget.
    void look() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != m_allowed)
                note(w->metaObject()->className(), w->objectName(), w->windowTitle());
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->isVisible() && w != m_window)
                note(w->metaObject()->className(), w->objectName(), w->title());
    }
    // The allowed window is still the native window it was (not made again).
    bool sameWindow() const { return m_allowed->windowHandle() == m_window && m_allowed->winId() == m_id; }
    // One text for each distinct window noted; it stays empty when nothing but the allowed window
    // appeared.
    QStringList strays;

protected:
    // Only notes and never consumes: it returns false for each event, so the windows behave as
    // they would without the watch.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show)
            return false;
        if (auto* w = qobject_cast<QWidget*>(o)) {
            // Child widgets get show events too whenever their window opens, so only those that
            // are windows themselves count.
            if (w->isWindow() && w != m_allowed)
                note(w->metaObject()->className(), w->objectName(), w->windowTitle());
        } else if (auto* w = qobject_cast<QWindow*>(o)) {
            // A QWindow with a parent is embedded in another window and is no frame of its own.
            // The allowed widget's native window is let through by its handle, since here the
            // object is the QWindow and not the widget.
            if (!w->parent() && w != m_window)
                note(w->metaObject()->className(), w->objectName(), w->title());
        }
        return false;
    }

private:
    // A dialog of class QDialog named frmX with the title Mappa becomes: QDialog frmX "Mappa".
    // Repeats are dropped, because the timer in the board test looks every 5 ms and would list the
    // same window many times.
    void note(const char* cls, const QString& name, const QString& title) {
        const QString s = QString::fromLatin1(cls) + QLatin1Char(' ') + name + QStringLiteral(" \"") + title +
                          QLatin1Char('"');
        if (!strays.contains(s))
            strays << s;
    }
    QWidget* m_allowed;
    // Handle and id as they were when the watch began. Qt may replace a top-level native window
    // when content drawn in another way is put inside it, and the user would see that as a
    // flicker; a changed handle or id reveals it.
    QWindow* m_window;
    WId m_id;
};

// Adds to the reports fixture the two areas whose windows are opened here and a local server that
// plays the web service. Google Test builds a new fixture for each test, so pages put on the
// server by one test do not reach the next.
class PageWindowsTest : public ReportsTest {
protected:
    void SetUp() override {
        // The base goes first, because the registrations below dereference areas, which this class
        // does not create.
        ReportsTest::SetUp();
        land::registerLandArea(*areas);
        registries::registerRegistriesArea(*areas);
        // A fatal failure in SetUp keeps the test body from running, so no test waits out its
        // minute on a server that did not start.
        ASSERT_TRUE(server.running());
        server.use();   // the web service's host and its certificate authority
    }
    void TearDown() override {
        MapView::resetDesktop();
        ReportsTest::TearDown();
    }
    // Read from the session at each call, so expected addresses follow the host in use at that
    // moment.
    QString base() const { return QStringLiteral("https://") + Session::current().urlNome; }

    pictures::StorageServer server;
};

} // namespace

TEST_F(PageWindowsTest, PlotMapShowsThePageThenFetchesThePictures) {
    // Pages are put under paths without the leading /account/ that the requested address carries:
    // 100/vertici/... here answers /account/100/vertici/... in the check below.
    server.put(QStringLiteral("100/vertici/appezzamenti/%1").arg(Field::kPlot12), plotPage(Field::kPlot12));
    server.put(QStringLiteral("100/images/appezzamenti/%1").arg(Field::kPlot12), pictures::pngBytes(70));
    server.put(QStringLiteral("100/images/poderi/%1").arg(Field::kFarmA), pictures::pngBytes(80));
    server.put(QStringLiteral("100/images/luoghi/%1").arg(Field::kPlaceA), pictures::pngBytes(90));

    // The dialog and its view are at hand only inside the waiter, so what they show is copied here
    // and checked after the window has closed.
    struct Seen {
        bool loaded = false, fills = false, hiddenBefore = false;
        QString windowTitle, caption, title;
        QUrl url;
    } seen;
    // showPlotMap hands its dialog and view to this function in place of a user. The window is
    // shown without a modal loop, because waitForPage runs the event loop itself; returning from
    // here lets showPlotMap go on to fetch the pictures.
    MapView::setWaiter([&](QDialog* w, MapView* v) {
        seen.hiddenBefore = !v->isShowingPage();
        if (screenshotFolder().isEmpty()) {
            w->resize(1366, 740);
            w->show();
        } else {
            w->showMaximized();
        }
        seen.loaded = waitForPage(v, QStringLiteral("Vertici appezzamento %1").arg(Field::kPlot12));
        seen.fills = fillsTheView(v);
        seen.windowTitle = w->windowTitle();
        seen.caption = w->findChild<QLabel*>(QStringLiteral("lbCaption"))->text();
        seen.title = v->title();
        seen.url = v->url();
        if (!screenshotFolder().isEmpty()) {
            // A title can be set before the page is painted, so the picture is taken half a second
            // later.
            QTest::qWait(500);
            EXPECT_TRUE(w->grab().save(screenshotFolder() + QStringLiteral("/land-plot-map.png")));
        }
    });
    land::showPlotMap(nullptr, Field::kPlot12);

    ASSERT_TRUE(seen.loaded) << qPrintable(prompter->messages.join(QLatin1Char('|')));
    EXPECT_TRUE(seen.hiddenBefore);
    EXPECT_TRUE(seen.fills);
    EXPECT_EQ(seen.url.toString(), base() + QStringLiteral("/account/100/vertici/appezzamenti/%1").arg(Field::kPlot12));
    EXPECT_EQ(seen.title, QStringLiteral("Vertici appezzamento %1").arg(Field::kPlot12));
    EXPECT_EQ(seen.windowTitle, QStringLiteral("APPEZZAMENTO  %1 - Filari Nord").arg(Field::kPlot12));
    EXPECT_EQ(seen.caption, QStringLiteral("LOCALITA' VIGNA ALTA    -   PODERE PODERE A    -   APP. FILARI NORD"));
    // Closed: the three pictures came, the place's with its message.
    EXPECT_EQ(prompter->messages, QStringList{QStringLiteral("Importazione Maps effettuata con successo.")});
    QStringList fetched;
    for (const QString& r : server.requests())
        fetched << r;
    // count matches whole entries equal to GET. At least four is asked, not exactly four, because
    // a browser engine may request more on its own, such as a site icon.
    EXPECT_GE(fetched.count(QStringLiteral("GET")), 4);   // the page and the three pictures

    // Without a plot nothing opens.
    prompter->messages.clear();
    // This waiter replaces the first and only records that it was called. The messages were
    // cleared beforehand, so the comparison sees just what the call with plot 0 produced.
    bool opened = false;
    MapView::setWaiter([&](QDialog*, MapView*) { opened = true; });
    land::showPlotMap(nullptr, 0);
    EXPECT_FALSE(opened);
    EXPECT_EQ(prompter->messages, QStringList{land::missingPlotIdText()});
}

TEST_F(PageWindowsTest, PortalShowsInItsTab) {
    // Declared before the server that reads from it, so the folder is deleted only after the
    // server object is gone.
    QTemporaryDir root;
    ASSERT_TRUE(pictures::writeFile(root.filePath(QStringLiteral("index.html")), page(QStringLiteral("Portale Attrezzature"))));
    net::LocalServer portal(siteArgs(root.path()));
    ASSERT_TRUE(portal.running());
    // The setting must be in place before the tab builds its page address from it.
    Installation::current().setValue(QStringLiteral("Web/Atr40Host"), portal.url(QStringLiteral("https")));
    insertRow(QStringLiteral("ATTREZZATURE"),
              {{"ID", 5001}, {"ACCOUNT", 100}, {"AZIENDA", Field::kCompanyA}, {"CODICE", "TRA77"},
               {"DESCRIZIONE", "Trattore cingolato"}, {"TIPO_ATTREZZATURA", "TRATTORE"},
               {"TIPO_POSSESSO", "PROPRIETA"}, {"ATTIVO", "TRUE"}, {"USER_40", "rossi"}});

    registries::Atr40Tab tab;
    tab.resize(1100, 600);
    tab.show();
    tab.refresh();
    // Makes sure that index 1 exists before it is chosen.
    ASSERT_EQ(tab.cbAtr40->count(), 2);
    tab.cbAtr40->setCurrentIndex(1);
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
    // tab's handler is called directly.
    tab.choose();
    ASSERT_TRUE(waitForPage(tab.wbAtr40_Edge, QStringLiteral("Portale Attrezzature")));
    EXPECT_EQ(tab.wbAtr40_Edge->url().toString(), portal.url(QStringLiteral("https"), QStringLiteral("/?orvantia")));
    EXPECT_TRUE(fillsTheView(tab.wbAtr40_Edge));
    // In Qt bottom() is the last row inside a rectangle: a picture at y 10 with height 40 ends at
    // 49, and a view placed right under it at 50 passes.
    EXPECT_GT(tab.wbAtr40_Edge->y(), tab.imgAtr40_1->geometry().bottom());   // below the pictures
}

TEST_F(PageWindowsTest, MapOfReportsBesideItsPanel) {
    report(Field::kOidio, Field::kPlaceB, 3, Field::at(10));
    // The stored path has no query, while the window asks for it with
    // ?events=true&event_status=open; the page is served all the same.
    const QString path = QStringLiteral("100/maps/luoghi/%1").arg(Field::kPlaceB);
    server.put(path, page(QStringLiteral("Segnalazioni Vigna Bassa")));

    monitoring::TfrmSegnalazioniAPP w;
    w.resize(1300, 700);
    w.show();
    const int i = w.cbLuogoLS->findText(QStringLiteral("VBASSA"), Qt::MatchStartsWith);
    // findText gives -1 when nothing matches. Stopping here keeps -1 from being selected and sent
    // on as a choice.
    ASSERT_GE(i, 0);
    w.cbLuogoLS->setCurrentIndex(i);
    // Emitted by hand, since selecting from code does not raise the signal that a user's choice
    // would.
    emit w.cbLuogoLS->activated(i);
    ASSERT_TRUE(waitForPage(w.wbMapsApp_Edge, QStringLiteral("Segnalazioni Vigna Bassa")))
        << qPrintable(prompter->messages.join(QLatin1Char('|')));
    EXPECT_EQ(w.wbMapsApp_Edge->url().toString(),
              base() + QStringLiteral("/account/100/maps/luoghi/%1?events=true&event_status=open").arg(Field::kPlaceB));
    EXPECT_TRUE(fillsTheView(w.wbMapsApp_Edge));
    EXPECT_EQ(w.lbSpetaLS->text(), QStringLiteral("..."));   // the wait is over
    // Both positions are mapped to the window, because x() alone is relative to each widget's own
    // parent. With the panel at 0 the map has to start at 260 or further right.
    EXPECT_GE(w.wbMapsApp_Edge->mapTo(&w, QPoint()).x(),
              w.findChild<QWidget*>(QStringLiteral("Panel2"))->mapTo(&w, QPoint()).x() + 260);
}

// A page that asks to print by itself opens no print dialog; the window's
// print button ("STAMPA MAPPA") does, once.
TEST_F(PageWindowsTest, APagePrintsOnlyAfterThePrintButton) {
    // The page asks to print while it loads and again 200 ms later, so both an early and a late
    // request are tried.
    server.put(QStringLiteral("100/maps/stampa"),
               page(QStringLiteral("Mappa da stampare"),
                    QStringLiteral("<h1>Mappa</h1><script>window.print();"
                                   "setTimeout(function() { window.print(); }, 200);</script>")));
    MapView v;
    v.resize(800, 600);
    v.show();
    int dialogs = 0;
    QTimer poll;
    poll.setInterval(20);
    // A print dialog that runs its own modal loop would block the test; the timer still fires
    // inside that loop, counts the dialog and rejects it. Once rejected it is no longer the active
    // modal widget, so the next tick does not count it again.
    QObject::connect(&poll, &QTimer::timeout, [&dialogs] {
        if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            ++dialogs;
            d->reject();
        }
    });
    poll.start();
    ASSERT_TRUE(v.open(QUrl(base() + QStringLiteral("/account/100/maps/stampa"))));
    ASSERT_TRUE(waitForPage(&v, QStringLiteral("Mappa da stampare"))) << qPrintable(prompter->messages.join(QLatin1Char('|')));
    // Long enough for the page's second request at 200 ms and several ticks of the 20 ms timer.
    QTest::qWait(1500);
    EXPECT_EQ(dialogs, 0) << "the page printed by itself";
    v.print();
    QElapsedTimer t;
    t.start();
    // print() may return before its dialog is up, so the event loop is kept running until the
    // timer has counted one or 20 seconds have passed.
    while (dialogs == 0 && t.elapsed() < 20000)
        QTest::qWait(20);
    EXPECT_EQ(dialogs, 1);
}

TEST_F(PageWindowsTest, BoardMapBesideTheStationPanel) {
    // The ID is what btPiuClick(31) refers to, and the row's LUOGO decides which place's map page
    // is asked for.
    insertRow(QStringLiteral("HARDWARE"), {{"ID", 31}, {"ACCOUNT", 100}, {"AZIENDA", Field::kCompanyA},
                                           {"LUOGO", Field::kPlaceA}, {"DESCRIZIONE", "STAZIONE 31"},
                                           {"TIPO_HDW", "STAZIONE METEO"}, {"ATTIVO", "TRUE"}, {"CODICE", ""}});
    report(Field::kPeronospora, Field::kPlaceA, 1, Field::at(10), {{"LAT", 43.1}, {"LNG", 11.2}});
    server.put(QStringLiteral("100/maps/luoghi/%1").arg(Field::kPlaceA), page(QStringLiteral("Stazione Vigna Alta")));

    monitoring::TfrmControlloVisivo b;
    b.resize(1094, 700);
    b.show();
    // The order matters: the boxes are made in station mode, then the detail of station 31 is
    // opened, and only then is its map button clicked.
    b.creaPnlBox(monitoring::board::kStationMode);
    b.btPiuClick(31);
    b.btVediMappa->click();
    ASSERT_TRUE(waitForPage(b.wbSensori_Edge, QStringLiteral("Stazione Vigna Alta")))
        << qPrintable(prompter->messages.join(QLatin1Char('|')));
    EXPECT_EQ(b.wbSensori_Edge->url().toString(),
              base() + QStringLiteral("/account/100/maps/luoghi/%1?events=true&event_status=open").arg(Field::kPlaceA));
    EXPECT_TRUE(fillsTheView(b.wbSensori_Edge));
    // The station panel keeps the left 257 pixels: with the board at 1094 by 700 the map is 837
    // wide and 700 high. The expected size is taken from the board itself, in case it was not
    // given the size asked for.
    EXPECT_EQ(b.wbSensori_Edge->geometry(), QRect(257, 0, b.width() - 257, b.height()));
    // Closing the detail puts the map away.
    b.btChiudibtPiuClick();
    EXPECT_FALSE(b.wbSensori_Edge->isShowingPage());
}

// The board's map mode: while the engine starts and the page loads, no
// window shows but the board (the browser is made inside its view, never as
// a frame of its own, not even for a moment).
TEST_F(PageWindowsTest, BoardMapOpensNoWindowOfItsOwn) {
    insertRow(QStringLiteral("HARDWARE"), {{"ID", 31}, {"ACCOUNT", 100}, {"AZIENDA", Field::kCompanyA},
                                           {"LUOGO", Field::kPlaceA}, {"DESCRIZIONE", "STAZIONE 31"},
                                           {"TIPO_HDW", "STAZIONE METEO"}, {"ATTIVO", "TRUE"}, {"CODICE", ""}});
    report(Field::kPeronospora, Field::kPlaceA, 1, Field::at(10), {{"LAT", 43.1}, {"LNG", 11.2}});
    server.put(QStringLiteral("100/maps/luoghi/%1").arg(Field::kPlaceA), page(QStringLiteral("Mappa del podere")));

    monitoring::TfrmControlloVisivo b;
    b.resize(1094, 700);
    b.show();
    b.creaPnlBox(monitoring::board::kStationMode);
    b.btPiuClick(31);
    // Created after the board is shown, so its native window exists to be remembered, and before
    // the click, so nothing the map opens can escape.
    WindowWatch watch(&b);
    b.btVediMappa->click();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &watch, &WindowWatch::look);
    poll.start(5);
    ASSERT_TRUE(waitForPage(b.wbSensori_Edge, QStringLiteral("Mappa del podere")))
        << qPrintable(prompter->messages.join(QLatin1Char('|')));
    // Leaves time for a window that would appear only after the page has loaded, before the last
    // look.
    QTest::qWait(200);
    watch.look();
    EXPECT_EQ(watch.strays, QStringList());
    EXPECT_TRUE(watch.sameWindow());
    EXPECT_TRUE(fillsTheView(b.wbSensori_Edge));
}

TEST_F(PageWindowsTest, WeatherPagesInTheirTabs) {
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE LUOGO SET LOCALITA = 'Montalcino', LAT = '43.0564', "
                                                 "LNG = '11.489' WHERE ID = :I"),
                    {{"I", Field::kPlaceA}});
    QTemporaryDir root;
    // A plain file stands in for the place search: its path is the request's path, and the id 4321
    // in its answer is the one that must turn up in the forecast address.
    ASSERT_TRUE(pictures::writeFile(root.filePath(QStringLiteral("search/search_localita/Montalcino/it")),
                                    QByteArray(R"([{"id_localita": "4321", "localita": "Montalcino"}])")));
    const QString forecast = QStringLiteral("/moduli_esterni/localita_7_giorni_orario/4321/ffffff/333942/5e5e5e/333942/it");
    QString hours;
    // Eight rows, for hours 0 to 21 in steps of 3. For h = 21 the temperature is 12 + 21 % 9 = 15
    // and the humidity 40 + 21 = 61. The last percent sign is followed by a tag, so arg does not
    // read it as a marker.
    for (int h = 0; h < 24; h += 3)
        hours += QStringLiteral("<tr><td>%1:00</td><td>%2 °C</td><td>%3 %</td></tr>").arg(h).arg(12 + h % 9).arg(40 + h);
    // The forecast path keeps its leading slash for the address check; mid(1) drops it here,
    // because QTemporaryDir::filePath refuses an absolute path.
    ASSERT_TRUE(pictures::writeFile(
        root.filePath(forecast.mid(1)),
        page(QStringLiteral("Montalcino - previsioni 7 giorni"),
             QStringLiteral("<h2 style=\"margin:8px\">Montalcino: previsioni ora per ora</h2><table border=\"1\" "
                            "cellpadding=\"4\" style=\"margin:8px\"><tr><th>Ora</th><th>Temperatura</th>"
                            "<th>Umidità</th></tr>%1</table>")
                 .arg(hours))));
    ASSERT_TRUE(pictures::writeFile(root.filePath(QStringLiteral("index.html")), page(QStringLiteral("Mappa dei venti"))));
    net::LocalServer site(siteArgs(root.path()));
    ASSERT_TRUE(site.running());
    Installation::current().setValue(QStringLiteral("Meteo/Sito3BMeteoUrl"), site.url(QStringLiteral("https")));
    Installation::current().setValue(QStringLiteral("Meteo/WindyUrl"), site.url(QStringLiteral("https")));

    monitoring::TfrmMeteo w;
    w.show();
    w.pgMeteo->setCurrentIndex(2);
    const int i = w.cbLuogo3B->findText(QStringLiteral("Vigna Alta"));
    ASSERT_GE(i, 0);
    w.cbLuogo3B->setCurrentIndex(i);
    emit w.cbLuogo3B->activated(i);
    ASSERT_TRUE(waitForPage(w.wb3B, QStringLiteral("Montalcino - previsioni 7 giorni")))
        << qPrintable(prompter->messages.join(QLatin1Char('|')));
    EXPECT_EQ(w.wb3B->url().toString(), site.url(QStringLiteral("https"), forecast));
    EXPECT_TRUE(fillsTheView(w.wb3B));
    if (!screenshotFolder().isEmpty()) {
        QTest::qWait(500);
        EXPECT_TRUE(w.grab().save(screenshotFolder() + QStringLiteral("/weather-forecast-page.png")));
    }

    w.pgMeteo->setCurrentIndex(3);
    const int j = w.cbLuogoWindy->findText(QStringLiteral("Vigna Alta"));
    ASSERT_GE(j, 0);
    w.cbLuogoWindy->setCurrentIndex(j);
    emit w.cbLuogoWindy->activated(j);
    ASSERT_TRUE(waitForPage(w.wbWindy, QStringLiteral("Mappa dei venti")));
    // The coordinates are those written to the place's row above, latitude first.
    EXPECT_EQ(w.wbWindy->url().toString(), site.url(QStringLiteral("https"), QStringLiteral("/?43.0564,11.489,8,h:kSQmwxC")));

    // A site out of reach: the engine's own error page shows in the tab.
    Installation::current().setValue(QStringLiteral("Meteo/WindyUrl"), QStringLiteral("https://127.0.0.1:1"));
    // Starts as true, so finding it false proves that loadFinished arrived and reported a failure.
    bool ok = true;
    QObject::connect(w.wbWindy, &MapView::loadFinished, w.wbWindy, [&ok](bool loaded) { ok = loaded; });
    emit w.cbLuogoWindy->activated(j);
    // No title is given, because the error page's title is the engine's own.
    ASSERT_TRUE(waitForPage(w.wbWindy));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(fillsTheView(w.wbWindy));
    EXPECT_TRUE(prompter->messages.isEmpty()) << qPrintable(prompter->messages.join(QLatin1Char('|')));
}

// A certificate the engine does not know is taken only when the installation's
// own bundle vouches for it, for that host.
TEST_F(PageWindowsTest, CertificatesOfTheInstallationsBundle) {
    // Drops the BEGIN line, cuts at the END line, joins the rest and decodes it: lines MIIB and
    // AAAA become MIIBAAAA, which is 6 bytes. A file that cannot be opened gives an empty chain,
    // which makes the cases expecting trust fail.
    const auto chain = [](const char* name) {   // the PEM file's one certificate, as DER
        QFile f(net::TestCerts::instance().cert(QString::fromLatin1(name)));
        if (!f.open(QIODevice::ReadOnly))
            return QList<QByteArray>();
        QByteArray pem = f.readAll();
        pem = pem.mid(pem.indexOf('\n') + 1);
        pem = pem.left(pem.indexOf("-----END"));
        return QList<QByteArray>{QByteArray::fromBase64(pem.replace('\n', QByteArray()))};
    };
    struct Case {
        const char* cert;
        const char* host;
        bool bundle, trusted;
    };
    for (const Case& c : {Case{"good", "127.0.0.1", true, true}, Case{"good", "127.0.0.2", true, false},
                          Case{"good", "altrove.example", true, false}, Case{"other", "altrove.example", true, true},
                          Case{"good", "127.0.0.1", false, false}}) {
        SCOPED_TRACE(std::string(c.cert) + " " + c.host);
        // Written anew on each round, so no case can pass on the bundle of the one before.
        Installation::current().setValue(QStringLiteral("Web/CAFile"),
                                         c.bundle ? net::TestCerts::instance().ca() : QString());
        EXPECT_EQ(certificateTrusted(chain(c.cert), QString::fromLatin1(c.host)), c.trusted);
    }
    EXPECT_FALSE(certificateTrusted({}, QStringLiteral("127.0.0.1")));
}

} } // namespace ORV_FILE_NS
