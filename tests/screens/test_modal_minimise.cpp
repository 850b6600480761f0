// A modal window under a window manager (Xvfb and Openbox at 1366x768): it
// asks the window manager for no minimise button, and where the window
// manager gives it one all the same (Openbox gives every window one, and
// minimises a window's owners with it), minimising it leaves every window of
// the program on screen. Checked on the windows the window manager keeps: a
// message box, the mail form, the plot map, the accounting window and the
// hours dialog. Started on no screen, the test runs itself again on a screen
// of its own with Openbox.
#include "ScreensFixture.h"

#include "../pictures/StorageServer.h"
#include "land/editors/MappaAppezzamento.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/net/MailComposer.h"
#include "toolkit/net/MapView.h"
#include "toolkit/window/DialogPrompter.h"
#include "workforce/hours/TfrmOreOperatore.h"

#include "data/DBData.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {


// What the window manager holds of a window: an X property as xprop reads it.
QString property(const QWidget* w, const char* name) {
    QProcess p;
    p.start(S("xprop"), {S("-id"), QString::number(w->winId()), QString::fromLatin1(name)});
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Whether the window asks the window manager for a minimise button: its
// Motif hints name the functions it allows (minimise, or all) and the
// decorations it wants (the minimise button, or all).
bool asksForMinimise(const QWidget* w) {
    const QString hints = property(w, "_MOTIF_WM_HINTS");
    const int eq = hints.indexOf(QLatin1Char('='));
    if (eq < 0)
        return true;   // no hints: the window manager's own choice, every button
    const QStringList v = hints.mid(eq + 1).split(QLatin1Char(','));
    if (v.size() < 3)
        return true;
    const uint flags = v[0].trimmed().toUInt(nullptr, 16), functions = v[1].trimmed().toUInt(nullptr, 16),
               decorations = v[2].trimmed().toUInt(nullptr, 16);
    const bool function = !(flags & 1) || (functions & (1 | 8));
    const bool button = !(flags & 2) || (decorations & (1 | 0x20));
    return function || button;
}

bool onScreen(const QWidget* w) {
    return w->isVisible() && !(w->windowState() & Qt::WindowMinimized) &&
           property(w, "WM_STATE").contains(S("Normal"));
}

class ModalMinimise : public OfficeFixture {
protected:
    // The modal window as it shows: what it asks, then minimised as its
    // button does it (the window manager is asked), and every window of the
    // program looked at once the window manager is done.
    void look(QDialog* w, const QString& what) {
        SCOPED_TRACE(what.toStdString());
        looked << what;
        settle(10);
        ASSERT_TRUE(w->isModal());
        EXPECT_FALSE(asksForMinimise(w)) << property(w, "_MOTIF_WM_HINTS").toStdString();
        QList<QPointer<QWidget>> program;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                program << top;
        w->showMinimized();
        QTest::qWait(600);
        settle(10);
        for (const QPointer<QWidget>& top : program)
            if (top) {
                EXPECT_TRUE(onScreen(top)) << top->objectName().toStdString() << " \"" << top->windowTitle().toStdString()
                                           << "\" " << property(top, "WM_STATE").toStdString();
            }
        shoot(S("modal-minimised-") + what);
    }
    // Looks at the modal window an action shows, then closes it.
    void whenShown(const QString& what) {
        QTimer::singleShot(400, [this, what] {
            auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!w) {
                ADD_FAILURE() << what.toStdString() << ": no modal window";
                return;
            }
            look(w, what);
            w->reject();
        });
    }
    QStringList looked;
};

} // namespace

