// The main window's list tools: the word lists and their file, the word counts
// and group panels beside the grid, and the comparison with an earlier list.
#include "core/lists/ListComparison.h"
#include "core/lists/WordListFile.h"
#include "core/results/ResultFormat.h"
#include "gui/seams/MessageBox.h"
#include "gui/seams/Modal.h"
#include "gui/widgets/GradientProgress.h"
#include "gui/windows/ComparisonWindow.h"
#include "gui/windows/PhraseGroupsPanel.h"
#include "gui/windows/WordCountsPanel.h"
#include "gui/windows/WordListsDialog.h"
#include "gui/windows/doorway1.h"

#include <QDir>
#include <QFrame>

using namespace Qt::StringLiterals;

// Builds the compare dialog's options, the word lists dialog, the two dock panels and the
// comparison window. The list handlers below use these members, so this must run before any of
// them.
void TForm1::buildListTools()
{
    m_compareDialog = {u"Compare With an Earlier List"_s, QString(), QString(),
                       u"Results Files (*.okr *.txt *.csv *.tsv);;Orvelle Keyword Pelikard Files "
                       "(*.okr);;CSV or TSV Files (*.csv *.tsv);;All Files (*.*)"_s};

    m_wordListsDialog = new WordListsDialog(this);
    connect(m_wordListsDialog, &QDialog::accepted, this,
            [this] { ErrorTrap::guard([this] { wordListsAccepted(); }); });

    // The panels get a function, not a copy of the lines, so they read the grid as it is whenever
    // they rebuild after markStale.
    const auto gridLines = [this] { return m_lists->grid().lines(); };
    m_wordCounts = new WordCountsPanel(this);
    m_groups = new PhraseGroupsPanel(this);
    // Both panels share one setup: each reads the grid, docks on the right, starts hidden and is
    // marked stale by the four model signals. The casts let one initializer list hold both types.
    for (ListPanel* panel :
         {static_cast<ListPanel*>(m_wordCounts), static_cast<ListPanel*>(m_groups)}) {
        panel->setSource(gridLines);
        addDockWidget(Qt::RightDockWidgetArea, panel);
        panel->hide();
        // Every change of the grid: merge, sort, filter, load, edit.
        GridTable* grid = &m_lists->grid();
        connect(grid, &QAbstractItemModel::modelReset, panel, &ListPanel::markStale);
        connect(grid, &QAbstractItemModel::rowsInserted, panel, &ListPanel::markStale);
        connect(grid, &QAbstractItemModel::rowsRemoved, panel, &ListPanel::markStale);
        connect(grid, &QAbstractItemModel::dataChanged, panel, &ListPanel::markStale);
    }
    // A word chosen in the counts panel narrows the grid to phrases containing it. A leave-out
    // request adds the word to the leave-out list and saves the lists.
    connect(m_wordCounts, &WordCountsPanel::wordChosen, this,
            [this](const QString& word) { ErrorTrap::guard([&] { filterByWord(word); }); });
    connect(m_wordCounts, &WordCountsPanel::leaveOutRequested, this,
            [this](const QString& word) { ErrorTrap::guard([&] { addLeaveOutWord(word); }); });

    m_comparison = new ComparisonWindow(this);
}

void TForm1::WordLists1Click()
{
    // The dialog is given the current lists and the last list effect on each opening.
    m_wordListsDialog->setLists(m_lists->wordLists());
    m_wordListsDialog->showEffect(m_lists->lastListEffect());
    // OK comes back through accepted(): wordListsAccepted.
    Modal::exec(*m_wordListsDialog);
}

void TForm1::wordListsAccepted()
{
    // The lists are set in memory before the file is written, so a failed save only warns and the
    // new lists still apply.
    m_lists->setWordLists(m_wordListsDialog->lists());
    wordListsSave();
}

void TForm1::WordCounts1Click()
{
    m_wordCounts->show();
    m_wordCounts->raise();
}

void TForm1::GroupPhrases1Click()
{
    m_groups->show();
    m_groups->raise();
}

void TForm1::filterByWord(const QString& word)
{
    m_lists->keepPhrasesWith(word);
}

void TForm1::addLeaveOutWord(const QString& word)
{
    WordLists lists = m_lists->wordLists();
    // The match ignores case: asking to leave out "Cars" when "cars" is listed returns without
    // changing or saving anything. Otherwise the word is appended as given.
    for (const QString& entry : lists.leaveOut) {
        if (entry.compare(word, Qt::CaseInsensitive) == 0)
            return;
    }
    lists.leaveOut.append(word);
    m_lists->setWordLists(lists);
    wordListsSave();
}

void TForm1::CompareWith1Click()
{
    const QString path = FileDialog::getOpenFileName(this, m_compareDialog);
    if (path.isEmpty())
        return;
    QString error;
    QString warning;
    // ResultFormat reads any of the formats the dialog offers. On failure, nothing on the window
    // or in the comparison window changes.
    const std::optional<QStringList> earlier = ResultFormat::read(path, &error, &warning);
    if (!earlier) {
        VrBlotter1->hide();
        JvSpecialProgress2->hide();
        MessageBox::tell(this, QMessageBox::Critical, error);
        return;
    }
    // The current grid lines are compared with the earlier list. The result is handed over as a
    // shared pointer to const together with the file's path.
    m_comparison->setComparison(
        std::make_shared<const ListComparison>(compareLists(m_lists->grid().lines(), *earlier)),
        path);
    m_comparison->show();
    m_comparison->raise();
    // The warning comes after the window is shown, so the comparison is on screen while the user
    // reads it.
    if (!warning.isEmpty())
        MessageBox::tell(this, QMessageBox::Warning, warning);
}

void TForm1::wordListsLoad()
{
    const QString path =
        QDir(settingsFolder()).filePath(QString::fromLatin1(WordListFile::fileName));
    const WordListFile::ReadResult read = WordListFile::read(path);
    // Whatever lists the read returned are applied even when it reports a failure; the warning
    // comes afterwards.
    m_lists->setWordLists(read.lists);
    if (read.failure) {
        MessageBox::tell(
            this, QMessageBox::Warning,
            tr("Your word lists could not be read:\n%1: %2")
                .arg(QDir::toNativeSeparators(read.failure->path), read.failure->reason));
    }
}

void TForm1::wordListsSave()
{
    const QString folder = settingsFolder();
    // The user's configuration folder may not exist before the first close.
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        MessageBox::tell(
            this, QMessageBox::Warning,
            tr("Your word lists could not be saved:\n%1: %2")
                .arg(QDir::toNativeSeparators(folder), u"the folder could not be created"_s));
        return;
    }
    const QString path = QDir(folder).filePath(QString::fromLatin1(WordListFile::fileName));
    // WordListFile::write returns a failure only when the file could not be written; an empty
    // result means it was saved.
    if (const auto failure = WordListFile::write(path, m_lists->wordLists())) {
        MessageBox::tell(this, QMessageBox::Warning,
                         tr("Your word lists could not be saved:\n%1: %2")
                             .arg(QDir::toNativeSeparators(failure->path), failure->reason));
    }
}
