#include "support/CliRun.h"
#include "support/SmallDisk.h"
#include "support/SuggestionSite.h"
#include "support/TestFiles.h"
#include "support/WorkbookParts.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init()
    {
        site.terms.clear();
        busyAnswers = 1;
    }

    void exitStatus_data();
    void exitStatus();
    void output_data();
    void output();
    void serviceChosen_data();
    void serviceChosen();
    void summaryOrder();
    void resultPageFailsAfterRedirects_data();
    void resultPageFailsAfterRedirects();
    void termsFileSharesPhrases();
    void termsFileLines_data();
    void termsFileLines();
    void usageErrors_data();
    void usageErrors();
    void progressPlain_data();
    void progressPlain();
    void strayAnswerOnAKeptConnection_data();
    void strayAnswerOnAKeptConnection();
    void credentialsNeverShown();
    void convertByNames();
    void workbookOutput();
    void convertTellsRefusedRows();
    void fullDiskKeepsTheOldOutput_data();
    void fullDiskKeepsTheOldOutput();
    void convertToStreamAndJson_data();
    void convertToStreamAndJson();
    void helpAndVersion_data();
    void helpAndVersion();

private:
    CliRun cli(QStringList arguments) { return cli(arguments, cleanEnvironment()); }
    CliRun cli(QStringList arguments, const QProcessEnvironment& environment)
    {
        return CliRun::run(QStringLiteral(PELIKARD_CLI_PATH), arguments, environment);
    }
    QProcessEnvironment cleanEnvironment() const
    {
        QProcessEnvironment environment = CliRun::testEnvironment(dir.filePath(u"data"_s));
        environment.remove(u"PELIKARD_SERVICE"_s);
        return environment;
    }
    QString sub(const QString& path) const { return site.url(path); }

    SuggestionSite site;
    // A service whose result page redirects, where to by the term.
    ScriptedServer redirecting;
    QHash<QString, QByteArray> redirectTo;
    ScriptedServer plainPort;
    QTemporaryDir dir;
    quint16 closedPort = 0;
    int busyAnswers = 0;
    // What the first kept-open sub-page sends after its answer, unasked.
    QByteArray strayAfterAnswer;
};

