#include "core/lists/WordFilter.h"

#include "core/lists/WordSplitter.h"
#include "core/results/GridLine.h"
#include "core/results/GridRows.h"
#include "core/results/Progress.h"
#include "core/results/RowFeed.h"

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

// ASCII letters (folded), digits, "_" and "@": the characters ASCII words are
// made of, never cut apart; 0 for every other character.
constexpr std::array<char16_t, 128> runCharacters()
{
    std::array<char16_t, 128> table{};
    for (char16_t c = 0; c < 128; ++c) {
        if (c >= u'A' && c <= u'Z')
            table[c] = char16_t(c + (u'a' - u'A'));
        else if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'@')
            table[c] = c;
    }
    return table;
}

constexpr std::array<char16_t, 128> runChar = runCharacters();

// The sieves: 65,536 bits each, one set for each key of an entry's word (or
// of its runs). A key is made of the length and the first, second and last
// units, so telling a word from the entries' costs no pass over it.
quint32 sieveKey(quint32 first, quint32 second, quint32 last, qsizetype length)
{
    return (first * 0x9E37u + second * 0x85EBu + last * 0x27D5u + quint32(length) * 0xC2B3u) &
           0xFFFFu;
}

quint32 sieveKey(QStringView word)
{
    if (word.isEmpty())
        return 0;
    return sieveKey(word[0].unicode(), word.size() < 2 ? 0 : word[1].unicode(),
                    word.back().unicode(), word.size());
}

bool inSieve(const std::vector<quint64>& sieve, quint32 key)
{
    return ((sieve[key >> 6] >> (key & 63)) & 1u) != 0;
}

void addToSieve(std::vector<quint64>& sieve, quint32 key)
{
    sieve[key >> 6] |= quint64(1) << (key & 63);
}

// Calls found(key) with the sieve key of each run of run characters, and
// stops, giving true, when found does; at a character past ASCII it stops
// too, giving `pastAscii`, or, when that is false, takes it as a separator.
template <typename Unit, typename Found>
bool forEachRun(const Unit* c, qsizetype n, bool pastAscii, Found found)
{
    qsizetype length = 0;
    char16_t first = 0;
    char16_t second = 0;
    char16_t last = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = char16_t(std::make_unsigned_t<Unit>(c[i]));
        if (ch >= 0x80 && pastAscii)
            return true;
        const char16_t r = ch < 0x80 ? runChar[ch] : char16_t(0);
        if (r) {
            if (length == 0)
                first = r;
            else if (length == 1)
                second = r;
            last = r;
            ++length;
            continue;
        }
        if (length > 0 && found(sieveKey(first, second, last, length)))
            return true;
        length = 0;
        second = 0;
    }
    return length > 0 && found(sieveKey(first, second, last, length));
}

template <typename Found> bool forEachRun(QStringView text, bool pastAscii, Found found)
{
    return forEachRun(text.utf16(), text.size(), pastAscii, found);
}

#ifdef __SSE2__
// A phrase of at most 64 bytes, a bit for each byte.
struct ByteMasks {
    quint64 runs = 0;    // run characters
    quint64 middles = 0; // ".", ",", ";" and "'": these may join runs into one word
    quint32 high = 0;    // nonzero when a byte is past ASCII
};

// Sixteen bytes into the masks from bit `at` on.
void addMasks(const char* bytes, int at, ByteMasks& masks)
{
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    // Bytes past ASCII are negative here, so no range below takes them.
    const __m128i lower = _mm_or_si128(c, _mm_set1_epi8(0x20));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8(0x60)),
                                         _mm_cmplt_epi8(lower, _mm_set1_epi8(0x7B)));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8(0x2F)),
                                        _mm_cmplt_epi8(c, _mm_set1_epi8(0x3A)));
    const __m128i joiner = _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8(0x5F)),
                                        _mm_cmpeq_epi8(c, _mm_set1_epi8(0x40)));
    const __m128i middle = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8(0x2E)),
                                                     _mm_cmpeq_epi8(c, _mm_set1_epi8(0x2C))),
                                        _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8(0x3B)),
                                                     _mm_cmpeq_epi8(c, _mm_set1_epi8(0x27))));
    masks.high |= quint32(_mm_movemask_epi8(c));
    masks.runs |=
        quint64(quint32(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), joiner))))
        << at;
    masks.middles |= quint64(quint32(_mm_movemask_epi8(middle))) << at;
}

