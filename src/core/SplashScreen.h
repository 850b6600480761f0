#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

namespace orv {

// The start-up splash: program picture, the step in hand and a progress bar.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);
    void setProgress(const QString& text, int position);
    QString text() const;
    int position() const;

    QLabel* lbprogress = nullptr;
    QProgressBar* ProgressBar = nullptr;
};

} // namespace orv
