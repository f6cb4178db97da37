#include "core/lists/WordSplitter.h"

#include "core/results/TextArena.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace
{

// Word_Break classes the table cuts by; Icu sends the phrase to ICU.
enum Class : quint8 { Other, Letter, Digit, Joiner, MidLetter, MidNum, MidBoth, Icu };

constexpr char32_t tableEnd = 0x0590; // Hebrew starts here, with rules of its own

std::array<quint8, tableEnd> buildClasses()
{
    std::array<quint8, tableEnd> classes{};
    for (char32_t c = 0; c < tableEnd; ++c) {
        const UChar32 u = UChar32(c);
        quint8 k = Icu;
        switch (u_getIntPropertyValue(u, UCHAR_WORD_BREAK)) {
        case U_WB_ALETTER:
            k = Letter;
            break;
        case U_WB_NUMERIC:
            k = Digit;
            break;
        case U_WB_EXTENDNUMLET:
            k = Joiner;
            break;
        case U_WB_MIDLETTER:
            k = MidLetter;
            break;
        case U_WB_MIDNUM:
            k = MidNum;
            break;
        case U_WB_MIDNUMLET:
        case U_WB_SINGLE_QUOTE:
            k = MidBoth;
            break;
        // Joins only Hebrew letters, and any Hebrew letter sends its phrase to ICU.
        case U_WB_DOUBLE_QUOTE:
        case U_WB_OTHER:
        case U_WB_CR:
        case U_WB_LF:
        case U_WB_NEWLINE:
        case U_WB_WSEGSPACE:
            // A letter or digit outside the word classes is ICU's to judge.
            k = u_isalnum(u) ? Icu : Other;
            break;
        default: // marks, format characters, quotation marks of Hebrew...
            break;
        }
        // Emoji join by rules of their own.
        if (u_hasBinaryProperty(u, UCHAR_EXTENDED_PICTOGRAPHIC))
            k = Icu;
        classes[c] = k;
    }
    // ICU's own word rules differ from the property in these two: a colon
    // never joins letters, and "@" is a letter (so an e-mail address is one word).
    classes[u':'] = Other;
    classes[u'@'] = Letter;
    return classes;
}

const std::array<quint8, tableEnd>& classes()
{
    static const std::array<quint8, tableEnd> table = buildClasses();
    return table;
}

std::array<char16_t, 128> buildAsciiFold()
{
    std::array<char16_t, 128> fold{};
    for (char16_t c = 0; c < 128; ++c)
        fold[c] = (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
    return fold;
}

// For each character below tableEnd, what full case folding makes of it when
// that is one character the table cuts by; 0 when it is more than one, or
// one the table sends to ICU.
std::array<char16_t, tableEnd> buildTableFold()
{
    const auto& table = classes();
    std::array<char16_t, tableEnd> fold{};
    for (char16_t c = 1; c < tableEnd; ++c) {
        char16_t out[4];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_strFoldCase(out, 4, &c, 1, U_FOLD_CASE_DEFAULT, &status);
        if (U_SUCCESS(status) && length == 1 && out[0] < tableEnd && table[out[0]] != Icu)
            fold[c] = out[0];
    }
    return fold;
}

constexpr bool inWord(quint8 k)
{
    return k == Letter || k == Digit || k == Joiner;
}

} // namespace

WordSplitter::WordSplitter() = default;

WordSplitter::~WordSplitter()
{
    if (m_breaks)
        ubrk_close(m_breaks);
}

void WordSplitter::split(QStringView phrase)
{
    m_phrase = phrase;
    m_words.clear();
    if (fold(phrase))
        cutByTable();
    else
        cutByIcu();
}

void WordSplitter::split(QByteArrayView phrase)
{
    m_words.clear();
    if (foldAscii(phrase)) {
        cutByTable();
        return;
    }
    if (m_length < 0) {
        // Past what the table folds: the phrase as UTF-16, cut as any other.
        utf8Into(phrase, m_decoded);
        split(QStringView(m_decoded));
        return;
    }
    cutByIcu();
}

bool WordSplitter::foldAscii(QByteArrayView phrase)
{
    static const std::array<char16_t, 128> asciiFold = buildAsciiFold();
    const qsizetype n = phrase.size();
    if (m_folded.size() < size_t(n))
        m_folded.resize(size_t(n));
    if (m_widened.size() < size_t(n))
        m_widened.resize(size_t(n));
    const auto* in = reinterpret_cast<const uchar*>(phrase.data());
    char16_t* out = m_folded.data();
    char16_t* widened = m_widened.data();
    const auto& table = classes();
    bool icu = false;
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = in[i];
        if (c >= 0x80) {
            // Past ASCII: on through the table where it folds the rest.
            if (icu || !foldTwoByte(phrase, i))
                m_length = -1;
            return m_length >= 0;
        }
        out[i] = asciiFold[c];
        widened[i] = c;
        icu = icu || table[c] == Icu;
    }
    // ASCII folds one to one: every word sits where it sits in the phrase.
    m_length = n;
    m_aligned = true;
    m_phrase = QStringView(widened, n);
    return !icu;
}

