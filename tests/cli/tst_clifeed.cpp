// pelikard-cli asking sites' suggestion feeds: a feed found through a site's
// page, kept in the sources file and asked for a term and its expansions,
// against a scripted site and against pelikard-suggestd itself.
#include "core/feeds/OpenSearchNamespace.h"
#include "server/SuggestdProcess.h"
#include "support/CliRun.h"
#include "support/ScriptedServer.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace
{

QByteArray page(const QByteArray& head)
{
    return "<!DOCTYPE html><html><head><title>Tea</title>" + head +
           "</head><body><p>Tea things</p></body></html>";
}

const QByteArray feedLink =
    R"(<link rel="search" type="application/opensearchdescription+xml" href="/osd.xml">)";

} // namespace

class TestCliFeed : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Each case starts counting the scripted site's requests from zero.
    void init() { site.requests = 0; }
    void addedSourceResearched();
    void siteAddressAsSource();
    void sourcesRefused_data();
    void sourcesRefused();
    void listAndRemove();
    void ourOwnServer();

private:
    // Every run gets the same settings file and data folder inside the one temporary folder, so a
    // source added in one case is still there in the next.
    CliRun cli(const QStringList& arguments)
    {
        return CliRun::run(QStringLiteral(PELIKARD_CLI_PATH),
                           arguments + QStringList{u"--settings"_s, dir.filePath(u"settings"_s)},
                           CliRun::testEnvironment(dir.filePath(u"data"_s)));
    }
    // The address the description at /osd.xml announces. The program puts the term in place of
    // {searchTerms}, and the /api handler below answers it.
    QString feedTemplate() const { return site.url(u"/api?search={searchTerms}"_s); }

    // Answers "/", "/nofeed", "/osd.xml", "/big", "/big.xml" and "/api" as set up in initTestCase.
    ScriptedServer site;
    QTemporaryDir dir;
    // The decoded search terms the /api handler received, in the order they came. Cases that count
    // them clear it first.
    QStringList apiAsked;
    // How many more times "tea a" is answered 429 before it gets its normal answer.
    int busyLeft = 0;
};

