#include "net/SiteFeedFinder.h"

#include "core/feeds/DescriptionLink.h"
#include "core/feeds/OpenSearchDescription.h"
#include "core/feeds/SiteAddress.h"
#include "core/html/PageDecoding.h"
#include "net/PageLoader.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace
{

struct LinkFound {
    std::optional<QUrl> description;
    QString whyNot;
};

} // namespace

SiteFeedFinder::SiteFeedFinder(QObject* parent) : QObject(parent), m_loader(new PageLoader(this))
{
    m_loader->keepBodies(PageLoader::maxBodyBytes);
    connect(m_loader, &PageLoader::DocumentComplete, this, [this] { loaded(); });
}

SiteFeedFinder::~SiteFeedFinder() = default;

void SiteFeedFinder::start(const QString& typed)
{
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
    m_loader->Navigate(m_page.toString(QUrl::FullyEncoded));
}

void SiteFeedFinder::cancel()
{
    ++m_search;
    m_step = Step::Idle;
    m_loader->Stop();
}

void SiteFeedFinder::fail(const QString& message)
{
    m_step = Step::Idle;
    emit failed(message);
}

void SiteFeedFinder::loaded()
{
    if (m_step == Step::Idle)
        return;
    if (const auto& failure = m_loader->failure()) {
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
    m_step = Step::Idle;
    FeedSource source;
    source.name = description->shortName.isEmpty() ? m_page.host() : description->shortName;
    source.templateText = description->suggestions.text();
    emit found(source);
}

void SiteFeedFinder::pageRead(const QByteArray& body, const QByteArray& contentType)
{
    // A large page takes a while to read: the window stays responsive meanwhile.
    const quint64 search = m_search;
    // Links resolve against where the page was found, after any redirect.
    const QUrl page(m_loader->LocationURL());
    auto* watcher = new QFutureWatcher<LinkFound>(this);
    connect(watcher, &QFutureWatcher<LinkFound>::finished, this, [this, watcher, search] {
        watcher->deleteLater();
        if (search != m_search || m_step != Step::Page)
            return;
        const LinkFound link = watcher->result();
        if (!link.description) {
            fail(link.whyNot);
            return;
        }
        m_description = *link.description;
        m_step = Step::Description;
        m_loader->Navigate(m_description.toString(QUrl::FullyEncoded));
    });
    watcher->setFuture(QtConcurrent::run([body, contentType, page] {
        LinkFound link;
        link.description =
            DescriptionLink::find(PageDecoding::toUtf8(body, contentType), page, &link.whyNot);
        return link;
    }));
}
