/*
 * Builds a small frameless window with a picture on the left and, beside it, a line of text above
 * a bar running from 0 to 100. The start-up code drives it through setProgress, and the two
 * getters read back what the widgets hold, so no separate copy of the state is kept.
 */
#include "SplashScreen.h"

#include "toolkit/window/StatusLine.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace orv {

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplashScreen"));
    setWindowTitle(QStringLiteral("Calverra"));
    setFixedSize(338, 49);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    auto* pic = new QLabel(this);
    pic->setFixedSize(33, 33);
    pic->setPixmap(QApplication::windowIcon().pixmap(33, 33));
    pic->setScaledContents(true);
    row->addWidget(pic);
    auto* col = new QVBoxLayout;
    lbprogress = new StatusLine(this);
    lbprogress->setObjectName(QStringLiteral("lbprogress"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedHeight(10);
    col->addWidget(lbprogress);
    col->addWidget(ProgressBar);
    row->addLayout(col, 1);
    setStyleSheet(QStringLiteral("QWidget#frmSplashScreen { background: #1f2d3d; border: 1px solid #3b82c4; }"
                                 "QLabel { color: #e8eef5; }"));
    // The fixed size is already set, so rect() is final: on a 1920x1080 screen at the origin the
    // window lands at (791, 515).
    if (QScreen* s = QApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

// Paints both widgets at once with repaint(), because start-up work may not return to the event
// loop between two steps.
void SplashScreen::setProgress(const QString& text, int position) {
    lbprogress->setText(text);
    ProgressBar->setValue(position);
    lbprogress->repaint();
    ProgressBar->repaint();
}

QString SplashScreen::text() const { return lbprogress->text(); }
int SplashScreen::position() const { return ProgressBar->value(); }

} // namespace orv
