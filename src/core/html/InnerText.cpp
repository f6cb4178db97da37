/*
 * Builds the visible text of one Gumbo element without recursion. of keeps an explicit path of
 * (node, next child) steps and hands each text node to a Builder. It requests line breaks on
 * entering and leaving blocks, and a tab after a table cell that has another cell after it.
 * Builder collapses white space outside pre-like elements, and holds requested breaks until more
 * text follows, so none appear at either end. Once Builder's UTF-8 output reaches the limit it
 * takes no more, and that also ends the walk.
 */
#include "core/html/InnerText.h"

#include <gumbo.h>
#include <string>
#include <vector>

namespace
{

bool isHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// A hidden element is skipped together with everything under it.
bool hidden(const GumboElement& e)
{
    switch (e.tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
        return true;
    default:
        return gumbo_get_attribute(&e.attributes, "hidden") != nullptr;
    }
}

// Line breaks a block asks for before and after itself.
int blockBreaks(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P:
        return 2;
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DIR:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_LISTING:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_PLAINTEXT:
    case GUMBO_TAG_BODY:
        return 1;
    default:
        return 0;
    }
}

// Counted by keepSpace in of, so nested pre-like elements keep white space until the outermost one
// closes.
bool keepsWhiteSpace(GumboTag tag)
{
    return tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_LISTING || tag == GUMBO_TAG_PLAINTEXT ||
           tag == GUMBO_TAG_TEXTAREA;
}

bool isCell(const GumboNode* node)
{
    return node->type == GUMBO_NODE_ELEMENT &&
           (node->v.element.tag == GUMBO_TAG_TD || node->v.element.tag == GUMBO_TAG_TH);
}

// Only later siblings are looked at. A cell without an element parent counts as last.
bool lastCellOfRow(const GumboNode* cell)
{
    const GumboNode* parent = cell->parent;
    if (!parent || parent->type != GUMBO_NODE_ELEMENT)
        return true;
    const GumboVector& siblings = parent->v.element.children;
    for (unsigned i = cell->index_within_parent + 1; i < siblings.length; ++i) {
        if (isCell(static_cast<const GumboNode*>(siblings.data[i])))
            return false;
    }
    return true;
}

class Builder
{
public:
    explicit Builder(std::size_t limit) : m_limit(limit) {}

    // Checked before each character, but a put may still add pending breaks and a space, so the
    // output can pass the limit by a few bytes.
    bool full() const { return m_out.size() >= m_limit; }

    void text(const char* s, bool keepSpace)
    {
        for (; *s && !full(); ++s) {
            const char c = *s;
            if (keepSpace) {
                put(c == '\r' ? '\n' : c);
                m_space = false;
            } else if (isHtmlSpace(c)) {
                // Runs of white space become one pending space. It is written only before the next
                // visible character, and only if the output does not already end in white space,
                // so spaces at the ends vanish.
                m_space = true;
            } else {
                put(c);
            }
        }
    }

    void lineBreak()
    {
        flushBreaks();
        m_out.push_back('\n');
        m_space = false;
    }

    void tab()
    {
        flushBreaks();
        m_out.push_back('\t');
        m_space = false;
    }

    // Breaks do not add up; the largest request wins. Example: leaving a DIV (1) and then entering
    // a P (2) gives 2 newlines, not 3. Any pending space before a block boundary is dropped.
    void requireBreaks(int count)
    {
        if (count == 0)
            return;
        if (count > m_breaks)
            m_breaks = count;
        m_space = false;
    }

    QString result() const { return QString::fromUtf8(m_out.data(), qsizetype(m_out.size())); }

private:
    void put(char c)
    {
        flushBreaks();
        if (m_space && !m_out.empty() && !isHtmlSpace(m_out.back()))
            m_out.push_back(' ');
        m_space = false;
        m_out.push_back(c);
    }

    // Breaks count only between pieces of text, never at the ends.
    void flushBreaks()
    {
        // On empty output the breaks are discarded, so text never starts with one. Trailing spaces
        // go, and newlines already there count toward the total. Example: a <br> newline followed
        // by a P's 2 adds just one more.
        if (m_breaks > 0 && !m_out.empty()) {
            while (!m_out.empty() && m_out.back() == ' ')
                m_out.pop_back();
            int have = 0;
            for (auto it = m_out.rbegin(); it != m_out.rend() && *it == '\n'; ++it)
                ++have;
            for (; have < m_breaks; ++have)
                m_out.push_back('\n');
        }
        m_breaks = 0;
    }

    std::string m_out;
    std::size_t m_limit;
    bool m_space = false;
    int m_breaks = 0;
};

} // namespace

namespace InnerText
{

QString of(const GumboNode* element, qsizetype maxBytes)
{
    Builder out{std::size_t(maxBytes)};
    struct Step {
        const GumboNode* node;
        unsigned next;
    };
    std::vector<Step> path{{element, 0}};
    int keepSpace = 0;
    while (!path.empty() && !out.full()) {
        Step& step = path.back();
        const GumboNode* node = step.node;
        // Only element nodes enter the path, so `element` must be one.
        const GumboVector& children = node->v.element.children;
        if (step.next < children.length) {
            const auto* child = static_cast<const GumboNode*>(children.data[step.next++]);
            switch (child->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                out.text(child->v.text.text, keepSpace > 0);
                break;
            case GUMBO_NODE_ELEMENT: {
                const GumboElement& e = child->v.element;
                if (hidden(e))
                    break;
                // A BR's children are not visited; it writes its newline at once.
                if (e.tag == GUMBO_TAG_BR) {
                    out.lineBreak();
                    break;
                }
                out.requireBreaks(blockBreaks(e.tag));
                if (keepsWhiteSpace(e.tag))
                    ++keepSpace;
                path.push_back({child, 0});
                break;
            }
            default:
                break;
            }
            continue;
        }
        // Leaving an element inside the one asked about.
        if (path.size() > 1) {
            // The element asked about passes neither branch, so it adds no breaks or tab of its
            // own.
            const GumboTag tag = node->v.element.tag;
            if (keepsWhiteSpace(tag))
                --keepSpace;
            // Example: <tr><td>a</td><td>b</td></tr> gives "a\tb". The TR then requests a break,
            // which separates rows.
            if (isCell(node) && !lastCellOfRow(node))
                out.tab();
            out.requireBreaks(blockBreaks(tag));
        }
        path.pop_back();
    }
    return out.result();
}

} // namespace InnerText
