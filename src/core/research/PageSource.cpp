/*
 * Hands a load's outcome to the listener set, under the error trap; with no listener the report is
 * dropped.
 */
#include "core/research/PageSource.h"

#include "core/ErrorTrap.h"

void PageSource::reportCompleted(const QString& address)
{
    if (m_events)
        ErrorTrap::guard([&] { m_events->pageCompleted(*this, address); });
}

void PageSource::reportFailed(const PageFailure& failure)
{
    if (m_events)
        ErrorTrap::guard([&] { m_events->pageFailed(*this, failure); });
}
