/*
 * Tests HtmlDocument::parse, which reads HTML bytes against a page URL into a shared read-only
 * document, and PageDecoding::toUtf8, which chooses a page's character encoding. A parsed document
 * gives its td cells in document order, its links with resolved hrefs, and lookups by tag name
 * that ignore case. Encoding is tested by passing toUtf8's output into parse inside a table row.
 * When a page passes a bound, parse returns null and writes the reason into an optional string.
 * The tests pin each bound's exact threshold and wording.
 */
#include "core/html/HtmlDocument.h"
#include "core/html/PageDecoding.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Relative hrefs are resolved against this URL, and an empty href resolves to the URL itself.
const QUrl
    pageUrl(QStringLiteral("http://keywords.test/d/searchinventory/suggestion/?term=x&mkt=us"));

// Parses without asking for a reason, so a refused page shows up only as a null pointer.
std::shared_ptr<const HtmlDocument> read(const QByteArray& html)
{
    return HtmlDocument::parse(html, pageUrl);
}

QStringList texts(const QList<HtmlElement>& elements)
{
    QStringList out;
    for (const HtmlElement& e : elements)
        out.append(e.innerText);
    return out;
}
} // namespace

class TestHtmlDocument : public QObject
{
    Q_OBJECT
private slots:
    void innerText_data();
    void innerText();
    void cellsInDocumentOrder_data();
    void cellsInDocumentOrder();
    void hrefs_data();
    void hrefs();
    void lookups();
    void decoding_data();
    void decoding();
    void hostilePagesReadOrRefusedQuickly_data();
    void hostilePagesReadOrRefusedQuickly();
    void boundsRefuseWithTheirReason_data();
    void boundsRefuseWithTheirReason();
};

// Each byte string becomes the only td of a table. The rows cover the text rules: whitespace
// collapses, entities decode, nbsp is kept, br and block ends become newlines, a paragraph end
// gives a blank line, and pre keeps its spacing. Script, style, hidden elements and comments are
// dropped.
void TestHtmlDocument::innerText_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QByteArray("1500") << "1500";
    QTest::newRow("surrounding space") << QByteArray("  \n 1500 \t ") << "1500";
    QTest::newRow("collapsed") << QByteArray("red \n\n  car") << "red car";
    QTest::newRow("entities") << QByteArray("fish &amp; chips &lt;3 &eacute;t&eacute; &#x263A;")
                              << QString::fromUtf8("fish & chips <3 été ☺");
    QTest::newRow("nbsp kept") << QByteArray("a&nbsp;b") << QString::fromUtf8("a\u00a0b");
    QTest::newRow("br") << QByteArray("one<br>two <br/> three") << "one\ntwo\nthree";
    QTest::newRow("markup inside") << QByteArray("<b>big</b> <i>deal</i>") << "big deal";
    QTest::newRow("script and style")
        << QByteArray("a<script>var x=1;</script><style>p{}</style>b") << "ab";
    QTest::newRow("hidden") << QByteArray("a<span hidden>secret</span>b") << "ab";
    QTest::newRow("blocks") << QByteArray("<div>one</div><div>two</div>") << "one\ntwo";
    QTest::newRow("paragraphs") << QByteArray("<p>one</p><p>two</p>") << "one\n\ntwo";
    QTest::newRow("pre keeps space") << QByteArray("<pre>a  b\n c</pre>") << "a  b\n c";
    QTest::newRow("comment") << QByteArray("a<!-- no -->b") << "ab";
    QTest::newRow("utf-8") << QByteArray("größe 日本") << QString::fromUtf8("größe 日本");
    QTest::newRow("empty") << QByteArray("") << "";
}

void TestHtmlDocument::innerText()
{
    QFETCH(QByteArray, cell);
    QFETCH(QString, text);
    const auto doc = read("<table><tr><td>" + cell + "</td></tr></table>");
    QVERIFY(doc);
    // length is asked for "TD" and item for "td", so lookups ignore the case of the tag name.
    QCOMPARE(doc->length(u"TD"), 1);
    QCOMPARE(doc->item(u"td", 0).innerText, text);
}

