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
    static_cast<QByteArray*>(body)->append(data, qsizetype(size * count));
    return size * count;
}
} // namespace

CurlPages curlFetch(const QStringList& urls)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    CurlPages pages;
    CURL* curl = initialised ? curl_easy_init() : nullptr;
    if (!curl) {
        pages.ms = std::nan("");
        pages.failure = QStringLiteral("libcurl did not start");
        return pages;
    }
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "OrvelleKeywordPelikard/1.0");
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &append);
    pages.bodies.resize(size_t(urls.size()));
    QElapsedTimer timer;
    timer.start();
    for (qsizetype i = 0; i < urls.size(); ++i) {
        const QByteArray url = urls.at(i).toUtf8();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &pages.bodies[size_t(i)]);
        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (code != CURLE_OK || status != 200) {
            pages.failure = urls.at(i) + QStringLiteral(": ") +
                            (code != CURLE_OK ? QString::fromUtf8(curl_easy_strerror(code))
                                              : QStringLiteral("status %1").arg(status));
            break;
        }
    }
    pages.ms = pages.failure.isEmpty() ? double(timer.nsecsElapsed()) / 1e6 : std::nan("");
    curl_easy_cleanup(curl);
    return pages;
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
