#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Runs an action at most once an interval however often it is asked for: the
// first ask at once, the asks that come within the interval together at its
// end. flush() runs what is still asked for at once.
class Throttle : public QObject
{
public:
    Throttle(int intervalMs, std::function<void()> action, QObject* parent = nullptr);

    void ask();
    void flush();

private:
    void tick();

    std::function<void()> m_action;
    QTimer m_timer;
    bool m_asked = false;
};