void TestCli::initTestCase()
{
    QVERIFY(site.isListening());
    site.page("/sub/0",
              SuggestionSite::cellsPage({u"h"_s, u"30"_s, u"tea cups"_s, u"5"_s, u"Red Car"_s}));
    site.page("/sub/1", SuggestionSite::cellsPage({u"h"_s, u"70"_s, u"blue car"_s}));
    site.results[u"all"_s] =
        SuggestionSite::cellsPage({u"Count"_s, u"120"_s, u"red car"_s, u"40"_s, u"red cars"_s},
                                  {sub(u"/sub/0"_s), sub(u"/sub/1"_s)});
    site.results[u"some"_s] = SuggestionSite::cellsPage({u"Count"_s, u"120"_s, u"red car"_s},
                                                        {sub(u"/missing"_s), sub(u"/sub/1"_s)});
    // Busy every time, with no wait asked: the retries are used up at once.
    site.answer("/busy", 503, "Retry-After: 0\r\n", QByteArray());
    site.results[u"busy"_s] = SuggestionSite::cellsPage({u"Count"_s, u"120"_s, u"red car"_s},
                                                        {sub(u"/busy"_s), sub(u"/sub/1"_s)});
    // Busy once, then the page.
    site.on("/busy-once", [this](QTcpSocket* socket, const QByteArray&) {
        const QByteArray body = SuggestionSite::cellsPage({u"h"_s, u"70"_s, u"blue car"_s});
        socket->write(busyAnswers-- > 0 ? QByteArray("HTTP/1.1 429 Too Many Requests\r\n"
                                                     "Retry-After: 0\r\nContent-Length: 0\r\n"
                                                     "Connection: close\r\n\r\n")
                                        : "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                          "Content-Length: " +
                                              QByteArray::number(body.size()) +
                                              "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    });
    site.results[u"recovers"_s] =
        SuggestionSite::cellsPage({u"Count"_s, u"120"_s, u"red car"_s}, {sub(u"/busy-once"_s)});
    site.results[u"second"_s] = SuggestionSite::cellsPage(
        {u"Count"_s, u"120"_s, u"red car"_s, u"9"_s, u"green car"_s}, {sub(u"/sub/1"_s)});
    // Sub-pages on one connection kept open; the first sends more after its answer.
    QStringList kept;
    for (int i = 0; i < 3; ++i) {
        const QByteArray path = "/kept/" + QByteArray::number(i);
        kept.append(sub(QString::fromLatin1(path)));
        const QByteArray body = SuggestionSite::cellsPage(
            {u"h"_s, QString::number(30 - 10 * i), u"kept phrase %1"_s.arg(i)});
        site.on(path, [this, i, body](QTcpSocket* socket, const QByteArray&) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
            // A moment later, so it comes in while the program pauses.
            if (i == 0)
                QTimer::singleShot(50, socket, [this, socket] { socket->write(strayAfterAnswer); });
        });
    }
    site.results[u"kept"_s] = SuggestionSite::cellsPage({u"Count"_s, u"120"_s, u"kept"_s}, kept);
    // The result page moves to an address with a user name and password; its
    // links are relative, or name credentials of their own.
    const QByteArray port = QByteArray::number(site.serverPort());
    site.moved[u"moved"_s] = "http://user:secret@127.0.0.1:" + port + "/moved/results";
    site.page("/moved/results",
              SuggestionSite::cellsPage(
                  {u"Count"_s, u"120"_s, u"moved"_s},
                  {u"../sub/0"_s, u"/missing"_s,
                   u"http://ann:hidden@localhost:%1/sub/1"_s.arg(site.serverPort())}));
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    closedPort = closed.serverPort();

    QVERIFY(redirecting.isListening());
    const auto redirect = [](QTcpSocket* socket, const QByteArray& to) {
        socket->write("HTTP/1.1 302 Found\r\nLocation: " + to +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    };
    redirecting.on(SuggestionSite::resultPath,
                   [this, redirect](QTcpSocket* socket, const QByteArray& request) {
                       const QUrl target(QString::fromLatin1(request.split(' ').value(1)));
                       const QString term =
                           QUrlQuery(target.query()).queryItemValue(u"term"_s, QUrl::FullyDecoded);
                       redirect(socket, redirectTo.value(term));
                   });
    redirecting.on(
        "/loop", [redirect](QTcpSocket* socket, const QByteArray&) { redirect(socket, "/loop"); });
    redirecting.on("/hop", [redirect](QTcpSocket* socket, const QByteArray& request) {
        const QByteArray path = request.split(' ').value(1);
        const int left = path.mid(path.indexOf('=') + 1).toInt();
        if (left > 0)
            return redirect(socket, "/hop?left=" + QByteArray::number(left - 1));
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    });
    redirecting.on("/silent",
                   [](QTcpSocket* socket, const QByteArray&) { socket->disconnectFromHost(); });
    plainPort.greeting = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
    redirectTo[u"loop"_s] = "/loop";
    // The result page's own redirect and ten more.
    redirectTo[u"hops"_s] = "/hop?left=10";
    redirectTo[u"silent"_s] = "/silent";
    redirectTo[u"https"_s] =
        "https://127.0.0.1:" + QByteArray::number(plainPort.serverPort()) + "/";
    redirectTo[u"missing"_s] = "/missing";
}

void TestCli::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("told");
    const QString host = site.host();
    const QString down = u"127.0.0.1:%1"_s.arg(closedPort);
    QTest::newRow("all loaded") << QStringList{u"--service"_s, host, u"all"_s} << 0
                                << u"4 phrases, 3 pages loaded, 0 pages failed"_s;
    QTest::newRow("some failed") << QStringList{u"--service"_s, host, u"some"_s} << 1
                                 << u"failed: %1: "_s.arg(sub(u"/missing"_s));
    QTest::newRow("failed request listed")
        << QStringList{u"--service"_s, host, u"some"_s} << 1
        << u"\nfailed request: %1: HTTP 404 Not Found, 0 retries\n"_s.arg(sub(u"/missing"_s));
    QTest::newRow("failed request with retries")
        << QStringList{u"--service"_s, host, u"busy"_s} << 1
        << u"\nfailed request: %1: HTTP 503 Service Unavailable, 3 retries\n"_s.arg(
               sub(u"/busy"_s));
    QTest::newRow("busy, then loaded") << QStringList{u"--service"_s, host, u"recovers"_s} << 0
                                       << u"2 phrases, 2 pages loaded, 0 pages failed\n"_s;
    QTest::newRow("result page failed")
        << QStringList{u"--service"_s, host, u"unknown"_s} << 3 << u"1 pages failed"_s;
    QTest::newRow("service down") << QStringList{u"--service"_s, down, u"all"_s} << 3
                                  << u"refused the connection"_s;
    // Addresses on this machine bypass a proxy; this one can only go through it.
    QTest::newRow("proxy refuses")
        << QStringList{u"--service"_s, u"service.invalid"_s, u"--proxy"_s,
                       u"http://127.0.0.1:%1"_s.arg(closedPort), u"all"_s}
        << 3 << u"\nfailed request: http://service.invalid/"_s;
    QTest::newRow("proxy refuses, reason")
        << QStringList{u"--service"_s, u"service.invalid"_s,
                       u"--proxy=http://ann:secret@127.0.0.1:%1"_s.arg(closedPort), u"all"_s}
        << 3 << u": proxy refused, 0 retries\n"_s;
    QTest::newRow("proxy not reached")
        << QStringList{u"--service"_s, u"service.invalid"_s, u"--proxy"_s,
                       u"socks5://proxy.invalid:1080"_s, u"all"_s}
        << 3 << u": proxy not reached, 0 retries\n"_s;
    QTest::newRow("bad proxy") << QStringList{u"--proxy"_s, u"ftp://p.test"_s, u"all"_s} << 2
                               << u"The proxy address ftp://p.test is not"_s;
    QTest::newRow("proxy without a host")
        << QStringList{u"--proxy"_s, u"socks5://"_s, u"all"_s} << 2
        << u"is not http://HOST:PORT or socks5://HOST:PORT.\n"
           "Try 'pelikard-cli --help' for more information.\n"_s;
    QTest::newRow("empty proxy") << QStringList{u"--proxy="_s, u"all"_s} << 2
                                 << u"--proxy needs an address"_s;
    QTest::newRow("resume with a term")
        << QStringList{u"--resume"_s, u"all"_s} << 2 << u"--resume takes no search terms"_s;
    QTest::newRow("bad option") << QStringList{u"--fast"_s, u"all"_s} << 2
                                << u"Unknown option 'fast'"_s;
    QTest::newRow("bad service") << QStringList{u"--service"_s, u"host:0"_s, u"all"_s} << 2
                                 << u"1 to 65535"_s;
    QTest::newRow("pause 0") << QStringList{u"--pause"_s, u"0"_s, u"all"_s} << 2 << u"--pause"_s;
    QTest::newRow("bad format") << QStringList{u"--format"_s, u"xml"_s, u"all"_s} << 2
                                << u"--format"_s;
    QTest::newRow("workbook to standard output")
        << QStringList{u"--format"_s, u"xlsx"_s, u"all"_s} << 2 << u"--format xlsx needs --out"_s;
    QTest::newRow("mark without csv")
        << QStringList{u"--csv-bom"_s, u"all"_s} << 2 << u"--csv-bom goes with --format csv"_s;
    QTest::newRow("unwritable workbook")
        << QStringList{u"--service"_s, host,       u"--format"_s,
                       u"xlsx"_s,      u"--out"_s, u"/no/such/folder/out.xlsx"_s,
                       u"all"_s}
        << 4 << u"\"/no/such/folder/out.xlsx\""_s;
    QTest::newRow("no term") << QStringList{u"--service"_s, host, u"  "_s} << 2
                             << u"No search term"_s;
    QTest::newRow("unwritable output")
        << QStringList{u"--service"_s, host, u"--out"_s, u"/no/such/folder/out.okr"_s, u"all"_s}
        << 4 << u"/no/such/folder/out.okr"_s;
}

void TestCli::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, told);
    const CliRun run = cli(QStringList{u"research"_s, u"--pause"_s, u"1"_s} + arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(QString::fromUtf8(run.err).contains(told), run.err.constData());
}

void TestCli::output_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");
    // What the file holds where it differs from standard output.
    QTest::addColumn<QByteArray>("inFile");
    QTest::newRow("raw, merged and sorted")
        << QStringList{}
        << QByteArray("120=red car\r\n70=blue car\r\n40=red cars\r\n30=tea cups\r\n")
        << QByteArray();
    QTest::newRow("gathered") << QStringList{u"--gathered"_s}
                              << QByteArray("120=red car\r\n40=red cars\r\n30=tea cups\r\n"
                                            "5=Red Car\r\n70=blue car\r\n")
                              << QByteArray();
    QTest::newRow("csv") << QStringList{u"--format"_s, u"csv"_s}
                         << QByteArray("weight,phrase\r\n120,red car\r\n70,blue car\r\n"
                                       "40,red cars\r\n30,tea cups\r\n")
                         << QByteArray();
    QTest::newRow("csv, marked for spreadsheets")
        << QStringList{u"--format"_s, u"csv"_s, u"--csv-bom"_s}
        << QByteArray("\xEF\xBB\xBFweight,phrase\r\n120,red car\r\n70,blue car\r\n"
                      "40,red cars\r\n30,tea cups\r\n")
        << QByteArray();
    // A stream's lines end in LF; the file keeps the table files' CR LF.
    QTest::newRow("tsv") << QStringList{u"--format"_s, u"tsv"_s}
                         << QByteArray("weight\tphrase\n120\tred car\n70\tblue car\n"
                                       "40\tred cars\n30\ttea cups\n")
                         << QByteArray("weight\tphrase\r\n120\tred car\r\n70\tblue car\r\n"
                                       "40\tred cars\r\n30\ttea cups\r\n");
    QTest::newRow("json") << QStringList{u"--format"_s, u"json"_s}
                          << QByteArray("[\n  {\"phrase\":\"red car\",\"weight\":120},\n"
                                        "  {\"phrase\":\"blue car\",\"weight\":70},\n"
                                        "  {\"phrase\":\"red cars\",\"weight\":40},\n"
                                        "  {\"phrase\":\"tea cups\",\"weight\":30}\n]\n")
                          << QByteArray();
}

