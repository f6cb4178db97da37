/*
 * Builds the main window's list tools: the word lists dialog, two dock panels over the grid's
 * rows, and the comparison window, all parented to the window. The panels read the grid rows on
 * demand and are marked stale on each grid change. A word chosen in the counts panel filters the
 * grid, and a leave-out request adds the word to the leave-out list. Word lists accepted in the
 * dialog and added leave-out words are both written through saveWordLists.
 */
#include "gui/main/ListTools.h"

#include "core/ErrorTrap.h"
#include "core/lists/ListComparison.h"
#include "core/results/ResultFormat.h"
#include "core/session/ResultLists.h"
#include "gui/main/BusyIndicators.h"
#include "gui/seams/MessageBox.h"
#include "gui/seams/Modal.h"
#include "gui/windows/ComparisonWindow.h"
#include "gui/windows/PhraseGroupsPanel.h"
#include "gui/windows/WordCountsPanel.h"
#include "gui/windows/WordListsDialog.h"

#include <QMainWindow>

using namespace Qt::StringLiterals;

ListTools::ListTools(QMainWindow& window, ResultLists& lists, BusyIndicators& busy,
                     SettingsFolder& folder)
    : m_window(window), m_lists(lists), m_busy(busy), m_folder(folder)
{
    m_compareDialog = {u"Compare With an Earlier List"_s, QString(), QString(),
                       u"Results Files (*.okr *.txt *.csv *.tsv);;Orvelle Keyword Pelikard Files "
                       "(*.okr);;CSV or TSV Files (*.csv *.tsv);;All Files (*.*)"_s};

    m_wordListsDialog = new WordListsDialog(&window);
    // The dialog's OK is handled through the accepted signal rather than through the result of
    // Modal::exec, and the handler runs inside ErrorTrap::guard like the other handlers here.
    QObject::connect(m_wordListsDialog, &QDialog::accepted, &window,
                     [this] { ErrorTrap::guard([this] { wordListsAccepted(); }); });

    // The grid's rows themselves: they share its text, no line is made.
    const auto gridRows = [this] { return m_lists.grid().rows(); };
    m_wordCounts = new WordCountsPanel(&window);
    m_groups = new PhraseGroupsPanel(&window);
    // Both panels get the same source and the same stale marking; the casts give the initializer
    // list a single element type.
    for (ListPanel* panel :
         {static_cast<ListPanel*>(m_wordCounts), static_cast<ListPanel*>(m_groups)}) {
        panel->setSource(gridRows);
        window.addDockWidget(Qt::RightDockWidgetArea, panel);
        // The panels start hidden. showWordCounts and showPhraseGroups show them and raise them.
        panel->hide();
        // Every change of the grid: merge, sort, filter, load, edit.
        GridTable* grid = &m_lists.grid();
        QObject::connect(grid, &QAbstractItemModel::modelReset, panel, &ListPanel::markStale);
        QObject::connect(grid, &QAbstractItemModel::rowsInserted, panel, &ListPanel::markStale);
        QObject::connect(grid, &QAbstractItemModel::rowsRemoved, panel, &ListPanel::markStale);
        QObject::connect(grid, &QAbstractItemModel::dataChanged, panel, &ListPanel::markStale);
    }
    QObject::connect(
        m_wordCounts, &WordCountsPanel::wordChosen, &window,
        [this](const QString& word) { ErrorTrap::guard([&] { filterByWord(word); }); });
    QObject::connect(
        m_wordCounts, &WordCountsPanel::leaveOutRequested, &window,
        [this](const QString& word) { ErrorTrap::guard([&] { addLeaveOutWord(word); }); });

    m_comparison = new ComparisonWindow(&window);
}

void ListTools::openWordLists()
{
    // The dialog is filled afresh before each showing, from the current lists and the last effect
    // they had.
    m_wordListsDialog->setLists(m_lists.wordLists());
    m_wordListsDialog->showEffect(m_lists.lastListEffect());
    // OK comes back through accepted(): wordListsAccepted.
    Modal::exec(*m_wordListsDialog);
}

void ListTools::wordListsAccepted()
{
    m_lists.setWordLists(m_wordListsDialog->lists());
    saveWordLists();
}

void ListTools::showWordCounts()
{
    m_wordCounts->show();
    m_wordCounts->raise();
}

void ListTools::showPhraseGroups()
{
    m_groups->show();
    m_groups->raise();
}

void ListTools::filterByWord(const QString& word)
{
    m_lists.keepPhrasesWith(word);
}

void ListTools::addLeaveOutWord(const QString& word)
{
    WordLists lists = m_lists.wordLists();
    // A word already in the leave-out list, in any letter case, adds nothing and saves nothing;
    // for example, "Red" is skipped when "red" is there.
    for (const QString& entry : lists.leaveOut) {
        if (entry.compare(word, Qt::CaseInsensitive) == 0)
            return;
    }
    lists.leaveOut.append(word);
    m_lists.setWordLists(lists);
    saveWordLists();
}

void ListTools::compareWith()
{
    const QString path = FileDialog::getOpenFileName(&m_window, m_compareDialog);
    if (path.isEmpty())
        return;
    QString error;
    QString warning;
    // A file that cannot be read stops here with its error. A warning still lets the comparison
    // show, and it is told after the window appears.
    const std::optional<GridRows> earlier = ResultFormat::readRows(path, &error, &warning);
    if (!earlier) {
        // Any busy sign still on screen is hidden before the error box appears.
        m_busy.hideAll();
        MessageBox::tell(&m_window, QMessageBox::Critical, error);
        return;
    }
    // The comparison is handed over as a shared const object built from the current grid rows and
    // the earlier file's rows, together with the file's path.
    m_comparison->setComparison(
        std::make_shared<const ListComparison>(compareLists(m_lists.grid().rows(), *earlier)),
        path);
    m_comparison->show();
    m_comparison->raise();
    if (!warning.isEmpty())
        MessageBox::tell(&m_window, QMessageBox::Warning, warning);
}