// A phrase of at most 64 bytes with 64 bytes readable from its start: the
// run characters and the blanks, a bit for each byte (those past the phrase
// included, to be cut off by the caller). Telling these two takes less than
// all of ByteMasks, and most phrases hold nothing else.
struct RunsAndBlanks {
    quint64 runs = 0;
    quint64 blanks = 0;
    quint64 underscores = 0;
    quint64 high = 0; // bytes past ASCII
};

Q_ALWAYS_INLINE void addRunsAndBlanks(const char* bytes, int at, RunsAndBlanks& masks)
{
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    // a-z in any case, then 0-9, each as one unsigned range: shifted to start
    // at -128, a signed compare takes the range alone.
    const __m128i lower = _mm_or_si128(c, _mm_set1_epi8(0x20));
    const __m128i letter = _mm_cmplt_epi8(_mm_add_epi8(lower, _mm_set1_epi8(char(0x80 - 'a'))),
                                          _mm_set1_epi8(char(0x80 + 26)));
    const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(c, _mm_set1_epi8(char(0x80 - '0'))),
                                         _mm_set1_epi8(char(0x80 + 10)));
    const __m128i joiner =
        _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('_')), _mm_cmpeq_epi8(c, _mm_set1_epi8('@')));
    const __m128i run = _mm_or_si128(_mm_or_si128(letter, digit), joiner);
    masks.runs |= quint64(quint32(_mm_movemask_epi8(run))) << at;
    masks.blanks |= quint64(quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_set1_epi8(' ')))))
                    << at;
    masks.underscores |= quint64(quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_set1_epi8('_')))))
                         << at;
    masks.high |= quint64(quint32(_mm_movemask_epi8(c))) << at;
}

Q_ALWAYS_INLINE RunsAndBlanks runsAndBlanks(const char* p, int n)
{
    RunsAndBlanks masks;
    addRunsAndBlanks(p, 0, masks);
    addRunsAndBlanks(p + 16, 16, masks);
    if (n > 32) {
        addRunsAndBlanks(p + 32, 32, masks);
        addRunsAndBlanks(p + 48, 48, masks);
    }
    const quint64 phrase = n >= 64 ? ~quint64(0) : (quint64(1) << n) - 1;
    masks.runs &= phrase;
    masks.blanks &= phrase;
    masks.underscores &= phrase;
    masks.high &= phrase;
    return masks;
}

bool isMiddle(uchar c)
{
    return c == '.' || c == ',' || c == ';' || c == '\'';
}

ByteMasks byteMasks(QByteArrayView phrase)
{
    const char* p = phrase.data();
    const int n = int(phrase.size());
    ByteMasks masks;
    if (n >= 16) {
        int at = 0;
        for (; at + 16 <= n; at += 16)
            addMasks(p + at, at, masks);
        // The last sixteen bytes again, ending where the phrase ends: never
        // a byte past it, as the arena's block may end there.
        if (at < n)
            addMasks(p + n - 16, n - 16, masks);
        return masks;
    }
    for (int i = 0; i < n; ++i) {
        const uchar c = uchar(p[i]);
        masks.high |= c & 0x80;
        masks.runs |= quint64(runChar[c & 0x7F] != 0) << i;
        masks.middles |= quint64(isMiddle(c)) << i;
    }
    return masks;
}

// Calls found(p, start, length) for each run of the mask, and stops, giving
// true, when found does.
template <typename Found> bool forEachRunOf(quint64 runs, Found found)
{
    while (runs != 0) {
        const int start = std::countr_zero(runs);
        const int length = std::countr_one(runs >> start);
        if (found(start, length))
            return true;
        const int end = start + length;
        runs &= end >= 64 ? 0 : ~quint64(0) << end;
    }
    return false;
}

quint32 runKey(const char* p, int start, int length)
{
    return sieveKey(runChar[uchar(p[start])], length < 2 ? 0 : runChar[uchar(p[start + 1])],
                    runChar[uchar(p[start + length - 1])], length);
}
#endif

} // namespace

// The bytes from a phrase's start that the masks and the runs' hashes read.
constexpr int judgedInPlace = 64 + AsciiWords::bytesRead;

struct WordFilter::Scan {
    WordSplitter splitter;
    // Room for the runs of 64 bytes at least.
    std::vector<int> ids = std::vector<int>(32);
    // The phrase number at which each entry was last found, so nothing is cleared per phrase.
    std::vector<quint32> foundAt;
    quint32 phrase = 0;
};