void TestCli::output()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, inFile);
    const QStringList common{u"research"_s,  u"-q"_s,     u"--pause"_s, u"1"_s,
                             u"--service"_s, site.host(), u"all"_s};
    const CliRun toStdout = cli(common + arguments);
    QCOMPARE(toStdout.status, 0);
    QCOMPARE(toStdout.out, expected);
    QCOMPARE(toStdout.err, QByteArray());
    QCOMPARE(cli(common + arguments + QStringList{u"--out"_s, u"-"_s}).out, expected);
    for (const QString& option : {u"--out"_s, u"-o"_s}) {
        const QString path = dir.filePath(u"out"_s + option);
        const CliRun toFile = cli(common + arguments + QStringList{option, path});
        QCOMPARE(toFile.status, 0);
        QCOMPARE(toFile.out, QByteArray());
        QCOMPARE(TestFiles::read(path), inFile.isNull() ? expected : inFile);
    }
}

void TestCli::serviceChosen_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<int>("status");
    const QString host = site.host();
    const QString down = u"127.0.0.1:%1"_s.arg(closedPort);
    QTest::newRow("command line") << host << QString() << 0;
    QTest::newRow("environment") << QString() << host << 0;
    QTest::newRow("command line wins") << host << down << 0;
    QTest::newRow("command line wins, down") << down << host << 3;
    QTest::newRow("bad environment refused") << QString() << u"http://x"_s << 2;
}