void TestCliFeed::initTestCase()
{
    QVERIFY(dir.isValid());
    // "/" announces the feed through feedLink. "/nofeed" serves the same page with an empty head
    // addition, so no feed is announced.
    site.answer("/", 200, "Content-Type: text/html\r\n", page(feedLink));
    site.answer("/nofeed", 200, "Content-Type: text/html\r\n", page({}));
    // The ShortName "Tea Wiki" becomes the source's name that `source add` prints. The namespace
    // is taken from OpenSearchNamespace::current.
    site.answer("/osd.xml", 200, "Content-Type: application/opensearchdescription+xml\r\n",
                QByteArray(R"(<?xml version="1.0"?><OpenSearchDescription xmlns=")") +
                    OpenSearchNamespace::current +
                    R"(">)"
                    "<ShortName>Tea Wiki</ShortName>"
                    R"(<Url type="application/x-suggestions+json" template=")" +
                    feedTemplate().toUtf8() + R"("/></OpenSearchDescription>)");
    // A description larger than any is allowed to be.
    site.answer(
        "/big", 200, "Content-Type: text/html\r\n",
        page(
            R"(<link rel="search" type="application/opensearchdescription+xml" href="/big.xml">)"));
    // 300 << 10 is 307200 bytes of spaces, which is above 256 KiB (262144 bytes). sourcesRefused
    // expects "larger than 256 KiB" for this case.
    site.answer("/big.xml", 200, "Content-Type: application/xml\r\n",
                "<OpenSearchDescription>" + QByteArray(300 << 10, ' ') +
                    "</OpenSearchDescription>");
    site.on("/api", [this](QTcpSocket* socket, const QByteArray& request) {
        // A request line such as "GET /api?search=tea%20a HTTP/1.1" has its target as the second
        // space-separated field.
        const QUrl target(QString::fromUtf8(request.split(' ').value(1)));
        // FullyDecoded turns "tea%20a" into "tea a", so the comparisons below and apiAsked use
        // plain text.
        const QString query = QUrlQuery(target).queryItemValue(u"search"_s, QUrl::FullyDecoded);
        apiAsked.append(query);
        QByteArray status = "200 OK";
        // The default answer echoes the term with an empty list, which is a page loaded with no
        // phrases.
        QByteArray body = "[\"" + query.toUtf8() + "\",[]]";
        if (query == u"tea"_s) {
            // As wiki sites answer: descriptions and addresses after the phrases.
            body =
                R"(["tea",["tea pot","tea cup","Tea Party"],["","",""],)"
                R"(["https://wiki.test/tea_pot","https://wiki.test/tea_cup","https://wiki.test/Tea_Party"]])";
        } else if (query == u"tea a"_s && busyLeft > 0) {
            // Only the first busyLeft asks for "tea a" are refused. With busyLeft = 1, the retry
            // gets the normal list.
            --busyLeft;
            // The extra header rides on the status line. Retry-After: 0 lets the program ask again
            // without waiting.
            status = "429 Too Many Requests\r\nRetry-After: 0";
            body = "slow down";
        } else if (query == u"tea a"_s) {
            body = R"(["tea a",["tea pot","TEA PARTY"]])";
        } else if (query == u"tea b"_s) {
            // HTML where JSON is expected. addedSourceResearched counts this as the one failed
            // page.
            body = "<html><body>Search is down</body></html>";
        }
        // Content-Length and Connection: close are set, then the socket is closed, so each request
        // is answered on its own connection.
        socket->write("HTTP/1.1 " + status +
                      "\r\nContent-Type: application/x-suggestions+json\r\n"
                      "Content-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    });
}

void TestCliFeed::addedSourceResearched()
{
    // `source add` follows the link on the site's page to the description and prints the name, a
    // tab and the template.
    const CliRun added = cli({u"source"_s, u"add"_s, site.url(u"/"_s)});
    QCOMPARE(added.status, 0);
    QCOMPARE(added.out, "Tea Wiki\t" + feedTemplate().toUtf8() + '\n');

    apiAsked.clear();
    busyLeft = 1;
    // The source is named in lower case while it was stored as "Tea Wiki". --expand az asks the
    // term and then the term with each letter a to z appended.
    const CliRun run = cli({u"research"_s, u"--source"_s, u"tea wiki"_s, u"--expand"_s, u"az"_s,
                            u"--pause"_s, u"1"_s, u"tea"_s});
    // "tea b" failed: some sub-pages failed.
    QCOMPARE(run.status, 1);
    // The weights follow position in each list, counted down from its length. "tea" gives tea pot
    // 3, tea cup 2, Tea Party 1. "tea a" gives tea pot 2 and TEA PARTY 1. Summed per phrase
    // regardless of case: 5, 2, 2. The spelling seen first is the one kept.
    QCOMPARE(run.out, "5=tea pot\r\n2=tea cup\r\n2=Tea Party\r\n"_ba);
    // The term, a to z, and "tea a" once more after its busy answer.
    QCOMPARE(apiAsked.size(), 28);
    // The retry follows the busy answer at once, before "tea b" is asked.
    QCOMPARE(apiAsked.mid(0, 4), (QStringList{u"tea"_s, u"tea a"_s, u"tea a"_s, u"tea b"_s}));
    // The failure names the full address, with the space encoded as %20.
    QVERIFY2(run.err.contains("failed: " + site.url(u"/api?search=tea%20b"_s).toUtf8() + ": "),
             run.err.constData());
    // Of 27 distinct pages, "tea b" failed and 26 loaded. The retried "tea a" counts once.
    QVERIFY2(run.err.contains("3 phrases, 26 pages loaded, 1 pages failed"), run.err.constData());
}

void TestCliFeed::siteAddressAsSource()
{
    apiAsked.clear();
    // A site address given to research is looked up the same way as with `source add`, without
    // being stored.
    const CliRun run = cli({u"research"_s, u"--source"_s, site.url(u"/"_s), u"--depth"_s, u"2"_s,
                            u"--max-requests"_s, u"1"_s, u"-q"_s, u"tea"_s});
    // --max-requests 1 stops after the term itself, although --depth 2 would go further, and the
    // exit status stays 0.
    QCOMPARE(run.status, 0);
    QCOMPARE(apiAsked, QStringList{u"tea"_s});
    // One list of three, weighted 3, 2, 1 by position.
    QCOMPARE(run.out, "3=tea pot\r\n2=tea cup\r\n1=Tea Party\r\n"_ba);
}

void TestCliFeed::sourcesRefused_data()
{
    // Each row gives the arguments, the expected exit status (3 when a site or feed fails, 2 for
    // usage) and text the standard error must contain.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("no feed announced")
        << QStringList{u"source"_s, u"add"_s, site.url(u"/nofeed"_s)} << 3
        << u"no suggestion feed announced at "_s + site.url(u"/nofeed"_s);
    QTest::newRow("no feed at a site given to research")
        << QStringList{u"research"_s, u"--source"_s, site.url(u"/nofeed"_s), u"tea"_s} << 3
        << u"no suggestion feed announced at "_s + site.url(u"/nofeed"_s);
    QTest::newRow("description too large")
        << QStringList{u"source"_s, u"add"_s, site.url(u"/big"_s)} << 3 << u"larger than 256 KiB"_s;
    // Nothing listens on port 1 of the loopback address, so the connection is refused.
    QTest::newRow("site not reached")
        << QStringList{u"source"_s, u"add"_s, u"http://127.0.0.1:1/"_s} << 3 << u"refused"_s;
    QTest::newRow("unknown source name")
        << QStringList{u"research"_s, u"--source"_s, u"Nowhere"_s, u"tea"_s} << 2
        << u"There is no source named \"Nowhere\""_s;
    // "az" is a known set; "xy" is not, so the whole --expand value is refused.
    QTest::newRow("unknown set") << QStringList{u"research"_s, u"--source"_s, feedTemplate(),
                                                u"--expand"_s, u"az,xy"_s,    u"tea"_s}
                                 << 2 << u"--expand takes"_s;
    QTest::newRow("depth 3") << QStringList{u"research"_s, u"--source"_s, feedTemplate(),
                                            u"--depth"_s,  u"3"_s,        u"tea"_s}
                             << 2 << u"--depth takes 1 or 2"_s;
    // --max-requests applies only to a feed, so without --source it is a usage error.
    QTest::newRow("feed options without a feed")
        << QStringList{u"research"_s, u"--max-requests"_s, u"5"_s, u"tea"_s} << 2
        << u"give --source"_s;
}

void TestCliFeed::sourcesRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, error);
    const CliRun run = cli(arguments);
    QCOMPARE(run.status, status);
    // Standard error is decoded as local 8-bit text before the search. No refused run prints
    // anything on standard output.
    QVERIFY2(QString::fromLocal8Bit(run.err).contains(error), run.err.constData());
    QVERIFY(run.out.isEmpty());
}

