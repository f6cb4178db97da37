/*
 * Times page fetches and parses with libcurl and bare gumbo as baselines. fetchInTurn opens one
 * Session, fetches each address in order into its own body and stops at the first failure;
 * curlFetch passes it a step that does nothing and curlCrawl one that parses each page and pauses.
 * bareParseMs and sleptPausesMs time the parsing and the pauses on their own.
 */
#include "CurlBaseline.h"
#include "BareGumbo.h"
#include "core/research/Pause.h"

#include <QElapsedTimer>

#include <cmath>
#include <curl/curl.h>

namespace
{

size_t append(char* data, size_t size, size_t count, void* body)
{
    // Returning the full byte count tells libcurl the data was taken; anything less would abort
    // the transfer.
    static_cast<QByteArray*>(body)->append(data, qsizetype(size * count));
    return size * count;
}

// One handle for every page, so its connection is kept alive.
class Session
{
public:
    Session()
    {
        // A function-local static, so curl_global_init runs once per process; if it failed, every
        // Session has no handle and started() is false.
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        m_curl = initialised ? curl_easy_init() : nullptr;
        if (!m_curl)
            return;
        curl_easy_setopt(m_curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
        curl_easy_setopt(m_curl, CURLOPT_USERAGENT, "OrvelleKeywordPelikard/1.0");
        // An empty proxy string makes libcurl use no proxy, even one set in the environment.
        curl_easy_setopt(m_curl, CURLOPT_PROXY, "");
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &append);
    }
    ~Session()
    {
        if (m_curl)
            curl_easy_cleanup(m_curl);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool started() const { return m_curl != nullptr; }
    // The page into `body`; empty when it came with status 200, else why not.
    QString fetch(const QString& url, QByteArray* body)
    {
        const QByteArray address = url.toUtf8();
        curl_easy_setopt(m_curl, CURLOPT_URL, address.constData());
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, body);
        const CURLcode code = curl_easy_perform(m_curl);
        long status = 0;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
        // Any other status fails the page, a redirect included since redirects are not followed; a
        // 404 gives "url: status 404".
        if (code == CURLE_OK && status == 200)
            return {};
        return url + QStringLiteral(": ") +
               (code != CURLE_OK ? QString::fromUtf8(curl_easy_strerror(code))
                                 : QStringLiteral("status %1").arg(status));
    }

private:
    CURL* m_curl = nullptr;
};

// Each page fetched in turn, `between` run after each page from the second on.
template <typename Between> CurlPages fetchInTurn(const QStringList& urls, Between between)
{
    CurlPages pages;
    Session session;
    if (!session.started()) {
        pages.ms = std::nan("");
        pages.failure = QStringLiteral("libcurl did not start");
        return pages;
    }
    // Sized up front so each page appends into its own empty buffer; after a failure the later
    // bodies stay empty.
    pages.bodies.resize(size_t(urls.size()));
    QElapsedTimer timer;
    timer.start();
    for (qsizetype i = 0; i < urls.size() && pages.failure.isEmpty(); ++i) {
        pages.failure = session.fetch(urls.at(i), &pages.bodies[size_t(i)]);
        if (pages.failure.isEmpty())
            between(i, pages.bodies[size_t(i)]);
    }
    pages.ms = pages.failure.isEmpty() ? double(timer.nsecsElapsed()) / 1e6 : std::nan("");
    return pages;
}

} // namespace

CurlPages curlFetch(const QStringList& urls)
{
    return fetchInTurn(urls, [](qsizetype, const QByteArray&) {});
}

CurlPages curlCrawl(const QStringList& urls, quint32 pauseMs)
{
    // With three pages this parses three times and sleeps twice, and all of it falls inside
    // fetchInTurn's timed loop.
    return fetchInTurn(urls, [pauseMs](qsizetype i, const QByteArray& body) {
        (void)bareGumboMs(body);
        // As the research pauses: after each sub-page, from when it was read.
        if (i > 0)
            sleepMilliseconds(pauseMs, monotonicNs());
    });
}

double bareParseMs(const std::vector<QByteArray>& bodies)
{
    double ms = 0;
    for (const QByteArray& body : bodies)
        ms += bareGumboMs(body);
    return ms;
}

double sleptPausesMs(int count, quint32 ms)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        sleepMilliseconds(ms, monotonicNs());
    return double(timer.nsecsElapsed()) / 1e6;
}
