#include "net/FeedDiscovery.h"

#include "core/feeds/DescriptionLink.h"
#include "core/feeds/OpenSearchDescription.h"
#include "core/html/PageDecoding.h"
#include "net/PageLoader.h"

#include <QEventLoop>

FeedDiscovery::FeedDiscovery(QObject* parent) : QObject(parent), m_loader(new PageLoader(this))
{
    m_loader->setEvents(this);
}

FeedDiscovery::~FeedDiscovery()
{
    m_loader->setEvents(nullptr);
}

void FeedDiscovery::start(const QString& siteAddress, Done done)
{
    m_done = std::move(done);
    m_site = QUrl(siteAddress.trimmed(), QUrl::TolerantMode);
    m_readingDescription = false;
    // The page is read for its links here, not as the loader reads pages.
    m_loader->keepBodies(PageLoader::maxBodyBytes);
    m_loader->navigate(siteAddress.trimmed());
}

void FeedDiscovery::stop()
{
    m_done = {};
    m_loader->stop();
}

void FeedDiscovery::pageCompleted(PageSource& source, const QString& address)
{
    if (!m_readingDescription) {
        QString whyNot;
        const std::optional<QUrl> description =
            DescriptionLink::find(PageDecoding::toUtf8(source.body(), {}), QUrl(address), &whyNot);
        if (!description) {
            // Named as the user typed it, wherever redirects led.
            if (whyNot == DescriptionLink::noFeedAnnounced(QUrl(address).toString()))
                whyNot = DescriptionLink::noFeedAnnounced(m_site.toString());
            return finish(std::nullopt, whyNot);
        }
        m_readingDescription = true;
        m_loader->keepBodies(OpenSearchDescription::maxBytes);
        m_loader->navigate(description->toString(QUrl::FullyEncoded));
        return;
    }
    QString whyNot;
    const std::optional<OpenSearchDescription> read =
        OpenSearchDescription::read(source.body(), QUrl(address), &whyNot);
    if (!read)
        return finish(std::nullopt,
                      QStringLiteral("the description at %1: %2").arg(address, whyNot));
    const QString name =
        read->shortName.trimmed().isEmpty() ? m_site.host() : read->shortName.trimmed();
    finish(FeedSource{name, read->suggestions.text(), {}}, {});
}

void FeedDiscovery::pageFailed(PageSource&, const PageFailure& failure)
{
    m_loader->stop();
    finish(std::nullopt,
           QStringLiteral("%1 could not be loaded: %2")
               .arg(m_readingDescription ? QStringLiteral("the description at ") + failure.address
                                         : failure.address,
                    failure.reason));
}

void FeedDiscovery::finish(std::optional<FeedSource> source, const QString& whyNot)
{
    if (Done done = std::exchange(m_done, {}))
        done(std::move(source), whyNot);
}

std::optional<FeedSource> FeedDiscovery::discover(const QString& siteAddress, QString* whyNot)
{
    FeedDiscovery discovery;
    QEventLoop loop;
    std::optional<FeedSource> found;
    bool ended = false;
    discovery.start(siteAddress, [&](std::optional<FeedSource> source, const QString& why) {
        found = std::move(source);
        if (whyNot)
            *whyNot = why;
        ended = true;
        loop.quit();
    });
    if (!ended)
        loop.exec();
    return found;
}