void TestCli::serviceChosen()
{
    QFETCH(QString, option);
    QFETCH(QString, environment);
    QFETCH(int, status);
    QProcessEnvironment env = cleanEnvironment();
    if (!environment.isNull())
        env.insert(u"PELIKARD_SERVICE"_s, environment);
    QStringList arguments{u"research"_s, u"-q"_s, u"--pause"_s, u"1"_s};
    if (!option.isNull())
        arguments += QStringList{u"--service"_s, option};
    const CliRun run = cli(arguments + QStringList{u"all"_s}, env);
    QCOMPARE(run.status, status);
    QCOMPARE(site.terms, status == 0 ? QStringList{u"all"_s} : QStringList{});
}

void TestCli::resultPageFailsAfterRedirects_data()
{
    QTest::addColumn<QString>("term");
    // Empty where the TLS library words it.
    QTest::addColumn<QString>("reason");
    QTest::newRow("redirect loop") << u"loop"_s << u"The page redirects in a loop."_s;
    QTest::newRow("11 hops") << u"hops"_s << u"The page redirects more than 10 times."_s;
    QTest::newRow("a silent page")
        << u"silent"_s << u"The server 127.0.0.1 closed the connection without answering."_s;
    QTest::newRow("https on a plain port") << u"https"_s << QString();
    QTest::newRow("302 to a 404") << u"missing"_s << u"The server answered 404 Not Found."_s;
}

void TestCli::resultPageFailsAfterRedirects()
{
    // However many hops the result page took, its failure is the result
    // page's: the exit status and the reason are those of the last hop.
    QFETCH(QString, term);
    QFETCH(QString, reason);
    const QString host = u"127.0.0.1:%1"_s.arg(redirecting.serverPort());
    const CliRun run = cli({u"research"_s, u"--pause"_s, u"1"_s, u"--service"_s, host, term});
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(run.status == 3, qPrintable(err));
    QVERIFY2(
        err.contains(u"0 phrases, 0 pages loaded, 1 pages failed\nfailed: http://%1/"_s.arg(host)),
        qPrintable(err));
    const QString failedLine = err.mid(err.indexOf(u"\nfailed: "_s) + 1).section(u'\n', 0, 0);
    if (!reason.isEmpty())
        QVERIFY2(failedLine.endsWith(u": "_s + reason), qPrintable(failedLine));
}

void TestCli::summaryOrder()
{
    // The figures and the failed pages as before, then the failed requests.
    const CliRun run = cli(
        {u"research"_s, u"--pause"_s, u"1"_s, u"--service"_s, site.host(), u"busy"_s, u"some"_s});
    QCOMPARE(run.status, 1);
    const QString err = QString::fromUtf8(run.err);
    const QString summary =
        err.mid(err.indexOf(u"\n2 phrases, 4 pages loaded, 2 pages failed\n"_s));
    const QRegularExpression shape(u"^\n2 phrases, 4 pages loaded, 2 pages failed\n"
                                   "failed: %1: [^\n]+\nfailed: %2: [^\n]+\n"
                                   "failed request: %1: HTTP 503 Service Unavailable, 3 retries\n"
                                   "failed request: %2: HTTP 404 Not Found, 0 retries\n$"_s.arg(
                                       QRegularExpression::escape(sub(u"/busy"_s)),
                                       QRegularExpression::escape(sub(u"/missing"_s))));
    QVERIFY2(shape.match(summary).hasMatch(), qPrintable(err));
}

