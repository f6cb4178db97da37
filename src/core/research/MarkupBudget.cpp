/*
 * Scans raw HTML bytes once, jumping from one '<' to the next, and keeps a stack of the elements
 * an end tag could still close, with a count for each name. Each start tag adds the stack's depth
 * plus one to the work, so nesting that is never closed makes the total grow with the square of
 * the number of tags. Comments, declarations, processing instructions, attributes and the bodies
 * of raw-text elements are skipped. Void and implicitly closed elements are counted but never
 * stacked. run() stops once the total passes the limit, at a "plaintext" tag, or at the end of the
 * data.
 */
#include "core/research/MarkupBudget.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

using namespace std::string_view_literals;

// ASCII letters only: a '<' before any other byte is taken as text and not counted.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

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

    // The limit is checked before each tag, so the total returned may pass it by the work of the
    // one tag that crossed it.
    std::uint64_t run(std::uint64_t limit)
    {
        while (m_work <= limit) {
            const char* lt =
                static_cast<const char*>(std::memchr(m_p, '<', std::size_t(m_end - m_p)));
            // A '<' that is the last byte ends the scan: no tag can follow it.
            if (!lt || lt + 1 >= m_end)
                break;
            m_p = lt + 1;
            if (*m_p == '!') {
                skipDeclaration();
            } else if (*m_p == '?') {
                skipPast('>');
            } else if (*m_p == '/' && m_p + 1 < m_end && isLetter(m_p[1])) {
                ++m_p;
                endTag(readName());
                skipPast('>');
            } else if (isLetter(*m_p)) {
                if (!startTag(readName()))
                    break;
            }
        }
        return m_work;
    }

private:
    std::string readName()
    {
        std::string name;
        while (m_p < m_end && !isSpace(*m_p) && *m_p != '/' && *m_p != '>') {
            // Only the first 32 characters are kept, so two long names that share them count as
            // one element.
            if (name.size() < 32)
                name.push_back(char(std::tolower(static_cast<unsigned char>(*m_p))));
            ++m_p;
        }
        return name;
    }

    void skipPast(char c)
    {
        const char* at = static_cast<const char*>(std::memchr(m_p, c, std::size_t(m_end - m_p)));
        // An unterminated construct swallows the rest of the page.
        m_p = at ? at + 1 : m_end;
    }

    void skipPastText(std::string_view text)
    {
        auto at = std::search(m_p, m_end, text.begin(), text.end());
        m_p = at == m_end ? m_end : at + text.size();
    }

    void skipDeclaration()
    {
        // m_p is at the '!', so "<!--" is seen as m_p[1] and m_p[2] both '-'; then only "-->" ends
        // the comment, and a '>' inside it does not.
        if (m_end - m_p >= 3 && m_p[1] == '-' && m_p[2] == '-')
            skipPastText("-->"sv);
        else
            skipPast('>');
    }

    // Skips the attributes; a quoted value may hold '>'.
    void skipAttributes()
    {
        char quote = 0;
        char previous = 0;
        for (; m_p < m_end; ++m_p) {
            const char c = *m_p;
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if ((c == '"' || c == '\'') && previous == '=') {
                quote = c;
            } else if (c == '>') {
                ++m_p;
                return;
            }
            if (!isSpace(c))
                previous = c;
        }
    }

    // False once the rest of the page is text.
    bool startTag(const std::string& name)
    {
        skipAttributes();
        // Counted before the kind of element is known: with three elements open, even a void or
        // raw-text tag adds 4.
        m_work += m_open.size() + 1;
        if (name == "plaintext")
            return false;
        if (among(name, rawTextElements)) {
            skipRawText(name);
            return true;
        }
        if (among(name, voidElements) || among(name, selfClosingSiblings))
            return true;
        m_open.push_back(name);
        // The counts let endTag() tell at once whether an element of that name is open, without
        // walking the stack.
        ++m_counts[name];
        return true;
    }

    void skipRawText(const std::string& name)
    {
        const std::string close = "</" + name;
        while (m_p < m_end) {
            // Names from readName() are lowercase, so lowering the page's bytes alone makes the
            // match ignore case.
            auto at = std::search(m_p, m_end, close.begin(), close.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            });
            if (at == m_end) {
                m_p = m_end;
                return;
            }
            m_p = at + close.size();
            // "</scriptx" does not end a script; the search goes on after it.
            if (m_p == m_end || isSpace(*m_p) || *m_p == '/' || *m_p == '>') {
                skipPast('>');
                return;
            }
        }
    }

    // Closes up to the innermost open element of that name; a stray end tag is ignored.
    void endTag(const std::string& name)
    {
        auto count = m_counts.find(name);
        if (count == m_counts.end() || count->second == 0)
            return;
        // Every element above the match closes with it: with div, span and b open, "</div>" pops
        // all three.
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
    std::uint64_t m_work = 0;
    std::vector<std::string> m_open;
    std::unordered_map<std::string, std::size_t> m_counts;
};

} // namespace

namespace MarkupBudget
{

std::uint64_t estimateTreeWork(const char* data, std::size_t size, std::uint64_t limit)
{
    // Each call starts a new scanner, so no state is carried from one page to the next.
    return Scanner(data, size).run(limit);
}

} // namespace MarkupBudget
