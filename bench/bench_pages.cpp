// Reading and fetching pages, each beside its baseline, in rounds of both in turn:
//  - a 1 MB suggestion page with 10,000 weight/phrase pairs read whole (cells'
//    texts and links' addresses) against a bare gumbo parse of the same bytes;
//  - 200 pages fetched one after another from pelikard-suggestd through the
//    page loader against curl fetching them in one process plus a bare gumbo
//    parse of the same 200 pages.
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
#include <QTemporaryDir>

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
    return seen > 0 ? double(timer.nsecsElapsed()) / 1e6 : 0.0;
}

// The pages one after another, each asked for when the one before is complete.
double fetchAll(const QStringList& urls)
{
    PageLoader loader;
    QEventLoop loop;
    int next = 0;
    QObject::connect(&loader, &PageLoader::DocumentComplete, &loop, [&] {
        if (++next < urls.size())
            loader.Navigate(urls.at(next));
        else
            loop.quit();
    });
    QObject::connect(&loader, &PageLoader::NavigateError, &loop, [&] {
        std::fprintf(stderr, "failed: %s\n", qPrintable(loader.failure()->reason));
    });
    QElapsedTimer timer;
    timer.start();
    loader.Navigate(urls.first());
    loop.exec();
    return double(timer.nsecsElapsed()) / 1e6;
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
    report.row("read / bare parse", Report::ratios(ours, gumbo), "x", "page_read_vs_gumbo");

    if (suggestd.isEmpty())
        return 0;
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

    QTemporaryDir dir;
    std::vector<double> curls, parses, baseline, fetched;
    bool complete = true;
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<std::function<void()>> steps{
            [&] {
                const CurlBaseline curl = curlAndParse(urls, QDir(dir.path()));
                complete = complete && curl.parseMs >= 0;
                curls.push_back(curl.curlMs);
                parses.push_back(curl.parseMs);
                baseline.push_back(curl.curlMs + curl.parseMs);
            },
            [&] { fetched.push_back(fetchAll(urls)); },
        };
        inTurn(round, steps);
    }
    server.terminate();
    server.waitForFinished();

    report.heading("200 pages from pelikard-suggestd");
    report.row("curl, in one process", curls, "ms");
    report.row("bare gumbo parse of the same pages", parses, "ms");
    report.row("page loader, one after another", fetched, "ms", "loader_200_ms");
    report.row("loader / (curl + parse)", Report::ratios(fetched, baseline), "x",
               "loader_vs_curl_parse");
    return complete ? 0 : 1;
}
