// pelikard-suggestd as a user runs it: its data files, --help, --verbose, and
// where an installed copy finds its sample data.
#include "SuggestdProcess.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

QByteArray get(const SuggestdProcess& server, const QByteArray& target)
{
    return server.exchange("GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
}

} // namespace

class TestSuggestdFiles : public QObject
{
    Q_OBJECT
private slots:
    void servesAPlannerExport();
    void refusesData_data();
    void refusesData();
    void helpListsEveryOption_data();
    void helpListsEveryOption();
    void verboseLogsEachRequest();
    void installedFindsSharedData();

private:
    // One directory for the whole test object, so files from every data row stay until the object
    // is destroyed; each row of refusesData uses its own file name, so rows never collide.
    QTemporaryDir dir;
};

void TestSuggestdFiles::servesAPlannerExport()
{
    // The name holds a space; it reaches the server as a single argument in the list.
    const QString path = dir.filePath(u"planner export.csv"_s);
    // Four data rows: the quoted "garden, tools" keeps its comma and "1,500" reads as 1500;
    // "1K-10K" reads as its lower bound, 1000; "lots" is no count and the last row has an empty
    // phrase, so those two are the "2 unreadable rows" expected below.
    QVERIFY(TestFiles::write(path, "Keyword,Avg. monthly searches\n\"garden, tools\",\"1,500\"\n"
                                   "garden hose,1K-10K\ngarden,lots\n,4\n"_ba));
    SuggestdProcess server;
    QVERIFY(server.start({u"--data"_s, path}));
    const QByteArray page = get(server, "/d/searchinventory/suggestion/?term=garden");
    // Each result row puts the count cell before the phrase cell.
    QVERIFY2(page.contains("<td>1500</td><td>garden, tools</td>"), page.constData());
    QVERIFY(page.contains("<td>1000</td><td>garden hose</td>"));
    QByteArray errors;
    // Standard error can arrive in pieces, so each retry appends to errors until the skip message
    // is whole.
    QTRY_VERIFY((errors += server.process().readAllStandardError())
                    .contains("skipped 2 unreadable rows of " + path.toUtf8()));
}

void TestSuggestdFiles::refusesData_data()
{
    // The error text must hold both the file path and the fragment in says.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");
    QTest::newRow("no phrase column") << u"terms.csv"_s << "Term,Volume\napple,10\n"_ba
                                      << u"has no header row naming a phrase column"_s;
    QTest::newRow("empty") << u"empty.csv"_s << QByteArray() << u"is empty"_s;
    // Only a UTF-16 byte order mark, with nothing after it, still counts as empty.
    QTest::newRow("UTF-16 byte order mark only")
        << u"empty.tsv"_s << "\xFF\xFE"_ba << u"is empty"_s;
    QTest::newRow("no phrase at all")
        << u"words.tsv"_s << "just words\n"_ba << u"holds no phrase<TAB>count line"_s;
    // This row gets a directory called folder.csv in refusesData, so the path exists but cannot be
    // read as a file.
    QTest::newRow("unreadable") << u"folder.csv"_s << QByteArray() << u"cannot read"_s;
    // Never written, so the path does not exist at all.
    QTest::newRow("missing") << u"missing.csv"_s << QByteArray() << u"cannot read"_s;
}

void TestSuggestdFiles::refusesData()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    const QString path = dir.filePath(name);
    if (name.startsWith(u"folder"))
        QVERIFY(QDir(dir.path()).mkpath(name));
    else if (!name.startsWith(u"missing"))
        QVERIFY(TestFiles::write(path, bytes));
    QProcess process;
    // Port 0 asks for any free port, so a run that got past loading could not clash with another
    // server.
    process.start(QStringLiteral(SUGGESTD_PATH), {u"--port"_s, u"0"_s, u"--data"_s, path});
    QVERIFY(process.waitForFinished(10000));
    // Exit code 2 is the refusal expected for every bad data file.
    QCOMPARE(process.exitCode(), 2);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(errors.contains(path) && errors.contains(says), qPrintable(errors));
    // Nothing on standard output means the server never printed that it was listening.
    QVERIFY(process.readAllStandardOutput().isEmpty());
}

void TestSuggestdFiles::helpListsEveryOption_data()
{
    QTest::addColumn<QString>("option");
    // Nine options, one data row each; the row name is the option text with its argument word.
    for (const char* option :
         {"--host ADDRESS", "--port PORT", "--data FILE", "--related N", "--head-timeout SECONDS",
          "--idle-timeout SECONDS", "--verbose", "--help", "--version"})
        QTest::newRow(option) << QString::fromLatin1(option);
}

