/*
 * Tests the readers that turn what a site sends into a usable suggestion feed. DescriptionLink
 * finds the description's address in a page's HTML. OpenSearchDescription reads that XML into a
 * short name and a FeedTemplate, which turns search terms into an address. SuggestionsReader reads
 * the JSON answer into phrases. Each reader returns an empty optional on refusal and writes a
 * reason into the given string; the refusal tests look only for a fragment of that reason, so the
 * rest of its wording may change.
 */
#include "core/feeds/DescriptionLink.h"
#include "core/feeds/FeedTemplate.h"
#include "core/feeds/OpenSearchDescription.h"
#include "core/feeds/OpenSearchNamespace.h"
#include "core/feeds/SuggestionsReader.h"

#include <QTest>

using namespace Qt::StringLiterals;

// What a site sends and the program reads before it asks a feed: the
// description link of a page, the description, the template, the answers.
class TestFeedReaders : public QObject
{
    Q_OBJECT
private slots:
    void suggestions_data();
    void suggestions();
    void suggestionsRefused_data();
    void suggestionsRefused();

    void templateFills_data();
    void templateFills();
    void templateRefused_data();
    void templateRefused();
    void templateTextReadsBackTheSame();

    void description_data();
    void description();
    void descriptionRefused_data();
    void descriptionRefused();

    void descriptionLink_data();
    void descriptionLink();
};

// Only the second element of the top array is taken as the phrases. Anything after it, such as
// descriptions, addresses or an extra object, is passed over.
void TestFeedReaders::suggestions_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("phrases");
    QTest::newRow("query and phrases")
        << QByteArray(R"(["shoe",["shoes","shoe rack","shoe horn"]])")
        << QStringList{u"shoes"_s, u"shoe rack"_s, u"shoe horn"_s};
    // A wiki's opensearch answer: descriptions and addresses follow.
    QTest::newRow("with descriptions and addresses")
        << QByteArray(
               R"(["Shoe",["Shoe","Shoelace"],["",""],)"
               R"(["https://en.example.org/wiki/Shoe","https://en.example.org/wiki/Shoelace"]])")
        << QStringList{u"Shoe"_s, u"Shoelace"_s};
    QTest::newRow("extra object after them")
        << QByteArray(R"(["a",["a b"],[],[],{"google:suggesttype":["QUERY"]}])")
        << QStringList{u"a b"_s};
    // An empty list of phrases is an answer, not a refusal.
    QTest::newRow("no suggestions") << QByteArray(R"(["zzqx",[]])") << QStringList{};
    QTest::newRow("blanks around JSON")
        << QByteArray(" \r\n[\"a\",[\"b\"]]\n") << QStringList{u"b"_s};
    // A leading UTF-8 byte order mark is skipped before parsing.
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBF[\"a\",[\"b\"]]") << QStringList{u"b"_s};
    // The body is decoded as UTF-8 and JSON escapes are resolved, so the escaped ï and the escaped
    // quotes come out as plain characters.
    QTest::newRow("UTF-8 and escapes")
        << QByteArray("[\"caf\xC3\xA9\",[\"caf\xC3\xA9 au lait\",\"na\\u00efve \\\"q\\\"\"]]")
        << QStringList{u"café au lait"_s, u"naïve \"q\""_s};
    // Empty strings are dropped rather than refused, and the remaining phrases keep their order.
    QTest::newRow("empty phrases left out")
        << QByteArray(R"(["a",["","a b",""]])") << QStringList{u"a b"_s};
    // The first element is not checked, so a null query still yields the phrases.
    QTest::newRow("query not text") << QByteArray(R"([null,["b"]])") << QStringList{u"b"_s};
    // The frame around the x's is 10 bytes, 7 before and 3 after, so this body is exactly maxBytes
    // long and is still read. The limit refuses only a larger body.
    QTest::newRow("just under the limit")
        << (QByteArray("[\"a\",[\"") + QByteArray(SuggestionsReader::maxBytes - 10, 'x') +
            QByteArray("\"]]"))
        << QStringList{QString(SuggestionsReader::maxBytes - 10, u'x')};
}

void TestFeedReaders::suggestions()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, phrases);
    QString why;
    // QVERIFY2 prints why when read refuses, so a failing row shows the reader's own reason.
    const auto read = SuggestionsReader::read(body, &why);
    QVERIFY2(read, qPrintable(why));
    QCOMPARE(*read, phrases);
}

