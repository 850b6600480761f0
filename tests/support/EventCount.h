#pragma once
#include <QEvent>
#include <QObject>

namespace orv::test {

// Counts the events of one type that the objects it watches receive
// (installed as their event filter); it lets every event through.
class EventCount : public QObject {
public:
    explicit EventCount(QEvent::Type type) : m_type(type) {}
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

} // namespace orv::test
