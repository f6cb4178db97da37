#pragma once

#include "core/research/PageSource.h"

#include <functional>

// A page source that passes everything through to another and tells an
// observer of each outcome before its listener hears it: how a research
// without a window counts pages and keeps the address and reason of each
// failure, which the engine itself does not keep.
class ObservedSource : public PageSource, private PageSource::Events
{
public:
    struct Observer {
        std::function<void(const QString& address)> loaded;
        std::function<void(const PageFailure& failure)> failed;
    };

    ObservedSource(PageSource& inner, Observer observer);
    ~ObservedSource() override;
    ObservedSource(const ObservedSource&) = delete;
    ObservedSource& operator=(const ObservedSource&) = delete;

    void navigate(const QString& address) override;
    void stop() override { m_inner.stop(); }
    QString location() const override { return m_inner.location(); }
    const HtmlDocument& document() const override { return m_inner.document(); }

private:
    void pageCompleted(PageSource& source, const QString& address) override;
    void pageFailed(PageSource& source, const PageFailure& failure) override;

    PageSource& m_inner;
    Observer m_observer;
    // The empty document that follows a failure is no loaded page.
    bool m_failed = false;
};