void TestFeedReaders::suggestionsRefused_data()
{
    QTest::addColumn<QByteArray>("body");
    // A piece of the reason.
    QTest::addColumn<QString>("reason");
    // Anything Qt's JSON parser cannot read gives the same "not JSON" reason, including a JSONP
    // wrapper and a body that is cut short.
    QTest::newRow("empty") << QByteArray() << u"not JSON"_s;
    QTest::newRow("HTML page") << QByteArray("<html><body>busy</body></html>") << u"not JSON"_s;
    QTest::newRow("cut short") << QByteArray(R"(["a",["b",)") << u"not JSON"_s;
    QTest::newRow("JSONP") << QByteArray(R"(cb(["a",["b"]]))") << u"not JSON"_s;
    // A top-level object parses but is refused and named by its kind, with the same wording used
    // when the second element is an object.
    QTest::newRow("object") << QByteArray(R"({"q":"a","s":["b"]})") << u"an object"_s;
    // Qt reads only arrays and objects at the top.
    QTest::newRow("single string") << QByteArray(R"("a")") << u"not JSON"_s;
    // A missing second element, as in an array of one element or none, has its own reason.
    QTest::newRow("query only") << QByteArray(R"(["a"])") << u"no second element"_s;
    QTest::newRow("empty array") << QByteArray("[]") << u"no second element"_s;
    QTest::newRow("second is text") << QByteArray(R"(["a","b"])") << u"not an array"_s;
    QTest::newRow("second is object") << QByteArray(R"(["a",{"0":"b"}])") << u"an object"_s;
    // The reason numbers phrases from 1 and names the JSON type found: a number, null or an array.
    QTest::newRow("number phrase")
        << QByteArray(R"(["a",["b",7]])") << u"suggestion 2 is not text but a number"_s;
    QTest::newRow("null phrase") << QByteArray(R"(["a",[null]])")
                                 << u"suggestion 1 is not text but null"_s;
    QTest::newRow("nested phrase")
        << QByteArray(R"(["a",[["b",1]]])") << u"suggestion 1 is not text but an array"_s;
    // This body has the same frame as "just under the limit" but holds maxBytes x's, so it is 10
    // bytes over and refused. The reason names 1 MiB.
    QTest::newRow("over 1 MiB") << (QByteArray("[\"a\",[\"") +
                                    QByteArray(SuggestionsReader::maxBytes, 'x') +
                                    QByteArray("\"]]"))
                                << u"larger than 1 MiB"_s;
    // Bytes that are not valid UTF-8 are refused, whether they are a Latin-1 letter, a sequence
    // cut at the end or an overlong form.
    QTest::newRow("Latin-1 byte") << QByteArray("[\"caf\xE9\",[\"caf\xE9s\"]]") << u"UTF-8"_s;
    QTest::newRow("cut UTF-8 at the end") << QByteArray("[\"a\",[\"b\"]]\xC3") << u"UTF-8"_s;
    QTest::newRow("overlong UTF-8") << QByteArray("[\"\xC0\xAF\",[]]") << u"UTF-8"_s;
}

