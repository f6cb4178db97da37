/*
 * Holds the results window's lists (weights, phrases with check marks, the weight-and-phrase grid,
 * a sorted copy and a words list) and runs the ResultOps operations on them. The progress bar in
 * m_bar is shown before each long step and hidden after it; with no bar set, the steps still run.
 * finish calls checkAll, merges the checked phrases into the grid and sorts it. takeLoaded goes
 * the other way: it splits loaded grid lines back into the weight and phrase lists.
 */
#include "core/results/ResultLists.h"

#include "core/results/Progress.h"
#include "core/results/ResultOps.h"

ResultLists::ResultLists(QObject* parent)
    : QObject(parent), m_grid(tr("Weight"), tr("Keyword (phrase)")),
      m_sorted(tr("Sorted"), tr("Phrase"))
{
}

void ResultLists::showBar(bool shown)
{
    // A null m_bar turns every bar call into a no-op.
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
    // After uncheckAll, exportChecked rebuilds the grid from whatever phrases are still checked.
    m_grid.clear();
    m_phrases.uncheckAll();
    exportChecked();
}

void ResultLists::exportChecked()
{
    m_grid.setLines(ResultOps::exportChecked(m_phrases, m_weights.lines()));
}

void ResultLists::mergeIntoGrid()
{
    // The bar counts weights, one step per phrase-list entry.
    if (m_bar)
        m_bar->setProgressMaximum(m_weights.count());
    showBar(true);
    redraw();
    m_grid.setLines(ResultOps::mergeIntoGrid(m_phrases, m_weights.lines(), m_bar));
    showBar(false);
    redraw();
}

bool ResultLists::sortGrid()
{
    if (m_grid.lineCount() == 0) {
        // The sorted copy keeps the list of the last sort.
        showBar(false);
        redraw();
        return true;
    }
    showBar(true);
    redraw();
    // The sorted copy is cleared before sorting, so a failed sort (a row with no valid weight)
    // leaves it empty while the grid keeps its order.
    m_sorted.clear();
    auto sorted = ResultOps::sortByWeight(m_grid.lines(), m_bar);
    showBar(false);
    if (!sorted)
        return false;
    // The copy into m_sorted has to come first, because the next line moves the list away.
    m_sorted.setLines(*sorted);
    m_grid.setLines(std::move(*sorted));
    redraw();
    return true;
}

bool ResultLists::finish()
{
    checkAll();
    mergeIntoGrid();
    return sortGrid();
}

void ResultLists::filterGrid(qint32 threshold)
{
    if (m_bar)
        m_bar->setProgressMaximum(m_grid.lineCount());
    showBar(true);
    QStringList kept = ResultOps::filterByWeight(m_grid.lines(), threshold, m_bar);
    // filterByWeight hands back the same lines when nothing is dropped, so an equal size means
    // there is nothing to replace.
    if (kept.size() != m_grid.lineCount())
        m_grid.setLines(std::move(kept));
    showBar(false);
}

void ResultLists::takeLoaded(QStringList lines)
{
    m_grid.setLines(std::move(lines));
    QStringList weights;
    QStringList phrases;
    weights.reserve(m_grid.lineCount());
    phrases.reserve(m_grid.lineCount());
    // Row 0 is the title row, so data rows run from 1 to lineCount.
    for (int row = 1; row <= m_grid.lineCount(); ++row) {
        phrases.append(m_grid.cell(GridTable::PhraseColumn, row));
        weights.append(m_grid.cell(GridTable::WeightColumn, row));
    }
    m_weights.setLines(std::move(weights));
    m_phrases.setPhrases(std::move(phrases));
    checkAll();
    // The sort's result is not checked here; the grid keeps its loaded order if any weight is
    // invalid.
    sortGrid();
}

const QStringList& ResultLists::wordsOnly()
{
    QStringList words;
    const int rows = m_grid.rowCountWithTitle();
    // Row 0 is included, so the first word is the phrase column's title. The returned reference
    // stays valid until the next call.
    words.reserve(rows);
    for (int row = 0; row < rows; ++row)
        words.append(m_grid.cell(GridTable::PhraseColumn, row));
    m_words.setLines(std::move(words));
    return m_words.lines();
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
    // The title row is skipped, so one row fewer than rowCountWithTitle is reserved.
    rows.reserve(m_grid.rowCountWithTitle() - 1);
    for (int r = 1; r < m_grid.rowCountWithTitle(); ++r)
        rows.append(
            {m_grid.cell(GridTable::WeightColumn, r), m_grid.cell(GridTable::PhraseColumn, r)});
    return rows;
}
