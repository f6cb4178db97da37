#pragma once

#include "core/feeds/SourceList.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class PageLoader;

// Finds the suggestion feed a site announces: loads the page, takes the
// address of its OpenSearch description from the page's <link rel="search">,
// loads the description (at most OpenSearchDescription::maxBytes) and reads its
// short name and suggestion template. Both loads go through a page loader of
// its own, with every bound a page load has; the page is read away from the
// event loop's thread. One search at a time: a new one abandons the last.
class FeedDiscovery : public QObject
{
    Q_OBJECT
public:
    explicit FeedDiscovery(QObject* parent = nullptr);
    ~FeedDiscovery() override;

    // A page address or a bare host (see SiteAddress). Ends in found() or
    // failed(); an address that names no page is failed() at once.
    void start(const QString& typed);
    void cancel();
    bool isRunning() const { return m_step != Step::Idle; }
    // The page being asked, as it was understood.
    const QUrl& pageAddress() const { return m_page; }
    PageLoader& loader() const { return *m_loader; }

    // Runs a search in a local event loop: the source found, or none with the
    // reason in whyNot.
    static std::optional<FeedSource> discover(const QString& typed, QString* whyNot);

signals:
    // The feed as a source named by its short name (the host when it has
    // none), with the default expansions.
    void found(const FeedSource& source);
    // For the user: what was asked, where it failed and why.
    void failed(const QString& message);

private:
    enum class Step { Idle, Page, Description };

    void loaded();
    void pageRead(const QByteArray& body, const QByteArray& contentType);
    void fail(const QString& message);

    PageLoader* m_loader;
    Step m_step = Step::Idle;
    quint64 m_search = 0;
    QUrl m_page;
    QUrl m_description;
};