void TestFeedReaders::suggestionsRefused()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    QString why;
    QVERIFY(!SuggestionsReader::read(body, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
}

void TestFeedReaders::templateFills_data()
{
    // A count of 0 and an empty language mean no value was given. base is the address the template
    // was found at, and it is left empty when the template is absolute.
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("terms");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("address");
    const QString noBase;
    QTest::newRow("terms only") << u"https://example.org/s?q={searchTerms}"_s << noBase << u"shoe"_s
                                << 0 << QString() << u"https://example.org/s?q=shoe"_s;
    // Each character reserved in a query is percent-encoded, the blank as %20 rather than +, and é
    // as its UTF-8 bytes %C3%A9. Only ~ is left as it is.
    QTest::newRow("blank, UTF-8 and reserved characters percent-encoded")
        << u"http://example.org/s?q={searchTerms}&x=1"_s << noBase << u"café & tea+1/2?#=~"_s << 0
        << QString() << u"http://example.org/s?q=caf%C3%A9%20%26%20tea%2B1%2F2%3F%23%3D~&x=1"_s;
    QTest::newRow("terms in the path")
        << u"https://example.org/complete/{searchTerms}.json"_s << noBase << u"a b"_s << 0
        << QString() << u"https://example.org/complete/a%20b.json"_s;
    // Optional parameters without a value are filled with nothing, and their names do not appear
    // in the address.
    QTest::newRow("optional ones without values left empty")
        << u"https://example.org/s?q={searchTerms}&n={count?}&l={language?}"_s << noBase << u"a"_s
        << 0 << QString() << u"https://example.org/s?q=a&n=&l="_s;
    QTest::newRow("optional ones with values filled")
        << u"https://example.org/s?q={searchTerms}&n={count?}&l={language?}"_s << noBase << u"a"_s
        << 5 << u"de-CH"_s << u"https://example.org/s?q=a&n=5&l=de-CH"_s;
    // Required count and language without a value get 10 and *. In the next row, startIndex and
    // startPage start at 1 and both encodings are UTF-8, whether the parameter is marked optional
    // or not.
    QTest::newRow("required count and language get defaults")
        << u"https://example.org/s?q={searchTerms}&n={count}&l={language}"_s << noBase << u"a"_s
        << 0 << QString() << u"https://example.org/s?q=a&n=10&l=*"_s;
    QTest::newRow("offsets and encodings")
        << u"https://example.org/s?q={searchTerms}&i={startIndex?}&p={startPage}&ie={inputEncoding?}&oe={outputEncoding}"_s
        << noBase << u"a"_s << 0 << QString()
        << u"https://example.org/s?q=a&i=1&p=1&ie=UTF-8&oe=UTF-8"_s;
    // An unknown parameter is accepted only when it is optional, and it is filled empty; the
    // refused rows hold the required case.
    QTest::newRow("unknown optional left empty")
        << u"https://example.org/s?q={searchTerms}&c={client?}&g={geo:box?}"_s << noBase << u"a"_s
        << 0 << QString() << u"https://example.org/s?q=a&c=&g="_s;
    // A template beginning with / keeps the description's scheme and host and replaces its path.
    // One without / replaces only the last path segment, as the next row shows.
    QTest::newRow("relative to the description")
        << u"/w/api.php?action=opensearch&search={searchTerms}"_s
        << u"https://en.example.org/w/opensearch_desc.php"_s << u"a"_s << 0 << QString()
        << u"https://en.example.org/w/api.php?action=opensearch&search=a"_s;
    QTest::newRow("relative path")
        << u"suggest?q={searchTerms}"_s << u"http://example.org/os/desc.xml"_s << u"a"_s << 0
        << QString() << u"http://example.org/os/suggest?q=a"_s;
    QTest::newRow("absolute ignores the base")
        << u"http://other.example/s?q={searchTerms}"_s << u"https://example.org/d.xml"_s << u"a"_s
        << 0 << QString() << u"http://other.example/s?q=a"_s;
    // Blanks and line breaks around the template are trimmed before parsing.
    QTest::newRow("blanks around the template")
        << u"  https://example.org/s?q={searchTerms}\n"_s << noBase << u"a"_s << 0 << QString()
        << u"https://example.org/s?q=a"_s;
    QTest::newRow("terms twice") << u"https://example.org/s?q={searchTerms}&again={searchTerms}"_s
                                 << noBase << u"x y"_s << 0 << QString()
                                 << u"https://example.org/s?q=x%20y&again=x%20y"_s;
    // Scheme and host come out in lower case, and the port is kept.
    QTest::newRow("port and upper-case host")
        << u"HTTP://Example.ORG:8080/s?q={searchTerms}"_s << noBase << u"a"_s << 0 << QString()
        << u"http://example.org:8080/s?q=a"_s;
}

void TestFeedReaders::templateFills()
{
    QFETCH(QString, templateText);
    QFETCH(QString, base);
    QFETCH(QString, terms);
    QFETCH(int, count);
    QFETCH(QString, language);
    QFETCH(QString, address);
    QString why;
    // parse resolves a relative template against base. QUrl of an empty string gives an empty
    // base, which only an absolute template survives.
    const auto parsed = FeedTemplate::parse(templateText, QUrl(base), &why);
    QVERIFY2(parsed, qPrintable(why));
    FeedTemplate::Values values;
    values.count = count;
    values.language = language;
    // fill gives text and address gives a QUrl, and both must spell the same address, so the two
    // ways cannot drift apart.
    QCOMPARE(parsed->fill(terms, values), address);
    const auto url = parsed->address(terms, values);
    QVERIFY(url);
    QCOMPARE(url->toString(QUrl::FullyEncoded), address);
}

void TestFeedReaders::templateRefused_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("reason");
    const QString noBase;
    QTest::newRow("empty") << u""_s << noBase << u"empty"_s;
    QTest::newRow("no searchTerms")
        << u"https://example.org/s?q=shoe"_s << noBase << u"no {searchTerms}"_s;
    // Parameter names are matched by case, so {searchterms?} is not the search terms and the
    // template has none.
    QTest::newRow("misspelt searchTerms")
        << u"https://example.org/s?q={searchterms?}"_s << noBase << u"no {searchTerms}"_s;
    QTest::newRow("ftp") << u"ftp://example.org/{searchTerms}"_s << noBase
                         << u"scheme \"ftp\" is not http or https"_s;
    QTest::newRow("javascript") << u"javascript:alert('{searchTerms}')"_s << noBase
                                << u"scheme \"javascript\""_s;
    QTest::newRow("file") << u"file:///etc/{searchTerms}"_s << noBase << u"\"file\""_s;
    // The scheme is checked after the template is resolved against the description, so a relative
    // template found in an ftp description is refused for ftp.
    QTest::newRow("relative against ftp description")
        << u"/s?q={searchTerms}"_s << u"ftp://example.org/d.xml"_s << u"\"ftp\""_s;
    QTest::newRow("relative without a base") << u"/s?q={searchTerms}"_s << noBase << u"relative"_s;
    // A parameter in the scheme's place is refused as a scheme, not filled.
    QTest::newRow("parameter as scheme")
        << u"{searchTerms}://example.org/"_s << noBase << u"not http or https"_s;
    QTest::newRow("no host") << u"http:///s?q={searchTerms}"_s << noBase << u"no host"_s;
    // An unknown parameter without ? is refused, with or without a prefix, because there is no
    // value to put in its place.
    QTest::newRow("unknown required") << u"https://example.org/s?q={searchTerms}&k={apiKey}"_s
                                      << noBase << u"needs the parameter {apiKey}"_s;
    QTest::newRow("unknown prefixed required")
        << u"https://example.org/s?q={searchTerms}&b={geo:box}"_s << noBase << u"{geo:box}"_s;
    // Braces must pair: an opening brace that is never closed, or a closing one with nothing open,
    // is refused.
    QTest::newRow("unclosed brace")
        << u"https://example.org/s?q={searchTerms"_s << noBase << u"opens no parameter"_s;
    QTest::newRow("stray closing brace")
        << u"https://example.org/s}?q={searchTerms}"_s << noBase << u"closes no parameter"_s;
    // A parameter name must not be empty or hold a blank.
    QTest::newRow("empty parameter")
        << u"https://example.org/s?q={searchTerms}&{}"_s << noBase << u"not a parameter name"_s;
    QTest::newRow("blank in parameter")
        << u"https://example.org/s?q={search Terms}"_s << noBase << u"not a parameter name"_s;
}

