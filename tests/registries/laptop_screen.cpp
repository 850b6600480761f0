// The master-data browser is laid out for a laptop screen: its tests run on
// one (1366 x 768 less the task bar) unless the run asks for a real screen.
#include <QByteArray>
#include <QtGlobal>

namespace { namespace ORV_FILE_NS {

namespace {
const bool kLaptopScreen = [] {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ORV_SOURCE_DIR "/tests/screens/laptop-screen.json");
    return true;
}();
} // namespace

} } // namespace ORV_FILE_NS
