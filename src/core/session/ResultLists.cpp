/*
 * Keeps the phrase, weight, sub-page and words lists alongside the results grid and its sorted
 * copy, and runs the steps that shape the grid: merge through the word filter, sort by weight,
 * filter and restore. m_filter is rebuilt whenever the word lists change, and each merge or load
 * records in m_effect what the filter removed. Long steps drive the optional work bar: set its
 * maximum where one is known, show it, work, hide it. finish() is the fixed order check all,
 * merge, sort.
 */
#include "core/session/ResultLists.h"

#include "core/results/Progress.h"
#include "core/results/ResultOps.h"

// The filter starts from empty word lists, so m_filter is never null, even before setWordLists().
ResultLists::ResultLists(QObject* parent)
    : QObject(parent), m_grid(tr("Weight"), tr("Keyword (phrase)")),
      m_sorted(tr("Sorted"), tr("Phrase")), m_filter(std::make_unique<WordFilter>(WordLists{}))
{
}

ResultLists::~ResultLists() = default;

void ResultLists::setWordLists(const WordLists& lists)
{
    m_wordLists = lists;
    // m_effect still describes the previous merge or load until the next one runs.
    m_filter = std::make_unique<WordFilter>(lists);
}

void ResultLists::applyWordLists(GridRows& rows)
{
    keepEffect(m_filter->applyRows(rows, m_bar));
}

void ResultLists::keepEffect(WordFilterResult result)
{
    // A copy of the lists in force is stored with the counts, so the lists' window can pair each
    // count with its entry even after the lists change.
    m_effect = {m_wordLists, std::move(result.leaveOutRemoved), std::move(result.keepOnlyRemoved),
                result.removed};
}

void ResultLists::showBar(bool shown)
{
    // Both helpers do nothing without a bar, so every operation also runs without one.
    if (m_bar)
        m_bar->setBarShown(shown);
}

void ResultLists::redraw()
{
    if (m_bar)
        m_bar->redraw();
}

void ResultLists::deselectAll()
{
    m_grid.clear();
    m_phrases.uncheckAll();
    // No phrase is checked any more, so the rebuilt grid is empty.
    exportChecked();
}

void ResultLists::exportChecked()
{
    m_grid.setRows(ResultOps::exportChecked(m_phrases, m_weights.text()));
}

void ResultLists::mergeIntoGrid()
{
    // The maximum is the weight count because the merge walks the weight lines.
    if (m_bar)
        m_bar->setProgressMaximum(m_weights.count());
    showBar(true);
    redraw();
    // Empty lists leave the merge's rows as they are, without a pass over them.
    WordFilterResult effect;
    GridRows merged = mergeRowsWithLists(m_phrases, m_weights.text(), *m_filter, &effect, m_bar);
    keepEffect(std::move(effect));
    m_grid.setRows(std::move(merged));
    showBar(false);
    redraw();
}

bool ResultLists::sortByWeight()
{
    // With no lines there is nothing to sort, and the result is still success.
    if (m_grid.lineCount() == 0) {
        // The sorted copy keeps the list of the last sort.
        showBar(false);
        redraw();
        return true;
    }
    std::optional<GridRows> sorted = sortedRows(m_grid.rows());
    if (!sorted)
        return false;
    show(std::move(*sorted));
    return true;
}

std::optional<GridRows> ResultLists::sortedRows(const GridRows& rows)
{
    showBar(true);
    redraw();
    // The copy is emptied before sorting, so after a failed sort it is empty rather than holding
    // an older list.
    m_sorted.clear();
    std::optional<GridRows> sorted = ResultOps::sortByWeight(rows, m_bar);
    showBar(false);
    return sorted;
}

void ResultLists::show(GridRows sorted)
{
    // The sorted copy gets its rows before the grid takes them by move.
    m_sorted.setRows(sorted);
    m_grid.setRows(std::move(sorted));
    redraw();
}

