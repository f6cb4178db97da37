// The main window's handlers that shape the phrase lists and the results grid.
#include "gui/widgets/GradientProgress.h"
#include "gui/windows/doorway1.h"
#include "core/results/GridTable.h"
#include "core/results/PhraseList.h"
#include "core/results/ResultOps.h"
#include "core/results/TextList.h"

#include <QListView>
#include <QSpinBox>

void TForm1::BitBtn2Click()
{
    // Checks every phrase in the phrase list, so the next export or merge takes all of them.
    m_phraseList->checkAll();
}

void TForm1::BitBtn3Click()
{
    // The grid is cleared and every phrase unchecked. The export that follows then rebuilds the
    // grid from no checked phrases, which leaves it empty.
    m_resultsGrid->clear();
    m_phraseList->uncheckAll();
    ExportSelectedClick();
}

void TForm1::ExportSelectedClick()
{
    // Replaces the grid with the checked phrases, each paired with the weight list's lines.
    m_resultsGrid->setLines(ResultOps::exportChecked(*m_phraseList, m_weightList->lines()));
}

void TForm1::synEdit2Click()
{
    // The phrase view and the weight view match by row index: choosing phrase row 5 selects weight
    // row 5, and the reverse.
    const int row = synEdit2->currentIndex().row();
    synedit3->setCurrentIndex(m_weightList->index(row));
    m_weightList->setSelectedIndex(row);
}

void TForm1::synedit3Click()
{
    const int row = synedit3->currentIndex().row();
    synEdit2->setCurrentIndex(m_phraseList->index(row));
}

void TForm1::resort()
{
    JvSpecialProgress2->setProgressMaximum(m_weightList->count());
    JvSpecialProgress2->show();
    repaint();
    // The bar's maximum is the weight count, and the merge advances it while pairing phrases and
    // weights into the grid.
    m_resultsGrid->setLines(
        ResultOps::mergeIntoGrid(*m_phraseList, m_weightList->lines(), JvSpecialProgress2));
    JvSpecialProgress2->hide();
    repaint();
}

bool TForm1::Refreshit()
{
    // With an empty grid there is nothing to sort; it returns true, and the sorted copy is not
    // cleared.
    if (m_resultsGrid->lineCount() == 0) {
        // The sorted copy keeps the list of the last sort.
        JvSpecialProgress2->hide();
        repaint();
        return true;
    }
    JvSpecialProgress2->show();
    repaint();
    m_sortedCopy->clear();
    auto sorted = ResultOps::sortByWeight(m_resultsGrid->lines(), JvSpecialProgress2);
    JvSpecialProgress2->hide();
    if (!sorted) {
        // A line without a valid weight: nothing moves and the sorted copy stays empty.
        return false;
    }
    m_sortedCopy->setLines(*sorted);
    // The sorted copy gets the same lines as the grid, which BitBtn15Click restores later.
    m_resultsGrid->setLines(std::move(*sorted));
    repaint();
    return true;
}

// Checks every phrase, merges into the grid, then sorts. It returns false when a weight is
// invalid.
bool TForm1::finishingSequence()
{
    BitBtn2Click();
    resort();
    return Refreshit();
}

int TForm1::threshold() const
{
    // Text that is not a whole number counts as 1.
    return filter->hasAcceptableInput() ? filter->value() : 1;
}

void TForm1::BitBtn14Click()
{
    JvSpecialProgress2->setProgressMaximum(m_resultsGrid->lineCount());
    JvSpecialProgress2->show();
    QStringList kept =
        ResultOps::filterByWeight(m_resultsGrid->lines(), threshold(), JvSpecialProgress2);
    // The grid is replaced only if rows were dropped, so when every row passes the threshold the
    // grid is left untouched.
    if (kept.size() != m_resultsGrid->lineCount())
        m_resultsGrid->setLines(std::move(kept));
    JvSpecialProgress2->hide();
}

void TForm1::BitBtn15Click()
{
    // Restores the grid from the lines of the last successful sort.
    m_resultsGrid->assignLines(*m_sortedCopy);
}
