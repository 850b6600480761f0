#include "toolkit/window/Application.h"
#include "toolkit/window/LabelRoom.h"
#include "toolkit/window/OwnMinimise.h"
#include "toolkit/window/SafeEnter.h"
#include "toolkit/window/ScreenFit.h"
#include "toolkit/window/WindowTeardown.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/grids/WholeHeadings.h"
#include "toolkit/editors/FieldLeaving.h"
#include "toolkit/editors/SpinKeys.h"
#include "toolkit/editors/TextStart.h"

#include "base/Prompter.h"
#include "data/Db.h"

#include <exception>

namespace orv {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // Every dialog opens inside the screen, its buttons in reach.
    installScreenFit();
    // Every grid shows its headings whole, every list its names whole or in a hint.
    installWholeHeadings();
    // Minimising a window never minimises its owners.
    installOwnMinimise();
    // Every line edit opens showing the beginning of its text.
    installTextStart();
    // No list stays empty without saying why.
    installEmptyNotes();
    // No label widens its window, whatever text it is given.
    installLabelRoom();
    // Enter changes nothing unasked: no button is a window's default unless
    // the window names it, and a window opens on its first field.
    installSafeEnter();
    // A field is left only when the user leaves it within its window.
    installFieldLeaving();
    // A spin box tells a key it refuses.
    installSpinKeys();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // A window being destroyed while shown: its fields signal no more.
    guardTeardown(receiver, event);
    QString text;
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        text = e.text();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("errore sconosciuto");
    }
    try {
        Prompter::instance().message(QStringLiteral("Errore ") + text, Prompter::Kind::Error);
    } catch (...) {
        qWarning("Errore %s", qPrintable(text));
    }
    return false;
}

} // namespace orv
