#pragma once
// Long work tells what it is doing: the wait cursor at once and, when the
// work lasts, a progress window with its step and count. Used by the imports,
// statistics, updates and prints that run over many rows.
#include <QString>
#include <memory>

class QWidget;

namespace orv {

// Lives on the stack around the work: the window opens only when the work
// lasts more than a moment, and closes with the object. The logic below
// tells its steps through progressStep, without knowing of any window.
class WorkProgress {
public:
    WorkProgress(QWidget* owner, const QString& title);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // The step under way ("Lettura del file"), with its count when it has one.
    void step(const QString& what, int done = -1, int total = -1);
    // The last step told, for tests.
    QString lastStep() const { return m_last; }
    // Whether the progress window is on the screen now (it steps aside while
    // a question, a warning or another dialog is open).
    bool windowShown() const;

private:
    struct Window;
    std::unique_ptr<Window> m_window;
    WorkProgress* m_outer = nullptr;
    QString m_last;
};

// Tells the innermost WorkProgress alive the step under way; nothing when
// none is (the tests, the command line). Counts are shown every so often,
// not at every row.
void progressStep(const QString& what, int done = -1, int total = -1);

} // namespace orv
