// Reading and fetching pages, each beside its baseline in the same run:
//  - a 1 MB suggestion page with 10,000 weight/phrase pairs read whole (cells'
//    texts and links' addresses) against a bare gumbo parse of the same bytes;
//  - 200 pages fetched one after another from pelikard-suggestd through the
//    page loader against curl fetching them in one process plus a bare gumbo
//    parse of the same 200 pages;
//  - the peak memory of reading each hostile page at the body cap, and of the
//    page loader against endless and inflating bodies, each in a process of
//    its own (this program run again with --read or --load).
#include "BareGumbo.h"
#include "HostilePages.h"
#include "PeakMemory.h"
#include "core/research/HtmlDocument.h"
#include "core/research/PageDecoding.h"
#include "net/PageLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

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

void readingSpeed()
{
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
}

int fetchingSpeed(QCoreApplication& app, const QString& suggestd)
{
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

// Child: reads one hostile page and prints its peak memory, time and outcome.
int readOne(int kind)
{
    const QByteArray page = HostilePages::kinds().at(kind).make();
    QElapsedTimer timer;
    timer.start();
    QString whyNot;
    const auto document =
        HtmlDocument::parse(PageDecoding::toUtf8(page, QByteArrayLiteral("text/html")),
                            QUrl(QStringLiteral("http://127.0.0.1/")), &whyNot);
    std::printf("%ld\t%lld\t%.2f\t%s\n", peakRssKb(), timer.elapsed(),
                double(page.size()) / (1 << 20),
                document ? qPrintable(QStringLiteral("read, %1 cells, %2 links")
                                          .arg(document->length(u"TD"))
                                          .arg(document->length(u"A")))
                         : qPrintable(whyNot));
    return 0;
}

// Child: loads one address through the page loader and prints the same.
int loadOne(QCoreApplication& app, const QString& address)
{
    PageLoader loader;
    QObject::connect(&loader, &PageLoader::DocumentComplete, &app, &QCoreApplication::quit);
    QElapsedTimer timer;
    timer.start();
    loader.Navigate(address);
    app.exec();
    const QString outcome =
        loader.errorText().isEmpty()
            ? QStringLiteral("read, %1 cells").arg(loader.document().length(u"TD"))
            : loader.errorText();
    std::printf("%ld\t%lld\t-\t%s\n", peakRssKb(), timer.elapsed(), qPrintable(outcome));
    return 0;
}

// Runs this program again with the arguments; its one line of figures.
QStringList child(const QStringList& arguments)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), arguments);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(200'000, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return {QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("-"),
                QStringLiteral("did not end within 200 s")};
    }
    const QStringList fields =
        QString::fromUtf8(process.readAllStandardOutput()).trimmed().split(u'\t');
    if (fields.size() < 4 || process.exitCode() != 0)
        return {QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("-"),
                QStringLiteral("crashed (exit %1)").arg(process.exitCode())};
    return fields;
}

void printRow(const char* name, const QStringList& fields)
{
    std::printf("%-38s %6s MB %7s ms %8.1f MB peak  %s\n", name, qPrintable(fields.at(2)),
                qPrintable(fields.at(1)), fields.at(0).toDouble() / 1024, qPrintable(fields.at(3)));
}

void readingMemory()
{
    std::printf("\nreading one page, each in a process of its own:\n");
    for (qsizetype i = 0; i < HostilePages::kinds().size(); ++i)
        printRow(HostilePages::kinds().at(i).name,
                 child({QStringLiteral("--read"), QString::number(i)}));
}

// Serves endless, inflating and big bodies as fast as the loader takes them.
class HostileSite
{
public:
    HostileSite() : m_bomb(qCompress(QByteArray(256 << 20, ' '), 9).mid(4))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { answer(socket); });
            }
        });
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

private:
    static void keepFeeding(QTcpSocket* socket, const QByteArray& unit)
    {
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, unit] {
            while (socket->bytesToWrite() < 4 * unit.size())
                socket->write(unit);
        });
        socket->write(unit);
    }

    void answer(QTcpSocket* socket)
    {
        const QByteArray head = socket->readAll();
        if (!head.contains("\r\n\r\n"))
            return;
        const QByteArray path = head.split(' ').value(1);
        const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
        const QByteArray cells = QByteArrayLiteral("<td>").repeated(1 << 14);
        if (path == "/chunked") {
            socket->write(ok + "Transfer-Encoding: chunked\r\n\r\n");
            keepFeeding(socket, QByteArray::number(cells.size(), 16) + "\r\n" + cells + "\r\n");
        } else if (path == "/endless") {
            socket->write(ok + "Connection: close\r\n\r\n");
            keepFeeding(socket, cells);
        } else if (path == "/deflate") {
            socket->write(ok + "Content-Encoding: deflate\r\nContent-Length: " +
                          QByteArray::number(m_bomb.size()) + "\r\n\r\n" + m_bomb);
        } else if (path.startsWith("/page/")) {
            const QByteArray page = HostilePages::kinds().at(path.mid(6).toInt()).make();
            socket->write(ok + "Content-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" +
                          page);
        } else {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        }
    }

    QTcpServer m_server;
    QByteArray m_bomb;
};

void loadingMemory()
{
    std::printf("\nloading through the page loader, each in a process of its own:\n");
    HostileSite site;
    const std::pair<const char*, const char*> cases[] = {
        {"endless chunked body", "/chunked"},
        {"endless body, no length", "/endless"},
        {"256 MiB of spaces, deflated", "/deflate"},
    };
    for (const auto& [name, path] : cases)
        printRow(name, child({QStringLiteral("--load"), site.url(QLatin1String(path))}));
    // The pages read at the cap, and one refused, whole: body, decoding and parse.
    for (const char* name : {"240,000 cells of text", "links at the cap",
                             "one cell of windows-1252 euro signs", "<td> tags at the cap"}) {
        const auto& kinds = HostilePages::kinds();
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [name](const auto& k) {
            return qstrcmp(k.name, name) == 0;
        });
        printRow(name, child({QStringLiteral("--load"),
                              site.url(u"/page/"_s + QString::number(kind - kinds.begin()))}));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.value(1).startsWith(u"--")) {
        // A page that gets past the bounds ends this process, not the machine.
        const rlimit memory{rlim_t(3) << 30, rlim_t(3) << 30};
        setrlimit(RLIMIT_AS, &memory);
    }
    if (arguments.value(1) == u"--read")
        return readOne(arguments.value(2).toInt());
    if (arguments.value(1) == u"--load")
        return loadOne(app, arguments.value(2));
    const QString suggestd = arguments.value(1);

    readingSpeed();
    if (!suggestd.isEmpty() && fetchingSpeed(app, suggestd) != 0)
        return 2;
    readingMemory();
    loadingMemory();
    return 0;
}
