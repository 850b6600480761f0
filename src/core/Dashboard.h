#pragma once
#include <QWidget>

namespace orv {

// The dashboard of the main menu: the statistic panels in their home slots.
// The main menu owns one and calls these after its areas close.
class Dashboard : public QWidget {
    Q_OBJECT
public:
    explicit Dashboard(QWidget* parent = nullptr);
    ~Dashboard() override;

    // Reads the options (slots, on/off, animation) and lays the panels out.
    void applyOptions();
    // Every panel, in the refresh order.
    void refreshAll();
    // The single refreshes the main menu calls after an area closes.
    void refreshAlertScadenze();
    void refreshSuperfici();
    void refreshAlertTratta();

private:
    struct Private;
    Private* d = nullptr;
};

} // namespace orv
