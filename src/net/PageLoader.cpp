#include "net/PageLoader.h"

#include "core/html/PageDecoding.h"
#include "core/http/ShownAddress.h"
#include "net/BodyInflater.h"
#include "net/FailureKind.h"
#include "net/HttpConnection.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace
{

constexpr char aboutBlank[] = "about:blank";

bool isWebScheme(const QString& scheme)
{
    return scheme.compare(u"http", Qt::CaseInsensitive) == 0 ||
           scheme.compare(u"https", Qt::CaseInsensitive) == 0;
}

bool isLoadable(const QUrl& url)
{
    return url.isValid() && isWebScheme(url.scheme()) && !url.host().isEmpty();
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Pages are read as HTML; other text and binary bodies have nothing to read.
bool isHtml(const QByteArray& contentType)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type.isEmpty() || type == "text/html" || type == "application/xhtml+xml";
}

QString seconds(int ms)
{
    return QString::number(ms / 1000.0);
}

// What a server says about a status, kept short and printable.
QString reasonPhrase(const QByteArray& phrase)
{
    QString text = QString::fromUtf8(phrase.left(80)).simplified();
    text.removeIf([](QChar c) { return !c.isPrint(); });
    return text;
}

// Scheme, host and port: what tells one server from another.
bool sameServer(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == u"https" ? 443 : 80) == b.port(b.scheme() == u"https" ? 443 : 80);
}

// How an address is reported: a user name and password never leave the loader.
QString shown(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveUserInfo).toString(QUrl::FullyEncoded);
}

// Larger pages are read on another thread.
constexpr qsizetype inlineParseBytes = 64 * 1024;

struct ParseResult {
    std::shared_ptr<const HtmlDocument> document;
    QString whyNot;
};

} // namespace

