#pragma once
#include <QDialog>

class QLabel;
class QTabWidget;

// The window of the land registry, opened from the main menu's land tile:
// the caption "GESTIONE TERRENI" over the tabs of companies, plots, farms,
// places, statistics and crop plan, the plots shown first.
namespace orv::land {

class TfrmMainMenuTerreni : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMainMenuTerreni(QWidget* owner = nullptr);

    // Tab captions, in their order.
    static QStringList tabCaptions();
    static QString notAvailableText();

    QLabel* lbCaption = nullptr;
    QTabWidget* pcTerreni = nullptr;
};

} // namespace orv::land