void TestFeedReaders::templateRefused()
{
    QFETCH(QString, templateText);
    QFETCH(QString, base);
    QFETCH(QString, reason);
    QString why;
    QVERIFY(!FeedTemplate::parse(templateText, QUrl(base), &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
}

void TestFeedReaders::templateTextReadsBackTheSame()
{
    // What is stored (the text) reads back to the same template, even when it
    // holds the program's own way of marking parameters.
    const QString text =
        u"https://Example.org/a b/zpkparam0z?q={searchTerms}&n={count?}&x={other?}"_s;
    // Parsing lowers the host and encodes the blank in the path, but it writes every parameter
    // back in braces as it came.
    const auto parsed = FeedTemplate::parse(text);
    QVERIFY(parsed);
    QCOMPARE(parsed->text(),
             u"https://example.org/a%20b/zpkparam0z?q={searchTerms}&n={count?}&x={other?}"_s);
    // Parsing the stored text again changes nothing more, so a single parse reaches the stored
    // form.
    const auto again = FeedTemplate::parse(parsed->text());
    QVERIFY(again);
    QCOMPARE(again->text(), parsed->text());
    // fill with terms alone uses the default values, so the optional count and the unknown
    // optional are left empty.
    QCOMPARE(again->fill(u"t"), u"https://example.org/a%20b/zpkparam0z?q=t&n=&x="_s);
}

void TestFeedReaders::description_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("filled"); // the template filled with "a b"
    // head is the XML declaration and a root element in the current OpenSearch namespace, left
    // open so each row can add its elements and close it.
    const QByteArray head = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                            "\n<OpenSearchDescription xmlns=\"" +
                            QByteArray(OpenSearchNamespace::current) + "\">";
    // A text/html Url is passed over, and only the suggestion type is taken.
    QTest::newRow("x-suggestions+json") << head + R"(<ShortName>Example</ShortName>
<Url type="text/html" template="https://example.org/search?q={searchTerms}"/>
<Url type="application/x-suggestions+json" template="https://example.org/suggest?q={searchTerms}"/>
</OpenSearchDescription>)" << u"Example"_s
                                        << u"https://example.org/suggest?q=a%20b"_s;
    // With application/json, only a Url with rel="suggestions" counts, so the results Url before
    // it is passed over. Blanks in the ShortName are trimmed and runs of them collapsed. The
    // relative template resolves against the description address given in description(), with
    // &amp; read as &.
    QTest::newRow("json with rel suggestions")
        << head + R"(<ShortName> Wiki  (en) </ShortName>
<Url type="application/json" rel="results" template="https://example.org/results?q={searchTerms}"/>
<Url type="application/json" rel="suggestions" method="get"
     template="/w/api.php?action=opensearch&amp;search={searchTerms}&amp;namespace=0"/>
</OpenSearchDescription>)"
        << u"Wiki (en)"_s
        << u"https://en.example.org/w/api.php?action=opensearch&search=a%20b&namespace=0"_s;
    // The type is matched ignoring case and anything after a semicolon.
    QTest::newRow("type with parameters and case") << head + R"(<ShortName>E</ShortName>