PageLoader::PageLoader(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)),
      m_direct(new HttpConnection(m_network->cookieJar(), readAheadBytes, this)),
      m_idleTimer(new QTimer(this)), m_totalTimer(new QTimer(this))
{
    connect(m_direct, &HttpConnection::bytesArrived, this,
            [this] { m_idleTimer->start(m_idleTimeout); });
    connect(m_direct, &HttpConnection::headReceived, this, [this] {
        const ResponseReader& answer = m_direct->answer();
        Head head;
        head.status = answer.status();
        head.reason = reasonPhrase(answer.reason());
        head.location = answer.field("Location");
        head.retryAfter = answer.field("Retry-After");
        head.contentEncoding = answer.field("Content-Encoding");
        head.contentLength = answer.contentLength();
        onHead(head);
    });
    connect(m_direct, &HttpConnection::bodyReceived, this,
            [this](QByteArrayView piece) { onBody(piece, m_direct->answer().bodyBytes()); });
    connect(m_direct, &HttpConnection::finished, this, [this] {
        onEnd(QNetworkReply::NoError, {}, m_direct->answer().field("Content-Type"));
    });
    connect(
        m_direct, &HttpConnection::failed, this,
        [this](QNetworkReply::NetworkError error, const QString& text) { onEnd(error, text, {}); });
    // Every hop is followed here, so each is checked and timed like the first.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_idleTimer->setSingleShot(true);
    m_totalTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, [this] {
        failLoad(PageFailure::Kind::Timeout,
                 tr("The server sent nothing for %1 seconds.").arg(seconds(m_idleTimeout)));
    });
    connect(m_totalTimer, &QTimer::timeout, this, [this] {
        failLoad(
            PageFailure::Kind::Timeout,
            tr("The page did not finish loading within %1 seconds.").arg(seconds(m_totalTimeout)));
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

void PageLoader::dropReply()
{
    m_idleTimer->stop();
    m_direct->abort();
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_inflater.reset();
    m_body.clear();
    m_status = 0;
}

void PageLoader::abandon()
{
    ++m_load;
    m_totalTimer->stop();
    dropReply();
}

void PageLoader::Stop()
{
    abandon();
}

void PageLoader::Navigate(const QString& address)
{
    abandon();
    m_location = withoutUserInfo(address);
    m_failure.reset();
    m_retryAfter.clear();
    m_kept.clear();
    m_keptType.clear();
    if (address.isEmpty())
        return;
    if (address == QLatin1String(aboutBlank)) {
        later([this] { complete(HtmlDocument::empty(), QString::fromLatin1(aboutBlank)); });
        return;
    }
    const QUrl url(address, QUrl::TolerantMode);
    if (!isLoadable(url)) {
        later([this, address] {
            fail(address, 0, PageFailure::Kind::NotWebAddress,
                 tr("Only http and https addresses are loaded."));
        });
        return;
    }
    m_redirects = 0;
    m_visited = {url.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded)};
    m_totalTimer->start(m_totalTimeout);
    startRequest(url);
}

void PageLoader::startRequest(const QUrl& url)
{
    m_url = url;
    m_reason.clear();
    m_inflater = std::make_unique<BodyInflater>();
    m_idleTimer->start(m_idleTimeout);
    const bool direct = url.scheme().compare(u"http", Qt::CaseInsensitive) == 0 &&
                        url.userInfo().isEmpty() && !goesThroughProxy(url);
    if (direct)
        m_direct->get(url);
    else
        askQt(url);
}

void PageLoader::askQt(const QUrl& url)
{
    QNetworkRequest request(url);
    // Asking ourselves keeps Qt from inflating: it would inflate a small body
    // into gigabytes before we could count them, and say only "failed".
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    // HTTP/2 lets a server send far ahead of what we read; HTTP/1.1 waits for us.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("OrvelleKeywordPelikard/1.0"));
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,*/*;q=0.8");
    QNetworkReply* reply = m_network->get(request);
    // Without this, Qt reads ahead as fast as the server sends, whatever we do with it.
    reply->setReadBufferSize(readAheadBytes);
    m_reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        Head head;
        head.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        head.reason = reasonPhrase(
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
        head.location = reply->rawHeader("Location");
        head.retryAfter = reply->rawHeader("Retry-After");
        head.contentEncoding = reply->rawHeader("Content-Encoding");
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            head.contentLength = length.toLongLong();
        onHead(head);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        // Never more than the read-ahead at a time, so the cap is checked as the body comes.
        onBody(reply->readAll(), 0);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        m_idleTimer->start(m_idleTimeout);
        if (received > bodyLimit())
            failLoad(PageFailure::Kind::TooLarge, tooLargeText(false));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->deleteLater();
        onEnd(reply->error(), reply->errorString(),
              reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    });
}

void PageLoader::onHead(const Head& head)
{
    m_idleTimer->start(m_idleTimeout);
    m_status = head.status;
    m_reason = head.reason;
    m_retryAfter = QString::fromLatin1(head.retryAfter);
    if (m_status >= 300 && m_status < 400) {
        const QByteArray location = head.location.trimmed();
        if (isRedirect(m_status) && !location.isEmpty())
            return follow(m_url, location);
        return failLoad(PageFailure::Kind::HttpStatus,
                        tr("The server answered %1 %2 without an address to go on to.")
                            .arg(m_status)
                            .arg(m_reason));
    }
    // An error status is told once its (capped) body is in: Qt reports it then,
    // and a reply cut short before that reports it twice.
    if (m_status >= 400)
        return;
    if (!m_inflater->begin(head.contentEncoding)) {
        return failLoad(PageFailure::Kind::NotDecompressed,
                        tr("The page comes in an encoding that is not read (%1).")
                            .arg(QString::fromLatin1(head.contentEncoding.left(40)).simplified()));
    }
    if (head.contentLength > bodyLimit())
        failLoad(PageFailure::Kind::TooLarge, tooLargeText(false));
}

void PageLoader::onBody(QByteArrayView piece, qint64 received)
{
    m_idleTimer->start(m_idleTimeout);
    if (received > bodyLimit())
        return failLoad(PageFailure::Kind::TooLarge, tooLargeText(false));
    // An error page's body is not read.
    if (m_status >= 400)
        return;
    switch (m_inflater->feed(piece, m_body, bodyLimit())) {
    case BodyInflater::Result::Ok:
        return;
    case BodyInflater::Result::TooLarge:
        return failLoad(PageFailure::Kind::TooLarge, tooLargeText(m_inflater->compressed()));
    case BodyInflater::Result::Corrupt:
        return failLoad(PageFailure::Kind::NotDecompressed, notDecompressedText());
    }
}

void PageLoader::follow(const QUrl& from, const QByteArray& location)
{
    QUrl to = from.resolved(QUrl(QString::fromUtf8(location), QUrl::TolerantMode));
    // A user name and password go to the server they came with, never elsewhere.
    if (!to.userInfo().isEmpty() && !sameServer(from, to))
        to.setUserInfo(QString());
    if (!isLoadable(to)) {
        const QString scheme = to.scheme();
        return failLoad(
            PageFailure::Kind::RedirectRefused,
            to.isValid() && !scheme.isEmpty() && !isWebScheme(scheme)
                ? tr("The page redirects to another kind of address (%1:), which is not loaded.")
                      .arg(scheme.left(20))
                : tr("The page redirects to something that is not a web address."));
    }
    if (m_redirects == maxRedirects) {
        return failLoad(PageFailure::Kind::RedirectRefused,
                        tr("The page redirects more than %1 times.").arg(maxRedirects));
    }
    const QString key = to.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
    if (m_visited.contains(key))
        return failLoad(PageFailure::Kind::RedirectRefused, tr("The page redirects in a loop."));
    m_visited.insert(key);
    ++m_redirects;
    dropReply();
    m_location = shown(to);
    startRequest(to);
}

QString PageLoader::notDecompressedText()
{
    return tr("The page's compressed body is broken and could not be decompressed.");
}

QString PageLoader::tooLargeText(bool inflated) const
{
    const qint64 limit = bodyLimit();
    const QString size = limit % (1 << 20) == 0   ? tr("%1 MiB").arg(limit >> 20)
                         : limit % (1 << 10) == 0 ? tr("%1 KiB").arg(limit >> 10)
                                                  : tr("%1 bytes").arg(limit);
    return inflated ? tr("The page is larger than %1 once decompressed.").arg(size)
                    : tr("The page is larger than %1.").arg(size);
}

void PageLoader::failLoad(PageFailure::Kind kind, const QString& reason)
{
    const int status = m_status;
    m_totalTimer->stop();
    dropReply();
    fail(m_location, status, kind, reason);
}

void PageLoader::onEnd(QNetworkReply::NetworkError error, const QString& errorText,
                       const QByteArray& contentType)
{
    if (m_status >= 400) {
        return failLoad(PageFailure::Kind::HttpStatus,
                        tr("The server answered %1 %2.").arg(m_status).arg(m_reason));
    }
    if (error != QNetworkReply::NoError) {
        const QString host = m_url.host();
        // Through a proxy, a refused or unknown host is the proxy's.
        const PageFailure::Kind kind = failureKind(error, m_status, goesThroughProxy(m_url));
        switch (error) {
        case QNetworkReply::ConnectionRefusedError:
            return failLoad(kind, tr("The server %1 refused the connection.").arg(host));
        case QNetworkReply::HostNotFoundError:
            return failLoad(kind, tr("The server %1 was not found.").arg(host));
        default: {
            // Qt's texts may name the address, credentials and all.
            QString text = errorText;
            if (!m_url.userInfo().isEmpty()) {
                for (const QUrl::ComponentFormattingOption format :
                     {QUrl::PrettyDecoded, QUrl::FullyEncoded})
                    text.replace(m_url.toString(format),
                                 m_url.adjusted(QUrl::RemoveUserInfo).toString(format));
            }
            return failLoad(kind, text);
        }
        }
    }
    if (!m_inflater->complete())
        return failLoad(PageFailure::Kind::NotDecompressed, notDecompressedText());
    m_totalTimer->stop();
    m_idleTimer->stop();
    m_location = shown(m_url);
    QByteArray body = std::exchange(m_body, {});
    if (m_keepBodies > 0) {
        m_kept = std::move(body);
        m_keptType = contentType;
        return complete(HtmlDocument::empty(), m_location);
    }
    if (!isHtml(contentType))
        return complete(HtmlDocument::empty(), m_location);
    // The page's own links do not inherit the credentials it was asked with.
    parse(std::move(body), contentType, m_url.adjusted(QUrl::RemoveUserInfo));
}

void PageLoader::parse(QByteArray body, const QByteArray& contentType, const QUrl& url)
{
    const auto read = [](QByteArray raw, const QByteArray& type, const QUrl& from) {
        // The raw body goes as soon as it is decoded: the parse needs the room.
        const QByteArray utf8 = PageDecoding::toUtf8(std::exchange(raw, {}), type);
        ParseResult result;
        result.document = HtmlDocument::parse(utf8, from, &result.whyNot);
        return result;
    };
    const auto deliver = [this, url](const ParseResult& result) {
        const QString address = shown(url);
        if (!result.document)
            fail(address, 200, PageFailure::Kind::PageNotRead, result.whyNot);
        else
            complete(result.document, address);
    };
    // A page of the usual size reads in well under a millisecond: handing it to
    // another thread and back would cost more than reading it here. It is
    // delivered here too: the body's last bytes came from the event loop, not
    // from inside Navigate.
    if (body.size() <= inlineParseBytes) {
        return deliver(read(std::move(body), contentType, url));
    }
    // Away from the user interface: a big or hostile page must not freeze it.
    const quint64 load = m_load;
    auto* watcher = new QFutureWatcher<ParseResult>(this);
    connect(watcher, &QFutureWatcher<ParseResult>::finished, this, [this, watcher, load, deliver] {
        watcher->deleteLater();
        if (load == m_load)
            deliver(watcher->result());
    });
    watcher->setFuture(
        QtConcurrent::run([read, body = std::move(body), contentType, url]() mutable {
            return read(std::move(body), contentType, url);
        }));
}

void PageLoader::complete(std::shared_ptr<const HtmlDocument> document, const QString& url,
                          bool errorDocument)
{
    m_document = std::move(document);
    if (!errorDocument)
        reportCompleted(url);
    emit DocumentComplete(this, url);
}

void PageLoader::fail(const QString& url, int status, PageFailure::Kind kind, const QString& reason)
{
    m_failure = PageFailure{url, status, reason, kind, m_retryAfter};
    m_document = HtmlDocument::empty();
    const quint64 load = m_load;
    reportFailed(*m_failure);
    bool cancel = false;
    emit NavigateError(this, url, QString(), status, &cancel);
    // The error document completes only once the handlers have returned, and
    // only if none cancelled, stopped this load or started another.
    if (!cancel && load == m_load)
        later([this, url] { complete(HtmlDocument::empty(), url, true); });
}
