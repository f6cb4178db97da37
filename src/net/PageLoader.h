#pragma once

#include "core/html/HtmlDocument.h"
#include "core/research/PageSource.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class BodyInflater;
class HttpConnection;
class QNetworkAccessManager;
class QTimer;

// Loads a page and keeps its document for the research to read. Only http and
// https pages (and about:blank) are loaded.
//
// Every load is bounded: the body (as received and once decompressed), the
// silence on each request, the time from the first request to the last byte,
// the redirects followed, and the work of reading the page (see HtmlDocument).
// Each bound that ends a load says so in the failure's reason.
//
// It is the research's page source, whose listener hears one outcome per load.
// Its own signals are the embedded browser's: they always arrive from the
// event loop, never from inside Navigate, and a failed load raises
// NavigateError and then, unless a handler cancelled or started another load,
// completes with an error document that has no cells and no links.
class PageLoader : public QObject, public PageSource
{
    Q_OBJECT
public:
    // No byte for this long, on any request of a load, ends it.
    static constexpr int idleTimeoutMs = 30'000;
    // From the first request to the whole body of the last.
    static constexpr int totalTimeoutMs = 120'000;
    static constexpr qint64 maxBodyBytes = 16 << 20;
    static constexpr int maxRedirects = 10;
    // What the network layer may hold for us before we read it.
    static constexpr qint64 readAheadBytes = 256 << 10;

    explicit PageLoader(QObject* parent = nullptr);
    ~PageLoader() override;

    void Navigate(const QString& address);
    void Stop();
    QString LocationURL() const { return m_location; }

    // The current document: the last one completed.
    const HtmlDocument& document() const override { return *m_document; }
    // Why the last load failed; none while loading and after a load that did not fail.
    const std::optional<PageFailure>& failure() const { return m_failure; }

    void keepBodies(qint64 maxBytes) override
    {
        m_keepBodies = qBound<qint64>(0, maxBytes, maxBodyBytes);
    }
    const QByteArray& body() const override { return m_kept; }

    void navigate(const QString& address) override { Navigate(address); }
    void stop() override { Stop(); }
    QString location() const override { return LocationURL(); }

    // The last completed load's Content-Type, while keeping bodies.
    const QByteArray& contentType() const { return m_keptType; }

    // Tests shorten the limits.
    void setIdleTimeout(int ms) { m_idleTimeout = ms; }
    void setTotalTimeout(int ms) { m_totalTimeout = ms; }

signals:
    void DocumentComplete(QObject* pDisp, const QString& URL);
    void NavigateError(QObject* pDisp, const QString& URL, const QString& Frame, int StatusCode,
                       bool* Cancel);

private:
    // What a request's answer says before its body, from either way of asking.
    struct Head {
        int status = 0;
        QString reason;
        QByteArray location;
        QByteArray retryAfter;
        QByteArray contentEncoding;
        // -1 when not announced.
        qint64 contentLength = -1;
    };

    void abandon();
    void startRequest(const QUrl& url);
    void askQt(const QUrl& url);
    void dropReply();
    void onHead(const Head& head);
    void onBody(QByteArrayView piece, qint64 received);
    // The answer ended: error is NoError when it came whole.
    void onEnd(QNetworkReply::NetworkError error, const QString& errorText,
               const QByteArray& contentType);
    void follow(const QUrl& from, const QByteArray& location);
    // Ends the request in flight with a failure.
    void failLoad(PageFailure::Kind kind, const QString& reason);
    // As sent, or once decompressed.
    QString tooLargeText(bool inflated) const;
    // The most a body may hold: the page limit, or the one for kept bodies.
    qint64 bodyLimit() const { return m_keepBodies > 0 ? m_keepBodies : maxBodyBytes; }
    static QString notDecompressedText();
    void parse(QByteArray body, const QByteArray& contentType, const QUrl& url);
    // The research hears of the completion unless the document stands for a failure it heard of.
    void complete(std::shared_ptr<const HtmlDocument> document, const QString& url,
                  bool errorDocument = false);
    void fail(const QString& url, int status, PageFailure::Kind kind, const QString& reason);
    // Runs later from the event loop, unless another load began meanwhile.
    void later(std::function<void()> step);

    QNetworkAccessManager* m_network;
    // Plain HTTP without a proxy goes this way; Qt's reader carries TLS and proxies.
    HttpConnection* m_direct;
    // The request in flight, and what its answer said of itself.
    QUrl m_url;
    QString m_reason;
    QTimer* m_idleTimer;
    QTimer* m_totalTimer;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<BodyInflater> m_inflater;
    QByteArray m_body;
    int m_status = 0;
    int m_redirects = 0;
    QSet<QString> m_visited;
    quint64 m_load = 0;
    int m_idleTimeout = idleTimeoutMs;
    int m_totalTimeout = totalTimeoutMs;
    QString m_location;
    std::optional<PageFailure> m_failure;
    // For the research: the busy answer's Retry-After.
    QString m_retryAfter;
    std::shared_ptr<const HtmlDocument> m_document = HtmlDocument::empty();
    // 0 while pages are read; otherwise the largest body kept.
    qint64 m_keepBodies = 0;
    QByteArray m_kept;
    QByteArray m_keptType;
};