TEST_F(ModalMinimise, AModalWindowMinimisedLeavesTheProgramOnScreen) {
    if (!onAScreen()) {
        // Again, on an X screen of its own with Openbox.
        runUnderAWindowManager(S("ModalMinimise.*"));
        return;
    }
    owner->showMaximized();
    settle(10);

    // A message box, as the program shows it: the window manager offers no
    // minimise for it at all, and it is the active window.
    {
        const std::shared_ptr<Prompter> scripted = prompter;
        Prompter::install(std::make_shared<DialogPrompter>());
        QTimer::singleShot(400, [] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no message box";
                return;
            }
            settle(10);
            const QString actions = property(box, "_NET_WM_ALLOWED_ACTIONS");
            EXPECT_TRUE(actions.contains(S("_NET_WM_ACTION_CLOSE"))) << actions.toStdString();
            EXPECT_FALSE(actions.contains(S("_NET_WM_ACTION_MINIMIZE"))) << actions.toStdString();
            EXPECT_TRUE(QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }, 3000));
            shoot(S("message-box-no-minimise"));
            box->reject();
        });
        owner->activateWindow();
        Prompter::instance().message(S("Importazione Maps NON effettuata."), Prompter::Kind::Error);
        Prompter::install(scripted);
    }
    // A message box, as the program shows it.
    {
        const std::shared_ptr<Prompter> scripted = prompter;
        Prompter::install(std::make_shared<DialogPrompter>());
        whenShown(S("message"));
        owner->activateWindow();
        Prompter::instance().message(S("Registrazione completata."), Prompter::Kind::Information);
        Prompter::install(scripted);
    }
    // The prompts, a figure's and a text's, as the program asks them (the
    // fuel allotment's «Qta Assegnata» among them, and one asked without a
    // label): no minimise, the whole title, a label saying what is asked.
    {
        const std::shared_ptr<Prompter> scripted = prompter;
        Prompter::install(std::make_shared<DialogPrompter>());
        const auto prompt = [this](const QString& what, const QString& asks) {
            QTimer::singleShot(400, [this, what, asks] {
                auto* w = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                if (!w) {
                    ADD_FAILURE() << what.toStdString() << ": no prompt";
                    return;
                }
                settle(10);
                const QString actions = property(w, "_NET_WM_ALLOWED_ACTIONS");
                EXPECT_FALSE(actions.contains(S("_NET_WM_ACTION_MINIMIZE"))) << what.toStdString() << actions.toStdString();
                // The title whole beside the window manager's buttons.
                EXPECT_GE(w->width(), w->fontMetrics().horizontalAdvance(w->windowTitle()) + 100)
                    << what.toStdString() << " " << w->width();
                EXPECT_TRUE(w->labelText().contains(asks)) << what.toStdString() << " \"" << w->labelText().toStdString() << "\"";
                look(w, what);
                w->reject();
            });
        };
        const ColumnRef fuel{DbRole::Main, S("BENZINE"), S("QTA_ASSEGNATA")};
        prompt(S("prompt"), S("Qta Assegnata"));
        owner->activateWindow();
        (void)askFigureForColumn(S("Modifica Qta Assegnata"), S("Nuovo valore di «Qta Assegnata»:"), S("Qta Assegnata"),
                                 fuel, S("250"));
        prompt(S("prompt without label"), S("QUANTITA' ETTARO"));
        (void)askFigureForColumn(S("Modifica della quantità per ettaro del prodotto"), QString(), S("QUANTITA' ETTARO"),
                                 fuel, S("1,5"));
        prompt(S("text prompt"), S("Descrizione"));
        (void)Prompter::instance().askText(S("Nuova descrizione del gruppo di lavorazioni"), S("Descrizione:"), false,
                                           QString());
        Prompter::install(scripted);
    }
    // The mail form.
    {
        MailDialog mail(owner.get());
        whenShown(S("mail"));
        mail.exec();
    }
    // The plot map, as it opens over the land browser.
    {
        pictures::StorageServer server;
        ASSERT_TRUE(server.running());
        server.use();
        const qint64 plot = MDBData()
                                .scalar(DbRole::Main, S("SELECT MIN(ID) FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT"),
                                        {{S("ACCOUNT"), 100}})
                                .toLongLong();
        MapView::setWaiter([&](QDialog* w, MapView*) {
            whenShown(S("map"));
            w->exec();
        });
        land::showPlotMap(owner.get(), plot);
        MapView::resetDesktop();
    }
    // The accounting window and the hours dialog, as the main menu and the
    // workforce console open them.
    whenShown(S("accounting"));
    OpenForm(areas->tileConsole(111), nullptr, owner.get());
    whenShown(S("hours"));
    OpenForm([](QWidget* o) -> QDialog* { return new workforce::TfrmOreOperatore(o); }, nullptr, owner.get());
    EXPECT_EQ(looked, (QStringList{S("message"), S("prompt"), S("prompt without label"), S("text prompt"), S("mail"),
                                   S("map"), S("accounting"), S("hours")}));
}

}} // namespace