bool WordSplitter::foldTwoByte(QByteArrayView phrase, qsizetype from)
{
    // Full case folding folds each character by itself, so character by
    // character through a table gives what folding the whole phrase gives,
    // as long as each folds into one character the table cuts by.
    static const std::array<char16_t, tableEnd> tableFold = buildTableFold();
    const qsizetype n = phrase.size();
    const auto* in = reinterpret_cast<const uchar*>(phrase.data());
    // Never more UTF-16 units than UTF-8 bytes: the buffers hold them.
    char16_t* out = m_folded.data();
    char16_t* widened = m_widened.data();
    qsizetype units = from;
    for (qsizetype i = from; i < n; ++i) {
        char16_t c = in[i];
        if (c >= 0x80) {
            // Two bytes hold U+0080 .. U+07FF; a longer sequence is past the table.
            if (c < 0xC2 || c > 0xDF || i + 1 >= n || (in[i + 1] & 0xC0) != 0x80)
                return false;
            c = char16_t((c & 0x1F) << 6 | (in[++i] & 0x3F));
            if (c >= tableEnd)
                return false;
        }
        const char16_t folded = tableFold[c];
        if (folded == 0 && c != 0)
            return false;
        widened[units] = c;
        out[units++] = folded;
    }
    m_length = units;
    m_aligned = true;
    m_phrase = QStringView(widened, units);
    return true;
}

QList<QString> WordSplitter::words(QStringView phrase)
{
    WordSplitter splitter;
    splitter.split(phrase);
    QList<QString> words;
    words.reserve(splitter.count());
    for (qsizetype i = 0; i < splitter.count(); ++i)
        words.append(splitter.word(i).toString());
    return words;
}

bool WordSplitter::fold(QStringView phrase)
{
    static const std::array<char16_t, 128> asciiFold = buildAsciiFold();
    const qsizetype n = phrase.size();
    if (m_folded.size() < size_t(n))
        m_folded.resize(size_t(n));
    const char16_t* in = phrase.utf16();
    char16_t* out = m_folded.data();
    const auto& table = classes();
    qsizetype i = 0;
    bool icu = false;
    for (; i < n && in[i] < 0x80; ++i) {
        out[i] = asciiFold[in[i]];
        icu = icu || table[in[i]] == Icu;
    }
    if (i == n) {
        m_length = n;
        m_aligned = true;
        return !icu;
    }

    // Full folding may make a character longer ("ß" becomes "ss").
    UErrorCode status = U_ZERO_ERROR;
    int32_t length =
        u_strFoldCase(out, int32_t(m_folded.size()), in, int32_t(n), U_FOLD_CASE_DEFAULT, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        m_folded.resize(size_t(length));
        out = m_folded.data();
        status = U_ZERO_ERROR;
        length = u_strFoldCase(out, length, in, int32_t(n), U_FOLD_CASE_DEFAULT, &status);
    }
    if (U_FAILURE(status)) {
        // Cannot happen with a big enough buffer; the phrase then compares unfolded.
        std::copy(in, in + n, out);
        length = int32_t(n);
    }
    m_length = length;
    // Folding never shortens a character, so equal lengths mean every word
    // sits where it sits in the phrase.
    m_aligned = length == n;
    if (!m_aligned)
        mapOrigins();

    for (qsizetype j = 0; j < m_length; ++j) {
        if (out[j] >= tableEnd || table[out[j]] == Icu)
            return false;
    }
    return true;
}