bool ResultLists::finish()
{
    // The merge takes only checked phrases, so checking comes first. The sort then orders the
    // merged grid, and its result is the result of finish().
    checkAll();
    mergeIntoGrid();
    return sortByWeight();
}

void ResultLists::filterByWeight(qint32 threshold)
{
    if (m_bar)
        m_bar->setProgressMaximum(m_grid.lineCount());
    showBar(true);
    // When ResultOps returns nothing, the grid keeps its lines.
    if (auto kept = ResultOps::filterByWeight(m_grid.rows(), threshold, m_bar))
        m_grid.setRows(std::move(*kept));
    showBar(false);
}

void ResultLists::takeLoaded(const QStringList& lines)
{
    takeLoaded(GridRows::fromLines(lines));
}

void ResultLists::takeLoaded(GridRows rows)
{
    // Rows read from lines have, for each line in order, its weight cell and
    // its phrase cell as entries: the lists take those very strings.
    if (!rows.cellsAreEntries())
        rows = GridRows::fromLines(rows.lines());
    // The lists take every row before the filter runs, so they keep lines the filter removes.
    m_weights.setText(rows.weightText());
    m_phrases.setText(rows.phraseText());
    // The lists keep every line read; the grid shows what the word lists let through.
    applyWordLists(rows);
    checkAll();
    if (rows.isEmpty()) {
        m_grid.setRows(std::move(rows));
        sortByWeight();
        return;
    }
    // Sorted before the grid takes them: the grid is reset once, and a
    // million rows are never shown unsorted on the way.
    std::optional<GridRows> sorted = sortedRows(rows);
    // If the sort fails, the grid shows the filtered rows unsorted and the sorted copy stays
    // empty.
    if (!sorted) {
        m_grid.setRows(std::move(rows));
        return;
    }
    // The unsorted rows are released before the grid takes the sorted ones.
    rows = {};
    show(std::move(*sorted));
}

void ResultLists::keepPhrasesWith(const QString& word)
{
    const WordFilter filter(WordLists{{}, {word}});
    // With nothing to apply, the grid is left as it is.
    if (filter.isEmpty())
        return;
    if (m_bar)
        m_bar->setProgressMaximum(m_grid.lineCount());
    showBar(true);
    GridRows rows = m_grid.rows();
    // The grid is reset only when a line went away. m_sorted is never touched here.
    if (filter.applyRows(rows, m_bar).removed > 0)
        m_grid.setRows(std::move(rows));
    showBar(false);
}

QStringList ResultLists::wordsOnly()
{
    QStringList words;
    // The count includes the caption row 0, so the list starts with the caption.
    const int rows = m_grid.rowCountWithTitle();
    words.reserve(rows);
    for (int row = 0; row < rows; ++row)
        words.append(m_grid.cell(GridTable::PhraseColumn, row));
    m_words.setLines(words);
    return words;
}

QStringList ResultLists::gridPhrases()
{
    const int lines = m_grid.lineCount();
    if (m_bar)
        m_bar->setProgressMaximum(lines);
    showBar(true);
    QStringList words;
    words.reserve(lines);
    ProgressRule rule(m_bar);
    // Starting at row 1 skips the caption; rule.step() moves the bar as rows are read.
    for (int row = 1; row <= lines; ++row) {
        rule.step(row);
        words.append(m_grid.cell(GridTable::PhraseColumn, row));
    }
    showBar(false);
    return words;
}

QList<std::pair<QString, QString>> ResultLists::gridRows() const
{
    QList<std::pair<QString, QString>> rows;
    rows.reserve(m_grid.rowCountWithTitle() - 1);
    // Starting at 1 skips the caption row, matching the reserve of the count minus one.
    for (int r = 1; r < m_grid.rowCountWithTitle(); ++r)
        rows.append(
            {m_grid.cell(GridTable::WeightColumn, r), m_grid.cell(GridTable::PhraseColumn, r)});
    return rows;
}
