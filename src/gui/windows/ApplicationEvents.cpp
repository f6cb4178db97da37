/*
 * Hands exceptions caught by the error trap to the exception signal and filters every tooltip
 * event in the application: a widget whose top-level window has its hint property off gets no
 * tooltip, and an allowed one emits showHint first.
 */
#include "gui/windows/ApplicationEvents.h"

#include "core/ErrorTrap.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

namespace
{
constexpr char hintSwitch[] = "pelikardShowHints";
}

ApplicationEvents::ApplicationEvents(QObject* parent) : QObject(parent)
{
    ErrorTrap::setHandler([this](const std::exception* error) { emit exception(error); });
    qApp->installEventFilter(this);
}

ApplicationEvents::~ApplicationEvents()
{
    ErrorTrap::setHandler({});
}

void ApplicationEvents::setShowsHints(QWidget* window, bool on)
{
    window->setProperty(hintSwitch, on);
    if (!on)
        QToolTip::hideText();
}

bool ApplicationEvents::showsHints(const QWidget* window)
{
    return window && window->property(hintSwitch).toBool();
}

bool ApplicationEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    // Returning true swallows the tooltip; a window that never had the property set reads false
    // and so shows none.
    if (!showsHints(static_cast<QWidget*>(watched)->window()))
        return true;
    emit showHint();
    return false;
}
