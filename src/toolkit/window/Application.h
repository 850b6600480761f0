#pragma once
#include <QApplication>

namespace orv {

// The program's application object: every dialog it shows is fitted into
// the screen (fitToScreen) and every grid keeps its headings whole
// (installWholeHeadings). An exception that a slot or an event
// handler lets through stops at the event boundary: it is shown as
// "Errore " + its text and the event loop goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace orv
