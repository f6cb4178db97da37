/*
 * A markStale call or a show starts a zero-interval single-shot timer, so several changes in one
 * event-loop pass cause one refresh. refresh runs the subclass's work on the thread pool. When
 * that work finishes, its result is shown on this thread unless a newer refresh began meanwhile.
 */
#include "gui/windows/ListPanel.h"

#include "core/ErrorTrap.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

ListPanel::ListPanel(const QString& name, const QString& title, QWidget* parent)
    : QDockWidget(title, parent), m_timer(new QTimer(this))
{
    setObjectName(name);
    setAccessibleName(title);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, [this] { ErrorTrap::guard([this] { refresh(); }); });
}

void ListPanel::markStale()
{
    m_stale = true;
    if (isVisible())
        m_timer->start();
}

void ListPanel::refresh()
{
    m_timer->stop();
    m_stale = false;
    // Each refresh takes a new number; a finished making whose number no longer matches is dropped
    // and leaves the busy flag and cursor to the newer one.
    const quint64 making = ++m_making;
    std::function<Show()> job = work(m_source ? m_source() : GridRows());
    m_busy = true;
    setCursor(Qt::BusyCursor);
    auto* watcher = new QFutureWatcher<Show>(this);
    connect(watcher, &QFutureWatcher<Show>::finished, this, [this, watcher, making] {
        watcher->deleteLater();
        if (making != m_making)
            return;
        const Show show = watcher->result();
        m_busy = false;
        unsetCursor();
        ErrorTrap::guard([&show] { show(); });
        emit refreshed();
    });
    // A failure on the pool is told here, under the error trap like every handler.
    watcher->setFuture(QtConcurrent::run([job = std::move(job)]() -> Show {
        try {
            return job();
        } catch (...) {
            // An exception becomes a Show that rethrows it, so it surfaces on the panel's thread
            // inside ErrorTrap::guard.
            return [failure = std::current_exception()] { std::rethrow_exception(failure); };
        }
    }));
}

void ListPanel::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    if (m_stale)
        m_timer->start();
}
