#include "toolkit/net/MapView.h"

#include "base/Prompter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

namespace {

QLabel*& progressLabel() {
    static QLabel* label = nullptr;
    return label;
}

bool desktopOpen(const QUrl& url) { return QDesktopServices::openUrl(url); }

// The waiting window stays on screen afterwards, so the after-close work can
// show its progress in it; it is destroyed when show() returns.
QPointer<QDialog>& waitingWindow() {
    static QPointer<QDialog> w;
    return w;
}

void desktopWait(QWidget* parent, const MapView::Page& page, const std::function<void()>& reopen) {
    auto* dlg = new QDialog(parent ? parent : QApplication::activeWindow());
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    dlg->setWindowTitle(page.windowTitle);
    auto* box = new QVBoxLayout(dlg);
    auto* caption = new QLabel(page.caption, dlg);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    caption->setWordWrap(true);
    box->addWidget(caption);
    auto* text = new QLabel(MapView::waitText(), dlg);
    text->setWordWrap(true);
    box->addWidget(text);
    auto* address = new QLabel(page.url.toDisplayString(), dlg);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    address->setWordWrap(true);
    box->addWidget(address);
    auto* info = new QLabel(dlg);
    box->addWidget(info);
    auto* buttons = new QHBoxLayout;
    auto* again = new QPushButton(QStringLiteral("Riapri la pagina"), dlg);
    auto* done = new QPushButton(QStringLiteral("Fatto"), dlg);
    done->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(again);
    buttons->addWidget(done);
    box->addLayout(buttons);
    QObject::connect(again, &QPushButton::clicked, dlg, [reopen] { reopen(); });
    QObject::connect(done, &QPushButton::clicked, dlg, &QDialog::accept);
    dlg->setMinimumWidth(420);
    dlg->exec();   // closing by the close box or Escape ends the wait too
    again->setEnabled(false);
    done->setEnabled(false);
    dlg->show();
    waitingWindow() = dlg;
    progressLabel() = info;
}

MapView::Opener& opener() {
    static MapView::Opener o = desktopOpen;
    return o;
}

MapView::Waiter& waiter() {
    static MapView::Waiter w = desktopWait;
    return w;
}

} // namespace

QString MapView::waitText() {
    return QStringLiteral("La pagina è aperta nel browser.\r\nPremere \"Fatto\" quando si è finito.");
}

void MapView::setOpener(Opener o) { opener() = std::move(o); }
void MapView::setWaiter(Waiter w) { waiter() = std::move(w); }

void MapView::resetDesktop() {
    opener() = desktopOpen;
    waiter() = desktopWait;
}

bool MapView::show(QWidget* parent, const Page& page, const AfterClose& afterClose) {
    const QString scheme = page.url.scheme().toLower();
    bool shown = false;
    if (!page.url.isValid() || page.url.host().isEmpty() || (scheme != u"https" && scheme != u"http")) {
        Prompter::instance().message(QStringLiteral("Indirizzo della pagina non valido: ") + page.url.toDisplayString(),
                                     Prompter::Kind::Warning);
    } else if (!opener()(page.url)) {
        Prompter::instance().message(QStringLiteral("Impossibile aprire il browser per la pagina:\r\n") +
                                         page.url.toDisplayString(),
                                     Prompter::Kind::Warning);
    } else {
        const QUrl url = page.url;
        waiter()(parent, page, [url] { opener()(url); });
        shown = true;
    }
    if (afterClose) {
        const Progress progress = [](const QString& text) {
            if (QLabel* l = progressLabel()) {
                l->setText(text);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        };
        afterClose(progress);
    }
    if (QDialog* w = waitingWindow()) {
        w->hide();
        w->deleteLater();
    }
    waitingWindow() = nullptr;
    progressLabel() = nullptr;
    return shown;
}

} // namespace orv
