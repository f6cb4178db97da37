/*
 * Reads a keyword planner's export into phrase and count pairs. findHeader scans at most the first
 * 20 lines and splits each with every delimiter through forEachRecord. From this it learns the
 * delimiter, the phrase and count columns, and where the data starts. read then splits the rest
 * with that delimiter, turns each row into a pair and counts the rows it drops. count and number
 * turn the ways planners write numbers into whole counts.
 */
#include "PlannerCsv.h"

#include "SuggestionIndex.h"
#include "Utf8Text.h"

#include <array>

namespace PlannerCsv
{

namespace
{

// Enough for a report's title lines, few enough that a headerless file is not scanned.
constexpr std::size_t headerSearchLines = 20;
// A header row names its columns in far less; a longer line (a phrase of
// megabytes) is passed over unsplit.
constexpr std::size_t headerLineBytes = 64 * 1024;
// Compared against the trimmed field after SuggestionIndex::fold, and only when the sizes already
// match.
constexpr std::array<std::string_view, 3> phraseNames = {"keyword", "search term", "phrase"};
// In order of preference when a header has more than one.
constexpr std::array<std::string_view, 5> countNames = {"avg. monthly searches", "searches",
                                                        "search volume", "volume", "count"};
// Tried in this order on each header candidate line.
constexpr std::array<char, 3> delimiters = {'\t', ';', ','};

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Returns the index of the first field that matches a name, trying the names in the array's order,
// so "Searches" in a later column beats "Count" in an earlier one; nullopt when no field matches.
template <std::size_t N>
std::optional<std::size_t> column(const std::vector<std::string>& fields,
                                  const std::array<std::string_view, N>& names)
{
    for (std::string_view name : names) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // Sizes first: a field may be a phrase of megabytes.
            const std::string_view field = trim(fields[i]);
            if (field.size() == name.size() && SuggestionIndex::fold(field) == name)
                return i;
        }
    }
    return std::nullopt;
}

// A phrase on one line of a page: line breaks and tabs of a quoted field are spaces.
std::string phraseOf(std::string_view field)
{
    // After cleanUtf8, every control byte and DEL becomes a space and the ends are trimmed, so a
    // quoted "a\nb" gives "a b".
    std::string phrase = cleanUtf8(field);
    for (char& c : phrase) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return std::string(trim(phrase));
}

// Separators between digit groups: comma, space, no-break space, narrow no-break space.
std::size_t groupSeparator(std::string_view text)
{
    // An apostrophe is accepted too, as in "1'000"; the result is the separator's length in bytes,
    // or 0 when none starts the text.
    if (!text.empty() && (text[0] == ',' || text[0] == ' ' || text[0] == '\''))
        return 1;
    if (text.substr(0, 2) == "\xC2\xA0")
        return 2;
    if (text.substr(0, 3) == "\xE2\x80\xAF")
        return 3;
    return 0;
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads digits with group separators, then an optional fraction, then an optional k, m or b
// multiplier; no digit at all, or anything else after the number, gives nullopt.
std::optional<long long> number(std::string_view text)
{
    constexpr int mostDigits = 15;
    long long whole = 0;
    int digits = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (digit(text[i])) {
            // More than 15 digits are refused, which keeps whole * 10 far from overflow.
            if (++digits > mostDigits)
                return std::nullopt;
            whole = whole * 10 + (text[i] - '0');
            ++i;
        } else if (const std::size_t skip = groupSeparator(text.substr(i));
                   skip && digits && i + skip < text.size() && digit(text[i + skip])) {
            i += skip;
        } else {
            break;
        }
    }
    if (!digits)
        return std::nullopt;
    // A fraction counts only with a multiplier ("1.5K"); plain counts are whole.
    long long fraction = 0;
    long long scale = 1;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && digit(text[i])) {
            // Only the first six fraction digits count; later ones are read and dropped.
            if (scale < 1000000) {
                fraction = fraction * 10 + (text[i] - '0');
                scale *= 10;
            }
            ++i;
        }
    }
    const std::string_view suffix = trim(text.substr(i));
    long long multiplier = 1;
    if (suffix == "k" || suffix == "K")
        multiplier = 1000;
    else if (suffix == "m" || suffix == "M")
        multiplier = 1000000;
    else if (suffix == "b" || suffix == "B")
        multiplier = 1000000000;
    else if (!suffix.empty())
        return std::nullopt;
    // Keeps the product at 15 digits or fewer; "2M" gives whole 2 times multiplier 1000000, which
    // is 2000000.
    if (whole > 999999999999999LL / multiplier)
        return std::nullopt;
    // For "1.5K": whole 1, fraction 5, scale 10, so 1000 + 5*1000/10 = 1500; without a multiplier
    // "1.5" gives 1 + 5/10 = 1, because integer division drops the fraction.
    return whole * multiplier + fraction * multiplier / scale;
}

} // namespace

