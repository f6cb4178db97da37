#pragma once

#include "core/feeds/SourceList.h"

#include <QObject>
#include <QString>
#include <QUrl>

class PageLoader;

// Finds the suggestion feed a site announces: loads the page, takes the
// address of its OpenSearch description from the page's <link rel="search">,
// loads the description and reads its short name and suggestion template.
// Both loads go through a page loader of its own, with every bound a page load
// has; the page is read away from the user interface. One search at a time:
// a new one abandons the last.
class SiteFeedFinder : public QObject
{
    Q_OBJECT
public:
    explicit SiteFeedFinder(QObject* parent = nullptr);
    ~SiteFeedFinder() override;

    // A page address or a bare host (see SiteAddress). Ends in found() or failed().
    void start(const QString& typed);
    void cancel();
    bool isRunning() const { return m_step != Step::Idle; }
    // The page being asked, as it was understood.
    const QUrl& pageAddress() const { return m_page; }
    PageLoader& loader() const { return *m_loader; }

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
