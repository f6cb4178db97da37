#include "core/ProductSettings.h"
#include "core/research/LocalService.h"
#include "net/LocalServiceStarter.h"
#include "server/SuggestdProcess.h"
#include "support/LocalPorts.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

class TestLocalService : public QObject
{
    Q_OBJECT
private slots:
    void onThisMachine_data();
    void onThisMachine();
    void builtIn();
    void startsWhenNothingAnswersAndStopsAtTheEnd();
    void leavesARunningServerAlone();
    void failures_data();
    void failures();

private:
    QTemporaryDir dir;
};

void TestLocalService::onThisMachine_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("IPv4 loopback") << u"127.0.0.1:8765"_s << u"127.0.0.1"_s << 8765;
    QTest::newRow("any of 127/8") << u"127.1.2.3:5"_s << u"127.1.2.3"_s << 5;
    QTest::newRow("localhost, port 80") << u"localhost"_s << u"localhost"_s << 80;
    QTest::newRow("LOCALHOST") << u"LOCALHOST:7"_s << u"LOCALHOST"_s << 7;
    QTest::newRow("IPv6 loopback") << u"[::1]:9000"_s << u"::1"_s << 9000;
    QTest::newRow("another machine") << u"example.com:8765"_s << QString() << 0;
    QTest::newRow("private address") << u"10.0.0.1:8765"_s << QString() << 0;
    QTest::newRow("another IPv6") << u"[::2]:8765"_s << QString() << 0;
    QTest::newRow("a name that starts like one") << u"localhost.example:1"_s << QString() << 0;
}

void TestLocalService::onThisMachine()
{
    QFETCH(QString, service);
    QFETCH(QString, host);
    QFETCH(int, port);
    const std::optional<LocalService::Endpoint> endpoint = LocalService::onThisMachine(service);
    QCOMPARE(endpoint.has_value(), !host.isNull());
    if (endpoint) {
        QCOMPARE(endpoint->host, host);
        QCOMPARE(int(endpoint->port), port);
    }
}

void TestLocalService::builtIn()
{
    const QString builtIn = QString::fromUtf8(ProductSettings::serviceHost);
    const auto local = LocalService::onThisMachine(builtIn);
    if (!local)
        QSKIP("this build asks a service on another machine");
    QVERIFY(LocalService::isBuiltIn(builtIn));
    QVERIFY(LocalService::isBuiltIn(u"localhost:%1"_s.arg(local->port)));
    QVERIFY(!LocalService::isBuiltIn(u"127.0.0.1:%1"_s.arg(local->port == 1 ? 2 : 1)));
    QVERIFY(!LocalService::isBuiltIn(u"example.com:%1"_s.arg(local->port)));
}

void TestLocalService::startsWhenNothingAnswersAndStopsAtTheEnd()
{
    const quint16 port = LocalPorts::freePort();
    QVERIFY(port != 0);
    QVERIFY(!LocalPorts::answers(port));
    {
        LocalServiceStarter starter(QStringLiteral(SUGGESTD_PATH));
        QString problem;
        QCOMPARE(starter.ensure({u"127.0.0.1"_s, port}, 5000, &problem),
                 LocalServiceStarter::Outcome::Started);
        QVERIFY(starter.started());
        QVERIFY(LocalPorts::answers(port));
        // Asked again, it finds its own server answering and starts no second one.
        QCOMPARE(starter.ensure({u"127.0.0.1"_s, port}, 5000, &problem),
                 LocalServiceStarter::Outcome::Answering);
        QVERIFY(starter.started());
    }
    QVERIFY(!LocalPorts::answers(port));
}

void TestLocalService::leavesARunningServerAlone()
{
    SuggestdProcess running;
    QVERIFY(running.start());
    {
        LocalServiceStarter starter(QStringLiteral(SUGGESTD_PATH));
        QString problem;
        QCOMPARE(starter.ensure({u"127.0.0.1"_s, running.port()}, 5000, &problem),
                 LocalServiceStarter::Outcome::Answering);
        QVERIFY(!starter.started());
        starter.stop();
    }
    QCOMPARE(running.process().state(), QProcess::Running);
    QVERIFY(LocalPorts::answers(running.port()));
}

void TestLocalService::failures_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<QString>("told");
    QTest::newRow("no such program")
        << dir.filePath(u"bin/pelikard-suggestd"_s) << 5000 << u"there is no such program."_s;
    QTest::newRow("it ends at once") << u"/bin/false"_s << 5000 << u"it ended with status 1."_s;
    // It says why, and its words are passed on.
    const QString says = dir.filePath(u"says"_s);
    QVERIFY(TestFiles::write(says, "#!/bin/sh\necho cannot read keywords.tsv >&2\nexit 2\n"));
    QVERIFY(QFile::setPermissions(says, QFile::ReadOwner | QFile::ExeOwner));
    QTest::newRow("it says why") << says << 5000 << u"cannot read keywords.tsv"_s;
    const QString silent = dir.filePath(u"silent"_s);
    QVERIFY(TestFiles::write(silent, "#!/bin/sh\nexec sleep 60\n"));
    QVERIFY(QFile::setPermissions(silent, QFile::ReadOwner | QFile::ExeOwner));
    QTest::newRow("it never answers") << silent << 300 << u"it did not answer within 0.3 s."_s;
}

void TestLocalService::failures()
{
    QFETCH(QString, program);
    QFETCH(int, waitMs);
    QFETCH(QString, told);
    const quint16 port = LocalPorts::freePort();
    LocalServiceStarter starter(program);
    QString problem;
    QCOMPARE(starter.ensure({u"127.0.0.1"_s, port}, waitMs, &problem),
             LocalServiceStarter::Outcome::Failed);
    QVERIFY2(
        problem.startsWith(
            u"Could not start the suggestion server %1 on 127.0.0.1:%2: "_s.arg(program).arg(port)),
        qPrintable(problem));
    QVERIFY2(problem.endsWith(told), qPrintable(problem));
    // Nothing it started is left running.
    QVERIFY(!starter.started());
}

QTEST_GUILESS_MAIN(TestLocalService)
#include "tst_localservice.moc"