void TestCli::termsFileSharesPhrases()
{
    const QString path = dir.filePath(u"terms.txt"_s);
    QVERIFY(TestFiles::write(path, "all\r\n\r\n  \nsecond\n"));
    const QByteArray expected("120=red car\r\n70=blue car\r\n40=red cars\r\n30=tea cups\r\n"
                              "9=green car\r\n");
    const QStringList common{u"research"_s,  u"-q"_s,     u"--pause"_s, u"1"_s,
                             u"--service"_s, site.host(), u"--terms"_s};
    CliRun run = cli(common + QStringList{path});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, expected);
    QCOMPARE(site.terms, (QStringList{u"all"_s, u"second"_s}));
    run = CliRun::run(QStringLiteral(PELIKARD_CLI_PATH), common + QStringList{u"-"_s},
                      cleanEnvironment(), "second\nall\n");
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QByteArray("120=red car\r\n70=blue car\r\n40=red cars\r\n30=tea cups\r\n"
                                 "9=green car\r\n"));
    QCOMPARE(cli(common + QStringList{dir.filePath(u"missing.txt"_s)}).status, 2);
    // A named pipe with no writer is refused, not waited on.
    const QString pipe = dir.filePath(u"terms.pipe"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    run = cli(common + QStringList{pipe});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains("named pipe"), run.err.constData());
}

void TestCli::termsFileLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("researched");
    QTest::newRow("comments") << QByteArray("# seeds for the spring\nall\n#second\nsecond\n")
                              << QStringList{u"all"_s, u"second"_s};
    QTest::newRow("indented comment, CR LF")
        << QByteArray("  # all\r\nsecond\r\n\t#x\r\n") << QStringList{u"second"_s};
    QTest::newRow("blank lines") << QByteArray("\n\nall\n \t \n\nsecond")
                                 << QStringList{u"all"_s, u"second"_s};
    // Only a line that starts with one is a comment.
    QTest::newRow("# inside a term") << QByteArray("red car #1\n") << QStringList{u"red car #1"_s};
}

void TestCli::termsFileLines()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, researched);
    const QString path = dir.filePath(u"lines.txt"_s);
    QVERIFY(TestFiles::write(path, file));
    const CliRun run = cli({u"research"_s, u"-q"_s, u"--pause"_s, u"1"_s, u"--service"_s,
                            site.host(), u"--terms"_s, path});
    QCOMPARE(site.terms, researched);
    QVERIFY(run.status == 0 || run.status == 3);
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    QTest::newRow("unknown option")
        << QStringList{u"research"_s, u"--fast"_s, u"all"_s} << u"Unknown option 'fast'."_s;
    QTest::newRow("no command") << QStringList{} << u"No command given."_s;
    QTest::newRow("unknown command")
        << QStringList{u"search"_s} << u"Unknown command \"search\"."_s;
    QTest::newRow("no term") << QStringList{u"research"_s} << u"No search term given."_s;
    QTest::newRow("option without its value")
        << QStringList{u"research"_s, u"all"_s, u"-o"_s} << u"Missing value after '-o'."_s;
    QTest::newRow("empty -o") << QStringList{u"research"_s, u"-o"_s, QString(), u"all"_s}
                              << u"--out needs a file name."_s;
    QTest::newRow("convert with research options")
        << QStringList{u"convert"_s, u"-q"_s, u"a.csv"_s, u"b.okr"_s}
        << u"convert takes no option --quiet."_s;
    QTest::newRow("convert, one file")
        << QStringList{u"convert"_s, u"a.csv"_s} << u"convert needs an input and an output file."_s;
    QTest::newRow("convert, bad format")
        << QStringList{u"convert"_s, u"--format"_s, u"xml"_s, u"a.csv"_s, u"-"_s}
        << u"--format takes raw, csv, tsv, json or xlsx, not \"xml\"."_s;
    QTest::newRow("convert, unknown ending")
        << QStringList{u"convert"_s, u"a.csv"_s, u"b.xls"_s}
        << u"\"b.xls\" ends in none of .okr, .txt, .csv, .tsv, .json, .xlsx; or give --format."_s;
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    const CliRun run = cli(arguments);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QByteArray());
    // The problem, then where the usage is: no help text.
    QCOMPARE(QString::fromUtf8(run.err),
             u"pelikard-cli: "_s + problem +
                 u"\nTry 'pelikard-cli --help' for more information.\n"_s);
    QVERIFY(site.terms.isEmpty());
}

void TestCli::progressPlain_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("terminal") << true << QString() << QString() << true;
    QTest::newRow("terminal, NO_COLOR") << true << u"NO_COLOR"_s << u"1"_s << false;
    QTest::newRow("terminal, TERM=dumb") << true << u"TERM"_s << u"dumb"_s << false;
    QTest::newRow("pipe") << false << QString() << QString() << false;
}

