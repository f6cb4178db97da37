#pragma once

#include "core/lists/WordFilter.h"
#include "core/results/GridTable.h"
#include "core/results/PhraseList.h"
#include "core/results/TextList.h"

#include <QObject>
#include <memory>
#include <optional>

class WorkBar;

// What the word lists took out of the grid at the last merge or load, with
// the lists then in force: one count for each of their entries.
struct ListEffect {
    WordLists lists;
    QList<int> leaveOutRemoved;
    QList<int> keepOnlyRemoved;
    int removed = 0;
};

// The lists a research fills (phrases, weights, sub-page addresses) and the
// results grid made from them, with its sorted copy and the words buffer, and
// the operations that shape them. Windows show these models and call these
// operations; the research engine fills the lists and runs the finishing sequence.
class ResultLists : public QObject
{
    Q_OBJECT
public:
    explicit ResultLists(QObject* parent = nullptr);
    ~ResultLists() override;

    PhraseList& phrases() { return m_phrases; }
    TextList& weights() { return m_weights; }
    TextList& subPages() { return m_subPages; }
    TextList& words() { return m_words; }
    GridTable& grid() { return m_grid; }
    GridTable& sorted() { return m_sorted; }

    // Where the long operations show their progress; none unless set.
    void setWorkBar(WorkBar* bar) { m_bar = bar; }

    // The word lists every merge and load applies from now on. With both
    // empty the grid is what it is without them, made the same way.
    void setWordLists(const WordLists& lists);
    const WordLists& wordLists() const { return m_wordLists; }
    const ListEffect& lastListEffect() const { return m_effect; }

    void checkAll() { m_phrases.checkAll(); }
    // The grid emptied and rebuilt with every phrase unchecked: it stays empty.
    void deselectAll();
    // The grid rebuilt from the checked phrases, repeats kept.
    void exportChecked();
    // The grid rebuilt from the checked phrases without repeats.
    void mergeIntoGrid();
    // The grid sorted by weight and copied to the sorted copy. False, with
    // nothing moved and the sorted copy empty, when a line has no valid weight.
    bool sortByWeight();
    // Check all, merge into grid, sort by weight: how every research ends.
    bool finish();
    // Drops the grid lines whose weight is below the threshold.
    void filterByWeight(qint32 threshold);
    // Keeps the grid lines whose phrase holds the word, compared as the word
    // lists compare words; the sorted copy stays for Restore Original.
    void keepPhrasesWith(const QString& word);
    // The grid back to the list of the last sort.
    void restoreSorted() { m_grid.assignLines(m_sorted); }
    // Lines read from a raw file: they become the grid, their cells the phrase
    // and weight lists, then all are checked and the grid sorted.
    void takeLoaded(const QStringList& lines);
    // The same for rows read straight from a file: the lists share their text.
    void takeLoaded(GridRows rows);

    // The phrase column with its caption first: the words-only export, kept in
    // the words buffer.
    QStringList wordsOnly();
    // The phrases of the grid's lines, without the caption, the bar moving as
    // they are read: the words the clipboard gets.
    QStringList gridPhrases();
    // The grid's data rows as (weight, phrase) cells, the blank row of an empty
    // grid included: what the reports list.
    QList<std::pair<QString, QString>> gridRows() const;

private:
    void showBar(bool shown);
    void redraw();
    // The word lists applied to rows that become the grid.
    void applyWordLists(GridRows& rows);
    // What the lists took away, for the lists' window.
    void keepEffect(WordFilterResult result);
    // Rows sorted by weight, the bar moving and the sorted copy emptied first;
    // none when a line has no valid weight.
    std::optional<GridRows> sortedRows(const GridRows& rows);
    // Sorted rows become the sorted copy and the grid.
    void show(GridRows sorted);

    PhraseList m_phrases;
    TextList m_weights;
    TextList m_subPages;
    TextList m_words;
    GridTable m_grid;
    GridTable m_sorted;
    WorkBar* m_bar = nullptr;
    WordLists m_wordLists;
    std::unique_ptr<WordFilter> m_filter;
    ListEffect m_effect;
};
