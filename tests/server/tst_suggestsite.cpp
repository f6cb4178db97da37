// The server's answers, without sockets: limits, methods, addresses and terms.
#include "HttpMessage.h"
#include "OpenSearchFeed.h"
#include "RequestLog.h"
#include "RequestTarget.h"
#include "ServerLimits.h"
#include "SitePages.h"
#include "SuggestionIndex.h"
#include "SuggestionSite.h"
#include "Utf8Text.h"

#include <QRegularExpression>
#include <QTest>
#include <sstream>

using namespace Qt::StringLiterals;
using namespace std::string_literals;

namespace
{

// Calls SuggestionSite::respond and its helper classes directly on HttpRequest values built in
// memory, with no process or socket: statuses for methods, head limits and addresses, cleaning of
// terms and data phrases into valid UTF-8, the home-page form, the fixed pages, the RequestLog
// line, and the OpenSearch feed and description. One SuggestionIndex from sampleIndex backs the
// site fields every test shares. get builds a GET with a single Host header; tests change its
// method, target, headers or headBytes to reach each case, then read the response through header
// and bytes.
const std::string suggestionPath(SuggestionIndex::path);

// Five phrases with counts 90, 50, 30, 20 and 10; one holds two stray bytes and one holds a NUL.
SuggestionIndex sampleIndex()
{
    // The s suffix makes a std::string of the full length, so the embedded NUL does not end the
    // text early.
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
    // A head size roughly in line with the target; headLimits sets its own figure.
    request.headBytes = 64 + target.size();
    return request;
}

// Matches the name exactly, case included, and returns the first match or an empty string if none.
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
    void homePageAsksTheResultPage();
    void pages_data();
    void pages();
    void logLine_data();
    void logLine();
    void feedAnswers_data();
    void feedAnswers();
    void feedDescription_data();
    void feedDescription();

private:
    // Members are initialized in declaration order, so index is built before site is constructed
    // from it.
    const SuggestionIndex index = sampleIndex();
    const SuggestionSite site{index, SuggestionIndex::maxRelated};
};

void TestSuggestSite::methods_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    for (const char* method : {"GET", "HEAD"})
        QTest::newRow(method) << QByteArray(method) << 200;
    // Method names are matched case-sensitively, so lowercase "get" is refused like an unknown
    // one.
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
    // Only a 405 carries an Allow header, listing GET and HEAD.
    QCOMPARE(bytes(header(response, "Allow")), status == 405 ? "GET, HEAD"_ba : QByteArray());
    // Refusals name no address: an unknown method is refused whatever it asks for.
    request.target = "/elsewhere";
    // A known method on an unknown address gets 404 instead.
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
    // When the request line and the head are both over their limits, 414 wins over 431.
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
    // 13 is "GET " plus " HTTP/1.1", so the padded target makes the request line exactly lineBytes
    // long.
    HttpRequest request = get(start + std::string(std::size_t(lineBytes) - 13 - start.size(), 'p'));
    request.headBytes = std::size_t(headBytes);
    // get starts with one header, so resize only adds fillers after Host.
    request.headers.resize(std::size_t(headers), {"X-Filler", "1"});
    const HttpResponse response = site.respond(request);
    QCOMPARE(response.status, status);
    // Every refused head also carries Connection: close, while a 200 has no Connection header.
    QCOMPARE(bytes(header(response, "Connection")), status == 200 ? QByteArray() : "close"_ba);
}

void TestSuggestSite::rangeIsIgnored()
{
    const HttpResponse whole = site.respond(get(suggestionPath + "?term=garden"));
    std::string ranges = "bytes=0-0";
    for (int i = 1; i < 1000; ++i)
        ranges += "," + std::to_string(i) + "-" + std::to_string(i);
    // A plain range, a suffix range and a list of 1,000 ranges must all get the whole body.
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
    // An overlong two-byte form gives one replacement character per byte.
    QTest::newRow("overlong slash") << "%C0%AF"_ba
                                    << "\xEF\xBF\xBD\xEF\xBF\xBD"_ba;
    // An encoded surrogate gives three replacement characters, one per byte, and the x after it
    // stays.
    QTest::newRow("surrogate") << "%ED%A0%80x"_ba
                               << "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"_ba;
    // Past the highest code point, all four bytes are replaced one by one.
    QTest::newRow("past U+10FFFF") << "%F4%90%80%80"_ba
                                   << "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"_ba;
    QTest::newRow("four bytes kept") << "%F0%9F%8C%B1"_ba
                                     << "\xF0\x9F\x8C\xB1"_ba;
    // Angle brackets and the ampersand are escaped in the page.
    QTest::newRow("markup escaped") << "%3Cb%3E%26"_ba
                                    << "&lt;b&gt;&amp;"_ba;
    // A percent sign not followed by two hex digits is kept as literal text.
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
    // Cleaning the body again changes nothing, so it is already valid UTF-8.
    QCOMPARE(bytes(cleanUtf8(response.body)), body);
}

