#include "gui/windows/ListPanel.h"

#include "core/ErrorTrap.h"

#include <QTimer>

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
    rebuild(m_source ? m_source() : QStringList());
}

void ListPanel::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    if (m_stale)
        m_timer->start();
}