void TestCli::progressPlain()
{
    QFETCH(bool, terminal);
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(bool, rewritten);
    QProcessEnvironment environment = cleanEnvironment();
    environment.insert(u"TERM"_s, u"xterm"_s);
    environment.remove(u"NO_COLOR"_s);
    if (!variable.isNull())
        environment.insert(variable, value);
    const QStringList arguments{u"research"_s,  u"--pause"_s, u"1"_s,
                                u"--service"_s, site.host(),  u"all"_s};
    QByteArray err;
    if (terminal) {
        // Standard error on a terminal of its own, raw, so the bytes are the program's.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        QVERIFY(slave >= 0);
        termios mode = {};
        QVERIFY(::tcgetattr(slave, &mode) == 0);
        ::cfmakeraw(&mode);
        QVERIFY(::tcsetattr(slave, TCSANOW, &mode) == 0);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setChildProcessModifier([slave] { ::dup2(slave, STDERR_FILENO); });
        process.start(QStringLiteral(PELIKARD_CLI_PATH), arguments);
        QVERIFY(process.waitForStarted());
        ::close(slave);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        char buffer[4096];
        const auto drain = [&] {
            for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
                err.append(buffer, n);
        };
        QVERIFY(QTest::qWaitFor(
            [&] {
                drain();
                return process.state() == QProcess::NotRunning;
            },
            60'000));
        drain();
        ::close(master);
        QCOMPARE(process.exitCode(), 0);
    } else {
        const CliRun run = cli(arguments, environment);
        QCOMPARE(run.status, 0);
        err = run.err;
    }
    QVERIFY2(err.contains("4 phrases, 3 pages loaded, 0 pages failed\n"), err.constData());
    QCOMPARE(err.contains('\r'), rewritten);
    QCOMPARE(err.contains('\x1b'), rewritten);
}

void TestCli::strayAnswerOnAKeptConnection_data()
{
    QTest::addColumn<QByteArray>("stray");
    const QByteArray smuggled = SuggestionSite::cellsPage({u"h"_s, u"999"_s, u"smuggled phrase"_s});
    QTest::newRow("an answer nobody asked for")
        << "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
               QByteArray::number(smuggled.size()) + "\r\n\r\n" + smuggled;
    QTest::newRow("40 bytes") << QByteArray(40, 'x');
}

void TestCli::strayAnswerOnAKeptConnection()
{
    QFETCH(QByteArray, stray);
    strayAfterAnswer = stray;
    // The pause is long enough for the stray bytes to arrive before the next page is asked for.
    const CliRun run =
        cli({u"research"_s, u"--pause"_s, u"400"_s, u"--service"_s, site.host(), u"kept"_s});
    QVERIFY2(run.status == 0, run.err.constData());
    QCOMPARE(run.out, QByteArray("120=kept\r\n30=kept phrase 0\r\n20=kept phrase 1\r\n"
                                 "10=kept phrase 2\r\n"));
    QVERIFY2(run.err.contains("4 pages loaded, 0 pages failed"), run.err.constData());
}

void TestCli::credentialsNeverShown()
{
    const qsizetype before = site.received.size();
    const CliRun run =
        cli({u"research"_s, u"--pause"_s, u"1"_s, u"--service"_s, site.host(), u"moved"_s});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QByteArray("120=moved\r\n70=blue car\r\n30=tea cups\r\n5=Red Car\r\n"));
    // The progress lines, and the failed request from the research log.
    const QString missing =
        u"failed request: http://127.0.0.1:%1/missing: HTTP 404 Not Found"_s.arg(site.serverPort());
    QVERIFY2(QString::fromUtf8(run.err).contains(missing), run.err.constData());
    QVERIFY2(run.err.contains(": http://localhost:"), run.err.constData());
    for (const char* secret : {"user:", "secret", "ann:", "hidden"})
        QVERIFY2(!run.err.contains(secret), run.err.constData());
    // Only the result page's own server was given them.
    for (const QByteArray& request : site.received.mid(before)) {
        if (request.contains("Authorization"))
            QVERIFY2(request.contains("GET /moved/results "), request.constData());
    }
}

void TestCli::convertByNames()
{
    const QString csv = dir.filePath(u"in.csv"_s);
    const QString raw = dir.filePath(u"out.okr"_s);
    const QString tsv = dir.filePath(u"back.tsv"_s);
    QVERIFY(TestFiles::write(
        csv, "weight,phrase\r\n7,\"a, \"\"b\"\"\"\r\n3,\xd0\xb4\xd0\xbe\xd0\xbc\r\n"));
    QCOMPARE(cli({u"convert"_s, csv, raw}).status, 0);
    QCOMPARE(TestFiles::read(raw), QByteArray("7=a, \"b\"\r\n3=\xd0\xb4\xd0\xbe\xd0\xbc\r\n"));
    QCOMPARE(cli({u"convert"_s, raw, tsv}).status, 0);
    QCOMPARE(TestFiles::read(tsv),
             QByteArray("weight\tphrase\r\n7\ta, \"b\"\r\n3\t\xd0\xb4\xd0\xbe\xd0\xbc\r\n"));
    // A workbook by its name; a mark on request, for CSV only.
    const QString book = dir.filePath(u"out.xlsx"_s);
    QCOMPARE(cli({u"convert"_s, csv, book}).status, 0);
    QCOMPARE(WorkbookParts::open(book).rows(),
             (QList<QStringList>{{u"s:weight"_s, u"s:phrase"_s},
                                 {u"n:7"_s, u"s:a, \"b\""_s},
                                 {u"n:3"_s, u"s:\u0434\u043e\u043c"_s}}));
    const QString marked = dir.filePath(u"marked.csv"_s);
    QCOMPARE(cli({u"convert"_s, u"--csv-bom"_s, raw, marked}).status, 0);
    QCOMPARE(TestFiles::read(marked), "\xEF\xBB\xBF" + TestFiles::read(csv));
    QCOMPARE(cli({u"convert"_s, marked, raw}).status, 0);
    QCOMPARE(TestFiles::read(raw), QByteArray("7=a, \"b\"\r\n3=\xd0\xb4\xd0\xbe\xd0\xbc\r\n"));
    QCOMPARE(cli({u"convert"_s, u"--csv-bom"_s, raw, dir.filePath(u"no-mark.tsv"_s)}).status, 2);
    QVERIFY(!QFile::exists(dir.filePath(u"no-mark.tsv"_s)));
    QCOMPARE(cli({u"convert"_s, book, dir.filePath(u"from-book.csv"_s)}).status, 2);
    QCOMPARE(cli({u"convert"_s, u"--format"_s, u"xlsx"_s, csv, u"-"_s}).status, 2);
    QCOMPARE(cli({u"convert"_s, u"--format"_s, u"csv"_s, u"--csv-bom"_s, raw, u"-"_s}).out,
             "\xEF\xBB\xBF" + TestFiles::read(csv));
    QCOMPARE(cli({u"convert"_s, csv, dir.filePath(u"out.xls"_s)}).status, 2);
    QCOMPARE(cli({u"convert"_s, dir.filePath(u"none.csv"_s), raw}).status, 2);
    QCOMPARE(cli({u"convert"_s, csv, u"/no/such/folder/x.okr"_s}).status, 4);
    QCOMPARE(cli({u"convert"_s, csv}).status, 2);
}

void TestCli::workbookOutput()
{
    const QString path = dir.filePath(u"research.xlsx"_s);
    const CliRun run = cli({u"research"_s, u"-q"_s, u"--pause"_s, u"1"_s, u"--service"_s,
                            site.host(), u"--format"_s, u"xlsx"_s, u"--out"_s, path, u"all"_s});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QByteArray());
    const WorkbookParts book = WorkbookParts::open(path);
    QCOMPARE(book.rows(), (QList<QStringList>{{u"s:weight"_s, u"s:phrase"_s},
                                              {u"n:120"_s, u"s:red car"_s},
                                              {u"n:70"_s, u"s:blue car"_s},
                                              {u"n:40"_s, u"s:red cars"_s},
                                              {u"n:30"_s, u"s:tea cups"_s}}));
    QVERIFY(book.sheet.contains("state=\"frozen\""));
    QVERIFY(book.sheet.contains("<autoFilter ref=\"A1:B5\"/>"));
}