void TestSuggestSite::dataPhrasesAreCleaned()
{
    const HttpResponse response = site.respond(get(suggestionPath + "?term=phrase"));
    const QByteArray body = bytes(response.body);
    // The stray bytes in the data phrase are replaced and the NUL dropped, as for terms.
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
    // When term appears twice, the first value is used.
    QTest::newRow("first term wins") << path + "?term=hose&term=car" << 200 << "hose"_ba;
    // Query keys are percent-decoded before they are compared.
    QTest::newRow("encoded key") << path + "?%74erm=hose" << 200 << "hose"_ba;
    // An encoded slash in the path is decoded, so this still names the suggestion address.
    QTest::newRow("encoded path") << "/d/searchinventory/suggestion%2F?term=hose"_ba << 200
                                  << "hose"_ba;
    QTest::newRow("fragment") << path + "?term=hose#top" << 200 << "hose"_ba;
    QTest::newRow("no term") << path + "?mkt=us" << 400 << QByteArray();
    QTest::newRow("term without value") << path + "?term&mkt=us" << 400 << QByteArray();
    // '+' and %09 decode to a space and a tab; a term of only whitespace counts as blank.
    QTest::newRow("blank term") << path + "?term=+%09" << 400 << QByteArray();
    // The term limit is 256 bytes: 257 gives 414, while 256 passes in the next row.
    QTest::newRow("term too long") << path + "?term=" + QByteArray(257, 'a') << 414 << QByteArray();
    QTest::newRow("term at the limit")
        << path + "?term=" + QByteArray(256, 'a') << 200 << QByteArray(256, 'a');
    QTest::newRow("other path") << "/d/other/?term=hose"_ba << 404 << QByteArray();
    // An absolute-form target does not match the address and gets 404.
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
    // All these answers, errors included, are HTML in UTF-8.
    QCOMPARE(bytes(response.contentType), "text/html; charset=utf-8"_ba);
    if (status == 200)
        QVERIFY(bytes(response.body).contains("<b>" + term + "</b>"));
}

// The form on the home page, submitted as a browser does, gets a result page.
void TestSuggestSite::homePageAsksTheResultPage()
{
    const HttpResponse home = site.respond(get("/"));
    QCOMPARE(home.status, 200);
    const QString body = QString::fromStdString(home.body);
    QVERIFY(body.contains(u"Orvelle Keyword Pelikard"_s));
    QVERIFY(body.contains(u"pelikard-suggestd"_s));
    QVERIFY(body.contains(u"holds 5 phrases"_s));
    // The first capture is the form's action; the second is everything inside the form.
    const QRegularExpressionMatch form =
        QRegularExpression(u"<form action=\"([^\"]*)\" method=\"get\">(.*)</form>"_s,
                           QRegularExpression::DotMatchesEverythingOption)
            .match(body);
    QVERIFY2(form.hasMatch(), qPrintable(body));
    QCOMPARE(form.captured(1), QString::fromLatin1(SuggestionIndex::path));
    QStringList fields;
    // Each input gives its name and optional value; term is filled with "garden+hose" as a browser
    // would encode it.
    QRegularExpressionMatchIterator inputs =
        QRegularExpression(u"<input [^>]*name=\"(\\w+)\"(?: value=\"([^\"]*)\")?"_s)
            .globalMatch(form.captured(2));
    while (inputs.hasNext()) {
        const QRegularExpressionMatch input = inputs.next();
        fields.append(input.captured(1) + u'=' +
                      (input.captured(1) == u"term" ? u"garden+hose"_s : input.captured(2)));
    }
    // The fields must appear in this order with these fixed values.
    QCOMPARE(fields, (QStringList{u"term=garden+hose"_s, u"mkt=us"_s, u"lang=en_US"_s}));
    const HttpResponse result =
        site.respond(get(form.captured(1).toStdString() + "?" + fields.join(u'&').toStdString()));
    QCOMPARE(result.status, 200);
    // The page reached through the form lists garden hose with its count of 50.
    QVERIFY(bytes(result.body).contains("<td>50</td><td>garden hose</td>"));
}

