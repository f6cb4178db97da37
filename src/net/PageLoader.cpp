#include "net/PageLoader.h"

#include "core/research/PageDecoding.h"
#include "net/FailureCause.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtConcurrent/QtConcurrentRun>

namespace
{

constexpr char aboutBlank[] = "about:blank";

bool isLoadable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

// Pages are read as HTML; other text and binary bodies have nothing to read.
bool isHtml(const QByteArray& contentType)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type.isEmpty() || type == "text/html" || type == "application/xhtml+xml";
}

struct ParseResult {
    std::shared_ptr<const HtmlDocument> document;
    QString whyNot;
};

} // namespace

PageLoader::PageLoader(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    connect(this, &PageLoader::DocumentComplete, this,
            [this](QObject*, const QString& url) { reportCompleted(url); });
    connect(this, &PageLoader::NavigateError, this,
            [this](QObject*, const QString& url, const QString&, int status, bool*) {
                reportFailed({url, status, m_errorText, m_failureCause, m_retryAfter});
            });
}

PageLoader::~PageLoader()
{
    abandon();
}

void PageLoader::later(std::function<void()> step)
{
    const quint64 load = m_load;
    QMetaObject::invokeMethod(
        this,
        [this, load, step = std::move(step)] {
            if (load == m_load)
                step();
        },
        Qt::QueuedConnection);
}

void PageLoader::abandon()
{
    ++m_load;
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_body.clear();
    m_tooLarge = false;
    m_badRedirect = false;
}

void PageLoader::Stop()
{
    abandon();
}

void PageLoader::Navigate(const QString& address)
{
    abandon();
    m_location = address;
    if (address.isEmpty())
        return;
    if (address == QLatin1String(aboutBlank)) {
        later([this] { complete(HtmlDocument::empty(), QString::fromLatin1(aboutBlank)); });
        return;
    }
    const QUrl url(address, QUrl::TolerantMode);
    if (!isLoadable(url)) {
        m_failureCause = PageFailure::Cause::NotWebAddress;
        m_retryAfter.clear();
        later(
            [this, address] { fail(address, 0, tr("Only http and https addresses are loaded.")); });
        return;
    }
    startRequest(url);
}

void PageLoader::startRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setTransferTimeout(m_idleTimeout);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("OrvelleKeywordPelikard/1.0"));
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,*/*;q=0.8");
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    const quint64 load = m_load;

    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBodyBytes) {
            m_tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (m_body.size() + reply->bytesAvailable() > maxBodyBytes) {
            m_tooLarge = true;
            reply->abort();
            return;
        }
        m_body += reply->readAll();
    });
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& to) {
        if (!isLoadable(to)) {
            m_badRedirect = true;
            reply->abort();
            return;
        }
        m_location = to.toString(QUrl::FullyEncoded);
        emit reply->redirectAllowed();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, load] {
        if (load == m_load)
            onFinished(reply, load);
    });
}

void PageLoader::onFinished(QNetworkReply* reply, quint64 load)
{
    m_reply = nullptr;
    reply->deleteLater();
    const QString address = m_location;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_failureCause = failureCause(reply->error(), status, m_tooLarge, m_badRedirect,
                                  goesThroughProxy(reply->url()));
    m_retryAfter = QString::fromLatin1(reply->rawHeader("Retry-After"));
    if (m_tooLarge)
        return fail(address, status, tr("The page is larger than %1 MiB.").arg(maxBodyBytes >> 20));
    if (m_badRedirect)
        return fail(address, status, tr("The page redirects to an address that is not loaded."));
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::OperationCanceledError) {
        // We drop our own cancelled replies unheard; a cancel that reaches here is the idle timer.
        return fail(address, status,
                    tr("The server sent nothing for %1 seconds.").arg(m_idleTimeout / 1000.0));
    }
    // A redirect that reaches us unfollowed points back at itself.
    if (error == QNetworkReply::TooManyRedirectsError || (status >= 300 && status < 400))
        return fail(address, status, tr("The page redirects too many times."));
    if (status >= 400)
        return fail(address, status, tr("The server answered %1.").arg(status));
    if (error != QNetworkReply::NoError)
        return fail(address, status, reply->errorString());
    // Qt reports a redirect back to the same address as an interim answer.
    if (status < 200)
        return fail(address, status, tr("The page redirects too many times."));

    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    m_location = reply->url().toString(QUrl::FullyEncoded);
    QByteArray body = std::move(m_body);
    m_body.clear();
    if (!isHtml(contentType))
        return complete(HtmlDocument::empty(), m_location);
    parse(body, contentType, reply->url(), load);
}

void PageLoader::parse(const QByteArray& body, const QByteArray& contentType, const QUrl& url,
                       quint64 load)
{
    // Away from the user interface: a big or hostile page must not freeze it.
    auto* watcher = new QFutureWatcher<ParseResult>(this);
    connect(watcher, &QFutureWatcher<ParseResult>::finished, this, [this, watcher, load, url] {
        watcher->deleteLater();
        if (load != m_load)
            return;
        const ParseResult result = watcher->result();
        const QString address = url.toString(QUrl::FullyEncoded);
        if (!result.document)
            fail(address, 200, result.whyNot);
        else
            complete(result.document, address);
    });
    watcher->setFuture(QtConcurrent::run([body, contentType, url] {
        ParseResult result;
        result.document =
            HtmlDocument::parse(PageDecoding::toUtf8(body, contentType), url, &result.whyNot);
        return result;
    }));
}

void PageLoader::complete(std::shared_ptr<const HtmlDocument> document, const QString& url)
{
    m_document = std::move(document);
    emit DocumentComplete(this, url);
}

void PageLoader::fail(const QString& url, int status, const QString& reason)
{
    m_errorText = reason;
    m_document = HtmlDocument::empty();
    const quint64 load = m_load;
    bool cancel = false;
    emit NavigateError(this, url, QString(), status, &cancel);
    // The error document completes only once the handler has returned, and only
    // if it neither stopped this load nor started another.
    if (!cancel && load == m_load)
        later([this, url] { complete(HtmlDocument::empty(), url); });
}
