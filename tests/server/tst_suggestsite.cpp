// The server's answers, without sockets: limits, methods, addresses and terms.
#include "HttpMessage.h"
#include "RequestTarget.h"
#include "ServerLimits.h"
#include "SuggestionIndex.h"
#include "SuggestionSite.h"
#include "Utf8Text.h"

#include <QTest>
#include <sstream>

using namespace Qt::StringLiterals;
using namespace std::string_literals;

namespace
{

const std::string suggestionPath(SuggestionIndex::path);

SuggestionIndex sampleIndex()
{
    std::istringstream in("garden tools\t90\ngarden hose\t50\ncaf\xC3\xA9 car\t30\n"
                          "bad \xFF\xFE phrase\t20\nnul\x00 phrase\t10\n"s);
    return SuggestionIndex::read(in);
}

HttpRequest get(const std::string& target)
{
    HttpRequest request;
    request.method = "GET";
    request.target = target;
    request.version = "HTTP/1.1";
    request.headers = {{"Host", "127.0.0.1"}};
    request.headBytes = 64 + target.size();
    return request;
}

std::string header(const HttpResponse& response, const std::string& name)
{
    for (const auto& [key, value] : response.headers) {
        if (key == name)
            return value;
    }
    return {};
}

QByteArray bytes(const std::string& text)
{
    return QByteArray::fromStdString(text);
}

} // namespace

class TestSuggestSite : public QObject
{
    Q_OBJECT
private slots:
    void methods_data();
    void methods();
    void headLimits_data();
    void headLimits();
    void rangeIsIgnored();
    void termsAreCleaned_data();
    void termsAreCleaned();
    void dataPhrasesAreCleaned();
    void targets_data();
    void targets();

private:
    const SuggestionIndex index = sampleIndex();
    const SuggestionSite site{index, SuggestionIndex::maxRelated};
};

void TestSuggestSite::methods_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    for (const char* method : {"GET", "HEAD"})
        QTest::newRow(method) << QByteArray(method) << 200;
    for (const char* method :
         {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "TRACE", "CONNECT", "BREW", "get"})
        QTest::newRow(method) << QByteArray(method) << 405;
}

void TestSuggestSite::methods()
{
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    HttpRequest request = get(suggestionPath + "?term=garden");
    request.method = method.toStdString();
    const HttpResponse response = site.respond(request);
    QCOMPARE(response.status, status);
    QCOMPARE(bytes(header(response, "Allow")), status == 405 ? "GET, HEAD"_ba : QByteArray());
    // Refusals name no address: an unknown method is refused whatever it asks for.
    request.target = "/elsewhere";
    QCOMPARE(site.respond(request).status, status == 405 ? 405 : 404);
}

void TestSuggestSite::headLimits_data()
{
    QTest::addColumn<int>("lineBytes");
    QTest::addColumn<int>("headBytes");
    QTest::addColumn<int>("headers");
    QTest::addColumn<int>("status");
    const int line = int(ServerLimits::requestLineBytes);
    const int head = int(ServerLimits::headBytes);
    const int count = int(ServerLimits::headerCount);
    QTest::newRow("request line at the limit") << line << line + 100 << 1 << 200;
    QTest::newRow("request line over it") << line + 1 << line + 100 << 1 << 414;
    QTest::newRow("head at the limit") << 100 << head << count << 200;
    QTest::newRow("head over it") << 100 << head + 1 << 1 << 431;
    QTest::newRow("one header too many") << 100 << 4000 << count + 1 << 431;
    QTest::newRow("long line and big head") << line + 1 << head + 1 << count + 1 << 414;
}

void TestSuggestSite::headLimits()
{
    QFETCH(int, lineBytes);
    QFETCH(int, headBytes);
    QFETCH(int, headers);
    QFETCH(int, status);
    // "GET " + target + " HTTP/1.1"; the padding is a query field the term ignores.
    const std::string start = suggestionPath + "?term=garden&pad=";
    HttpRequest request = get(start + std::string(std::size_t(lineBytes) - 13 - start.size(), 'p'));
    request.headBytes = std::size_t(headBytes);
    request.headers.resize(std::size_t(headers), {"X-Filler", "1"});
    const HttpResponse response = site.respond(request);
    QCOMPARE(response.status, status);
    QCOMPARE(bytes(header(response, "Connection")), status == 200 ? QByteArray() : "close"_ba);
}

void TestSuggestSite::rangeIsIgnored()
{
    const HttpResponse whole = site.respond(get(suggestionPath + "?term=garden"));
    std::string ranges = "bytes=0-0";
    for (int i = 1; i < 1000; ++i)
        ranges += "," + std::to_string(i) + "-" + std::to_string(i);
    for (const std::string& range : {"bytes=0-10"s, "bytes=-5"s, ranges}) {
        HttpRequest request = get(suggestionPath + "?term=garden");
        request.headers.emplace_back("Range", range);
        const HttpResponse response = site.respond(request);
        QCOMPARE(response.status, 200);
        QCOMPARE(bytes(response.body), bytes(whole.body));
        QVERIFY(header(response, "Content-Range").empty());
    }
}