QStringView WordSplitter::written(qsizetype i) const
{
    const Span s = m_words[size_t(i)];
    if (m_aligned)
        return m_phrase.mid(s.from, s.length);
    if (m_origins.empty())
        return word(i);
    // From the character the word's first unit came from to the end of the
    // one its last unit came from.
    const qsizetype from = m_origins[size_t(s.from)];
    const qsizetype last = m_origins[size_t(s.from + s.length - 1)];
    const qsizetype end = last + (m_phrase[last].isHighSurrogate() ? 2 : 1);
    return m_phrase.mid(from, std::min(end, m_phrase.size()) - from);
}

void WordSplitter::mapOrigins()
{
    // Full case folding maps each character by itself, whatever stands
    // around it, so folding one at a time tells where each folded unit came from.
    m_origins.clear();
    const char16_t* in = m_phrase.utf16();
    const qsizetype n = m_phrase.size();
    char16_t one[8];
    for (qsizetype i = 0; i < n;) {
        const qsizetype units =
            (m_phrase[i].isHighSurrogate() && i + 1 < n && m_phrase[i + 1].isLowSurrogate()) ? 2
                                                                                             : 1;
        UErrorCode status = U_ZERO_ERROR;
        const int32_t folded =
            u_strFoldCase(one, 8, in + i, int32_t(units), U_FOLD_CASE_DEFAULT, &status);
        if (U_FAILURE(status))
            break;
        m_origins.insert(m_origins.end(), size_t(folded), i);
        i += units;
    }
    if (m_origins.size() != size_t(m_length))
        m_origins.clear();
}

void WordSplitter::cutByTable()
{
    const auto& table = classes();
    const char16_t* text = m_folded.data();
    const qsizetype n = m_length;
    // Icu only comes here when ICU itself failed; its letters then count as letters.
    const auto kind = [&](qsizetype at) -> quint8 {
        const char16_t c = text[at];
        const quint8 k = c < tableEnd ? table[c] : quint8(Icu);
        return k == Icu ? quint8(Letter) : k;
    };
    qsizetype i = 0;
    while (i < n) {
        quint8 k = kind(i);
        if (!inWord(k)) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        bool lettersOrDigits = k != Joiner;
        quint8 last = k;
        ++i;
        while (i < n) {
            k = kind(i);
            if (inWord(k)) {
                lettersOrDigits = lettersOrDigits || k != Joiner;
                last = k;
                ++i;
                continue;
            }
            // "can't", "e.g", "3.5", "1,000": one word across one middle character.
            if (i + 1 < n) {
                const quint8 next = kind(i + 1);
                const bool betweenLetters =
                    last == Letter && next == Letter && (k == MidLetter || k == MidBoth);
                const bool betweenDigits =
                    last == Digit && next == Digit && (k == MidNum || k == MidBoth);
                if (betweenLetters || betweenDigits) {
                    i += 2;
                    continue;
                }
            }
            break;
        }
        // ICU counts a lone "_" as no word, but "__" as one.
        if (lettersOrDigits || i - start > 1)
            m_words.push_back({start, i - start});
    }
}

void WordSplitter::cutByIcu()
{
    UErrorCode status = U_ZERO_ERROR;
    if (!m_breaks) {
        m_breaks = ubrk_open(UBRK_WORD, "", nullptr, 0, &status);
        if (U_FAILURE(status)) {
            m_breaks = nullptr;
            cutByTable();
            return;
        }
    }
    ubrk_setText(m_breaks, m_folded.data(), int32_t(m_length), &status);
    if (U_FAILURE(status)) {
        cutByTable();
        return;
    }
    int32_t start = ubrk_first(m_breaks);
    for (int32_t end = ubrk_next(m_breaks); end != UBRK_DONE; end = ubrk_next(m_breaks)) {
        if (ubrk_getRuleStatus(m_breaks) >= UBRK_WORD_NONE_LIMIT)
            m_words.push_back({start, end - start});
        start = end;
    }
}