WordFilter::WordFilter(const WordLists& lists)
    : m_leaveOutRows(int(lists.leaveOut.size())), m_keepOnlyRows(int(lists.keepOnly.size()))
{
    WordSplitter splitter;
    std::vector<std::vector<int>> byFirst;
    const auto addList = [&](const QStringList& list, bool keep) {
        for (int i = 0; i < list.size(); ++i) {
            splitter.split(list.at(i));
            if (splitter.count() == 0)
                continue;
            const Entry entry{int(m_entryWords.size()), int(splitter.count()), keep, i};
            for (qsizetype w = 0; w < splitter.count(); ++w) {
                const QStringView word = splitter.word(w);
                const int id = m_words.add(word);
                m_ascii.add(word, id);
                m_entryWords.push_back(id);
                addToSieve(m_sieve, sieveKey(word));
                addRuns(word);
            }
            byFirst.resize(size_t(m_words.size()));
            byFirst[size_t(m_entryWords[size_t(entry.from)])].push_back(int(m_entries.size()));
            if (keep)
                m_keepEntries.push_back(int(m_entries.size()));
            m_entries.push_back(entry);
        }
    };
    addList(lists.leaveOut, false);
    addList(lists.keepOnly, true);
    byFirst.resize(size_t(m_words.size()));
    // One array for all: a word found costs one look for its entries.
    m_starts.resize(byFirst.size());
    for (size_t id = 0; id < byFirst.size(); ++id) {
        m_starts[id] = {int(m_startList.size()), int(byFirst[id].size()),
                        byFirst[id].empty() ? 0 : byFirst[id].front(),
                        byFirst[id].empty() ? Entry{} : m_entries[size_t(byFirst[id].front())]};
        m_startList.insert(m_startList.end(), byFirst[id].begin(), byFirst[id].end());
    }
}

void WordFilter::addRuns(QStringView word)
{
    // A word past ASCII gives its ASCII runs too: more than needed, never less.
    forEachRun(word, false, [this](quint32 key) {
        addToSieve(m_runSieve, key);
        return false;
    });
}

bool WordFilter::mayHold(QStringView word) const
{
    return inSieve(m_sieve, sieveKey(word));
}

bool WordFilter::mayHoldAny(QStringView phrase) const
{
    // Past ASCII, folding and ICU's word rules decide: the phrase is cut in full.
    return forEachRun(phrase, true, [this](quint32 key) { return inSieve(m_runSieve, key); });
}

bool WordFilter::mayHoldAny(QByteArrayView phrase) const
{
    return forEachRun(phrase.data(), phrase.size(), true,
                      [this](quint32 key) { return inSieve(m_runSieve, key); });
}

bool WordFilter::ruledOutByKeepOnly(WordFilterResult* counts) const
{
    if (counts) {
        for (const int e : m_keepEntries)
            ++counts->keepOnlyRemoved[m_entries[size_t(e)].index];
    }
    return false;
}

bool WordFilter::judge(QStringView phrase, Scan& scan, WordFilterResult* counts) const
{
    if (!mayHoldAny(phrase))
        return judgeHoldingNone(counts);
    scan.splitter.split(phrase);
    return judgeWords(scan, counts);
}

inline bool WordFilter::judge(QByteArrayView phrase, qsizetype readable, Scan& scan,
                              WordFilterResult* counts) const
{
#ifdef __SSE2__
    // Most phrases: ASCII words and blanks, short, with more of their block after them.
    const int n = int(phrase.size());
    if (n <= 64 && readable >= judgedInPlace) {
        const RunsAndBlanks quick = runsAndBlanks(phrase.data(), n);
        if ((quick.runs | quick.blanks) == (n >= 64 ? ~quint64(0) : (quint64(1) << n) - 1))
            return judgeRuns(phrase.data(), quick.runs, quick.underscores, scan, counts);
    }
#endif
    return judgeAny(phrase, readable, scan, counts);
}

bool WordFilter::judgeAny(QByteArrayView phrase, qsizetype readable, Scan& scan,
                          WordFilterResult* counts) const
{
#ifdef __SSE2__
    const int n = int(phrase.size());
    if (phrase.size() <= 64) {
        const char* p = phrase.data();
        // The masks and the runs' hashes read up to 64 + 8 bytes from the
        // start: where the phrase's block ends sooner, they read a copy.
        constexpr int reach = judgedInPlace;
        alignas(16) char copy[reach];
        if (readable < reach) {
            std::memset(copy, 0, sizeof copy);
            std::memcpy(copy, p, size_t(n));
            p = copy;
        }
        const RunsAndBlanks quick = runsAndBlanks(p, n);
        if ((quick.runs | quick.blanks) == (n >= 64 ? ~quint64(0) : (quint64(1) << n) - 1))
            return judgeRuns(p, quick.runs, quick.underscores, scan, counts);
        if (quick.high == 0) {
            const ByteMasks masks = byteMasks(phrase);
            if (masks.middles == 0)
                return judgeRuns(p, masks.runs, quick.underscores, scan, counts);
            if (!forEachRunOf(masks.runs, [&](int start, int length) {
                    return inSieve(m_runSieve, runKey(p, start, length));
                }))
                return judgeHoldingNone(counts);
        }
        scan.splitter.split(phrase);
        return judgeWords(scan, counts);
    }
#else
    Q_UNUSED(readable);
#endif
    if (!mayHoldAny(phrase))
        return judgeHoldingNone(counts);
    scan.splitter.split(phrase);
    return judgeWords(scan, counts);
}