void TestCli::convertTellsRefusedRows()
{
    // Before, the rows after an unclosed quote went into one cell and a NUL
    // cut its phrase, without a word.
    const QString csv = dir.filePath(u"broken.csv"_s);
    const QString raw = dir.filePath(u"broken.okr"_s);
    QVERIFY(TestFiles::write(csv, QByteArray("weight,phrase\r\n1,a") + '\0' +
                                      "b\r\n2,\"open\r\n3,c\r\n"));
    const CliRun run = cli({u"convert"_s, csv, raw});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("Refused 1 row of"), run.err.constData());
    QVERIFY2(run.err.contains("line 3 is never closed"), run.err.constData());
    QVERIFY2(run.err.contains(QFile::encodeName(csv)), run.err.constData());
    QCOMPARE(TestFiles::read(raw), QByteArray("1=a\xEF\xBF\xBD"
                                              "b\r\n3=c\r\n"));
}

void TestCli::fullDiskKeepsTheOldOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    const QStringList research{u"research"_s,  u"-q"_s,     u"--pause"_s, u"1"_s,
                               u"--service"_s, site.host(), u"all"_s};
    for (const char* format : {"csv", "tsv", "raw", "json", "xlsx"}) {
        const QString name = u"out."_s + QString::fromLatin1(format);
        QTest::addRow("research --format %s", format)
            << research + QStringList{u"--format"_s, QString::fromLatin1(format), u"--out"_s}
            << name;
    }
    for (const char* ending : {"csv", "tsv", "okr", "xlsx"})
        QTest::addRow("convert to .%s", ending)
            << QStringList{u"convert"_s, dir.filePath(u"in.okr"_s)}
            << u"out."_s + QString::fromLatin1(ending);
}