void TestHtmlDocument::cellsInDocumentOrder_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QStringList>("cells");
    // Cells come in the order their tags open. A td or tr left open is closed by the next one. A
    // nested table's cells follow the outer cell, whose text joins them with a tab. A td outside
    // any table, a th, and anything inside template give no cells.
    QTest::newRow("pairs") << QByteArray("<table><tr><td colspan=2>Head</td></tr>"
                                         "<tr><td>5</td><td>a</td></tr></table>")
                           << QStringList{QStringLiteral("Head"), QStringLiteral("5"),
                                          QStringLiteral("a")};
    QTest::newRow("unclosed cells") << QByteArray("<table><tr><td>1<td>x<tr><td>2<td>y</table>")
                                    << QStringList{QStringLiteral("1"), QStringLiteral("x"),
                                                   QStringLiteral("2"), QStringLiteral("y")};
    // The outer cell's text holds the inner table's; the inner cells follow it.
    QTest::newRow("nested tables")
        << QByteArray("<table><tr><td>o1</td><td><table><tr><td>i1</td><td>i2</td></tr></table>"
                      "</td></tr></table>")
        << QStringList{QStringLiteral("o1"), QStringLiteral("i1\ti2"), QStringLiteral("i1"),
                       QStringLiteral("i2")};
    QTest::newRow("stray td outside table")
        << QByteArray("<body><td>lost</td><p>x</p>") << QStringList{};
    QTest::newRow("th is not td") << QByteArray("<table><tr><th>h</th><td>d</td></tr></table>")
                                  << QStringList{QStringLiteral("d")};
    QTest::newRow("unclosed everything")
        << QByteArray("<table><tr><td><b>bold<td><i>it")
        << QStringList{QStringLiteral("bold"), QStringLiteral("it")};
    QTest::newRow("template content is not the document")
        << QByteArray("<template><table><tr><td>no</td></tr></table></template>") << QStringList{};
    // The explicit length keeps the bytes after the leading zero byte. Garbage still parses, just
    // with no cells.
    QTest::newRow("not html at all")
        << QByteArray("\x00\x01\xff garbage <<<>>>", 17) << QStringList{};
}

void TestHtmlDocument::cellsInDocumentOrder()
{
    QFETCH(QByteArray, html);
    QFETCH(QStringList, cells);
    const auto doc = read(html);
    QVERIFY(doc);
    QCOMPARE(texts(doc->cells()), cells);
}

void TestHtmlDocument::hrefs_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QStringList>("hrefs");
    // The &amp; in the attribute decodes to "&". A missing href gives an empty string. A base
    // element counts wherever it stands, even after the link, and a relative base is resolved
    // against the page URL. Blanks around an href are trimmed and inner spaces are
    // percent-encoded. javascript: is left as written. Links are listed in document order, however
    // deeply they are nested.
    QTest::newRow("relative query")
        << QByteArray("<a href='?term=b&amp;mkt=us'>b</a>")
        << QStringList{QStringLiteral("http://keywords.test/d/searchinventory/"
                                      "suggestion/?term=b&mkt=us")};
    QTest::newRow("root relative") << QByteArray("<a href='/x/y'>y</a>")
                                   << QStringList{QStringLiteral("http://keywords.test/x/y")};
    QTest::newRow("absolute") << QByteArray("<a href='https://other.test/p'>p</a>")
                              << QStringList{QStringLiteral("https://other.test/p")};
    QTest::newRow("no href") << QByteArray("<a name='top'>t</a>")
                             << QStringList{QStringLiteral("")};
    QTest::newRow("empty href is the page")
        << QByteArray("<a href=''>t</a>") << QStringList{pageUrl.toString(QUrl::FullyEncoded)};
    QTest::newRow("base") << QByteArray("<head><base href='http://base.test/dir/'></head>"
                                        "<a href='page'>p</a>")
                          << QStringList{QStringLiteral("http://base.test/dir/page")};
    QTest::newRow("relative base") << QByteArray("<base href='/other/'><a href='p'>p</a>")
                                   << QStringList{QStringLiteral("http://keywords.test/other/p")};
    QTest::newRow("base after the link still counts")
        << QByteArray("<a href='p'>p</a><base href='http://late.test/'>")
        << QStringList{QStringLiteral("http://late.test/p")};
    QTest::newRow("spaces encoded, blanks trimmed")
        << QByteArray("<a href='  /s?term=red car\n'>r</a>")
        << QStringList{QStringLiteral("http://keywords.test/s?term=red%20car")};
    QTest::newRow("javascript kept as written")
        << QByteArray("<a href='javascript:alert(1)'>j</a>")
        << QStringList{QStringLiteral("javascript:alert(1)")};
    QTest::newRow("nested order") << QByteArray("<a href='/1'>1</a><div><a href='/2'>2</a></div>")
                                  << QStringList{QStringLiteral("http://keywords.test/1"),
                                                 QStringLiteral("http://keywords.test/2")};
}