void TestSuggestSite::pages_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("says");
    const QByteArray noAccount = "There is no advertiser account on a local server.";
    QTest::newRow("home") << "/"_ba << 200 << "<h1>pelikard-suggestd</h1>"_ba;
    QTest::newRow("home with a query")
        << "/?from=report"_ba << 200 << "<h1>pelikard-suggestd</h1>"_ba;
    QTest::newRow("advertiser centre")
        << "/d/USm/adcenter/index.jhtml"_ba << 200 << "<h1>Advertiser centre</h1>"_ba;
    QTest::newRow("advertiser centre says") << "/d/USm/adcenter/index.jhtml"_ba << 200 << noAccount;
    QTest::newRow("advertiser login")
        << "/s/dtc/center/"_ba << 200 << "<h1>Advertiser login</h1>"_ba;
    QTest::newRow("advertiser login says") << "/s/dtc/center/"_ba << 200 << noAccount;
    // The login page is reached with or without the trailing slash, and with a percent-encoded
    // letter.
    QTest::newRow("login without its slash") << "/s/dtc/center"_ba << 200 << noAccount;
    QTest::newRow("login encoded") << "/s/dtc/%63enter/"_ba << 200 << noAccount;
    // Near misses all get 404: other names, extra characters, missing parts, uppercase, and an
    // encoded slash.
    for (const char* other :
         {"/index.html", "//", "/d/USm/adcenter/", "/d/USm/adcenter/index.jhtmlx",
          "/s/dtc/center/x", "/s/dtc/", "/S/DTC/CENTER/", "/%2F"})
        QTest::newRow(other) << QByteArray(other) << 404 << "No such page."_ba;
}

void TestSuggestSite::pages()
{
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QByteArray, says);
    const HttpResponse response = site.respond(get(target.toStdString()));
    QCOMPARE(response.status, status);
    QCOMPARE(bytes(response.contentType), "text/html; charset=utf-8"_ba);
    QVERIFY2(bytes(response.body).contains(says), response.body.c_str());
    // Asking the head only answers the same.
    HttpRequest head = get(target.toStdString());
    head.method = "HEAD";
    // HEAD gets the same status as GET for each address.
    QCOMPARE(site.respond(head).status, status);
}

void TestSuggestSite::logLine_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("plain") << "GET"_ba
                           << "/?a=1"_ba
                           << "GET /?a=1 404 7 B 1.50 ms"_ba;
    // CR, LF, space and backslash become \xHH escapes, so one request always stays one log line
    // with space-separated fields.
    QTest::newRow("line breaks and escapes")
        << "GET"_ba
        << "/a\r\nGET /b \\x"_ba
        << "GET /a\\x0D\\x0AGET\\x20/b\\x20\\x5Cx 404 7 B 1.50 ms"_ba;
    // Bytes past ASCII are written as escapes, in the method as well as in the target.
    QTest::newRow("bytes past ASCII") << "G\xC3\xA9T"_ba
                                      << "/\xFF"_ba
                                      << "G\\xC3\\xA9T /\\xFF 404 7 B 1.50 ms"_ba;
    // An empty method or target is logged as "-".
    QTest::newRow("nothing") << QByteArray() << QByteArray() << "- - 404 7 B 1.50 ms"_ba;
    // A long target is cut to its first 200 bytes, "/" and 199 letters, followed by "...".
    QTest::newRow("long address cut")
        << "GET"_ba
        << "/" + QByteArray(300, 'a') << "GET /" + QByteArray(199, 'a') + "... 404 7 B 1.50 ms";
}