void TestCli::fullDiskKeepsTheOldOutput()
{
    // Before, a CSV or TSV output on a full disk became an empty file and the
    // program said nothing and ended with 0.
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QVERIFY(TestFiles::write(dir.filePath(u"in.okr"_s), "5=red car\r\n"));
    QTemporaryDir mountPoint;
    SmallDisk disk(mountPoint.path(), "8k");
    if (!disk.mounted())
        QSKIP(disk.whyNot().constData());
    // Two pages: the old output takes one, a filler the other.
    const QString target = QDir(mountPoint.path()).filePath(output);
    const QByteArray before("weight,phrase\r\n1,old\r\n");
    QVERIFY(TestFiles::write(target, before));
    QVERIFY(TestFiles::write(QDir(mountPoint.path()).filePath(u"filler"_s), QByteArray(4096, 'f')));

    const CliRun run = cli(arguments + QStringList{target});
    QCOMPARE(run.status, 4);
    QVERIFY2(run.err.contains(QFile::encodeName(target)), run.err.constData());
    QVERIFY2(run.err.contains(qt_error_string(ENOSPC).toUtf8()), run.err.constData());
    QCOMPARE(TestFiles::read(target), before);
    QCOMPARE(QDir(mountPoint.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{u"filler"_s, output}));
}

void TestCli::convertToStreamAndJson_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("file");
    const QByteArray json("[\n  {\"phrase\":\"a, \\\"b\\\"\",\"weight\":7},\n"
                          "  {\"phrase\":\"\xd0\xb4\xd0\xbe\xd0\xbc\",\"weight\":3}\n]\n");
    QTest::newRow("- is raw") << QStringList{u"-"_s}
                              << QByteArray("7=a, \"b\"\r\n3=\xd0\xb4\xd0\xbe\xd0\xbc\r\n")
                              << QString();
    QTest::newRow("- as csv") << QStringList{u"--format"_s, u"csv"_s, u"-"_s}
                              << QByteArray("weight,phrase\r\n7,\"a, \"\"b\"\"\"\r\n"
                                            "3,\xd0\xb4\xd0\xbe\xd0\xbc\r\n")
                              << QString();
    QTest::newRow("- as tsv") << QStringList{u"-"_s, u"--format=tsv"_s}
                              << QByteArray(
                                     "weight\tphrase\n7\ta, \"b\"\n3\t\xd0\xb4\xd0\xbe\xd0\xbc\n")
                              << QString();
    QTest::newRow("- as json") << QStringList{u"--format"_s, u"json"_s, u"-"_s} << json
                               << QString();
    QTest::newRow(".json") << QStringList{u"out.json"_s} << json << u"out.json"_s;
    QTest::newRow(".JSON") << QStringList{u"out.JSON"_s} << json << u"out.JSON"_s;
    QTest::newRow("--format over the name")
        << QStringList{u"--format"_s, u"json"_s, u"out.okr"_s} << json << u"out.okr"_s;
}

void TestCli::convertToStreamAndJson()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    QFETCH(QString, file);
    const QString csv = dir.filePath(u"stream.csv"_s);
    QVERIFY(TestFiles::write(
        csv, "weight,phrase\r\n7,\"a, \"\"b\"\"\"\r\n3,\xd0\xb4\xd0\xbe\xd0\xbc\r\n"));
    for (QString& argument : arguments)
        if (argument == file)
            argument = dir.filePath(file);
    if (!file.isNull())
        QFile::remove(dir.filePath(file));
    const CliRun run = cli(QStringList{u"convert"_s, csv} + arguments);
    QVERIFY2(run.status == 0, run.err.constData());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(file.isNull() ? run.out : TestFiles::read(dir.filePath(file)), out);
    if (!file.isNull())
        QCOMPARE(run.out, QByteArray());
}

void TestCli::helpAndVersion_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("shown");
    const QString cliPath = QStringLiteral(PELIKARD_CLI_PATH);
    const QString app = QStringLiteral(PELIKARD_APP_PATH);
    const QString version = QStringLiteral(PELIKARD_VERSION);
    QTest::newRow("cli help") << cliPath << QStringList{u"--help"_s} << 0
                              << u"Usage: pelikard-cli research"_s;
    QTest::newRow("cli version") << cliPath << QStringList{u"--version"_s} << 0
                                 << u"pelikard-cli "_s + version + u'\n';
    QTest::newRow("window help") << app << QStringList{u"--help"_s} << 0
                                 << u"Usage: pelikard [--service HOST[:PORT]]"_s;
    QTest::newRow("window version") << app << QStringList{u"--version"_s} << 0
                                    << u"Orvelle Keyword Pelikard "_s + version + u'\n';
    QTest::newRow("window bad service")
        << app << QStringList{u"--service"_s, u"a b"_s} << 2 << QString();
}

void TestCli::helpAndVersion()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, shown);
    // No display: both must answer before one is needed.
    QProcessEnvironment environment = cleanEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    const CliRun run = CliRun::run(program, arguments, environment);
    QCOMPARE(run.status, status);
    QVERIFY(QString::fromUtf8(run.out).contains(shown));
    if (status != 0)
        QVERIFY(QString::fromUtf8(run.err).contains(u"is not a service address"_s));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
