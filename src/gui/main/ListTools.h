#pragma once

#include "gui/seams/FileDialog.h"

class BusyIndicators;
class ComparisonWindow;
class PhraseGroupsPanel;
class QMainWindow;
class QString;
class ResultLists;
class SettingsFolder;
class WordCountsPanel;
class WordListsDialog;

// The list tools of the Tools menu: the word lists and their file (read at the
// first showing, written at the dialog's OK), the word counts and group panels
// docked beside the grid, and the comparison with an earlier list. The word
// lists apply at every merge and load.
class ListTools
{
public:
    ListTools(QMainWindow& window, ResultLists& lists, BusyIndicators& busy,
              SettingsFolder& folder);

    void openWordLists();
    void showWordCounts();
    void showPhraseGroups();
    void compareWith();
    // The word lists file of the settings folder; failures named as the options file's are.
    void loadWordLists();

    WordListsDialog* wordListsDialog() const { return m_wordListsDialog; }
    WordCountsPanel* wordCountsPanel() const { return m_wordCounts; }
    PhraseGroupsPanel* phraseGroupsPanel() const { return m_groups; }
    ComparisonWindow* comparisonWindow() const { return m_comparison; }

private:
    void wordListsAccepted();
    void saveWordLists();
    // From the word counts: the grid narrowed to the phrases holding the word
    // (Restore Original brings the sorted list back), and the word added to
    // "Leave out phrases with".
    void filterByWord(const QString& word);
    void addLeaveOutWord(const QString& word);

    QMainWindow& m_window;
    ResultLists& m_lists;
    BusyIndicators& m_busy;
    SettingsFolder& m_folder;
    FileDialog::Options m_compareDialog;
    WordListsDialog* m_wordListsDialog = nullptr;
    WordCountsPanel* m_wordCounts = nullptr;
    PhraseGroupsPanel* m_groups = nullptr;
    ComparisonWindow* m_comparison = nullptr;
};
