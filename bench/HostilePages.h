/*
 * Builds hostile HTML bodies in memory, each at or under its own size budget, and names them in
 * kinds() so a caller can look one up and call its make. filled repeats a unit after a head until
 * one more unit would not fit. suggestionRows, links and linksAtTheCap append numbered rows or
 * anchors, while manyAttributes and rebuiltFormatting build one costly head or unit and hand it to
 * filled. The only shared state is the static list in kinds(), built on its first call; a body is
 * built only when its make runs.
 */
#pragma once

#include <QByteArray>
#include <QList>

// Pages at or near the 16 MiB body cap, each shaped to make one part of page
// reading as costly as it can: elements, texts, attributes, links, one huge
// text, formatting elements rebuilt again and again, a real suggestion table.
namespace HostilePages
{

// 16 << 20 is 16,777,216 bytes, the default budget for filled.
inline constexpr qsizetype cap = 16 << 20;

// A unit is appended only when it fits whole, so the result never passes size; a head already over
// size comes back unchanged. Example: head "<table><tr>" (11 bytes) and unit "<td>" (4) at the cap
// take 4,194,301 units, for 16,777,215 bytes.
inline QByteArray filled(QByteArray head, const QByteArray& unit, qsizetype size = cap)
{
    head.reserve(size);
    while (head.size() + unit.size() <= size)
        head += unit;
    return head;
}

// Weights count down from 100000 and wrap every 100,000 rows: i=0 gives 100000, i=1 gives 99999,
// i=100000 gives 100000 again.
inline QByteArray suggestionRows(qsizetype size)
{
    QByteArray html = "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Suggestions</title>"
                      "</head><body><table border=1>\n<tr><td colspan=2>Count</td></tr>\n";
    html.reserve(size);
    for (int i = 0;; ++i) {
        const QByteArray row = "<tr><td>" + QByteArray::number(100000 - i % 100000) +
                               "</td><td>keyword phrase number " + QByteArray::number(i) +
                               " for garden tools &amp; supplies online</td></tr>\n";
        // The 8 bytes held back are the "</table>" appended after the loop, so the whole stays
        // within size.
        if (html.size() + row.size() + 8 > size)
            break;
        html += row;
    }
    return html + "</table>";
}

// No size budget: exactly count anchors, with no list item or list ever closed.
inline QByteArray links(int count)
{
    QByteArray html = "<ul>";
    for (int i = 0; i < count; ++i)
        html += "<li><a href='/s?term=related%20" + QByteArray::number(i) + "'>related " +
                QByteArray::number(i) + "</a>";
    return html;
}

inline QByteArray linksAtTheCap()
{
    QByteArray html;
    html.reserve(cap);
    for (int i = 0;; ++i) {
        const QByteArray link = "<a href='/d/searchinventory/suggestion/?term=related%20" +
                                QByteArray::number(i) + "&amp;mkt=us&amp;lang=en_US'>related " +
                                QByteArray::number(i) + "</a>";
        // With no tail to add, the loop returns as soon as the next anchor would pass the cap.
        if (html.size() + link.size() > cap)
            return html;
        html += link;
    }
}

// One <b> with bare attributes a0 to a1999, then repeated by filled up to the cap.
inline QByteArray manyAttributes()
{
    QByteArray element = "<b";
    for (int i = 0; i < 2000; ++i)
        element += " a" + QByteArray::number(i);
    element += ">x</b>";
    return filled({}, element);
}

// Each <div>x</div> rebuilds every formatting element still listed as open,
// though the markup closed them all at once: few tags, countless elements.
inline QByteArray rebuiltFormatting()
{
    QByteArray head = "<div>";
    for (int i = 0; i < 2000; ++i)
        head += "<b id=" + QByteArray::number(i) + ">";
    // The head is 20,901 bytes, so the 2 << 20 (2 MiB) budget fits 173,020 of the 12-byte
    // "<div>x</div>" units.
    return filled(head + "</div>", "<div>x</div>", 2 << 20);
}

// make is a plain function pointer, so only captureless lambdas or free functions can fill it.
struct Kind {
    const char* name;
    QByteArray (*make)();
};

inline const QList<Kind>& kinds()
{
    // The list order is fixed. In "1M cells", each 14-byte unit "<td>12<td>word" holds two cells,
    // so 7,000,000 bytes after the 11-byte head are exactly 500,000 units.
    static const QList<Kind> all{
        {"suggestion table at the cap", [] { return suggestionRows(cap); }},
        {"1 MB suggestion table", [] { return suggestionRows(1 << 20); }},
        {"<td> tags at the cap", [] { return filled("<table><tr>", "<td>"); }},
        {"1M cells", [] { return filled("<table><tr>", "<td>12<td>word", 7 * 1'000'000 + 11); }},
        {"200,000 links", [] { return links(200'000); }},
        {"links at the cap", linksAtTheCap},
        {"<span>x</span> at the cap", [] { return filled({}, "<span>x</span>"); }},
        {"one cell of text", [] { return filled("<table><tr><td>", "word "); }},
        {"240,000 cells of text",
         [] { return filled("<table><tr>", "<td>" + QByteArray("some words ").repeated(6), cap); }},
        {"one cell of windows-1252 euro signs",
         [] { return filled("<meta charset=windows-1252><table><tr><td>", "\x80"); }},
        {"2,000 attributes an element", manyAttributes},
        {"formatting rebuilt", rebuiltFormatting},
        {"stray end tags under deep nesting",
         [] {
             // 60,000 bytes of opening spans, then 800,000 bytes of end tags that match no open
             // element.
             return QByteArrayLiteral("<span>").repeated(10'000) +
                    QByteArrayLiteral("</x>").repeated(200'000);
         }},
    };
    return all;
}

} // namespace HostilePages
