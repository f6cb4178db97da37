#pragma once

#include "core/feeds/SourceList.h"
#include "core/research/PageSource.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class PageLoader;

// Finds the suggestion feed a site announces: its page is loaded, the
// <link rel="search"> to its OpenSearch description found, the description
// loaded (at most OpenSearchDescription::maxBytes) and read into a source named
// by its ShortName (else the site's host). Both loads go through a PageLoader
// with its redirect, time and size limits.
class FeedDiscovery : public QObject, private PageSource::Events
{
    Q_OBJECT
public:
    // The source found, or none with the reason for the user.
    using Done = std::function<void(std::optional<FeedSource> source, const QString& whyNot)>;

    explicit FeedDiscovery(QObject* parent = nullptr);
    ~FeedDiscovery() override;

    // Starts from the site's address; `done` runs once, from the event loop.
    void start(const QString& siteAddress, Done done);
    void stop();

    // Runs a discovery in a local event loop and returns its outcome.
    static std::optional<FeedSource> discover(const QString& siteAddress, QString* whyNot);

private:
    void pageCompleted(PageSource& source, const QString& address) override;
    void pageFailed(PageSource& source, const PageFailure& failure) override;
    void finish(std::optional<FeedSource> source, const QString& whyNot);

    PageLoader* m_loader;
    Done m_done;
    QUrl m_site;
    bool m_readingDescription = false;
};
