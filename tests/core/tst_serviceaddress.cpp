/*
 * Data-driven checks of ServiceAddress::check on host names, dotted IPv4 addresses and bracketed
 * IPv6 addresses, each with or without :PORT. Each row gives either an empty problem, meaning the
 * value must be accepted, or a piece of text the refusal message must contain. A refused value
 * that is not empty must also appear in the message.
 */
#include "core/research/ServiceAddress.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestServiceAddress : public QObject
{
    Q_OBJECT
private slots:
    void check_data();
    void check();
};

void TestServiceAddress::check_data()
{
    QTest::addColumn<QString>("value");
    // Empty when the value is accepted; otherwise a piece of the message.
    QTest::addColumn<QString>("problem");
    // A null QString, so problem.isEmpty() marks the rows that must be accepted.
    const QString ok;
    const QString notHost = u"is not a host name"_s;
    const QString badPort = u"port must be a number from 1 to 65535"_s;
    QTest::newRow("name") << u"localhost"_s << ok;
    QTest::newRow("name and port") << u"suggest.example.com:8080"_s << ok;
    QTest::newRow("hyphens and digits") << u"a-1.b2c.example:1"_s << ok;
    QTest::newRow("IPv4") << u"127.0.0.1"_s << ok;
    QTest::newRow("IPv4 and port") << u"192.168.0.10:65535"_s << ok;
    QTest::newRow("IPv6") << u"[::1]"_s << ok;
    QTest::newRow("IPv6 and port") << u"[2001:db8::8a2e:370:7334]:8765"_s << ok;
    QTest::newRow("IPv4 inside IPv6") << u"[::ffff:10.0.0.1]:80"_s << ok;
    QTest::newRow("empty") << u""_s << u"empty"_s;
    QTest::newRow("scheme") << u"http://example.com"_s << u"without a scheme"_s;
    QTest::newRow("path") << u"example.com/x"_s << notHost;
    QTest::newRow("blank") << u"example.com "_s << notHost;
    QTest::newRow("underscore") << u"my_host"_s << notHost;
    QTest::newRow("label starts with hyphen") << u"-a.example"_s << notHost;
    QTest::newRow("empty label") << u"a..example"_s << notHost;
    QTest::newRow("trailing dot") << u"example.com."_s << notHost;
    // A single label of 64 letters is refused.
    QTest::newRow("label too long") << QString(64, u'a') << notHost;
    QTest::newRow("non-ASCII name") << u"bücher.example"_s << notHost;
    QTest::newRow("octet too big") << u"256.0.0.1"_s << notHost;
    QTest::newRow("three octets") << u"10.0.1"_s << notHost;
    // A dotted IPv4 octet written with a leading zero is refused.
    QTest::newRow("leading zero") << u"010.0.0.1"_s << notHost;
    QTest::newRow("no host") << u":8080"_s << u"host is missing"_s;
    QTest::newRow("empty port") << u"localhost:"_s << badPort;
    QTest::newRow("port 0") << u"localhost:0"_s << badPort;
    QTest::newRow("port too big") << u"localhost:65536"_s << badPort;
    QTest::newRow("port with sign") << u"localhost:+80"_s << badPort;
    QTest::newRow("port of words") << u"localhost:http"_s << badPort;
    // A port whose value is 80 but is written with many leading zeros is refused.
    QTest::newRow("port far too long") << u"localhost:000000080"_s << badPort;
    QTest::newRow("bare IPv6") << u"::1"_s << u"in brackets"_s;
    QTest::newRow("unclosed bracket") << u"[::1"_s << u"no closing bracket"_s;
    QTest::newRow("not IPv6 in brackets") << u"[example.com]"_s << u"not an IPv6 address"_s;
    // A zone index after % is not accepted inside the brackets.
    QTest::newRow("zone") << u"[fe80::1%eth0]"_s << u"not an IPv6 address"_s;
    QTest::newRow("after the bracket") << u"[::1]8080"_s << u"only :PORT"_s;
    QTest::newRow("IPv6 bad port") << u"[::1]:99999"_s << badPort;
}

void TestServiceAddress::check()
{
    QFETCH(QString, value);
    QFETCH(QString, problem);
    QString said;
    const bool accepted = ServiceAddress::check(value, &said);
    QCOMPARE(accepted, problem.isEmpty());
    if (accepted)
        return;
    QVERIFY2(said.contains(problem), qPrintable(said));
    // The message shows what was given, so the person sees what to fix.
    if (!value.isEmpty())
        QVERIFY2(said.contains(value), qPrintable(said));
}

QTEST_APPLESS_MAIN(TestServiceAddress)
#include "tst_serviceaddress.moc"