#ifdef __SSE2__
bool WordFilter::judgeRuns(const char* p, quint64 runs, quint64 underscores, Scan& scan,
                           WordFilterResult* counts) const
{
    // Nothing joins two runs into one word here, so the phrase's words are
    // its runs, looked up as their bytes stand.
    quint64 starts = runs & ~(runs << 1);
    quint64 lasts = runs & ~(runs >> 1);
    // A lone "_" is no word, so the runs after it are not the words they
    // stand for: such a phrase is judged run by run.
    if ((starts & lasts & underscores) != 0)
        return judgeManyRuns(p, runs, scan, counts);
    // Four runs are looked up at a fixed cost, without a branch for each:
    // only a phrase with a word found, or one its slot cannot tell, is
    // looked at closely. Bit 63 stands in for the runs a phrase lacks.
    constexpr quint64 none = quint64(1) << 63;
    constexpr size_t fixedRuns = 4;
    int* ids = scan.ids.data();
    quint64 found = 0;
    bool unsure = false;
    size_t count = 0;
#pragma GCC unroll 4
    for (size_t r = 0; r < fixedRuns; ++r) {
        const bool real = starts != 0;
        const int start = std::countr_zero(starts | none);
        const int length = std::countr_zero(lasts | none) - start + 1;
        starts &= starts - 1;
        lasts &= lasts - 1;
        bool notHome = false;
        const int id =
            m_ascii.atHome(p + start, length, AsciiWords::hash(p + start, length), notHome);
        ids[r] = id;
        found |= quint64(real & (id >= 0)) << r;
        unsure = unsure | (real & notHome);
        count += real ? 1 : 0;
    }
    if (starts != 0 || unsure)
        return judgeManyRuns(p, runs, scan, counts);
    return found != 0 ? judgeFound(scan, count, found, counts) : judgeHoldingNone(counts);
}

bool WordFilter::judgeManyRuns(const char* p, quint64 runs, Scan& scan,
                               WordFilterResult* counts) const
{
    int* ids = scan.ids.data();
    size_t words = 0;
    bool any = false;
    forEachRunOf(runs, [&](int start, int length) {
        if (length == 1 && p[start] == '_')
            return false;
        const int id = m_ascii.find(p + start, length);
        ids[words++] = id;
        any = any || id >= 0;
        return false;
    });
    return any ? judgeIds(scan, words, counts) : judgeHoldingNone(counts);
}
#endif

bool WordFilter::judgeWords(Scan& scan, WordFilterResult* counts) const
{
    const size_t n = size_t(scan.splitter.count());
    if (scan.ids.size() < n)
        scan.ids.resize(n);
    for (size_t j = 0; j < n; ++j) {
        const QStringView word = scan.splitter.word(qsizetype(j));
        scan.ids[j] = mayHold(word) ? m_words.find(word) : -1;
    }
    return judgeIds(scan, n, counts);
}

bool WordFilter::judgeIds(Scan& scan, size_t n, WordFilterResult* counts) const
{
    const quint32 stamp = ++scan.phrase;
    Verdict verdict;
    for (size_t j = 0; j < n; ++j) {
        if (scan.ids[j] >= 0)
            matchAt(scan, j, n, stamp, verdict, counts);
    }
    return finish(scan, stamp, verdict, counts);
}

bool WordFilter::judgeFound(Scan& scan, size_t n, quint64 found, WordFilterResult* counts) const
{
    const quint32 stamp = ++scan.phrase;
    Verdict verdict;
    do {
        matchAt(scan, size_t(std::countr_zero(found)), n, stamp, verdict, counts);
        found &= found - 1;
    } while (found != 0);
    return finish(scan, stamp, verdict, counts);
}

