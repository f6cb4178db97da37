// Reading and fetching pages, each beside its baseline, in rounds of both in turn:
//  - a 1 MB suggestion page with 10,000 weight/phrase pairs read whole (cells'
//    texts and links' addresses) against a bare gumbo parse of the same bytes;
//  - 200 pages fetched one after another from pelikard-suggestd, in this
//    process both: the page loader keeping the bodies against libcurl fetching
//    them (one handle, connection kept alive), every page compared byte for
//    byte every round; and the loader reading each page as a research does
//    (loader_200_ms). A page that fails fails its round: a failure line, no
//    figure, and the exit status says so.
//   bench_pages [--rounds N] [--figures FILE] [SUGGESTD]
#include "BareGumbo.h"
#include "Child.h"
#include "CurlBaseline.h"
#include "Report.h"
#include "Suggestd.h"
#include "core/html/HtmlDocument.h"
#include "net/PageLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cmath>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace
{

QByteArray suggestionPage(int pairs)
{
    QByteArray html =
        "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Suggestions</title>"
        "</head><body><table border=1>\n<tr><td colspan=2>Count / Search Term</td></tr>\n";
    for (int i = 0; i < pairs; ++i) {
        html += "<tr><td>" + QByteArray::number(100000 - i * 7) +
                "</td><td>keyword phrase number " + QByteArray::number(i) +
                " for garden tools &amp; supplies online</td></tr>\n";
    }
    html += "</table><ul>";
    for (int i = 0; i < 50; ++i)
        html += "<li><a href='/d/searchinventory/suggestion/?term=related%20" +
                QByteArray::number(i) + "&amp;mkt=us&amp;lang=en_US'>related " +
                QByteArray::number(i) + "</a></li>";
    return html + "</ul></body></html>";
}

double readWhole(const QByteArray& page, const QUrl& address, int* cells)
{
    QElapsedTimer timer;
    timer.start();
    const auto doc = HtmlDocument::parse(page, address);
    qsizetype seen = 0;
    for (int i = 0; i < doc->length(u"TD"); ++i)
        seen += doc->item(u"TD", i).innerText.size();
    for (int i = 0; i < doc->length(u"A"); ++i)
        seen += doc->item(u"A", i).href.size();
    *cells = doc->length(u"TD");
    return seen > 0 ? double(timer.nsecsElapsed()) / 1e6 : std::nan("");
}

// The pages one after another, each asked for when the one before is complete;
// with bodies, each page's bytes are kept (and not read). Nan when any failed.
double fetchAll(const QStringList& urls, std::vector<QByteArray>* bodies)
{
    PageLoader loader;
    if (bodies) {
        loader.keepBodies(PageLoader::maxBodyBytes);
        bodies->assign(size_t(urls.size()), {});
    }
    QEventLoop loop;
    int next = 0;
    bool failed = false;
    QObject::connect(&loader, &PageLoader::NavigateError, &loop, [&] {
        std::fprintf(stderr, "failed: %s: %s\n", qPrintable(urls.at(next)),
                     qPrintable(loader.failure()->reason));
        failed = true;
    });
    QObject::connect(&loader, &PageLoader::DocumentComplete, &loop, [&] {
        if (bodies)
            (*bodies)[size_t(next)] = loader.body();
        else if (loader.document().length(u"TD") == 0)
            failed = true;
        if (!failed && ++next < urls.size())
            loader.Navigate(urls.at(next));
        else
            loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    loader.Navigate(urls.first());
    loop.exec();
    return failed ? std::nan("") : double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const DriverOptions options = parseDriverOptions(argc, argv, {});
    const QString suggestd =
        options.rest.empty() ? QString() : QString::fromStdString(options.rest.front());
    Report report(options);

    const QByteArray page = suggestionPage(10000);
    const QUrl address(u"http://127.0.0.1:8765/d/searchinventory/suggestion/?term=garden"_s);
    std::vector<double> gumbo, ours;
    int cells = 0;
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<std::function<void()>> steps{
            [&] { gumbo.push_back(bareGumboMs(page)); },
            [&] { ours.push_back(readWhole(page, address, &cells)); },
        };
        inTurn(round, steps);
    }
    char title[120];
    std::snprintf(title, sizeof title, "page of %.2f MB, %d cells", double(page.size()) / (1 << 20),
                  cells);
    report.heading(title);
    report.row("bare gumbo parse", gumbo, "ms");
    report.row("read every TD and A", ours, "ms");
    report.row("read / bare parse", Report::ratios(ours, gumbo), "x", "page_read_vs_gumbo",
               Limit{1.5});

    if (suggestd.isEmpty())
        return report.failed() ? 1 : 0;
    QProcess server;
    const QString base = Suggestd::start(server, suggestd);
    if (base.isEmpty())
        return 2;

    QFile keywords(QFileInfo(suggestd).dir().filePath(u"keywords.tsv"_s));
    if (!keywords.open(QIODevice::ReadOnly))
        return 2;
    QStringList urls;
    while (urls.size() < 200 && !keywords.atEnd()) {
        const QByteArray phrase = keywords.readLine().split('\t').first();
        urls.append(base + u"/d/searchinventory/suggestion/?term="_s +
                    QString::fromLatin1(phrase.toPercentEncoding()) + u"&mkt=us&lang=en_US"_s);
    }

    std::vector<double> curls, kept, read;
    int differ = 0;
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<QByteArray> ourBodies;
        CurlPages curl;
        std::vector<std::function<void()>> steps{
            [&] {
                curl = curlFetch(urls);
                if (!curl.failure.isEmpty())
                    std::fprintf(stderr, "libcurl failed: %s\n", qPrintable(curl.failure));
                curls.push_back(curl.ms);
            },
            [&] { kept.push_back(fetchAll(urls, &ourBodies)); },
            [&] { read.push_back(fetchAll(urls, nullptr)); },
        };
        inTurn(round, steps);
        if (!std::isnan(curls.back()) && !std::isnan(kept.back()) && curl.bodies != ourBodies)
            ++differ;
    }
    server.terminate();
    server.waitForFinished();

    report.heading("200 pages from pelikard-suggestd, in this process");
    report.row("libcurl, one handle, bodies kept", curls, "ms", "libcurl_200_ms");
    report.row("page loader, bodies kept", kept, "ms", "loader_fetch_200_ms");
    report.row("loader / libcurl", Report::ratios(kept, curls), "x", "loader_vs_libcurl", Limit{1.0});
    report.row("page loader, each page read", read, "ms", "loader_200_ms");
    std::printf("the loader's pages are libcurl's byte for byte, every round: %s\n",
                differ ? "NO" : "yes");
    if (differ)
        report.failure("loader_pages_differ rounds=" + std::to_string(differ) + "/" +
                       std::to_string(options.rounds));
    return report.failed() ? 1 : 0;
}
