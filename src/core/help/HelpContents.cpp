/*
 * Turns a sitemap into a tree of topics. The bytes are decoded to UTF-8 and measured with
 * MarkupBudget, and nothing is returned when any tally is over its limit; otherwise gumbo parses
 * them and SitemapReader walks the document. The walk descends through elements until it meets a
 * UL or OL, then reads list items as topics and nested lists as their children. One m_count,
 * shared by the whole walk, caps topics at maxTopics, and depth counters cap both the search for
 * lists and the nesting of lists.
 */
#include "core/help/HelpContents.h"

#include "core/help/HelpPath.h"
#include "core/html/MarkupBudget.h"
#include "core/html/PageDecoding.h"

#include <gumbo.h>

namespace
{

// The namespace check keeps an SVG or MathML element with the same tag number from being taken for
// HTML.
bool isHtml(const GumboNode* node, GumboTag tag)
{
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

// No bounds check; every caller loops below children.length.
const GumboNode* child(const GumboVector& children, unsigned i)
{
    return static_cast<const GumboNode*>(children.data[i]);
}

QString attribute(const GumboNode* element, const char* name)
{
    const GumboAttribute* a = gumbo_get_attribute(&element->v.element.attributes, name);
    return a ? QString::fromUtf8(a->value) : QString();
}

class SitemapReader
{
public:
    QList<HelpTopic> readBody(const GumboNode* root)
    {
        QList<HelpTopic> topics;
        collectLists(root, topics, 0);
        return topics;
    }

private:
    // Topics appended so far, shared by every recursion of one reader; parse makes a fresh reader
    // for each sitemap.
    qsizetype m_count = 0;

    // Lists outside any list item are the top level, wherever the file puts them.
    void collectLists(const GumboNode* node, QList<HelpTopic>& into, int depth)
    {
        // This depth counts element levels above the first list and is separate from list depth,
        // which restarts at 0 in readList.
        if (depth > HelpContents::maxDepth || m_count >= HelpContents::maxTopics)
            return;
        if (isHtml(node, GUMBO_TAG_UL) || isHtml(node, GUMBO_TAG_OL)) {
            // A list found here is read whole, and its descendants are not searched again by
            // collectLists.
            readList(node, into, 0);
            return;
        }
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
            return;
        const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                                                        : node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            collectLists(child(children, i), into, depth + 1);
    }

    void readList(const GumboNode* list, QList<HelpTopic>& into, int depth)
    {
        if (depth >= HelpContents::maxDepth)
            return;
        const GumboVector& children = list->v.element.children;
        for (unsigned i = 0; i < children.length && m_count < HelpContents::maxTopics; ++i) {
            const GumboNode* node = child(children, i);
            // A UL or OL directly inside a list attaches to the previous topic; with no topic yet,
            // its items land at this same level, although depth still grows by one.
            if (isHtml(node, GUMBO_TAG_LI)) {
                readItem(node, into, depth);
            } else if (isHtml(node, GUMBO_TAG_UL) || isHtml(node, GUMBO_TAG_OL)) {
                // A list right after a closed item holds that item's entries.
                readList(node, into.isEmpty() ? into : into.last().children, depth + 1);
            }
        }
    }

    // An item becomes a topic when it has a text/sitemap OBJECT giving a Name or Local, or when it
    // holds a sublist; with only sublists it becomes a heading with empty title and page.
    void readItem(const GumboNode* item, QList<HelpTopic>& into, int depth)
    {
        HelpTopic topic;
        // Only the first describing object counts; an object giving neither Name nor Local leaves
        // this false, so a later object is tried.
        bool described = false;
        // Sublists are read only after the topic is appended, so into.last() is this item and
        // their topics nest under it.
        QList<const GumboNode*> sublists;
        const GumboVector& children = item->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const GumboNode* node = child(children, i);
            if (!described && isHtml(node, GUMBO_TAG_OBJECT) &&
                attribute(node, "type").compare(u"text/sitemap", Qt::CaseInsensitive) == 0) {
                described = describe(node, topic);
            } else if (isHtml(node, GUMBO_TAG_UL) || isHtml(node, GUMBO_TAG_OL)) {
                sublists.append(node);
            }
        }
        if (!described && sublists.isEmpty())
            return;
        // The item is counted before its children, so a sublist stops as soon as the limit is
        // reached.
        ++m_count;
        into.append(topic);
        for (const GumboNode* list : sublists)
            readList(list, into.last().children, depth + 1);
    }

    // The first Name and the first Local each win. A Local that ofLocal turns into an empty string
    // still counts as located.
    static bool describe(const GumboNode* object, HelpTopic& topic)
    {
        bool named = false;
        bool located = false;
        const GumboVector& children = object->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const GumboNode* node = child(children, i);
            if (!isHtml(node, GUMBO_TAG_PARAM))
                continue;
            const QString name = attribute(node, "name");
            if (!named && name.compare(u"Name", Qt::CaseInsensitive) == 0) {
                topic.title = attribute(node, "value").simplified();
                named = true;
            } else if (!located && name.compare(u"Local", Qt::CaseInsensitive) == 0) {
                topic.page = HelpPath::ofLocal(attribute(node, "value"));
                located = true;
            }
        }
        return named || located;
    }
};

} // namespace

bool operator==(const HelpTopic& a, const HelpTopic& b)
{
    return a.title == b.title && a.page == b.page && a.children == b.children;
}

QList<HelpTopic> HelpContents::parse(const QByteArray& sitemap)
{
    const QByteArray utf8 = PageDecoding::toUtf8(sitemap, QByteArray());
    const MarkupBudget::Tally tally = MarkupBudget::measure(utf8.constData(), size_t(utf8.size()));
    // The budget is checked on the bytes before gumbo builds any tree; a file over budget gets
    // empty contents rather than a partial list.
    if (tally.treeWork > MarkupBudget::maxTreeWork ||
        tally.attributeWork > MarkupBudget::maxAttributeWork ||
        tally.elements > MarkupBudget::maxElements || tally.texts > MarkupBudget::maxTexts)
        return {};
    GumboOutput* output =
        gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size()));
    QList<HelpTopic> topics = SitemapReader().readBody(output->document);
    // The topics hold copies made by QString::fromUtf8, so freeing the tree here leaves them
    // intact.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return topics;
}