void TestSuggestSite::logLine()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, line);
    HttpRequest request = get(target.toStdString());
    request.method = method.toStdString();
    HttpResponse response;
    response.status = 404;
    // A 7-byte body and 1.5 ms give "7 B 1.50 ms" in each expected line.
    response.body = "missing";
    QCOMPARE(bytes(RequestLog::line(request, response, 1.5)), line);
}

void TestSuggestSite::feedAnswers_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // The prefix is matched regardless of case, and results come by count: 90 before 50.
    QTest::newRow("start, any case, most searched first")
        << "/suggest?q=GARDEN"_ba << 200 << R"(["GARDEN",["garden tools","garden hose"]])"_ba;
    // "hose" occurs only inside "garden hose", not at a start, so the list is empty.
    QTest::newRow("a start only, not a word inside")
        << "/suggest?q=hose"_ba << 200 << R"(["hose",[]])"_ba;
    // The quote mark in the echoed text is escaped as JSON, while the UTF-8 bytes are kept.
    QTest::newRow("UTF-8 and quotes kept as JSON")
        << "/suggest?q=caf%C3%A9%22"_ba << 200 << "[\"caf\xC3\xA9\\\"\",[]]"_ba;
    // Empty text lists every phrase by count, 90 down to 10, with the data phrases already
    // cleaned.
    QTest::newRow("empty text: the most searched")
        << "/suggest?q="_ba << 200
        << R"(["",["garden tools","garden hose","café car","bad �� phrase","nul phrase"]])"_ba;
    // With no q field at all the answer is 400, not an empty list.
    QTest::newRow("no text") << "/suggest"_ba << 400 << "names no text"_ba;
}

void TestSuggestSite::feedAnswers()
{
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    const HttpResponse response = site.respond(get(target.toStdString()));
    QCOMPARE(response.status, status);
    if (status != 200) {
        QVERIFY(bytes(response.body).contains(body));
        return;
    }
    QCOMPARE(bytes(response.body), body);
    QCOMPARE(response.contentType, std::string(OpenSearchFeed::suggestionsType));
}

void TestSuggestSite::feedDescription_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("templateText");
    QTest::newRow("the Host asked") << "localhost:8765"_ba
                                    << "http://localhost:8765/suggest?q={searchTerms}"_ba;
    QTest::newRow("no Host: where it listens")
        << ""_ba
        << "http://127.0.0.1:9999/suggest?q={searchTerms}"_ba;
    // A Host value holding quotes and markup is not copied into the XML; the listening address is
    // used instead.
    QTest::newRow("a Host that could change the document: where it listens")
        << "x\"/><Url template=\"http://evil/"_ba
        << "http://127.0.0.1:9999/suggest?q={searchTerms}"_ba;
}

void TestSuggestSite::feedDescription()
{
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, templateText);
    // The third argument is the address the server listens on, used when Host is missing or unfit.
    const SuggestionSite listening{index, SuggestionIndex::maxRelated, "127.0.0.1:9999"};
    HttpRequest request = get("/opensearch.xml");
    // The only header left is a lowercase host, so Host is found whatever its case.
    request.headers.clear();
    if (!host.isEmpty())
        request.headers.emplace_back("host", host.toStdString());
    const HttpResponse response = listening.respond(request);
    QCOMPARE(response.status, 200);
    QCOMPARE(response.contentType, std::string(OpenSearchFeed::descriptionType));
    const QByteArray body = bytes(response.body);
    QVERIFY(body.contains("<ShortName>pelikard-suggestd</ShortName>"));
    QVERIFY2(body.contains("<Url type=\"application/x-suggestions+json\" template=\"" +
                           templateText + "\"/>"),
             body.constData());
    // Exactly one Url element, so the odd Host row added no second one.
    QCOMPARE(body.count("<Url"), 1);
    // The home page announces it, as sites do.
    QVERIFY(bytes(listening.respond(get("/")).body)
                .contains(R"(<link rel="search" type="application/opensearchdescription+xml" )"
                          R"(title="pelikard-suggestd" href="/opensearch.xml">)"));
}

// No application object is made, since these tests need no event loop.
QTEST_APPLESS_MAIN(TestSuggestSite)
#include "tst_suggestsite.moc"
