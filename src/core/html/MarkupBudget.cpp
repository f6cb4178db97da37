/*
 * Estimates Tally counts in one pass over raw bytes without building a tree. Scanner jumps from
 * '<' to '<' with memchr and sorts each into a comment or declaration, a processing instruction,
 * an end tag or a start tag. It skips attributes and raw-text contents so that a '<' inside them
 * is not taken for markup. A stack of open element names, with a count per name, models how far
 * end tags reach. Void, implicitly closed and raw-text elements are never pushed. run stops once
 * any count passes its limit, so the counts returned are not totals.
 */
#include "core/html/MarkupBudget.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

using namespace std::string_view_literals;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Linear lookup over a short fixed list.
template <std::size_t N> bool among(std::string_view name, const std::string_view (&names)[N])
{
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Elements that never stay open.
constexpr std::string_view voidElements[] = {"area",  "base",   "br",    "col",  "embed",
                                             "hr",    "img",    "input", "link", "meta",
                                             "param", "source", "track", "wbr",  "keygen"};
// Elements a sibling closes implicitly; the containers they need are counted.
constexpr std::string_view selfClosingSiblings[] = {
    "p",      "li",       "dt",       "dd",      "tr",   "td",   "th",
    "option", "optgroup", "rb",       "rt",      "rp",   "rtc",  "tbody",
    "thead",  "tfoot",    "colgroup", "caption", "html", "head", "body"};
// Their content is text up to their own end tag.
constexpr std::string_view rawTextElements[] = {"script", "style",  "textarea", "title",
                                                "xmp",    "iframe", "noembed",  "noframes"};

class Scanner
{
public:
    Scanner(const char* data, std::size_t size) : m_p(data), m_end(data + size) {}

    MarkupBudget::Tally run(const MarkupBudget::Tally& limits)
    {
        while (m_tally.treeWork <= limits.treeWork &&
               m_tally.attributeWork <= limits.attributeWork &&
               m_tally.elements <= limits.elements && m_tally.texts <= limits.texts) {
            const char* lt =
                static_cast<const char*>(std::memchr(m_p, '<', std::size_t(m_end - m_p)));
            // Anything between the current position and the next '<', or the end, counts as one
            // text.
            if (lt != m_p && m_p < m_end)
                ++m_tally.texts;
            // A '<' that is the last byte ends the scan.
            if (!lt || lt + 1 >= m_end)
                break;
            m_p = lt + 1;
            // A '<' followed by anything not handled here, such as "< " or "</1", is left as text.
            // The bytes after it count as one more text on the next round.
            if (*m_p == '!') {
                ++m_tally.texts;
                skipDeclaration();
            } else if (*m_p == '?') {
                ++m_tally.texts;
                skipPast('>');
            } else if (*m_p == '/' && m_p + 1 < m_end && isLetter(m_p[1])) {
                ++m_p;
                endTag(readName());
            } else if (isLetter(*m_p)) {
                if (!startTag(readName()))
                    break;
            }
        }
        return m_tally;
    }

private:
    // The whole name is consumed, but only its first 32 characters are kept, lowercased.
    std::string readName()
    {
        std::string name;
        while (m_p < m_end && !isSpace(*m_p) && *m_p != '/' && *m_p != '>') {
            if (name.size() < 32)
                name.push_back(char(std::tolower(static_cast<unsigned char>(*m_p))));
            ++m_p;
        }
        return name;
    }

    void skipPast(char c)
    {
        const char* at = static_cast<const char*>(std::memchr(m_p, c, std::size_t(m_end - m_p)));
        m_p = at ? at + 1 : m_end;
    }

    void skipPastText(std::string_view text)
    {
        auto at = std::search(m_p, m_end, text.begin(), text.end());
        m_p = at == m_end ? m_end : at + text.size();
    }

    void skipDeclaration()
    {
        if (m_end - m_p >= 3 && m_p[1] == '-' && m_p[2] == '-')
            skipPastText("-->"sv);
        else
            skipPast('>');
    }

    // Skips a tag's attributes, a quoted value may hold '>', and counts the
    // work of checking each name against those before it.
    void skipAttributes()
    {
        // Each attribute adds the number before it in the same tag. For n attributes that is
        // n(n-1)/2, e.g. 4 give 6.
        std::uint64_t count = 0;
        while (m_p < m_end) {
            while (m_p < m_end && (isSpace(*m_p) || *m_p == '/'))
                ++m_p;
            if (m_p == m_end)
                break;
            if (*m_p == '>') {
                ++m_p;
                break;
            }
            m_tally.attributeWork += count++;
            // The name: its first character is part of it whatever it is.
            ++m_p;
            while (m_p < m_end && !isSpace(*m_p) && *m_p != '/' && *m_p != '>' && *m_p != '=')
                ++m_p;
            skipSpaces();
            if (m_p == m_end || *m_p != '=')
                continue;
            ++m_p;
            skipSpaces();
            if (m_p < m_end && (*m_p == '"' || *m_p == '\'')) {
                const char* close = static_cast<const char*>(
                    std::memchr(m_p + 1, *m_p, std::size_t(m_end - m_p - 1)));
                // An unclosed quote consumes the rest of the page.
                m_p = close ? close + 1 : m_end;
            } else {
                while (m_p < m_end && !isSpace(*m_p) && *m_p != '>')
                    ++m_p;
            }
        }
    }

    void skipSpaces()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }

    // False once the rest of the page is text.
    bool startTag(const std::string& name)
    {
        skipAttributes();
        // Each start tag costs the current depth plus one, so n unclosed DIVs cost 1+2+…+n.
        m_tally.treeWork += m_open.size() + 1;
        ++m_tally.elements;
        if (name == "plaintext") {
            // Everything after PLAINTEXT is text: one text if anything remains, and false stops
            // run.
            m_tally.texts += m_p < m_end;
            return false;
        }
        if (among(name, rawTextElements)) {
            const char* content = m_p;
            skipRawText(name);
            // The raw content is one text if it is not empty; the element is counted but never
            // pushed.
            m_tally.texts += m_p != content;
            return true;
        }
        // Not pushed, so "<p><p><p>" never deepens the stack, and end tags for these names are
        // ignored.
        if (among(name, voidElements) || among(name, selfClosingSiblings))
            return true;
        m_open.push_back(name);
        ++m_counts[name];
        return true;
    }

    void skipRawText(const std::string& name)
    {
        const std::string close = "</" + name;
        while (m_p < m_end) {
            // The pattern is lowercase and only the page's byte is lowercased, so "</SCRIPT"
            // matches.
            auto at = std::search(m_p, m_end, close.begin(), close.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            });
            if (at == m_end) {
                m_p = m_end;
                return;
            }
            m_p = at + close.size();
            // The name must end here, so "</scripts" does not close a SCRIPT and the search goes
            // on.
            if (m_p == m_end || isSpace(*m_p) || *m_p == '/' || *m_p == '>') {
                skipPast('>');
                return;
            }
        }
    }

    // Closes up to the innermost open element of that name; a stray end tag is
    // ignored, though finding that out may take a walk down all the open elements.
    void endTag(const std::string& name)
    {
        skipAttributes();
        // Stray end tags cost depth plus one as well, which bounds the pops below by what is
        // already counted.
        m_tally.treeWork += m_open.size() + 1;
        auto count = m_counts.find(name);
        // With no open element of that name, the tag is dropped at once. Otherwise elements are
        // popped down to and including the innermost one of that name, each pop lowering its
        // name's count.
        if (count == m_counts.end() || count->second == 0)
            return;
        while (!m_open.empty()) {
            const std::string top = std::move(m_open.back());
            m_open.pop_back();
            --m_counts[top];
            if (top == name)
                return;
        }
    }

    const char* m_p;
    const char* m_end;
    MarkupBudget::Tally m_tally;
    std::vector<std::string> m_open;
    std::unordered_map<std::string, std::size_t> m_counts;
};

} // namespace

namespace MarkupBudget
{

Tally measure(const char* data, std::size_t size)
{
    // run continues while counts are at most these limits, so the returned tally passes a budget
    // exactly when parse must refuse the page.
    return Scanner(data, size).run({maxTreeWork, maxAttributeWork, maxElements, maxTexts});
}

} // namespace MarkupBudget
