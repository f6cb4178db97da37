/*
 * Wraps a page source as its events receiver for its whole lifetime and passes each event on to
 * its own listener after the observer has seen it. A failure sets a flag so the completion that
 * follows it is not counted as a loaded page; navigate() clears the flag for the next page.
 */
#include "core/research/ObservedSource.h"

namespace
{
bool isPage(const QString& address)
{
    // The blank page and the stand-in for an empty address are the engine's own.
    return !address.startsWith(QStringLiteral("about:"));
}
} // namespace

ObservedSource::ObservedSource(PageSource& inner, Observer observer)
    : m_inner(inner), m_observer(std::move(observer))
{
    // This replaces any receiver the inner source had; the destructor clears it, so the inner
    // source never calls a wrapper that is gone.
    m_inner.setEvents(this);
}

ObservedSource::~ObservedSource()
{
    m_inner.setEvents(nullptr);
}

void ObservedSource::navigate(const QString& address)
{
    m_failed = false;
    m_inner.navigate(address);
}

void ObservedSource::pageCompleted(PageSource&, const QString& address)
{
    // "about:" addresses never count as pages, whatever came before them.
    if (!m_failed && isPage(address) && m_observer.loaded)
        m_observer.loaded(address);
    m_failed = false;
    reportCompleted(address);
}

void ObservedSource::pageFailed(PageSource&, const PageFailure& failure)
{
    // A failure of the blank page is passed on without the observer hearing it and without setting
    // the flag.
    if (failure.address != QStringLiteral("about:blank")) {
        m_failed = true;
        if (m_observer.failed)
            m_observer.failed(failure);
    }
    reportFailed(failure);
}
