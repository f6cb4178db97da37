#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

#include "core/lists/AsciiWords.h"
#include "core/lists/WordTable.h"
#include "core/results/GridRows.h"

class PhraseList;
class RowFeed;
class ProgressSink;

// The user's two word lists, one entry (a word or several words) each.
struct WordLists {
    // "Leave out phrases with": a phrase holding any entry goes.
    QStringList leaveOut;
    // "Keep only phrases with": when it has entries, a phrase stays only when
    // it holds every one of them.
    QStringList keepOnly;

    bool operator==(const WordLists&) const = default;
};

// What a filter did to a list of grid lines.
struct WordFilterResult {
    // The lines kept, in their order.
    QStringList lines;
    // For each "Leave out" entry, the phrases that hold it; for each "Keep
    // only" entry, the phrases that lack it. A phrase ruled out by two
    // entries counts for both, so each number says what that entry alone
    // takes away.
    QList<int> leaveOutRemoved;
    QList<int> keepOnlyRemoved;
    int removed = 0;
};

// The word lists made ready to judge phrases: a phrase is folded and cut into
// words once (see WordSplitter), each word looked up once in one table of all
// the entries' words, and an entry of several words is checked only where its
// first word stands. An entry holds a phrase when its words stand in the
// phrase in sequence, as whole words. Entries without a word (blank, or only
// punctuation) never match and never rule out.
class WordFilter
{
public:
    explicit WordFilter(const WordLists& lists);

    // With no entry that has a word, apply() gives the lines back untouched.
    bool isEmpty() const { return m_entries.empty(); }

    // Filters grid lines ("weight=phrase") by their phrase.
    WordFilterResult apply(const QStringList& lines, ProgressSink* progress = nullptr) const;
    // The same for the grid's rows, judged by their phrase cells: `rows` keeps
    // only the rows the lists keep (their text shared, never copied) and the
    // result's lines stay empty. Nothing is touched when no row goes.
    WordFilterResult applyRows(GridRows& rows, ProgressSink* progress = nullptr) const;
    // What a filter that took nothing away gives: a count of 0 for each row
    // of the lists, blank rows included.
    WordFilterResult noneRemoved() const;
    // applyRows() on rows as a merge makes them, on a thread of its own:
    // each row the feed publishes is judged by its phrase entry in `text`,
    // until the feed closes. The numbers of the rows kept go to `keep` in
    // order (room for every row); gives how many.
    qsizetype judgeFed(const RowFeed& feed, const TextArena& text, quint32* keep,
                       WordFilterResult* counts) const;
    // One phrase: whether the lists keep it.
    bool keeps(QStringView phrase) const;

private:
    struct Entry {
        int from;  // its words' ids in m_words, in sequence, from m_entryWords[from]
        int words; // how many
        bool keep;
        int index; // in its list
    };
    // The entries that start with a word: m_startList[from .. from + count),
    // the first of them held here too, as most words start one entry at most.
    struct Starts {
        int from = 0;
        int count = 0;
        int firstEntry = 0;
        Entry first{};
    };
    struct Scan;
    bool judgeEntry(const GridRows::Ref& entry, Scan& scan, WordFilterResult* counts) const;
    bool judge(QStringView phrase, Scan& scan, WordFilterResult* counts) const;
    // `readable`: the bytes from the phrase's start that may be read, its own
    // and those after it that its arena holds.
    bool judge(QByteArrayView phrase, qsizetype readable, Scan& scan,
               WordFilterResult* counts) const;
    bool judgeAny(QByteArrayView phrase, qsizetype readable, Scan& scan,
                  WordFilterResult* counts) const;
    // The verdict on the words the scan's splitter holds.
    bool judgeWords(Scan& scan, WordFilterResult* counts) const;
    // The verdict on an ASCII phrase whose words are its runs (`runs`, a bit
    // for each byte of them), judged without cutting it; 80 bytes readable at p.
    // `underscores`: a bit for each "_".
    bool judgeRuns(const char* p, quint64 runs, quint64 underscores, Scan& scan,
                   WordFilterResult* counts) const;
    // The same for a phrase of more than four runs.
    bool judgeManyRuns(const char* p, quint64 runs, Scan& scan, WordFilterResult* counts) const;
    // The verdict on the first n word ids of the scan (-1: no entry's word).
    bool judgeIds(Scan& scan, size_t n, WordFilterResult* counts) const;
    // The same where `found` has a bit for each id that is not -1.
    bool judgeFound(Scan& scan, size_t n, quint64 found, WordFilterResult* counts) const;
    struct Verdict {
        bool leftOut = false;
        size_t held = 0; // "Keep only" entries found
    };
    // The entries that start with word j and stand there.
    void matchAt(Scan& scan, size_t j, size_t n, quint32 stamp, Verdict& verdict,
                 WordFilterResult* counts) const;
    bool finish(Scan& scan, quint32 stamp, const Verdict& verdict, WordFilterResult* counts) const;
    // The verdict on a phrase that holds none of the entries.
    bool judgeHoldingNone(WordFilterResult* counts) const
    {
        // Only the "Keep only" entries have something to say.
        return m_keepEntries.empty() || ruledOutByKeepOnly(counts);
    }
    bool ruledOutByKeepOnly(WordFilterResult* counts) const;

    // Whether a word may be one of the entries' words (see the sieve in the
    // source): most words of a phrase are no entry's, and this says so
    // without hashing them.
    bool mayHold(QStringView word) const;
    // False when the phrase is ASCII and none of its runs of letters, digits,
    // "_" and "@" is one of the entries' words' runs. Those runs are never cut
    // inside, so an entry's word in the phrase brings its runs along: such a
    // phrase holds no entry and need not be cut into words at all.
    bool mayHoldAny(QStringView phrase) const;
    // The same on the phrase as UTF-8: its ASCII bytes are its ASCII units.
    bool mayHoldAny(QByteArrayView phrase) const;
    void addRuns(QStringView word);

    WordTable m_words;
    // Those of the words that a run of ASCII bytes can be, found by the bytes.
    AsciiWords m_ascii;
    std::vector<quint64> m_sieve = std::vector<quint64>(1024, 0);
    std::vector<quint64> m_runSieve = std::vector<quint64>(1024, 0);
    // For each word id, the entries that start with it.
    std::vector<Starts> m_starts;
    std::vector<int> m_startList;
    std::vector<Entry> m_entries;
    std::vector<int> m_entryWords;
    std::vector<int> m_keepEntries;
    int m_leaveOutRows;
    int m_keepOnlyRows;
};

// The merge (ResultOps::mergeIntoGrid) with the word lists applied, as
// lines; the window's grid does the same on rows (ResultLists::mergeIntoGrid,
// applyRows). With empty lists the lines are the merge's own, untouched.
WordFilterResult mergeWithLists(const PhraseList& phrases, const QStringList& weights,
                                const WordFilter& filter, ProgressSink* progress = nullptr);
// The same over weights already held in an arena, as the research's lists hold them.
WordFilterResult mergeWithLists(const PhraseList& phrases,
                                const std::shared_ptr<const TextArena>& weights,
                                const WordFilter& filter, ProgressSink* progress = nullptr);
// The merge's rows with the lists applied, as the window's grid holds them;
// `result` gets the counts. A long list of phrases is judged on a second
// thread while the merge runs.
GridRows mergeRowsWithLists(const PhraseList& phrases, const GridRows::Text& weights,
                            const WordFilter& filter, WordFilterResult* result,
                            ProgressSink* progress = nullptr);
