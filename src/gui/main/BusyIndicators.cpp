/*
 * Forwards the progress calls of the results work to the gradient bar and shows or hides the wait
 * strip. redraw repaints the whole window at once, because the event loop does not run while the
 * work goes on.
 */
#include "gui/main/BusyIndicators.h"

#include "gui/widgets/GradientProgress.h"

#include <QFrame>

BusyIndicators::BusyIndicators(QWidget& window, GradientProgress& bar, QFrame& strip)
    : m_window(window), m_bar(bar), m_strip(strip)
{
}

void BusyIndicators::setProgressMaximum(int maximum)
{
    m_bar.setProgressMaximum(maximum);
}

void BusyIndicators::setProgressPosition(int position)
{
    m_bar.setProgressPosition(position);
}

void BusyIndicators::setBarShown(bool shown)
{
    m_bar.setVisible(shown);
}

void BusyIndicators::redraw()
{
    m_window.repaint();
}

void BusyIndicators::setStripShown(bool shown)
{
    m_strip.setVisible(shown);
}

void BusyIndicators::hideAll()
{
    m_strip.hide();
    m_bar.hide();
}
