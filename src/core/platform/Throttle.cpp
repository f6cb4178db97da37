#include "core/platform/Throttle.h"

Throttle::Throttle(int intervalMs, std::function<void()> action, QObject* parent)
    : QObject(parent), m_action(std::move(action))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &Throttle::tick);
}

void Throttle::ask()
{
    m_asked = true;
    if (!m_timer.isActive())
        tick();
}

void Throttle::flush()
{
    m_timer.stop();
    if (m_asked) {
        m_asked = false;
        m_action();
    }
}

void Throttle::tick()
{
    if (!m_asked)
        return;
    m_asked = false;
    m_action();
    // The interval counts from this run, so asks that keep coming are run once an interval.
    m_timer.start();
}
