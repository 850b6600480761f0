// A week in the farm office on the demo estate at 1366x768: no busy window
// over a question, no dead end in the treatment editor, notes that say what
// a window needs, figures and names whole, a reason where something is
// missing. Pictures of the windows are written when ORV_OFFICE_SCREENSHOTS
// names a folder (under Xvfb, QT_QPA_PLATFORM=xcb).
#include "ScreensFixture.h"

#include "base/Prompter.h"
#include "monitoring/board/ControlloVisivo.h"
#include "monitoring/board/ControlloVisivoLogic.h"
#include "monitoring/reports/MapReason.h"
#include "data/DBData.h"
#include "accounting/register/DocumentiTab.h"
#include "reports/ReportModule.h"
#include "toolkit/grids/RegisterView.h"
#include "../reports/ReportTestSupport.h"
#include "monitoring/reports/SegnalazioniAPP.h"
#include "monitoring/weather/Meteo.h"
#include "notebook/editor/TfrmTrattamentiProgrammatiNEW.h"
#include "notebook/register/RegisterTab.h"
#include "registries/customers/CliFor.h"
#include "toolkit/charts/ChartValues.h"
#include "toolkit/editors/FieldWidths.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/window/Progress.h"
#include "toolkit/window/ScreenFit.h"
#include "workforce/hours/TfrmOreOperatore.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QGraphicsSimpleTextItem>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// Whether a progress window is on the screen now.
bool progressOnScreen() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(w) && w->isVisible())
            return true;
    return false;
}

// A prompter that notes, at each message, whether a progress window stood
// on the screen.
class WatchingPrompter : public ScriptedPrompter {
public:
    QList<bool> progressAtMessage;
    void message(const QString& text, Kind kind) override {
        progressAtMessage << progressOnScreen();
        ScriptedPrompter::message(text, kind);
    }
};

class OfficeWeek : public OfficeFixture {
protected:
    // Every visible widget of `w` lies inside the window's rectangle.
    static QStringList outside(QWidget* window, QWidget* w) {
        QStringList out;
        const QRect area = window->rect();
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(window) || c->isWindow() || c->width() <= 0)
                continue;
            const QRect r(c->mapTo(window, QPoint(0, 0)), c->size());
            if (!area.contains(r.bottomLeft()) && (qobject_cast<QAbstractButton*>(c) || qobject_cast<QLabel*>(c)))
                out << c->objectName() + QLatin1Char(' ') + QString::number(r.bottom());
        }
        return out;
    }

};

} // namespace