<Url type="Application/X-Suggestions+JSON; charset=UTF-8" template="https://example.org/s?q={searchTerms}"/>
</OpenSearchDescription>)" << u"E"_s << u"https://example.org/s?q=a%20b"_s;
    // A Url whose template is refused, here for ftp, is passed over in favour of the next. Without
    // a ShortName the short name is empty.
    QTest::newRow("first usable one taken")
        << head +
               R"(<Url type="application/x-suggestions+json" template="ftp://example.org/{searchTerms}"/>
<Url type="application/x-suggestions+json" template="https://example.org/one?q={searchTerms}"/>
<Url type="application/x-suggestions+json" template="https://example.org/two?q={searchTerms}"/>
</OpenSearchDescription>)"
        << QString() << u"https://example.org/one?q=a%20b"_s;
    // Elements may carry a namespace prefix, and so may parameters. indexOffset 0 makes startIndex
    // start at 0 instead of the default 1, and the unknown optional {geo:box?} stays empty.
    QTest::newRow("offsets and prefixed parameters")
        << QByteArray(R"(<os:OpenSearchDescription xmlns:os=")") + OpenSearchNamespace::current +
               R"(">
<os:ShortName>P</os:ShortName>
<os:Url type="application/x-suggestions+json" indexOffset="0"
  template="https://example.org/s?q={os:searchTerms}&amp;from={os:startIndex}&amp;x={geo:box?}"/>
</os:OpenSearchDescription>)"
        << u"P"_s << u"https://example.org/s?q=a%20b&from=0&x="_s;
    // A root without a namespace is still read, but a Url element in another namespace is ignored
    // even when it comes first.
    QTest::newRow("no namespace, Url of another namespace ignored")
        << QByteArray(R"(<OpenSearchDescription xmlns:x="urn:x">
<x:Url type="application/x-suggestions+json" template="https://evil.example/?q={searchTerms}"/>
<Url type="application/x-suggestions+json" template="https://example.org/s?q={searchTerms}"/>
</OpenSearchDescription>)")
        << QString() << u"https://example.org/s?q=a%20b"_s;
}

