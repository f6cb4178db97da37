// Reading and fetching pages, each beside its baseline in the same run:
//  - a 1 MB suggestion page with 10,000 weight/phrase pairs read whole (cells'
//    texts and links' addresses) against a bare gumbo parse of the same bytes;
//  - 200 pages fetched one after another from pelikard-suggestd through the
//    page loader against curl fetching them in one process plus a bare gumbo
//    parse of the same 200 pages.
#include "BareGumbo.h"
#include "core/research/HtmlDocument.h"
#include "net/PageLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace
{

template <typename F> double bestOf(int runs, F&& f)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, f());
    return best;
}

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString suggestd = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    const QByteArray page = suggestionPage(10000);
    const QUrl address("http://127.0.0.1:8765/d/searchinventory/suggestion/?term=garden");
    const double gumbo = bestOf(7, [&] { return bareGumboMs(page); });
    int cells = 0;
    const double ours = bestOf(7, [&] {
        QElapsedTimer timer;
        timer.start();
        const auto doc = HtmlDocument::parse(page, address);
        qsizetype seen = 0;
        for (int i = 0; i < doc->length(u"TD"); ++i)
            seen += doc->item(u"TD", i).innerText.size();
        for (int i = 0; i < doc->length(u"A"); ++i)
            seen += doc->item(u"A", i).href.size();
        cells = doc->length(u"TD");
        return seen > 0 ? double(timer.nsecsElapsed()) / 1e6 : 0.0;
    });
    std::printf("page of %.2f MB, %d cells\n", double(page.size()) / (1 << 20), cells);
    std::printf("bare gumbo parse        %8.2f ms\n", gumbo);
    std::printf("read every TD and A     %8.2f ms\n", ours);
    std::printf("read / bare parse       %8.2f\n", ours / gumbo);

    if (suggestd.isEmpty())
        return 0;
    QProcess server;
    server.start(suggestd, {"--port", "0"});
    if (!server.waitForStarted() || !server.waitForReadyRead(10000))
        return 2;
    QString base = QString::fromUtf8(server.readLine()).trimmed().mid(13);
    base.chop(1);

    QFile keywords(QFileInfo(suggestd).dir().filePath(QStringLiteral("keywords.tsv")));
    if (!keywords.open(QIODevice::ReadOnly))
        return 2;
    QStringList urls;
    while (urls.size() < 200 && !keywords.atEnd()) {
        const QByteArray phrase = keywords.readLine().split('\t').first();
        urls.append(base + "/d/searchinventory/suggestion/?term=" +
                    QString::fromLatin1(phrase.toPercentEncoding()) + "&mkt=us&lang=en_US");
    }

    QTemporaryDir dir;
    QStringList curlArgs{"-s"};
    for (int i = 0; i < urls.size(); ++i)
        curlArgs << "-o" << dir.filePath(QString::number(i)) << urls.at(i);
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("curl"), curlArgs);
    const double curl = double(timer.nsecsElapsed()) / 1e6;
    double parse = 0;
    for (int i = 0; i < urls.size(); ++i) {
        QFile body(dir.filePath(QString::number(i)));
        if (!body.open(QIODevice::ReadOnly))
            return 2;
        parse += bareGumboMs(body.readAll());
    }

    PageLoader loader;
    int next = 0;
    QObject::connect(&loader, &PageLoader::DocumentComplete, &app, [&] {
        if (++next < urls.size())
            loader.Navigate(urls.at(next));
        else
            app.quit();
    });
    QObject::connect(&loader, &PageLoader::NavigateError, &app,
                     [&] { std::fprintf(stderr, "failed: %s\n", qPrintable(loader.errorText())); });
    timer.restart();
    loader.Navigate(urls.first());
    app.exec();
    const double fetched = double(timer.nsecsElapsed()) / 1e6;
    server.terminate();
    server.waitForFinished();

    std::printf("200 pages: curl         %8.1f ms\n", curl);
    std::printf("200 pages: bare parse   %8.1f ms\n", parse);
    std::printf("200 pages: page loader  %8.1f ms\n", fetched);
    std::printf("loader / (curl + parse) %8.2f\n", fetched / (curl + parse));
    return 0;
}