void TestSuggestdFiles::helpListsEveryOption()
{
    QFETCH(QString, option);
    QProcess process;
    process.start(QStringLiteral(SUGGESTD_PATH), {u"--help"_s});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    // The option must start a line after a two-space indent and be followed by two spaces, so a
    // mention inside another option's description does not count.
    QVERIFY2(help.contains(u"\n  "_s + option + u"  "_s), qPrintable(help));
}

void TestSuggestdFiles::verboseLogsEachRequest()
{
    SuggestdProcess server;
    QVERIFY(server.start({u"--verbose"_s}));
    QVERIFY(get(server, "/").startsWith("HTTP/1.1 200"));
    // The %0A stays percent-encoded in the target, so the log line must show it as sent rather
    // than as a line break.
    QVERIFY(get(server, "/no/such%0Apage").startsWith("HTTP/1.1 404"));
    QByteArray errors;
    // Appends standard error across retries until two line breaks have arrived, one per request.
    QTRY_VERIFY((errors += server.process().readAllStandardError()).count('\n') >= 2);
    const QList<QByteArray> lines = errors.trimmed().split('\n');
    // Exactly two lines: verbose mode writes nothing else to standard error for these requests.
    QCOMPARE(lines.size(), 2);
    // Method, target, three-digit status, body size in bytes followed by "B", then time in
    // milliseconds with two decimals.
    const QRegularExpression line(u"^(GET) (\\S+) (\\d{3}) (\\d+) B \\d+\\.\\d\\d ms$"_s);
    const QRegularExpressionMatch home = line.match(QString::fromUtf8(lines[0]));
    QVERIFY2(home.hasMatch(), lines[0].constData());
    QCOMPARE(home.captured(2), u"/"_s);
    QCOMPARE(home.captured(3), u"200"_s);
    // The home page body is over 500 bytes, so a size of 0 or a header-only count would fail.
    QVERIFY(home.captured(4).toInt() > 500);
    const QRegularExpressionMatch missing = line.match(QString::fromUtf8(lines[1]));
    QVERIFY2(missing.hasMatch(), lines[1].constData());
    // The logged target keeps the escape as the client sent it.
    QCOMPARE(missing.captured(2), u"/no/such%0Apage"_s);
    QCOMPARE(missing.captured(3), u"404"_s);
}

// The layout `cmake --install` makes: bin/pelikard-suggestd and
// share/pelikard/keywords.tsv, nothing beside the program.
void TestSuggestdFiles::installedFindsSharedData()
{
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath(u"bin"_s));
    QVERIFY(QDir(prefix.path()).mkpath(u"share/pelikard"_s));
    const QString program = prefix.filePath(u"bin/pelikard-suggestd"_s);
    // The copied program sits in bin with no data file beside it, only the one under
    // share/pelikard.
    QVERIFY(QFile::copy(QStringLiteral(SUGGESTD_PATH), program));
    QVERIFY(TestFiles::write(prefix.filePath(u"share/pelikard/keywords.tsv"_s),
                             "installed phrase\t77\n"_ba));
    QProcess process;
    process.start(program, {u"--port"_s, u"0"_s});
    QVERIFY(process.waitForStarted());
    // The first line on standard output is the listening address, written once the port is bound.
    QTRY_VERIFY(process.canReadLine());
    const QByteArray line = process.readLine().trimmed();
    QVERIFY2(line.startsWith("listening on http://127.0.0.1:"), line.constData());
    // Takes the text after the last colon and drops its one trailing character, so a line ending
    // ":41234/" gives port 41234.
    const quint16 port = quint16(line.mid(line.lastIndexOf(':') + 1).chopped(1).toUInt());
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, port);
    QVERIFY(socket.waitForConnected(5000));
    socket.write("GET /d/searchinventory/suggestion/?term=installed HTTP/1.1\r\nHost: x\r\n"
                 "Connection: close\r\n\r\n");
    QByteArray reply;
    // Reads until the closing html tag, since the server closes only after the whole page.
    QTRY_VERIFY((reply += socket.readAll()).contains("</html>"));
    QVERIFY(reply.contains("<td>77</td><td>installed phrase</td>"));
    process.terminate();
    QVERIFY(process.waitForFinished(5000));

    // Neither beside it nor installed: the error names the file beside it.
    QVERIFY(QFile::remove(prefix.filePath(u"share/pelikard/keywords.tsv"_s)));
    // The same QProcess is started again once the first run has finished.
    process.start(program, {u"--port"_s, u"0"_s});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains(
        "cannot read " + prefix.filePath(u"bin/keywords.tsv"_s).toUtf8()));
}

// QCoreApplication gives QProcess and the QTRY macros the event loop they wait on.
QTEST_GUILESS_MAIN(TestSuggestdFiles)
#include "tst_suggestdfiles.moc"
