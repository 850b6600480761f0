#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

namespace orv {

class StatusLine;

// The start-up splash: program picture, the step in hand and a progress bar.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);
    void setProgress(const QString& text, int position);
    QString text() const;
    int position() const;

    StatusLine* lbprogress = nullptr;   // the step in hand, cut to the splash with the whole in its hint
    QProgressBar* ProgressBar = nullptr;
};

} // namespace orv
