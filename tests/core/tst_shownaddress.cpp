#include "core/http/ShownAddress.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestShownAddress : public QObject
{
    Q_OBJECT
private slots:
    void withoutUserInfo_data();
    void withoutUserInfo();
};

void TestShownAddress::withoutUserInfo_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    QTest::newRow("name and password")
        << u"http://user:secret@host/p?q#f"_s << u"http://host/p?q#f"_s;
    QTest::newRow("name alone, a port") << u"https://user@host:8080/"_s << u"https://host:8080/"_s;
    QTest::newRow("capitals") << u"HTTP://U:P@HOST"_s << u"HTTP://HOST"_s;
    QTest::newRow("an at sign in the password") << u"http://a:b@c@host/x"_s << u"http://host/x"_s;
    QTest::newRow("an address no parser takes") << u"http://u:p@ho st/"_s << u"http://ho st/"_s;
    QTest::newRow("an at sign in the path") << u"http://host/path@x"_s << u"http://host/path@x"_s;
    QTest::newRow("an address in the query")
        << u"http://host?next=http://u:p@x/"_s << u"http://host?next=http://u:p@x/"_s;
    QTest::newRow("an at sign in the fragment") << u"http://host#u:p@x"_s << u"http://host#u:p@x"_s;
    QTest::newRow("no scheme") << u"x?y=http://u:p@h/"_s << u"x?y=http://u:p@h/"_s;
    QTest::newRow("mail") << u"mailto:ann@example.com"_s << u"mailto:ann@example.com"_s;
    QTest::newRow("about:blank") << u"about:blank"_s << u"about:blank"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestShownAddress::withoutUserInfo()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    QCOMPARE(::withoutUserInfo(address), shown);
}

QTEST_GUILESS_MAIN(TestShownAddress)
#include "tst_shownaddress.moc"