void TestSuggestSite::termsAreCleaned_data()
{
    QTest::addColumn<QByteArray>("term");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("plain") << "garden%20hose"_ba
                           << "garden hose"_ba;
    QTest::newRow("plus is a space") << "garden+hose"_ba
                                     << "garden hose"_ba;
    QTest::newRow("UTF-8 kept") << "caf%C3%A9"_ba
                                << "caf\xC3\xA9"_ba;
    QTest::newRow("NUL dropped") << "gar%00den"_ba
                                 << "garden"_ba;
    QTest::newRow("stray byte") << "a%FFb"_ba
                                << "a\xEF\xBF\xBD"
                                   "b"_ba;
    QTest::newRow("cut sequence") << "caf%C3"_ba
                                  << "caf\xEF\xBF\xBD"_ba;
    QTest::newRow("overlong slash") << "%C0%AF"_ba
                                    << "\xEF\xBF\xBD\xEF\xBF\xBD"_ba;
    QTest::newRow("surrogate") << "%ED%A0%80x"_ba
                               << "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"_ba;
    QTest::newRow("past U+10FFFF") << "%F4%90%80%80"_ba
                                   << "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"_ba;
    QTest::newRow("four bytes kept") << "%F0%9F%8C%B1"_ba
                                     << "\xF0\x9F\x8C\xB1"_ba;
    QTest::newRow("markup escaped") << "%3Cb%3E%26"_ba
                                    << "&lt;b&gt;&amp;"_ba;
    QTest::newRow("bad escape kept") << "%zz%"_ba
                                     << "%zz%"_ba;
}

void TestSuggestSite::termsAreCleaned()
{
    QFETCH(QByteArray, term);
    QFETCH(QByteArray, shown);
    const HttpResponse response =
        site.respond(get(suggestionPath + "?term=" + term.toStdString() + "&mkt=us"));
    QCOMPARE(response.status, 200);
    const QByteArray body = bytes(response.body);
    QVERIFY2(body.contains("<title>Keyword Selector Tool: " + shown + "</title>"),
             body.constData());
    QVERIFY(!body.contains('\0'));
    QCOMPARE(bytes(cleanUtf8(response.body)), body);
}

void TestSuggestSite::dataPhrasesAreCleaned()
{
    const HttpResponse response = site.respond(get(suggestionPath + "?term=phrase"));
    const QByteArray body = bytes(response.body);
    QVERIFY(body.contains("<td>bad \xEF\xBF\xBD\xEF\xBF\xBD phrase</td>"));
    QVERIFY(body.contains("<td>nul phrase</td>"));
    QCOMPARE(bytes(cleanUtf8(response.body)), body);
}

void TestSuggestSite::targets_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("term");
    const QByteArray path = QByteArray::fromStdString(suggestionPath);
    QTest::newRow("query") << path + "?term=hose&mkt=us&lang=en_US" << 200 << "hose"_ba;
    QTest::newRow("term later") << path + "?mkt=us&term=hose" << 200 << "hose"_ba;
    QTest::newRow("first term wins") << path + "?term=hose&term=car" << 200 << "hose"_ba;
    QTest::newRow("encoded key") << path + "?%74erm=hose" << 200 << "hose"_ba;
    QTest::newRow("encoded path") << "/d/searchinventory/suggestion%2F?term=hose"_ba << 200
                                  << "hose"_ba;
    QTest::newRow("fragment") << path + "?term=hose#top" << 200 << "hose"_ba;
    QTest::newRow("no term") << path + "?mkt=us" << 400 << QByteArray();
    QTest::newRow("term without value") << path + "?term&mkt=us" << 400 << QByteArray();
    QTest::newRow("blank term") << path + "?term=+%09" << 400 << QByteArray();
    QTest::newRow("term too long") << path + "?term=" + QByteArray(257, 'a') << 414 << QByteArray();
    QTest::newRow("term at the limit")
        << path + "?term=" + QByteArray(256, 'a') << 200 << QByteArray(256, 'a');
    QTest::newRow("other path") << "/d/other/?term=hose"_ba << 404 << QByteArray();
    QTest::newRow("absolute form")
        << "http://127.0.0.1" + path + "?term=hose" << 404 << QByteArray();
    QTest::newRow("asterisk") << "*"_ba << 404 << QByteArray();
}

void TestSuggestSite::targets()
{
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QByteArray, term);
    const HttpResponse response = site.respond(get(target.toStdString()));
    QCOMPARE(response.status, status);
    QCOMPARE(bytes(response.contentType), "text/html; charset=utf-8"_ba);
    if (status == 200)
        QVERIFY(bytes(response.body).contains("<b>" + term + "</b>"));
}

QTEST_APPLESS_MAIN(TestSuggestSite)
#include "tst_suggestsite.moc"