// 1. The progress window steps aside for every message box and comes back
// after it; it never shows by itself while the work waits on a question.
TEST_F(OfficeWeek, AProgressWindowNeverStandsOverAMessage) {
    {
        WorkProgress waiting(owner.get(), S("Quaderno di campagna"));
        bool shownOverQuestion = true;
        QTimer::singleShot(1100, [&] {
            shownOverQuestion = waiting.windowShown();
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        QMessageBox::question(owner.get(), S("Calverra"), S("DATA INIZIO RACCOLTO"));
        EXPECT_FALSE(shownOverQuestion);
    }
    WorkProgress p(owner.get(), S("Quaderno di campagna"));
    QThread::msleep(750);
    p.step(S("Lettura del quaderno..."));
    ASSERT_TRUE(p.windowShown());
    bool shownOverWarning = true;
    QTimer::singleShot(300, [&] {
        shownOverWarning = p.windowShown();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    QMessageBox::warning(owner.get(), S("Calverra"), S("Nessun Trattamento rilevato nel Periodo."));
    EXPECT_FALSE(shownOverWarning);
    settle();
    EXPECT_TRUE(p.windowShown());   // back once the message is read
}

// 1. "- Fitofarmaci" without a company: the warning first, no busy window.
TEST_F(OfficeWeek, TheNotebookPrintWithoutACompanyWarnsFirst) {
    auto watching = std::make_shared<WatchingPrompter>();
    Prompter::install(watching);
    auto d = tile(104);
    auto* reg = d->findChild<notebook::RegisterTab*>();
    ASSERT_NE(reg, nullptr);
    reg->stampaQDC(S("FITO"));
    Prompter::install(prompter);
    ASSERT_EQ(watching->messages.size(), 1);
    EXPECT_TRUE(watching->messages.first().startsWith(S("Attenzione, per Stampare il QDC è necessario: ")));
    EXPECT_EQ(watching->progressAtMessage, QList<bool>{false});
    EXPECT_FALSE(progressOnScreen());
}

// 2. The treatment editors before and after the model: the land group says
// where the lists will appear and no group moves.
TEST_F(OfficeWeek, TheTreatmentEditorsSayWhatTheyWaitFor) {
    for (const char* kind : {"EFFETTUATO", "PROGRAMMATO"}) {
        SCOPED_TRACE(kind);
        auto* f = new notebook::TfrmTrattamentiProgrammatiNEW(owner.get());
        f->frmSTATO = S("INSERIMENTO");
        f->logic.daCHI = S(kind);
        f->show();
        settle();
        auto* companies = f->findChild<QListWidget*>(S("clbAziende"));
        auto* dove = f->findChild<QGroupBox*>(S("gbDove"));
        auto* products = f->findChild<QGroupBox*>(S("gbFitoFerti"));
        auto* side = f->findChild<QGroupBox*>(QString::fromLatin1(kind) == QLatin1String("PROGRAMMATO") ? S("gbTarature")
                                                                                                     : S("gbChiEsegue"));
        ASSERT_TRUE(companies && dove && products && side);
        EXPECT_TRUE(emptyNote(companies).startsWith(S("Scegliere il MODELLO: "))) << emptyNote(companies).toStdString();
        EXPECT_TRUE(dove->isVisible());
        EXPECT_TRUE(products->isVisible());
        EXPECT_FALSE(products->isEnabled());
        // The two ways out say how they differ.
        auto* annulla = f->findChild<QPushButton*>(S("btAnnullaTrattamento"));
        auto* chiudi = f->findChild<QPushButton*>(S("btAnnulla"));
        ASSERT_TRUE(annulla && chiudi);
        EXPECT_FALSE(annulla->toolTip().isEmpty());
        EXPECT_FALSE(chiudi->toolTip().isEmpty());
        EXPECT_NE(annulla->toolTip(), chiudi->toolTip());
        shoot(S("treatment-editor-no-model-") + QString::fromLatin1(kind).toLower());
        const QRect sideBefore = side->geometry(), productsBefore = products->geometry();
        auto* model = f->findChild<QComboBox*>(S("cbModello"));
        ASSERT_GT(model->count(), 1);
        model->setCurrentIndex(1);
        emit model->activated(1);
        settle();
        EXPECT_TRUE(emptyNote(companies).isEmpty());
        EXPECT_TRUE(products->isEnabled());
        EXPECT_EQ(side->geometry().topLeft(), sideBefore.topLeft());
        EXPECT_EQ(products->geometry(), productsBefore);
        shoot(S("treatment-editor-model-") + QString::fromLatin1(kind).toLower());
        prompter->answers = {true};
        f->reject();
        delete f;
    }
}

// 4. The notes of empty lists and charts say what the window needs, never
// a button of another window.
TEST_F(OfficeWeek, EmptyNotesSayWhatTheWindowNeeds) {
    const auto noteOf = [](QWidget* w) {
        if (auto* v = qobject_cast<QAbstractItemView*>(w))
            return emptyNote(v);
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->isVisibleTo(w->window()) ? l->text() : QString();
        return QString();
    };
    const struct {
        int tile;
        const char* tab;
        const char* widget;
        const char* says;
        const char* shot;
    } cases[] = {
        {102, "Statistiche", "lbGraficoVuoto", "Grafico delle ore non ancora letto: scegliere il periodo", "hr-statistiche-empty"},
        {111, "Piano Finanziario", "dbgPFT", "Piano Finanziario non ancora letto: scegliere il periodo", "piano-finanziario-empty"},
        {103, "Statistiche", "lbGraficoVuoto", "Grafico dei costi non ancora letto: scegliere il periodo", "operations-statistiche-empty"},
        {106, "", "dbgLS", "Scegliere una stazione sulla mappa", "board-open-reports-empty"},
        {104, "Trattamenti Programmati", "dbgTaraturaATR", "Scegliere un Trattamento Programmato|Nessuna taratura per questo trattamento",
         "notebook-calibrations-empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widget);
        auto d = tile(c.tile);
        QWidget* where = *c.tab ? page(d.get(), S(c.tab)) : d.get();
        ASSERT_NE(where, nullptr);
        QWidget* w = where->findChild<QWidget*>(S(c.widget));
        if (!w)
            w = d->findChild<QWidget*>(S(c.widget));
        ASSERT_NE(w, nullptr);
        const QString note = noteOf(w);
        bool said = false;
        for (const QString& one : S(c.says).split(QLatin1Char('|')))
            said = said || note.startsWith(one);
        EXPECT_TRUE(said) << note.toStdString();
        EXPECT_FALSE(note.contains(S("TRATTAMENTI DA APP")) || note.contains(S("RIEPILOGO ATR"))) << note.toStdString();
        shoot(S(c.shot));
        d->done(QDialog::Rejected);
    }
    // The station panel of the board: the open reports of its place.
    {
        auto d = tile(106);
        auto* board = qobject_cast<monitoring::TfrmControlloVisivo*>(d.get());
        ASSERT_NE(board, nullptr);
        const qint64 station = MDBData()
                                   .scalar(DbRole::Main, S("SELECT MIN(ID) FROM HARDWARE WHERE ACCOUNT = :ACCOUNT"),
                                           {{S("ACCOUNT"), 100}})
                                   .toLongLong();
        board->tmrDisegna->stop();
        board->creaPnlBox(monitoring::board::kStationMode);
        board->meteoStazioni2();
        settle();
        board->btPiuClick(station);
        settle();
        auto* open = board->findChild<QTableWidget*>(S("dbgLS"));
        EXPECT_GT(open->rowCount(), 0) << "the demo's open reports of the station's place";
        shoot(S("board-station-open-reports"));
    }
    // The operations' statistics page: its option row at the top, the note
    // below it in the chart's place.
    auto d = tile(103);
    QWidget* stats = page(d.get(), S("Statistiche"));
    auto* refresh = stats->findChild<QToolButton*>(S("imgRefreshCHART"));
    auto* note = stats->findChild<QLabel*>(S("lbGraficoVuoto"));
    EXPECT_LT(refresh->mapTo(stats, QPoint(0, 0)).y(), 40);
    EXPECT_GT(note->height(), stats->height() / 2);
}

// 5. Money with two decimals on the statistics charts, over the bars and on
// their axes; every bar's figure whole inside its chart.
TEST_F(OfficeWeek, ChartsShowMoneyWithItsCentsAndWhole) {
    const QRegularExpression cents(S("^-?[0-9.]+,[0-9]{2}$"));
    {
        auto d = tile(103);
        QWidget* stats = page(d.get(), S("Statistiche"));
        stats->findChild<QToolButton*>(S("imgRefreshCHART"))->click();
        settle();
        auto* view = stats->findChild<QChartView*>(S("dbcST"));
        ASSERT_TRUE(view->isVisible()) << "the demo has works with costs this year";
        auto* y = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical).value(0));
        ASSERT_NE(y, nullptr);
        EXPECT_EQ(y->labelFormat(), S("%.2f"));
        shoot(S("operations-statistiche-chart"));
    }
    {
        auto d = tile(102);
        QWidget* tab = page(d.get(), S("Entrate Uscite"));
        ASSERT_NE(tab, nullptr);
        auto* view = d->findChild<QChartView*>(S("dbcTotali"));
        ASSERT_NE(view, nullptr);
        tab->findChild<QToolButton*>(S("imgRefresh"))->click();
        settle();
        const QList<QGraphicsSimpleTextItem*> labels = barValueLabelItems(view->chart());
        ASSERT_EQ(labels.size(), 3);
        EXPECT_TRUE(cents.match(labels[0]->text()).hasMatch()) << labels[0]->text().toStdString();
        EXPECT_TRUE(cents.match(labels[1]->text()).hasMatch()) << labels[1]->text().toStdString();
        const QRectF area = view->chart()->rect();
        const QColor axisText = view->chart()->axes(Qt::Vertical).value(0)->labelsBrush().color();
        for (QGraphicsSimpleTextItem* l : labels) {
            EXPECT_TRUE(l->isVisible());
            EXPECT_TRUE(area.contains(l->mapRectToParent(l->boundingRect()))) << l->text().toStdString();
            if (l->rotation() == 0) {   // over the plot: as readable as the axes' figures
                EXPECT_EQ(l->brush().color(), axisText) << l->text().toStdString();
            }
        }
        shoot(S("hr-entrate-uscite-totals"));
        QWidget* statsTab = page(d.get(), S("Statistiche"));
        statsTab->findChild<QToolButton*>(S("Image5"))->click();
        settle();
        auto* chart = statsTab->findChild<QChartView*>(S("dbcOreLavo"));
        if (chart->isVisible()) {
            EXPECT_EQ(qobject_cast<QValueAxis*>(chart->chart()->axes(Qt::Vertical).value(0))->labelFormat(), S("%.2f"));
            for (QGraphicsSimpleTextItem* l : barValueLabelItems(chart->chart()))
                EXPECT_TRUE(cents.match(l->text()).hasMatch()) << l->text().toStdString();
            shoot(S("hr-statistiche-chart"));
        }
    }
}

// 5. Windows that fit: the contractors' hourly chart tall with whole
// names, the due dates' bottom row on the screen, the hours dialog's line
// and the customer's certified mail whole.
TEST_F(OfficeWeek, NamesAndFiguresWholeAtTheLaptopSize) {
    {
        auto d = tile(110);
        QWidget* hourly = page(d.get(), S("Lavorazioni  a ORA"));
        ASSERT_NE(hourly, nullptr);
        auto* chart = d->findChild<QChartView*>(S("dbcTotali"));
        ASSERT_NE(chart, nullptr);
        EXPECT_GE(chart->minimumHeight(), 200);
        if (chart->isVisible()) {
            EXPECT_GE(chart->height(), 200);
            for (QAbstractAxis* a : chart->chart()->axes(Qt::Horizontal))
                if (auto* x = qobject_cast<QBarCategoryAxis*>(a)) {
                    EXPECT_FALSE(x->truncateLabels());
                }
        }
        shoot(S("contractors-hourly"));
    }
    {
        auto d = tile(111);
        QWidget* due = page(d.get(), S("Scadenziario"));
        ASSERT_NE(due, nullptr);
        EXPECT_LE(d->frameGeometry().bottom(), availableAreaFor(d.get()).bottom() + 1);
        EXPECT_EQ(outside(d.get(), due), QStringList{});
        for (const char* name : {"btPagata", "btNonPagata", "imgStampaSca"}) {
            auto* b = due->findChild<QPushButton*>(S(name));
            ASSERT_NE(b, nullptr) << name;
            EXPECT_LE(b->mapTo(d.get(), QPoint(0, b->height())).y(), d->height()) << name;
        }
        shoot(S("scadenziario"));
    }
    {
        workforce::TfrmOreOperatore hours(owner.get());
        hours.show();
        settle();
        auto* line = hours.findChild<QLabel*>(S("lbInsMod"));
        ASSERT_NE(line, nullptr);
        const QString text = S("INS. CONTI ANDREA - 15.12.2026 07:30-12:30 13:30-17:00 VENDEMMIA MANUALE - COLLE");
        line->setText(text);
        settle();
        EXPECT_TRUE(line->wordWrap());
        const QRect need = line->fontMetrics().boundingRect(QRect(0, 0, line->contentsRect().width(), 1000),
                                                             Qt::TextWordWrap, text);
        EXPECT_LE(need.height(), line->contentsRect().height()) << need.height();
    }
    {
        registries::TfrmCliFor cliFor(owner.get());
        cliFor.show();
        settle();
        const QString pec = S("amministrazione.azienda@pec.example");
        EXPECT_GE(fieldTextRoom(cliFor.ePEC), fieldTextWidth(cliFor.ePEC, pec));
        shoot(S("customer-editor"));
    }
}

// 6. A reason where something is missing: the wind map and the forecast of
// a place without coordinates or without the service's key; the demo's
// reports on the maps, and an empty selection that names its filter.
TEST_F(OfficeWeek, MissingThingsAreNamed) {
    {
        auto d = tile(105);
        auto* w = qobject_cast<monitoring::TfrmMeteo*>(d.get());
        ASSERT_NE(w, nullptr);
        w->pgMeteo->setCurrentWidget(w->findChild<QWidget*>(S("tsPrevMeteoDettaglioWindy")));
        ASSERT_GT(w->cbLuogoWindy->count(), 1);
        w->cbLuogoWindy->setCurrentIndex(1);
        w->cbLuogoWindyClick();
        settle();
        auto* noCoords = w->findChild<QLabel*>(S("lbCoordinateWindy"));
        EXPECT_TRUE(noCoords->isVisible());
        EXPECT_TRUE(noCoords->text().contains(S("non ha le coordinate"))) << noCoords->text().toStdString();
        shoot(S("meteo-windy-no-coordinates"));
        w->pgMeteo->setCurrentWidget(w->findChild<QWidget*>(S("tsMeteo")));
        w->cbFilterByLuogo->setCurrentIndex(1);
        w->cbFilterByLuogoClick();
        settle();
        auto* reason = w->findChild<QLabel*>(S("lbChiaveMeteo"));
        EXPECT_TRUE(reason->isVisible());
        EXPECT_FALSE(reason->text().isEmpty());
        EXPECT_FALSE(w->gbMeteo[0]->isVisible());
        shoot(S("meteo-forecast-reason"));
    }
    {
        auto d = tile(107);
        auto* w = qobject_cast<monitoring::TfrmSegnalazioniAPP*>(d.get());
        ASSERT_NE(w, nullptr);
        monitoring::SegnalazioniLogic& logic = w->logic();
        // The demo's open reports stand on the map of their place.
        int shown = 0;
        for (const monitoring::PlaceChoice& p : logic.places) {
            logic.ls.place = p.id;
            logic.ls.type.reset();
            logic.refreshMapCounts();
            shown += logic.mapCounts().count();
        }
        EXPECT_GT(shown, 0);
        // A type the place has none of: the message names the type filter.
        ASSERT_FALSE(logic.places.isEmpty());
        const qint64 place = logic.places.first().id;
        const QString why = monitoring::emptyMapMessage(place, qint64(999999), monitoring::ReportState::Open);
        EXPECT_TRUE(why.startsWith(S("Nessuna SEGNALAZIONE per il filtro Impostato\r\n"))) << why.toStdString();
    }
}

// 7. The documents register's print is the register on screen: the
// companies it lists in its letterhead, its e-invoice column as the grid
// shows it, and no page holding only the heading row and the totals.
TEST_F(OfficeWeek, TheDocumentsRegisterPrintsWhatTheScreenShows) {
    auto d = tile(111);
    page(d.get(), S("Documenti"));
    auto* tab = d->findChild<accounting::DocumentiTab*>();
    ASSERT_NE(tab, nullptr);
    tab->imgRefresh->click();
    settle();
    ASSERT_GT(tab->list->rowCount(), 0);
    QStringList companies, created;
    for (const QVariantMap& r : tab->rows()) {
        const QString c = r.value(S("NOME_AZ")).toString().trimmed();
        if (!companies.contains(c))
            companies << c;
        if (r.value(S("XML_FE")).toString() == QLatin1String("CREATO"))
            created << r.value(S("NR_DOC_FINALE")).toString();
    }
    QTemporaryDir dir;
    reports::Report& rep = reports::MDBReport().report(S("ppRiepilogoDoc"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = dir.filePath(S("riepilogo.pdf"));
    ASSERT_TRUE(tab->stampaRiepilogo()) << prompter->lastMessage().toStdString();
    rep.device = reports::Report::Device::Screen;
    const QString text = test::pdfText(rep.pdfFileName);
    if (companies.size() > 1) {
        EXPECT_TRUE(text.contains(S("Aziende: ") + companies.join(S(" - ")))) << text.toStdString();
    }
    EXPECT_EQ(text.count(S("CREATO")), created.size());
    // Every page holds at least one document: a date of a row.
    const QRegularExpression day(S("[0-9]{2}/[0-9]{2}/[0-9]{4}"));
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].contains(day)) << "page " << i + 1 << ": " << pages[i].toStdString();
    const QString out = qEnvironmentVariable("ORV_OFFICE_SCREENSHOTS");
    if (!out.isEmpty())
        QProcess::execute(S("pdftoppm"), {S("-png"), S("-r"), S("60"), S("-f"), S("1"), S("-l"), S("1"), rep.pdfFileName,
                                         QDir(out).filePath(S("documents-register-print"))});
}

} } // namespace ORV_FILE_NS
