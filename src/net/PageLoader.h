#pragma once

#include "core/research/HtmlDocument.h"
#include "core/research/PageSource.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Loads a page and keeps its document for the research to read. Its events
// always arrive from the event loop, never from inside Navigate; a failed load
// raises NavigateError and then completes with an error document that has no
// cells and no links. Only http and https pages (and about:blank) are loaded.
// It is the research's page source: its events reach the source's listener too.
class PageLoader : public QObject, public PageSource
{
    Q_OBJECT
public:
    // No byte for this long ends a load.
    static constexpr int idleTimeoutMs = 30'000;
    static constexpr qint64 maxBodyBytes = 16 << 20;
    static constexpr int maxRedirects = 20;

    explicit PageLoader(QObject* parent = nullptr);
    ~PageLoader() override;

    void Navigate(const QString& address);
    void Stop();
    QString LocationURL() const { return m_location; }

    // The current document: the last one completed.
    const HtmlDocument& document() const override { return *m_document; }
    // Why the last load failed, for people.
    QString errorText() const { return m_errorText; }

    void navigate(const QString& address) override { Navigate(address); }
    void stop() override { Stop(); }
    QString location() const override { return LocationURL(); }

    // Tests shorten the idle time.
    void setIdleTimeout(int ms) { m_idleTimeout = ms; }

signals:
    void DocumentComplete(QObject* pDisp, const QString& URL);
    void NavigateError(QObject* pDisp, const QString& URL, const QString& Frame, int StatusCode,
                       bool* Cancel);

private:
    void abandon();
    void startRequest(const QUrl& url);
    void onFinished(QNetworkReply* reply, quint64 load);
    void parse(const QByteArray& body, const QByteArray& contentType, const QUrl& url,
               quint64 load);
    void complete(std::shared_ptr<const HtmlDocument> document, const QString& url);
    void fail(const QString& url, int status, const QString& reason);
    // Runs later from the event loop, unless another load began meanwhile.
    void later(std::function<void()> step);

    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    bool m_tooLarge = false;
    bool m_badRedirect = false;
    quint64 m_load = 0;
    int m_idleTimeout = idleTimeoutMs;
    QString m_location;
    QString m_errorText;
    // What the last failure was, and the busy answer's Retry-After, for the research.
    PageFailure::Cause m_failureCause = PageFailure::Cause::Other;
    QString m_retryAfter;
    std::shared_ptr<const HtmlDocument> m_document = HtmlDocument::empty();
};
