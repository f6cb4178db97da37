/*
 * Finds a site's suggestion feed in two loads through one PageLoader. start() loads the page, and
 * loaded() passes its body to pageRead(), which looks for the description link on a worker thread.
 * The description is then loaded, and loaded() turns it into a FeedSource. m_step says which load
 * the next DocumentComplete belongs to, while m_search, bumped by cancel(), lets a worker result
 * from an abandoned search be dropped. discover() wraps the signals in a local event loop for
 * callers that want a blocking answer.
 */
#include "net/FeedDiscovery.h"

#include "core/feeds/DescriptionLink.h"
#include "core/feeds/OpenSearchDescription.h"
#include "core/feeds/SiteAddress.h"
#include "core/html/PageDecoding.h"
#include "net/PageLoader.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace
{

// What the worker hands back: the description's address, or the reason there is none.
struct LinkFound {
    std::optional<QUrl> description;
    QString whyNot;
};

} // namespace

FeedDiscovery::FeedDiscovery(QObject* parent) : QObject(parent), m_loader(new PageLoader(this))
{
    connect(m_loader, &PageLoader::DocumentComplete, this, [this] { loaded(); });
}

FeedDiscovery::~FeedDiscovery() = default;

void FeedDiscovery::start(const QString& typed)
{
    // Bumps m_search and stops the loader first, so that nothing from an earlier search can reach
    // this one.
    cancel();
    QString why;
    const auto page = SiteAddress::fromTyped(typed, &why);
    if (!page) {
        m_page = QUrl();
        fail(why);
        return;
    }
    m_page = *page;
    m_step = Step::Page;
    // The page is read for its links here, not as the research reads pages.
    m_loader->keepBodies(PageLoader::maxBodyBytes);
    m_loader->Navigate(m_page.toString(QUrl::FullyEncoded));
}

void FeedDiscovery::cancel()
{
    ++m_search;
    m_step = Step::Idle;
    m_loader->Stop();
}

void FeedDiscovery::fail(const QString& message)
{
    m_step = Step::Idle;
    emit failed(message);
}

void FeedDiscovery::loaded()
{
    // Nothing is awaited after cancel(), after a failure, or once a source was found.
    if (m_step == Step::Idle)
        return;
    if (const auto& failure = m_loader->failure()) {
        // The failure names the address asked at this step, not the one that redirects reached.
        const QUrl& asked = m_step == Step::Page ? m_page : m_description;
        const QString what = m_step == Step::Page ? u"the page"_s : u"the feed description"_s;
        fail(u"%1 at %2 could not be loaded: %3"_s.arg(what, asked.toDisplayString(),
                                                       failure->reason));
        return;
    }
    if (m_step == Step::Page) {
        pageRead(m_loader->body(), m_loader->contentType());
        return;
    }
    QString why;
    const auto description = OpenSearchDescription::read(m_loader->body(), m_description, &why);
    if (!description) {
        fail(u"the feed description at %1 cannot be used: %2"_s.arg(m_description.toDisplayString(),
                                                                    why));
        return;
    }
    // Set to Idle before found() is emitted, so a handler can start another search at once.
    m_step = Step::Idle;
    FeedSource source;
    const QString shortName = description->shortName.trimmed();
    // A short name that is empty or only whitespace falls back to the page's host.
    source.name = shortName.isEmpty() ? m_page.host() : shortName;
    source.templateText = description->suggestions.text();
    emit found(source);
}

void FeedDiscovery::pageRead(const QByteArray& body, const QByteArray& contentType)
{
    // A large page takes a while to read: the window stays responsive meanwhile.
    const quint64 search = m_search;
    // Links resolve against where the page was found, after any redirect.
    const QUrl page(m_loader->LocationURL());
    auto* watcher = new QFutureWatcher<LinkFound>(this);
    connect(watcher, &QFutureWatcher<LinkFound>::finished, this, [this, watcher, search, page] {
        watcher->deleteLater();
        if (search != m_search || m_step != Step::Page)
            return;
        LinkFound link = watcher->result();
        if (!link.description) {
            // Named as it was asked, wherever redirects led.
            if (link.whyNot == DescriptionLink::noFeedAnnounced(page.toString()))
                link.whyNot = DescriptionLink::noFeedAnnounced(m_page.toString());
            fail(link.whyNot);
            return;
        }
        m_description = *link.description;
        m_step = Step::Description;
        // The second load is capped by the description's own size limit, not the page's.
        m_loader->keepBodies(OpenSearchDescription::maxBytes);
        m_loader->Navigate(m_description.toString(QUrl::FullyEncoded));
    });
    watcher->setFuture(QtConcurrent::run([body, contentType, page] {
        LinkFound link;
        link.description =
            DescriptionLink::find(PageDecoding::toUtf8(body, contentType), page, &link.whyNot);
        return link;
    }));
}

std::optional<FeedSource> FeedDiscovery::discover(const QString& typed, QString* whyNot)
{
    // A discovery without a parent that lives only for this call; the loop ends on the first
    // found() or failed().
    FeedDiscovery discovery;
    QEventLoop loop;
    std::optional<FeedSource> outcome;
    connect(&discovery, &FeedDiscovery::found, &loop, [&](const FeedSource& source) {
        outcome = source;
        loop.quit();
    });
    connect(&discovery, &FeedDiscovery::failed, &loop, [&](const QString& why) {
        if (whyNot)
            *whyNot = why;
        loop.quit();
    });
    // Started from the loop, so that an address refused at once still ends it.
    QTimer::singleShot(0, &discovery, [&] { discovery.start(typed); });
    loop.exec();
    return outcome;
}
