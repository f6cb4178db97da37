#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <cstddef>
#include <memory>

// What the research reads of a page: its TD and A elements in document order,
// nested tables included, each with the text a browser shows for it and, for
// links, the address it leads to.
struct HtmlElement {
    QString innerText;
    // Resolved against the page's address and <base>; empty for an A without href.
    QString href;
};

class HtmlDocument
{
public:
    // Limits that keep a hostile page from exhausting the program, beside
    // the counts of elements and texts in MarkupBudget: text kept per element
    // and in all (in UTF-8 bytes and characters), and the memory of the tree.
    static constexpr qsizetype maxElementText = 1 << 20;
    static constexpr qsizetype maxTotalText = 16 << 20;
    static constexpr std::size_t maxParseBytes = 128 << 20;

    // A document with no elements: about:blank, error pages, non-HTML bodies.
    static std::shared_ptr<const HtmlDocument> empty();
    // Reads UTF-8 HTML. Null, with the reason in whyNot, when the page is too
    // deeply nested, has too many elements or texts, holds too much text or
    // would need too much memory to be read safely.
    static std::shared_ptr<const HtmlDocument> parse(const QByteArray& utf8, const QUrl& address,
                                                     QString* whyNot = nullptr);

    // The elements of a tag, "TD" or "A" in any case; other tags have none.
    const QList<HtmlElement>& tags(QStringView name) const;
    int length(QStringView name) const { return int(tags(name).size()); }
    // Throws std::out_of_range for an index outside the collection.
    const HtmlElement& item(QStringView name, int index) const;

    const QList<HtmlElement>& cells() const { return m_cells; }
    const QList<HtmlElement>& links() const { return m_links; }

private:
    friend class HtmlTreeReader;
    QList<HtmlElement> m_cells;
    QList<HtmlElement> m_links;
};