void WordFilter::matchAt(Scan& scan, size_t j, size_t n, quint32 stamp, Verdict& verdict,
                         WordFilterResult* counts) const
{
    const int* ids = scan.ids.data();
    quint32* foundAt = scan.foundAt.data();
    const Starts& starts = m_starts[size_t(ids[j])];
    for (int s = 0; s < starts.count; ++s) {
        const int e = s == 0 ? starts.firstEntry : m_startList[size_t(starts.from + s)];
        const Entry& entry = s == 0 ? starts.first : m_entries[size_t(e)];
        if (foundAt[e] == stamp || j + size_t(entry.words) > n)
            continue;
        const int* words = m_entryWords.data() + entry.from;
        bool inSequence = true;
        for (int w = 1; w < entry.words && inSequence; ++w)
            inSequence = ids[j + size_t(w)] == words[w];
        if (!inSequence)
            continue;
        foundAt[e] = stamp;
        if (entry.keep) {
            ++verdict.held;
        } else {
            verdict.leftOut = true;
            if (counts)
                ++counts->leaveOutRemoved[entry.index];
        }
    }
}

bool WordFilter::finish(Scan& scan, quint32 stamp, const Verdict& verdict,
                        WordFilterResult* counts) const
{
    const bool holdsAll = verdict.held == m_keepEntries.size();
    if (!holdsAll && counts) {
        for (const int e : m_keepEntries) {
            if (scan.foundAt[size_t(e)] != stamp)
                ++counts->keepOnlyRemoved[m_entries[size_t(e)].index];
        }
    }
    return !verdict.leftOut && holdsAll;
}

WordFilterResult WordFilter::apply(const QStringList& lines, ProgressSink* progress) const
{
    WordFilterResult result = noneRemoved();
    if (isEmpty()) {
        result.lines = lines;
        return result;
    }

    Scan scan;
    scan.foundAt.assign(m_entries.size(), 0);
    ProgressRule rule(progress);
    result.lines.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        rule.step(int(i));
        const QString& line = lines.at(i);
        if (judge(GridLine::phrase(line), scan, &result))
            result.lines.append(line);
        else
            ++result.removed;
    }
    return result;
}

inline bool WordFilter::judgeEntry(const GridRows::Ref& entry, Scan& scan,
                                   WordFilterResult* counts) const
{
    QByteArrayView bytes;
    qsizetype readable = 0;
    // Phrases are judged on their bytes; only a text kept aside is a string.
    if (entry.arena && entry.arena->heldUtf8(entry.i, &bytes, &readable))
        return judge(bytes, readable, scan, counts);
    if (entry.isUtf8())
        return judge(entry.utf8(), entry.utf8().size(), scan, counts);
    return judge(entry.string(), scan, counts);
}

WordFilterResult WordFilter::noneRemoved() const
{
    WordFilterResult result;
    result.leaveOutRemoved.fill(0, m_leaveOutRows);
    result.keepOnlyRemoved.fill(0, m_keepOnlyRows);
    return result;
}

WordFilterResult WordFilter::applyRows(GridRows& rows, ProgressSink* progress) const
{
    WordFilterResult result = noneRemoved();
    if (isEmpty())
        return result;

    Scan scan;
    scan.foundAt.assign(m_entries.size(), 0);
    ProgressRule rule(progress);
    const qsizetype n = rows.size();
    QList<quint32> kept(n);
    quint32* keep = kept.data();
    qsizetype keeping = 0;
    const GridRows::PhraseWalk walk = rows.phraseWalk();
    for (qsizetype i = 0; i < n; ++i) {
        rule.step(int(i));
        keep[keeping] = quint32(i);
        keeping += judgeEntry(walk[i], scan, &result) ? 1 : 0;
    }
    result.removed = int(n - keeping);
    if (result.removed > 0) {
        kept.resize(keeping);
        rows = rows.picked(std::move(kept));
    }
    return result;
}

qsizetype WordFilter::judgeFed(const RowFeed& feed, const TextArena& text, quint32* keep,
                               WordFilterResult* counts) const
{
    Scan scan;
    scan.foundAt.assign(m_entries.size(), 0);
    qsizetype seen = 0, keeping = 0;
    for (bool closed = false; !closed;) {
        const quint32* picks = nullptr;
        const qsizetype made = feed.waitBeyond(seen, &picks, &closed);
        for (qsizetype i = seen; i < made; ++i) {
            keep[keeping] = quint32(i);
            keeping += judgeEntry({&text, qsizetype(picks[i])}, scan, counts) ? 1 : 0;
        }
        seen = made;
    }
    return keeping;
}

bool WordFilter::keeps(QStringView phrase) const
{
    if (isEmpty())
        return true;
    Scan scan;
    scan.foundAt.assign(m_entries.size(), 0);
    return judge(phrase, scan, nullptr);
}
