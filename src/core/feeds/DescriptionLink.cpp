/*
 * Finds the OpenSearch description link in an HTML page. find() first measures the markup against
 * MarkupBudget's limits and refuses an oversized page before any parsing, then parses it into a
 * memory-capped ParseArena and walks the elements, noting the first <base> href and the href of
 * each matching search link. Only after the walk are those hrefs resolved against the final base,
 * and the first one with an http or https scheme and a host is returned, so a <base> that comes
 * after a link still applies to it.
 */
#include "core/feeds/DescriptionLink.h"

#include "core/html/GumboWalk.h"
#include "core/html/MarkupBudget.h"
#include "core/html/ParseArena.h"

#include <QRegularExpression>
#include <gumbo.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace DescriptionLink
{

namespace
{

// A page this small in memory is far more than any head needs; the scan stops
// at the budget rather than reading on.
constexpr std::size_t maxParseBytes = 64 << 20;

QString attribute(const GumboElement& element, const char* name)
{
    const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
    return found ? QString::fromUtf8(found->value) : QString();
}

bool hasToken(const QString& list, QStringView token)
{
    // Splits on HTML's whitespace characters, so rel="alternate search" matches while
    // rel="searchable" does not.
    static const QRegularExpression blanks(u"[ \t\n\f\r]+"_s);
    for (const QString& part : list.split(blanks, Qt::SkipEmptyParts)) {
        if (part.compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QUrl resolve(const QUrl& base, QString href)
{
    // As a URL parser does: no surrounding blanks or controls, no tabs or newlines inside.
    href = href.trimmed();
    href.remove(u'\t').remove(u'\n').remove(u'\r');
    const QUrl relative(href, QUrl::TolerantMode);
    if (!relative.isValid())
        return {};
    // If the base is invalid (a <base> whose href did not parse), the href is left unresolved, and
    // the scheme and host check in find() then decides whether it is usable.
    return base.isValid() ? base.resolved(relative) : relative;
}

} // namespace

QString noFeedAnnounced(const QString& address)
{
    return u"no suggestion feed announced at %1"_s.arg(address);
}

std::optional<QUrl> find(const QByteArray& utf8Html, const QUrl& pageAddress, QString* whyNot)
{
    const auto refuse = [whyNot](const QString& reason) -> std::optional<QUrl> {
        if (whyNot)
            *whyNot = reason;
        return std::nullopt;
    };
    const MarkupBudget::Tally tally =
        MarkupBudget::measure(utf8Html.constData(), size_t(utf8Html.size()));
    // Exceeding any one limit refuses the page before the parser spends any memory on it.
    if (tally.treeWork > MarkupBudget::maxTreeWork ||
        tally.attributeWork > MarkupBudget::maxAttributeWork ||
        tally.elements > MarkupBudget::maxElements || tally.texts > MarkupBudget::maxTexts)
        return refuse(u"the page at %1 is too large or too deeply nested to be read"_s.arg(
            pageAddress.toString()));

    QUrl base = pageAddress;
    bool baseSeen = false;
    std::vector<QString> hrefs;
    {
        ParseArena arena(maxParseBytes);
        const GumboOutput* output = arena.parse(utf8Html.constData(), size_t(utf8Html.size()));
        // A null result from the arena is taken to mean the memory cap was reached, as the reason
        // given says.
        if (!output)
            return refuse(u"the page at %1 would take more than %2 MiB of memory to read"_s
                              .arg(pageAddress.toString())
                              .arg(maxParseBytes >> 20));
        using GumboWalk::isHtml;
        GumboWalk::elements(output->document, [&](const GumboNode*, const GumboElement& element) {
            // Only the first <base> that has an href counts; later ones are ignored, and one whose
            // href does not resolve leaves base invalid.
            if (!baseSeen && isHtml(element, GUMBO_TAG_BASE) &&
                gumbo_get_attribute(&element.attributes, "href")) {
                baseSeen = true;
                base = resolve(pageAddress, attribute(element, "href"));
            } else if (isHtml(element, GUMBO_TAG_LINK) &&
                       hasToken(attribute(element, "rel"), u"search") &&
                       attribute(element, "type")
                               .trimmed()
                               .compare(u"application/opensearchdescription+xml",
                                        Qt::CaseInsensitive) == 0) {
                const QString href = attribute(element, "href");
                // Blank hrefs are dropped here; the others wait until the base is final.
                if (!href.trimmed().isEmpty())
                    hrefs.push_back(href);
            }
            return true;
        });
    }
    // Links are resolved once the whole document, <base> included, is known.
    for (const QString& href : hrefs) {
        const QUrl url = resolve(base, href);
        // A link with another scheme, no host or an invalid address is passed over, so the first
        // usable link in document order wins.
        if (url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") &&
            !url.host().isEmpty())
            return url;
    }
    return refuse(noFeedAnnounced(pageAddress.toString()));
}

} // namespace DescriptionLink