void TestHtmlDocument::hrefs()
{
    QFETCH(QByteArray, html);
    QFETCH(QStringList, hrefs);
    const auto doc = read(html);
    QVERIFY(doc);
    QStringList got;
    for (const HtmlElement& link : doc->links())
        got.append(link.href);
    QCOMPARE(got, hrefs);
}

void TestHtmlDocument::lookups()
{
    const auto doc = read("<table><tr><td>a</td></tr></table><a href='/x'>x</a>");
    QCOMPARE(doc->length(u"TD"), 1);
    QCOMPARE(doc->length(u"a"), 1);
    // The row element is not counted by length, even though the markup has one.
    QCOMPARE(doc->length(u"TR"), 0);
    // item throws std::out_of_range both past the end and for a negative index. The empty document
    // has none of either tag.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, doc->item(u"TD", 1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, doc->item(u"A", -1));
    QCOMPARE(HtmlDocument::empty()->length(u"TD"), 0);
    QCOMPARE(HtmlDocument::empty()->length(u"A"), 0);
}

void TestHtmlDocument::decoding_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("cell");
    // In windows-1252 these bytes are é, curly quotes and the euro sign, while ISO-8859-1 would
    // give control characters for the last three. The rows fix the order of choice: a byte order
    // mark beats the header's charset, and the header beats a meta tag. A meta charset or
    // http-equiv is used when the header names none. An unknown label is ignored. With no label,
    // valid UTF-8 is kept and anything else falls back to windows-1252.
    const QByteArray cp1252 = "<td>caf\xe9 \x93quoted\x94 \x80</td>";
    const QString cp1252Text = QString::fromUtf8("café “quoted” €");
    QTest::newRow("utf-8 by header")
        << QByteArray("<td>caf\xc3\xa9</td>") << QByteArray("text/html; charset=UTF-8")
        << QString::fromUtf8("café");
    QTest::newRow("windows-1252 by header")
        << cp1252 << QByteArray("text/html; charset=windows-1252") << cp1252Text;
    QTest::newRow("latin1 label means windows-1252")
        << cp1252 << QByteArray("text/html; charset=\"ISO-8859-1\"") << cp1252Text;
    QTest::newRow("windows-1252 by meta") << QByteArray("<meta charset=windows-1252>") + cp1252
                                          << QByteArray("text/html") << cp1252Text;
    QTest::newRow("http-equiv meta")
        << QByteArray("<meta http-equiv='Content-Type' content='text/html; charset=iso-8859-1'>") +
               cp1252
        << QByteArray() << cp1252Text;
    QTest::newRow("valid utf-8 unlabelled") << QByteArray("<td>\xe6\x97\xa5\xe6\x9c\xac</td>")
                                            << QByteArray() << QString::fromUtf8("日本");
    QTest::newRow("invalid utf-8 falls back to windows-1252")
        << cp1252 << QByteArray() << cp1252Text;
    QTest::newRow("bom beats header")
        << QByteArray("\xef\xbb\xbf<td>\xc3\xa9</td>")
        << QByteArray("text/html; charset=windows-1252") << QString::fromUtf8("é");
    // The explicit length keeps the zero bytes of the UTF-16 little-endian text.
    QTest::newRow("utf-16 bom") << QByteArray("\xff\xfe<\0t\0d\0>\0\xe9\0<\0/\0t\0d\0>\0", 20)
                                << QByteArray() << QString::fromUtf8("é");
    QTest::newRow("header beats meta")
        << QByteArray("<meta charset=windows-1252><td>\xc3\xa9</td>")
        << QByteArray("text/html; charset=utf-8") << QString::fromUtf8("é");
    QTest::newRow("unknown label ignored")
        << QByteArray("<td>\xc3\xa9</td>") << QByteArray("text/html; charset=no-such-thing")
        << QString::fromUtf8("é");
}

void TestHtmlDocument::decoding()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, cell);
    // The decoded body is wrapped in a table row, so each case must give exactly one cell.
    const auto doc = read("<table><tr>" + PageDecoding::toUtf8(body, contentType) + "</table>");
    QVERIFY(doc);
    QCOMPARE(doc->length(u"TD"), 1);
    QCOMPARE(doc->item(u"TD", 0).innerText, cell);
}

