/*
 * Turns UTF-8 HTML into an HtmlDocument holding the inner text of its TD and A elements and each
 * link's resolved href. parse first takes a MarkupBudget tally and refuses the page before parsing
 * if any budget is passed. It then parses with Gumbo inside a ParseArena capped at maxParseBytes.
 * HtmlTreeReader walks the tree once, fills the document's two lists and copies the raw hrefs,
 * rechecking the element count and total text as it goes. resolveLinks runs after the arena's
 * block closes, using only those copies, so a <base> met after some links still applies to them.
 */
#include "core/html/HtmlDocument.h"

#include "core/html/GumboWalk.h"
#include "core/html/InnerText.h"
#include "core/html/MarkupBudget.h"
#include "core/html/ParseArena.h"

#include <QLocale>
#include <gumbo.h>
#include <stdexcept>
#include <vector>

namespace
{

// A blank href resolves to the base itself. A value that is no valid URL, or does not resolve to
// one, comes back as its raw text. Example: with a base path /a/b, the href " c\n" is cleaned to
// "c" and resolves to /a/c.
QString resolveHref(const QUrl& base, QByteArray value)
{
    // As a URL parser does: no surrounding blanks or controls, no tabs or newlines inside.
    value = value.trimmed();
    value.replace('\t', "").replace('\n', "").replace('\r', "");
    if (value.isEmpty())
        return base.toString(QUrl::FullyEncoded);
    const QString raw = QString::fromUtf8(value);
    const QUrl relative(raw, QUrl::TolerantMode);
    if (!relative.isValid())
        return raw;
    const QUrl resolved = base.isValid() ? base.resolved(relative) : relative;
    return resolved.isValid() ? resolved.toString(QUrl::FullyEncoded) : raw;
}

// The English locale keeps the number's grouping fixed whatever the system locale, e.g. 250,000.
QString tooManyElements()
{
    return QStringLiteral("The page has more than %1 elements to be read.")
        .arg(QLocale(QLocale::English).toString(MarkupBudget::maxElements));
}

} // namespace

class HtmlTreeReader
{
public:
    HtmlTreeReader(HtmlDocument& document, const QUrl& address)
        : m_document(document), m_base(address)
    {
    }

    // Why the page was not read; empty when it was.
    QString read(const GumboNode* root)
    {
        using GumboWalk::isHtml;
        // Only the first <base> that has an href changes m_base; that href is itself resolved
        // against the page address.
        bool baseSeen = false;
        QString whyNot;
        GumboWalk::elements(root, [&](const GumboNode* node, const GumboElement& element) {
            if (!baseSeen && isHtml(element, GUMBO_TAG_BASE)) {
                if (const GumboAttribute* href = gumbo_get_attribute(&element.attributes, "href")) {
                    baseSeen = true;
                    m_base = QUrl(resolveHref(m_base, href->value));
                }
            } else if (isHtml(element, GUMBO_TAG_TD)) {
                // A non-empty reason makes the lambda return false, which ends the walk. The
                // refused element is not appended.
                whyNot = take(m_document.m_cells, node);
            } else if (isHtml(element, GUMBO_TAG_A)) {
                // Links are resolved once the whole document, <base> included, is known.
                const GumboAttribute* href = gumbo_get_attribute(&element.attributes, "href");
                // Kept index for index with m_links, so resolveLinks can pair each link with its
                // raw href.
                m_hrefs.push_back(href ? QByteArray(href->value) : QByteArray());
                m_hasHref.push_back(href != nullptr);
                whyNot = take(m_document.m_links, node);
            }
            return whyNot.isEmpty();
        });
        return whyNot;
    }

    // Needs nothing of the tree, which can be gone by now.
    void resolveLinks()
    {
        for (qsizetype i = 0; i < m_document.m_links.size(); ++i) {
            // A link without href keeps the empty QString that take stored.
            if (m_hasHref[size_t(i)])
                m_document.m_links[i].href = resolveHref(m_base, m_hrefs[size_t(i)]);
        }
        m_hrefs.clear();
    }

private:
    QString take(QList<HtmlElement>& into, const GumboNode* node)
    {
        // Rebuilt formatting elements (links among them) can outnumber the tags written.
        if (quint64(m_document.m_cells.size() + m_document.m_links.size()) >=
            MarkupBudget::maxElements)
            return tooManyElements();
        // InnerText caps each element's text. m_total adds QString sizes across both lists.
        QString text = InnerText::of(node, HtmlDocument::maxElementText);
        m_total += text.size();
        if (m_total > HtmlDocument::maxTotalText)
            return QStringLiteral("The page holds too much text to be read.");
        into.append({std::move(text), QString()});
        return {};
    }

    HtmlDocument& m_document;
    QUrl m_base;
    std::vector<QByteArray> m_hrefs;
    std::vector<bool> m_hasHref;
    qsizetype m_total = 0;
};

std::shared_ptr<const HtmlDocument> HtmlDocument::empty()
{
    // One shared empty instance for every caller. A function-local static is initialised once,
    // even with several threads.
    static const auto none = std::make_shared<const HtmlDocument>();
    return none;
}

std::shared_ptr<const HtmlDocument> HtmlDocument::parse(const QByteArray& utf8, const QUrl& address,
                                                        QString* whyNot)
{
    // Returns nullptr, which becomes a null shared_ptr. whyNot is optional.
    const auto refuse = [whyNot](const QString& reason) {
        if (whyNot)
            *whyNot = reason;
        return nullptr;
    };
    // The reason reported is the first budget passed in this order: nesting, attributes, elements,
    // texts.
    const MarkupBudget::Tally tally = MarkupBudget::measure(utf8.constData(), size_t(utf8.size()));
    if (tally.treeWork > MarkupBudget::maxTreeWork)
        return refuse(QStringLiteral("The page is nested too deeply to be read."));
    if (tally.attributeWork > MarkupBudget::maxAttributeWork)
        return refuse(QStringLiteral("The page's elements carry too many attributes to be read."));
    if (tally.elements > MarkupBudget::maxElements)
        return refuse(tooManyElements());
    if (tally.texts > MarkupBudget::maxTexts)
        return refuse(QStringLiteral("The page has more than %1 pieces of text to be read.")
                          .arg(QLocale(QLocale::English).toString(MarkupBudget::maxTexts)));
    auto document = std::make_shared<HtmlDocument>();
    HtmlTreeReader reader(*document, address);
    {
        // The arena bounds the parse's memory; parse yields null output when more would be needed.
        ParseArena arena(maxParseBytes);
        const GumboOutput* output = arena.parse(utf8.constData(), size_t(utf8.size()));
        if (!output)
            return refuse(QStringLiteral("Reading the page would take more than %1 MiB of memory.")
                              .arg(maxParseBytes >> 20));
        if (const QString stopped = reader.read(output->document); !stopped.isEmpty())
            return refuse(stopped);
    }
    reader.resolveLinks();
    return document;
}

const QList<HtmlElement>& HtmlDocument::tags(QStringView name) const
{
    static const QList<HtmlElement> none;
    // Any case matches: "td" and "Td" both give the cells.
    if (name.compare(u"TD", Qt::CaseInsensitive) == 0)
        return m_cells;
    if (name.compare(u"A", Qt::CaseInsensitive) == 0)
        return m_links;
    return none;
}

const HtmlElement& HtmlDocument::item(QStringView name, int index) const
{
    const QList<HtmlElement>& elements = tags(name);
    // An unknown tag maps to the empty list, so any index throws.
    if (index < 0 || index >= elements.size())
        throw std::out_of_range("no element at that index");
    return elements.at(index);
}