void TestCliFeed::listAndRemove()
{
    // The cases run in declared order and share the sources file. "Tea Wiki" is still there from
    // addedSourceResearched, so this first removal succeeds.
    QCOMPARE(cli({u"source"_s, u"remove"_s, u"Tea Wiki"_s}).status, 0);
    QCOMPARE(cli({u"source"_s, u"add"_s, site.url(u"/"_s)}).status, 0);
    CliRun list = cli({u"source"_s, u"list"_s});
    QCOMPARE(list.status, 0);
    // The built-in service lists an empty template. Both entries carry the az expansion set.
    QCOMPARE(list.out, "Built-in service\t\taz\nTea Wiki\t" + feedTemplate().toUtf8() + "\taz\n");
    QCOMPARE(cli({u"source"_s, u"remove"_s, u"tea wiki"_s}).status, 0);
    // Names match regardless of case. A second removal finds nothing and exits 2.
    QCOMPARE(cli({u"source"_s, u"remove"_s, u"tea wiki"_s}).status, 2);
    // The built-in service cannot be removed.
    QCOMPARE(cli({u"source"_s, u"remove"_s, u"Built-in service"_s}).status, 2);
    list = cli({u"source"_s, u"list"_s});
    QCOMPARE(list.out, "Built-in service\t\taz\n"_ba);
}

void TestCliFeed::ourOwnServer()
{
    SuggestdProcess server;
    // Runs the real suggestion server on a port of its own.
    QVERIFY(server.start());
    const QString home = u"http://127.0.0.1:%1/"_s.arg(server.port());
    const CliRun added = cli({u"source"_s, u"add"_s, home});
    QCOMPARE(added.status, 0);
    // The server's own page announces a feed named pelikard-suggestd with its /suggest?q=
    // template.
    QCOMPARE(added.out, "pelikard-suggestd\t" + home.toUtf8() + "suggest?q={searchTerms}\n");
    const CliRun run = cli({u"research"_s, u"--source"_s, u"pelikard-suggestd"_s, u"--expand"_s,
                            u"09"_s, u"--pause"_s, u"1"_s, u"-q"_s, u"car"_s});
    QCOMPARE(run.status, 0);
    const QList<QByteArray> lines = run.out.split('\n');
    QVERIFY2(lines.size() > 5, run.out.constData());
    QVERIFY2(lines.first().startsWith("10=car "), lines.first().constData());
    // Removed so the shared sources file holds only what later cases expect.
    QCOMPARE(cli({u"source"_s, u"remove"_s, u"pelikard-suggestd"_s}).status, 0);
}

QTEST_MAIN(TestCliFeed)
#include "tst_clifeed.moc"