void TestHtmlDocument::hostilePagesReadOrRefusedQuickly_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<bool>("readable");
    // Deep nesting that is never closed is refused. Flat cells, closed divs, one 4 MiB cell (4 <<
    // 20 bytes) and a script whose text only looks like tags are all read, because script content
    // is not parsed as elements.
    QTest::newRow("40,000 unclosed spans") << QByteArray("<span>").repeated(40000) << false;
    QTest::newRow("80,000 nested divs") << QByteArray("<div>").repeated(80000) << false;
    QTest::newRow("deeply nested tables")
        << QByteArray("<table><tr><td>x").repeated(20000) << false;
    QTest::newRow("40,000 unclosed bold") << QByteArray("<b>").repeated(40000) << false;
    QTest::newRow("many flat cells")
        << "<table><tr>" + QByteArray("<td>12<td>word").repeated(20000) << true;
    QTest::newRow("closed divs") << QByteArray("<div>a</div>").repeated(50000) << true;
    QTest::newRow("scripts full of tags") << QByteArray("<script>")
                                                 .append(QByteArray("'<div>'+").repeated(100000))
                                                 .append("</script>")
                                          << true;
    QTest::newRow("huge single cell") << "<td>" + QByteArray(4 << 20, 'x') << true;
}

void TestHtmlDocument::hostilePagesReadOrRefusedQuickly()
{
    QFETCH(QByteArray, html);
    QFETCH(bool, readable);
    // How quickly is a benchmark's question (bench_pages); here: read, or refused with a reason.
    QString whyNot;
    const auto doc = HtmlDocument::parse(html, pageUrl, &whyNot);
    // A page that is read must leave the reason empty, and a refused one must fill it.
    QCOMPARE(bool(doc), readable);
    QCOMPARE(whyNot.isEmpty(), readable);
}

void TestHtmlDocument::boundsRefuseWithTheirReason_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("whyNot");
    const QString tooManyElements = u"The page has more than 250,000 elements to be read."_s;
    const QString tooManyTexts = u"The page has more than 250,000 pieces of text to be read."_s;
    const QString tooMuchMemory = u"Reading the page would take more than 128 MiB of memory."_s;
    // The table and its row count among the elements.
    QTest::newRow("elements up to the bound")
        << "<table><tr>" + QByteArrayLiteral("<td>").repeated(249'998) << QString();
    QTest::newRow("one element past it")
        << "<table><tr>" + QByteArrayLiteral("<td>").repeated(249'999) << tooManyElements;
    // Each empty comment counts as one piece of text: 250,000 are read and 250,001 are refused.
    QTest::newRow("texts up to the bound")
        << QByteArrayLiteral("<!---->").repeated(250'000) << QString();
    QTest::newRow("one text past it")
        << QByteArrayLiteral("<!---->").repeated(250'001) << tooManyTexts;
    // Few tags, but every <div>x</div> rebuilds each formatting element left open.
    QByteArray rebuilt = "<div>";
    // 2,000 b tags are left open inside a div that is then closed. Each of the 2,000 later divs
    // with text rebuilds all 2,000, about four million elements, which goes past the memory bound.
    for (int i = 0; i < 2000; ++i)
        rebuilt += "<b id=" + QByteArray::number(i) + ">";
    QTest::newRow("formatting rebuilt again and again")
        << rebuilt + "</div>" + QByteArrayLiteral("<div>x</div>").repeated(2000) << tooMuchMemory;
    QByteArray attributes = "<b";
    for (int i = 0; i < 2000; ++i)
        attributes += " a" + QByteArray::number(i);
    // 1,000 elements with 2,000 attributes each. The next row shows that attributes on end tags
    // count toward the same bound.
    QTest::newRow("thousands of attributes an element")
        << (attributes + ">x</b>").repeated(1000)
        << u"The page's elements carry too many attributes to be read."_s;
    QTest::newRow("thousands of attributes an end tag")
        << "<b>" + attributes.replace("<b", "</b").repeated(100)
        << u"The page's elements carry too many attributes to be read."_s;
    // Each stray end tag is looked for down all the open elements.
    QTest::newRow("stray end tags under deep nesting")
        << QByteArrayLiteral("<span>").repeated(10'000) + QByteArrayLiteral("</x>").repeated(20'000)
        << u"The page is nested too deeply to be read."_s;
}

void TestHtmlDocument::boundsRefuseWithTheirReason()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, whyNot);
    QString reason;
    const auto doc = HtmlDocument::parse(html, pageUrl, &reason);
    QCOMPARE(reason, whyNot);
    QCOMPARE(bool(doc), whyNot.isEmpty());
    // A table that is read must keep all 249,998 cells. The reason must match its bound's text
    // exactly, and there is a document only when no reason was given.
    if (doc && html.startsWith("<table>"))
        QCOMPARE(doc->length(u"TD"), 249'998);
}

// Runs with no application object at all.
QTEST_APPLESS_MAIN(TestHtmlDocument)
#include "tst_htmldocument.moc"
