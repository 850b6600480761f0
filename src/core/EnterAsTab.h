#pragma once
#include <QObject>

namespace orv {

// Enter acts as Tab in every edit field of every window, for the whole run.
class EnterAsTab : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Installs the filter on the application once; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace orv
