// Takes the pictures of docs/screenshots under Xvfb (scripts/screenshots.sh):
//   screengrab shot FILE.png   the whole screen of $DISPLAY, window frames included
//   screengrab type TEXT       types TEXT (letters, digits, "." "-" "_" "@")
//   screengrab key NAME        presses one key (Return, Tab, Escape, ...)
//   screengrab click X,Y       clicks the left mouse button at X,Y of the screen
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cstdio>
#include <cstring>

// From the XTest extension (libXtst), whose headers need not be installed.
extern "C" int XTestFakeKeyEvent(Display*, unsigned int keycode, int isPress, unsigned long delay);
extern "C" int XTestFakeButtonEvent(Display*, unsigned int button, int isPress, unsigned long delay);
// A screen of -1 means the one the pointer is on.
extern "C" int XTestFakeMotionEvent(Display*, int screen, int x, int y, unsigned long delay);

namespace {

// Returns false when the keyboard mapping has no key for the symbol. A keycode names a physical
// key, so the caller must say whether Shift is needed to get the character.
bool pressKeysym(Display* d, KeySym sym, bool shift) {
    const KeyCode code = XKeysymToKeycode(d, sym);
    if (code == 0)
        return false;
    const KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
    // Shift has to go down before the key and come up after it, or the unshifted character is
    // typed.
    if (shift)
        XTestFakeKeyEvent(d, shiftCode, 1, 0);
    XTestFakeKeyEvent(d, code, 1, 0);
    XTestFakeKeyEvent(d, code, 0, 0);
    if (shift)
        XTestFakeKeyEvent(d, shiftCode, 0, 0);
    // Xlib buffers requests; flushing before the pause makes the key reach the server now instead
    // of after the wait.
    XFlush(d);
    QThread::msleep(30);
    return true;
}

// Opens its own connection to $DISPLAY and returns the process exit code: 0 on success, 1 on
// failure.
int keys(const char* mode, const char* arg) {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    bool ok = true;
    if (std::strcmp(mode, "click") == 0) {
        int x = 0, y = 0;
        // Both numbers must be read: "10,20" gives 2 and passes, "10" gives 1 and nothing is
        // clicked.
        ok = std::sscanf(arg, "%d,%d", &x, &y) == 2;
        if (ok) {
            XTestFakeMotionEvent(d, -1, x, y, 0);
            XFlush(d);
            // Gives the window under the pointer time to notice the move before the button goes
            // down.
            QThread::msleep(200);
            XTestFakeButtonEvent(d, 1, 1, 0);
            XTestFakeButtonEvent(d, 1, 0, 0);
            XFlush(d);
        }
    } else if (std::strcmp(mode, "key") == 0) {
        ok = pressKeysym(d, XStringToKeysym(arg), false);
    } else {
        // Stops at the first character that fails; those before it have already been typed. An
        // empty text succeeds.
        for (const char* c = arg; *c && ok; ++c) {
            // Bytes above 127 stay positive here, match no range and end as NoSymbol.
            const unsigned char ch = static_cast<unsigned char>(*c);
            KeySym sym = NoSymbol;
            bool shift = false;
            if (ch >= 'a' && ch <= 'z')
                sym = XK_a + (ch - 'a');
            else if (ch >= 'A' && ch <= 'Z')
                sym = XK_a + (ch - 'A'), shift = true;
            else if (ch >= '0' && ch <= '9')
                sym = XK_0 + (ch - '0');
            else if (ch == '.')
                sym = XK_period;
            else if (ch == '-')
                sym = XK_minus;
            else if (ch == '_')
                sym = XK_minus, shift = true;
            else if (ch == '@')
                sym = XK_2, shift = true;
            // 'C' becomes XK_a + 2 with Shift. The shifted "_" and "@" rely on a layout that has
            // them on the minus and 2 keys.
            ok = sym != NoSymbol && pressKeysym(d, sym, shift);
        }
    }
    XCloseDisplay(d);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: screengrab shot FILE.png | type TEXT | key NAME | click X,Y\n");
        return 2;
    }
    // The input modes talk to Xlib directly and return before any Qt application is created;
    // grabbing the screen needs one.
    if (std::strcmp(argv[1], "type") == 0 || std::strcmp(argv[1], "key") == 0 || std::strcmp(argv[1], "click") == 0)
        return keys(argv[1], argv[2]);
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    // Window 0 stands for the whole screen. The format below is PNG whatever the file's extension.
    const QPixmap shot = screen->grabWindow(0);
    return shot.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