// Walks the text once, byte by byte, building the current field; fieldStarted tells whether a
// quote opens a quoted field or is an ordinary byte inside one.
void forEachRecord(std::string_view text, char delimiter,
                   const std::function<void(const std::vector<std::string>&)>& row)
{
    std::vector<std::string> fields;
    std::string field;
    std::size_t i = 0;
    bool fieldStarted = false;
    while (i < text.size()) {
        const char c = text[i];
        // A quote counts only at the start of a field; in the middle, as in 5" screen, it is kept
        // as a byte.
        if (c == '"' && !fieldStarted) {
            // A quoted field runs to the quote not doubled; what follows it up to the
            // delimiter is kept too, as spreadsheets do.
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    // Two quotes in a row inside a quoted field stand for one quote.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            // Set even for an empty quoted field (""), so a last record holding only that field is
            // still reported.
            fieldStarted = true;
            continue;
        }
        if (c == delimiter) {
            fields.push_back(std::move(field));
            field.clear();
            fieldStarted = false;
        } else if (c == '\n') {
            // A CR before the LF is dropped, so CRLF files split like LF ones; a CR inside a
            // quoted field is kept.
            if (!field.empty() && field.back() == '\r')
                field.pop_back();
            fields.push_back(std::move(field));
            row(fields);
            fields.clear();
            field.clear();
            fieldStarted = false;
        } else {
            field += c;
            fieldStarted = true;
        }
        ++i;
    }
    // Emits a last record that has no closing newline; after a trailing newline both are clear, so
    // no empty record is added.
    if (fieldStarted || !fields.empty()) {
        if (!field.empty() && field.back() == '\r')
            field.pop_back();
        fields.push_back(std::move(field));
        row(fields);
    }
}

// Lines longer than headerLineBytes are skipped. A header with a count column returns at once. A
// line with only a phrase column is returned after all delimiters on it are tried, so a later line
// never replaces it.
std::optional<Header> findHeader(std::string_view text)
{
    std::optional<Header> found;
    std::size_t start = 0;
    for (std::size_t line = 0; line < headerSearchLines && start < text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        // end includes the newline, so it becomes dataOffset, the first byte of the next line.
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view current = text.substr(start, end - start);
        if (current.size() > headerLineBytes) {
            start = end;
            continue;
        }
        for (char delimiter : delimiters) {
            std::vector<std::string> fields;
            // Keeps only the first record; the view stops at the newline, so an opened quote runs
            // to the line's end.
            forEachRecord(current, delimiter, [&](const std::vector<std::string>& row) {
                if (fields.empty())
                    fields = row;
            });
            const std::optional<std::size_t> phrase = column(fields, phraseNames);
            if (!phrase)
                continue;
            Header header{delimiter, end, *phrase, column(fields, countNames)};
            if (header.countColumn)
                return header;
            if (!found)
                found = header;
        }
        if (found)
            return found;
        start = end;
    }
    return found;
}

Rows read(std::string_view text, const Header& header)
{
    Rows rows;
    // Without a count column nothing is read, so no rows come back, not even malformed ones.
    if (!header.countColumn)
        return rows;
    const std::size_t phraseAt = header.phraseColumn;
    const std::size_t countAt = *header.countColumn;
    // The offset is clamped to the text's size, so a header on the last line leaves an empty tail.
    forEachRecord(text.substr(std::min(header.dataOffset, text.size())), header.delimiter,
                  [&](const std::vector<std::string>& fields) {
                      // A row whose every field is blank after trimming is skipped without being
                      // counted.
                      bool empty = true;
                      for (const std::string& field : fields)
                          empty = empty && trim(field).empty();
                      if (empty)
                          return;
                      std::string phrase =
                          phraseAt < fields.size() ? phraseOf(fields[phraseAt]) : std::string();
                      const std::optional<long long> searches =
                          countAt < fields.size() ? count(fields[countAt]) : std::nullopt;
                      if (phrase.empty() || !searches) {
                          ++rows.malformed;
                          return;
                      }
                      // Checked on the phrase after it has been cleaned and trimmed.
                      if (phrase.size() > SuggestionIndex::maxPhraseBytes) {
                          ++rows.tooLong;
                          return;
                      }
                      rows.phrases.emplace_back(std::move(phrase), *searches);
                  });
    return rows;
}

// Only the first dash kind found is used, checked in the order en dash, em dash, hyphen. The part
// after the dash must also read as a number, or the whole field is refused, so "1K – 10K" gives
// 1000 and "10-x" gives nullopt. A dash at the start is no range, so "-5" reaches number and fails
// on the minus.
std::optional<long long> count(std::string_view field)
{
    std::string_view text = trim(field);
    // The lower bound of a range; a dash in front is a minus sign, never a count.
    for (std::string_view dash : {std::string_view("\xE2\x80\x93"),
                                  std::string_view("\xE2\x80\x94"), std::string_view("-")}) {
        const std::size_t at = text.find(dash);
        if (at != std::string_view::npos && at > 0) {
            if (!number(trim(text.substr(at + dash.size()))))
                return std::nullopt;
            text = trim(text.substr(0, at));
            break;
        }
    }
    return number(text);
}

} // namespace PlannerCsv
