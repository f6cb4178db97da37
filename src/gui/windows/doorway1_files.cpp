// The main window's handlers that write and read raw results files and copy
// the results to the clipboard.
#include "core/results/GridTable.h"
#include "core/results/PhraseList.h"
#include "core/results/RawFile.h"
#include "core/results/TextList.h"
#include "gui/widgets/GradientProgress.h"
#include "gui/windows/doorway1.h"
#include "gui/seams/MessageBox.h"
#include "gui/seams/Modal.h"
#include "gui/windows/doorway8.h"
#include "core/results/Progress.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>

// Returns true once RawFile::write succeeds. On failure it hides VrBlotter1 and
// JvSpecialProgress2, so neither stays up behind the error. It then shows the error with the path
// in native separators and returns false.
bool TForm1::writeLines(const QString& path, const QStringList& lines)
{
    QString error;
    if (RawFile::write(path, lines, &error))
        return true;
    VrBlotter1->hide();
    JvSpecialProgress2->hide();
    MessageBox::show(this, QMessageBox::Critical, QStringLiteral("Orvelle Keyword Pelikard"),
                     tr("Could not save %1:\n%2").arg(QDir::toNativeSeparators(path), error));
    return false;
}

// BitBtn2Click checks every phrase first, so save's export puts the whole phrase list in the file,
// not just the phrases the user had checked.
void TForm1::save1()
{
    BitBtn2Click();
    save();
}

void TForm1::save()
{
    const QString path = FileDialog::getSaveFileName(this, JvSaveDialog1);
    if (path.isEmpty())
        return;
    // The grid is rebuilt from the checked phrases only after a path was chosen, so cancelling the
    // dialog leaves the grid as it was.
    ExportSelectedClick();
    writeLines(path, m_resultsGrid->lines());
}

// Loads a raw results file into the grid. The phrase and weight lists are then rebuilt from the
// grid's rows, so all three agree with the file.
void TForm1::BitBtn13Click()
{
    const QString path = FileDialog::getOpenFileName(this, JvOpenDialog1);
    if (path.isEmpty())
        return;
    QString error;
    std::optional<QStringList> lines = RawFile::read(path, &error);
    if (!lines) {
        // Grid, lists and search box stay as they were.
        VrBlotter1->hide();
        JvSpecialProgress2->hide();
        MessageBox::show(this, QMessageBox::Critical, QStringLiteral("Orvelle Keyword Pelikard"),
                         tr("Could not load %1:\n%2").arg(QDir::toNativeSeparators(path), error));
        return;
    }
    m_resultsGrid->setLines(std::move(*lines));
    ComboBox1->clearEditText();
    QStringList weights;
    QStringList phrases;
    weights.reserve(m_resultsGrid->lineCount());
    phrases.reserve(m_resultsGrid->lineCount());
    // Row 0 is the title row, so data rows run from 1 to lineCount: with three loaded lines, rows
    // 1, 2 and 3 are read.
    for (int row = 1; row <= m_resultsGrid->lineCount(); ++row) {
        phrases.append(m_resultsGrid->cell(GridTable::PhraseColumn, row));
        weights.append(m_resultsGrid->cell(GridTable::WeightColumn, row));
    }
    m_weightList->setLines(std::move(weights));
    m_phraseList->setPhrases(std::move(phrases));
    // Checks every phrase, then sorts by weight. If a weight is invalid, Refreshit returns false
    // and the rows keep the file's order.
    BitBtn2Click();
    Refreshit();
}

void TForm1::JvMultilineButton2Click()
{
    const QString path = FileDialog::getSaveFileName(this, JvSaveDialog2);
    if (!path.isEmpty())
        writeLines(path, m_resultsGrid->lines());
}

void TForm1::JvMultilineButton1Click()
{
    QStringList words;
    // This count includes the title row and the loop starts at 0, so the saved words begin with
    // the phrase column's title. m_wordsBuffer is filled even if the dialog is then cancelled.
    const int rows = m_resultsGrid->rowCountWithTitle();
    words.reserve(rows);
    for (int row = 0; row < rows; ++row)
        words.append(m_resultsGrid->cell(GridTable::PhraseColumn, row));
    m_wordsBuffer->setLines(std::move(words));
    const QString path = FileDialog::getSaveFileName(this, JvSaveDialog2);
    if (!path.isEmpty())
        writeLines(path, m_wordsBuffer->lines());
}

void TForm1::CopyResultstoClipboard1Click()
{
    // VrBlotter1 shows only while the lines are copied, and is hidden before the modal viewer
    // opens.
    VrBlotter1->show();
    m_form9->clearLines();
    m_form9->setLines(m_resultsGrid->lines());
    m_form9->copyAllToClipboard();
    VrBlotter1->hide();
    Modal::exec(*m_form9);
}

// Unlike JvMultilineButton1Click, this skips the title row. The bar advances once per row through
// ProgressRule, up to the maximum of lineCount.
void TForm1::CopyWordsonly1Click()
{
    const int lines = m_resultsGrid->lineCount();
    JvSpecialProgress2->setProgressMaximum(lines);
    JvSpecialProgress2->show();
    m_form9->clearLines();
    QStringList words;
    words.reserve(lines);
    ProgressRule rule(JvSpecialProgress2);
    for (int row = 1; row <= lines; ++row) {
        rule.step(row);
        words.append(m_resultsGrid->cell(GridTable::PhraseColumn, row));
    }
    m_form9->setLines(words);
    m_form9->copyAllToClipboard();
    JvSpecialProgress2->hide();
    Modal::exec(*m_form9);
}
