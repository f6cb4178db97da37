/*
 * Runs the command-line client as it would sit in an installed tree and checks how --start-server
 * behaves. initTestCase copies the built client, the built server and the server's keywords.tsv
 * into a temporary prefix, with the two programs side by side in bin/ and the data under
 * share/pelikard. Each research row points PELIKARD_SERVICE at a fresh local port, runs a short
 * quiet research call, and compares the exit status, the output and the start of stderr. The last
 * test starts a server of its own first and checks that the client leaves it running.
 */
#include "server/SuggestdProcess.h"
#include "support/CliRun.h"
#include "support/LocalPorts.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// pelikard-cli as installed: the server beside it in bin/, its data in share/pelikard/.
class TestCliStartServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void research_data();
    void research();
    void leavesARunningServerAlone();

private:
    // Path of the copied client; the file only exists once initTestCase has filled the prefix.
    QString installedCli() const { return prefix.filePath(u"bin/pelikard-cli"_s); }
    // Removing PELIKARD_SERVICE means no address inherited from the shell reaches the client; each
    // test inserts its own.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = CliRun::testEnvironment(prefix.filePath(u"data"_s));
        environment.remove(u"PELIKARD_SERVICE"_s);
        return environment;
    }

    // Temporary install root, removed with the test object; every copy made in initTestCase lands
    // under it.
    QTemporaryDir prefix;
};

void TestCliStartServer::initTestCase()
{
    QVERIFY(prefix.isValid());
    const QDir root(prefix.path());
    QVERIFY(root.mkpath(u"bin"_s) && root.mkpath(u"share/pelikard"_s));
    // SUGGESTD_PATH and PELIKARD_CLI_PATH are paths of the built programs, fixed when the test is
    // built; the keyword data is taken from the folder of the built server.
    const QString server = QStringLiteral(SUGGESTD_PATH);
    QVERIFY(QFile::copy(QStringLiteral(PELIKARD_CLI_PATH), installedCli()));
    QVERIFY(QFile::copy(server, root.filePath(u"bin/pelikard-suggestd"_s)));
    QVERIFY(QFile::copy(QFileInfo(server).dir().filePath(u"keywords.tsv"_s),
                        root.filePath(u"share/pelikard/keywords.tsv"_s)));
}

void TestCliStartServer::research_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString installed = installedCli();
    // The out column is matched with contains, so only the phrase's own line is checked and any
    // other output may surround it.
    QTest::newRow("started for the run") << installed << QStringList{u"--start-server"_s} << 0
                                         << u"=running shoes\r\n"_s << QString();
    // Nothing listens on the fresh port and nothing is started, so the run ends with status 3;
    // research() replaces PORT with the real number before comparing.
    QTest::newRow("off, without --start-server")
        << installed << QStringList() << 3 << QString()
        << u"pelikard-cli: nothing answers at 127.0.0.1:PORT; start pelikard-suggestd, or give "
           "--start-server to start it for this run.\n"_s;
    // The build-tree client has no pelikard-suggestd beside it, so the message names the path it
    // looked for in its own folder.
    QTest::newRow("no server beside the program")
        << QStringLiteral(PELIKARD_CLI_PATH) << QStringList{u"--start-server"_s} << 3 << QString()
        << u"pelikard-cli: Could not start the suggestion server %1 on 127.0.0.1:PORT: there is "
           "no such program.\n"_s.arg(
               QFileInfo(QStringLiteral(PELIKARD_CLI_PATH)).dir().filePath(u"pelikard-suggestd"_s));
    // --service names a service elsewhere, which --start-server refuses as a usage error with
    // status 2.
    QTest::newRow("not on this machine")
        << installed << QStringList{u"--start-server"_s, u"--service"_s, u"example.com"_s} << 2
        << QString()
        << u"pelikard-cli: --start-server starts a server on this machine only, not for the "
           "service example.com.\n"_s;
}

void TestCliStartServer::research()
{
    QFETCH(QString, program);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The same port goes into PELIKARD_SERVICE, so a server the client starts must listen there,
    // and the final check looks there.
    const quint16 port = LocalPorts::freePort();
    QProcessEnvironment environment = this->environment();
    environment.insert(u"PELIKARD_SERVICE"_s, u"127.0.0.1:%1"_s.arg(port));
    const CliRun run = CliRun::run(program,
                                   QStringList{u"research"_s, u"--pause"_s, u"1"_s, u"-q"_s} +
                                       options + QStringList{u"shoes"_s},
                                   environment);
    QCOMPARE(run.status, status);
    QVERIFY2(QString::fromUtf8(run.out).contains(out), run.out.constData());
    // Rows with an empty err leave stderr unchecked; replace rewrites the fetched copy only.
    if (!err.isEmpty())
        QVERIFY2(
            QString::fromUtf8(run.err).startsWith(err.replace(u"PORT"_s, QString::number(port))),
            run.err.constData());
    // Whatever it started has stopped with it.
    QVERIFY(!LocalPorts::answers(port));
}

void TestCliStartServer::leavesARunningServerAlone()
{
    // The server belongs to this test, so it outlives the client's run and stops when running goes
    // out of scope.
    SuggestdProcess running;
    QVERIFY(running.start());
    QProcessEnvironment environment = this->environment();
    environment.insert(u"PELIKARD_SERVICE"_s, u"127.0.0.1:%1"_s.arg(running.port()));
    const CliRun run =
        CliRun::run(installedCli(),
                    {u"research"_s, u"--pause"_s, u"1"_s, u"-q"_s, u"--start-server"_s, u"shoes"_s},
                    environment);
    QCOMPARE(run.status, 0);
    QVERIFY(run.err.isEmpty());
    // Although --start-server was given, the client used the server already answering and neither
    // stopped nor replaced it.
    QCOMPARE(running.process().state(), QProcess::Running);
    QVERIFY(LocalPorts::answers(running.port()));
}

QTEST_GUILESS_MAIN(TestCliStartServer)
#include "tst_clistartserver.moc"
