#pragma once
// The wait cursor from a click until the window it opens shows: used by the
// toolkit's form openers (every tile console and form opened through them)
// and by the start-up, so that no wait passes without a sign.
#include <QObject>

namespace orv {

// Lives on the stack around the opening of a window: the wait cursor shows at
// once and goes when the first window shown since has painted, or when the
// object ends, whichever comes first.
class WaitUntilShown : public QObject {
public:
    WaitUntilShown();
    ~WaitUntilShown() override;
    WaitUntilShown(const WaitUntilShown&) = delete;
    WaitUntilShown& operator=(const WaitUntilShown&) = delete;

    // Whether the wait cursor is still shown.
    bool waiting() const { return m_waiting; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void done();
    bool m_waiting = false;
    QObject* m_shown = nullptr;   // compared only, never used
};

} // namespace orv