void TestFeedReaders::description()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, shortName);
    QFETCH(QString, filled);
    QString why;
    // The description's own address is the base against which relative templates resolve.
    const auto read = OpenSearchDescription::read(
        xml, QUrl(u"https://en.example.org/w/opensearch_desc.php"_s), &why);
    QVERIFY2(read, qPrintable(why));
    QCOMPARE(read->shortName, shortName);
    QCOMPARE(read->suggestions.fill(u"a b"), filled);
    // The template's text reads back alike on its own, as the sources file keeps it.
    auto again = FeedTemplate::parse(read->suggestions.text());
    QVERIFY2(again, qPrintable(read->suggestions.text()));
    // indexOffset and pageOffset are set by hand on the reparsed template; in the offsets row, the
    // expected from=0 depends on them.
    again->setOffsets(read->suggestions.indexOffset(), read->suggestions.pageOffset());
    QCOMPARE(again->fill(u"a b"), filled);
}

void TestFeedReaders::descriptionRefused_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("reason");
    const QByteArray head =
        "<OpenSearchDescription xmlns=\"" + QByteArray(OpenSearchNamespace::current) + "\">";
    const QByteArray tail = "</OpenSearchDescription>";
    // Any XML read error gives "not well-formed XML", whether the body is empty, has crossed tags,
    // is cut short or uses an undeclared entity.
    QTest::newRow("empty") << QByteArray() << u"not well-formed XML"_s;
    // Well-formed XML whose root is not OpenSearchDescription, or is in another namespace, is
    // refused as not a description.
    QTest::newRow("HTML") << QByteArray("<html><body><p>hi</body></html>")
                          << u"not an OpenSearch description"_s;
    QTest::newRow("tags crossed") << head + "<ShortName><b>E</ShortName></b>" + tail
                                  << u"not well-formed XML"_s;
    QTest::newRow("cut short")
        << head +
               R"(<Url type="application/x-suggestions+json" template="https://e.org/?q={searchTerms}"/>)"
        << u"not well-formed XML"_s;
    QTest::newRow("another document")
        << QByteArray("<rss><channel/></rss>") << u"not an OpenSearch description"_s;
    QTest::newRow("another namespace")
        << QByteArray(R"(<OpenSearchDescription xmlns="urn:other"/>)")
        << u"not an OpenSearch description"_s;
    // Any document type declaration is refused with the same reason, whether it declares nested
    // entities or points at an outside file.
    QTest::newRow("entity bomb") << QByteArray(R"(<?xml version="1.0"?>
<!DOCTYPE d [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>
<OpenSearchDescription><ShortName>&d;</ShortName>
</OpenSearchDescription>)") << u"document type declaration"_s;
    QTest::newRow("external entity")
        << QByteArray(R"(<!DOCTYPE d SYSTEM "file:///etc/passwd"><OpenSearchDescription/>)")
        << u"document type declaration"_s;
    QTest::newRow("undeclared entity")
        << head + "<ShortName>&x;</ShortName>" + tail << u"not well-formed XML"_s;
    // Only a Url of a suggestion type counts. An HTML Url, or a JSON one without
    // rel="suggestions", leaves the description with no feed.
    QTest::newRow("no suggestion Url")
        << head +
               R"(<ShortName>E</ShortName><Url type="text/html" template="https://e.org/?q={searchTerms}"/>)" +
               tail
        << u"announces no suggestion feed"_s;
    QTest::newRow("json without rel suggestions")
        << head + R"(<Url type="application/json" template="https://e.org/?q={searchTerms}"/>)" +
               tail
        << u"announces no suggestion feed"_s;
    // When the only suggestion Url's template is refused, FeedTemplate's own reason is given, as
    // for ftp or a missing {searchTerms}. A missing template attribute reads as an empty template.
    QTest::newRow("ftp template")
        << head +
               R"(<Url type="application/x-suggestions+json" template="ftp://e.org/{searchTerms}"/>)" +
               tail
        << u"scheme \"ftp\" is not http or https"_s;
    QTest::newRow("template without searchTerms")
        << head + R"(<Url type="application/x-suggestions+json" template="https://e.org/?q=x"/>)" +
               tail
        << u"no {searchTerms}"_s;
    QTest::newRow("no template") << head + R"(<Url type="application/x-suggestions+json"/>)" + tail
                                 << u"empty"_s;
    // A method other than GET is refused, and the reason names POST. The lower-case "get" in an
    // earlier row is accepted.
    QTest::newRow("POST")
        << head +
               R"(<Url type="application/x-suggestions+json" method="POST" template="https://e.org/?q={searchTerms}"/>)" +
               tail
        << u"POST, not GET"_s;
    // The comment alone holds maxBytes bytes, so the whole document is over the limit even though
    // it is otherwise a valid description. The reason names 256 KiB.
    QTest::newRow("over 256 KiB")
        << head + "<ShortName>E</ShortName><!--" +
               QByteArray(OpenSearchDescription::maxBytes, 'x') + "-->" +
               R"(<Url type="application/x-suggestions+json" template="https://e.org/?q={searchTerms}"/>)" +
               tail
        << u"larger than 256 KiB"_s;
}

void TestFeedReaders::descriptionRefused()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, reason);
    QString why;
    QVERIFY(!OpenSearchDescription::read(xml, QUrl(u"https://e.org/d.xml"_s), &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
}

void TestFeedReaders::descriptionLink_data()
{
    QTest::addColumn<QByteArray>("html");
    // Empty when the page announces none.
    QTest::addColumn<QString>("found");
    const QString none;
    QTest::newRow("in the head") << QByteArray(R"(<!DOCTYPE html><html><head><title>E</title>
<link rel="search" type="application/opensearchdescription+xml" href="/opensearch.xml" title="E">
</head><body>x</body></html>)") << u"https://www.example.org/opensearch.xml"_s;
    // rel is a list of tokens matched ignoring case. type is trimmed and matched ignoring case,
    // and href is trimmed. A protocol-relative href takes the page's https.
    QTest::newRow("case, blanks and other rel tokens")
        << QByteArray(
               R"(<LINK REL="Alternate  SEARCH" TYPE=" Application/OpenSearchDescription+XML "
HREF=" //cdn.example.net/os.xml ">)")
        << u"https://cdn.example.net/os.xml"_s;
    // A base element in the page replaces the page address when href is resolved.
    QTest::newRow("relative to the base")
        << QByteArray(R"(<head><base href="http://other.example/dir/">
<link rel=search type="application/opensearchdescription+xml" href="os.xml"></head>)")
        << u"http://other.example/dir/os.xml"_s;
    QTest::newRow("first of several")
        << QByteArray(
               R"(<link rel="search" type="application/opensearchdescription+xml" href="/one.xml">
<link rel="search" type="application/opensearchdescription+xml" href="/two.xml">)")
        << u"https://www.example.org/one.xml"_s;
    // A link whose href has an unsafe scheme is passed over, and the next link is taken.
    QTest::newRow("unsafe scheme passed over")
        << QByteArray(R"html(<link rel="search" type="application/opensearchdescription+xml"
href="javascript:x()"><link rel="search" type="application/opensearchdescription+xml"
href="/two.xml">)html")
        << u"https://www.example.org/two.xml"_s;
    QTest::newRow("no link") << QByteArray("<html><head><title>E</title></head></html>") << none;
    QTest::newRow("other type")
        << QByteArray(R"(<link rel="search" type="application/rss+xml" href="/feed">)") << none;
    // rel must hold the token search exactly; searchable does not count.
    QTest::newRow("other rel")
        << QByteArray(
               R"(<link rel="searchable" type="application/opensearchdescription+xml" href="/os.xml">)")
        << none;
    QTest::newRow("no href")
        << QByteArray(R"(<link rel="search" type="application/opensearchdescription+xml">)")
        << none;
    // Links inside an HTML comment are not read.
    QTest::newRow("in a comment")
        << QByteArray(
               R"(<!-- <link rel="search" type="application/opensearchdescription+xml" href="/os.xml"> -->)")
        << none;
    // Bytes that are not HTML give no link rather than an error of their own.
    QTest::newRow("not HTML") << QByteArray("\x00\x01\xFF{}", 5) << none;
}

void TestFeedReaders::descriptionLink()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, found);
    const QUrl page(u"https://www.example.org/index.html"_s);
    QString why;
    const auto link = DescriptionLink::find(html, page, &why);
    // An empty expected address means no link. In that case why must be exactly the message naming
    // the page, whatever the reason no link was found.
    if (found.isEmpty()) {
        QVERIFY(!link);
        QCOMPARE(why, u"no suggestion feed announced at https://www.example.org/index.html"_s);
    } else {
        QVERIFY2(link, qPrintable(why));
        // The found address is compared in its fully encoded form.
        QCOMPARE(link->toString(QUrl::FullyEncoded), found);
    }
}

QTEST_GUILESS_MAIN(TestFeedReaders)
#include "tst_feedreaders.moc"
