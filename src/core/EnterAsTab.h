#pragma once
#include <QObject>

namespace orv {

// Dynamic property: an edit field with it set to true lets Enter confirm its
// window instead of moving on.
inline constexpr const char* kEnterConfirms = "orvEnterConfirms";

// Enter acts as Tab in every edit field of the program's own windows, for
// the whole run; Qt's own dialogs (print, file, input) keep their Enter.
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
