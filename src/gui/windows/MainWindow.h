#pragma once

#include "core/ErrorTrap.h"
#include "core/research/ResearchEngine.h"
#include "core/session/ResultLists.h"
#include "gui/main/SettingsFolder.h"

#include <QMainWindow>
#include <exception>
#include <memory>

class ApplicationEvents;
class BusyIndicators;
class ClipboardCopy;
class DialogFolders;
class FindBar;
class GradientProgress;
class GridCopy;
class GridFind;
class GridStatus;
class HistoryRecorder;
class HistoryTool;
class ListTools;
class PageLoader;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListView;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class Reports;
class ResearchJournal;
class ResearchLogWindow;
class ResearchScreen;
class ResultFiles;
class SourcesTool;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm9;
class UserSettings;

// The main window: every command of the program is one of its buttons or menu
// items. Each handler hands its command on in a line or two: to the result
// lists and the research engine (the core), or to one of the window's parts,
// each of which holds what one group of commands needs and nothing more:
//   ResearchScreen  what a research shows, the resume offer, the research log
//   UserSettings    the hint and AutoSkip switches, the options, the history
//   ResultFiles     raw, CSV and TSV files with their dialogs
//   ClipboardCopy   the copies through the text viewer
//   Reports         the text and HTML reports
//   ListTools       word lists, word counts, phrase groups, comparison
//   SourcesTool     where a research asks for suggestions, and its file
//   HistoryTool     the History window and whether every research is remembered
//   BusyIndicators  the bar and the "Please, wait..." strip of this window
//   GridFind        the find bar over the grid; GridCopy Ctrl+C in the grid
//   GridStatus      the status line's row count
//   DialogFolders   the file dialogs' folder between runs
//   HistoryRecorder every research that ends, kept in the history file
// A new window or tool becomes a part of its own in the same way.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    // The other windows, made after this one.
    struct OtherWindows {
        TForm2* progress = nullptr;
        TForm3* textReportPreview = nullptr;
        TForm4* reportDetails = nullptr;
        TForm5* htmlReportPreview = nullptr;
        TForm6* about = nullptr;
        TForm7* options = nullptr;
        TForm9* textViewer = nullptr;
    };

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;
    void attach(const OtherWindows& windows);

    // Role names of the data the window owns.
    ResultLists& resultLists() { return *m_lists; }
    GridTable& resultsGrid() { return m_lists->grid(); }
    GridTable& sortedCopy() { return m_lists->sorted(); }
    PhraseList& phraseList() { return m_lists->phrases(); }
    TextList& weightList() { return m_lists->weights(); }
    TextList& subPageList() { return m_lists->subPages(); }
    TextList& wordsBuffer() { return m_lists->words(); }
    ResearchEngine& research() { return *m_research; }
    ResearchJournal& journal() { return *m_journal; }
    // The parts.
    ResearchScreen& researchScreen() { return *m_screen; }
    ListTools& listTools() { return *m_listTools; }
    Reports& reports() { return *m_reports; }
    SourcesTool& sourcesTool() { return *m_sources; }
    HistoryRecorder& historyRecorder() { return *m_recorder; }
    HistoryTool& historyTool() { return *m_history; }

    // Fixed when the product is built; tests point it at their own server.
    void setServiceHost(const QString& host) { m_research->setServiceHost(host); }
    QString serviceHost() const { return m_research->serviceHost(); }
    // The options dialog sets it; tests and benchmarks too.
    void setPauseMs(quint32 ms) { m_research->setPauseMs(ms); }
    quint32 pause() const { return m_research->pauseMs(); }
    PageLoader* WebBrowser2ForTest() const { return WebBrowser2; }
    QString searchText() const;
    static QString homePageAddress();
    // Where the options, history and word list files are. Set before the window
    // is first shown.
    static void setDefaultSettingsFolder(const QString& folder);
    void setSettingsFolder(const QString& folder) { m_settingsFolder.set(folder); }
    // At start: an unfinished research is offered for resuming.
    void offerResume();

    // Start, showing and closing.
    void FormCreate();
    void FormShow();
    void FormClose();
    void ResearchTab1Click();
    void TabSheet1Show();
    void TabSheet2Enter();

    // Search box and research commands.
    void ComboBox1Change();
    void ComboBox1KeyPress(QChar key);
    void BitBtn1Enter();
    void BitBtn1Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void ClearSearchTermList1Click();

    // Raw results files and the copies.
    void save1();
    void save();
    void BitBtn13Click();
    void JvMultilineButton2Click();
    void JvMultilineButton1Click();
    void CopyResultstoClipboard1Click();
    void CopyWordsonly1Click();

    // Reports, help, web pages and the about box.
    void Text1();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn12Click();
    void JvHTButton4Click();
    void JvHTButton15Click();
    void JvHTButton1Click();
    void JvHTButton3Click();
    void About1Click();

    // The Tools menu.
    void ExportCsv1Click();
    void ExportTsv1Click();
    void ExportXlsx1Click();
    void ImportTable1Click();
    void FindPhrases1Click();
    void ResearchLog1Click();
    void WordLists1Click();
    void WordCounts1Click();
    void GroupPhrases1Click();
    void CompareWith1Click();
    void Sources1Click();
    void History1Click();

    // Phrase lists.
    void BitBtn2Click();
    void BitBtn3Click();
    void ExportSelectedClick();
    void synEdit2Click();
    void synedit3Click();

    // Shaping the results grid. Refreshit reports a sort that could not be done.
    void resort();
    bool Refreshit();
    void BitBtn14Click();
    void BitBtn15Click();
    // check all, merge into grid, sort by weight
    bool finishingSequence();

    // Preferences: the options dialog, the bottom bar, application-wide events.
    void Options1Click();
    void JvCheckBox1Click();
    void AutoSkipClick();
    void ApplicationEvents1Exception(const std::exception* error);
    void ApplicationEvents1ShowHint();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename Sender, typename Signal>
    void bind(Sender* sender, Signal signal, void (TForm1::*handler)());
    QAction* addItem(class QMenu* menu, const char* name, const QString& caption,
                     void (TForm1::*handler)() = nullptr);
    QPushButton* addButton(QWidget* parent, const char* name, const QString& caption,
                           const QString& hint, void (TForm1::*handler)() = nullptr);

    // The controls, made once; the parts are made over them afterwards.
    void buildMenus();
    // Tools: one line per item, so new tools are added, nothing rebuilt.
    void buildToolsMenu(class QMenuBar* bar);
    QWidget* buildResearchPage();
    QWidget* buildSearchBar();
    QWidget* buildButtonColumn();
    QWidget* buildRightPanel();
    void buildHiddenParts(QWidget* page);
    QWidget* buildBrowserPage();
    QWidget* buildBusyStrip();
    QWidget* buildBottomBar();
    void buildParts();
    int threshold() const;
    void setReportCommandsEnabled(bool enabled);

    // Data. The page loaders are made first: the research engine reads from them.
    ResultLists* m_lists;
    PageLoader* WebBrowser1 = nullptr;
    PageLoader* WebBrowser2 = nullptr;
    std::unique_ptr<ResearchJournal> m_journal;
    SettingsFolder m_settingsFolder;

    // Parts; the research engine comes after its view, the screen.
    std::unique_ptr<BusyIndicators> m_busy;
    std::unique_ptr<ResearchScreen> m_screen;
    std::unique_ptr<ResearchEngine> m_research;
    std::unique_ptr<UserSettings> m_settings;
    std::unique_ptr<ResultFiles> m_files;
    std::unique_ptr<ClipboardCopy> m_copies;
    std::unique_ptr<Reports> m_reports;
    std::unique_ptr<ListTools> m_listTools;
    std::unique_ptr<GridFind> m_find;
    std::unique_ptr<GridCopy> m_gridCopy;
    std::unique_ptr<GridStatus> m_status;
    std::unique_ptr<DialogFolders> m_dialogFolders;
    std::unique_ptr<SourcesTool> m_sources;
    std::unique_ptr<HistoryRecorder> m_recorder;
    std::unique_ptr<HistoryTool> m_history;
    TForm6* m_about = nullptr;

    // Private state; the research's own is the engine's.
    bool firstShow = false;

    // Controls the handlers work on.
    ApplicationEvents* ApplicationEvents1 = nullptr;
    QTabWidget* JvPageControl1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QTableView* m_final = nullptr;
    FindBar* m_findBar = nullptr;
    QSpinBox* filter = nullptr;
    GradientProgress* JvSpecialProgress2 = nullptr;
    QFrame* VrBlotter1 = nullptr;
    QCheckBox* JvCheckBox1 = nullptr;
    QCheckBox* AutoSkip = nullptr;
    QLabel* L1 = nullptr;
    QLabel* counter = nullptr;
    QListView* synEdit2 = nullptr;
    QListView* synedit3 = nullptr;
    QAction* Go1 = nullptr;
    QAction* SaveAll1 = nullptr;
    QAction* extReportAll1 = nullptr;
    QAction* HTMLReportAll1 = nullptr;
    QPushButton* ExportSelected = nullptr;
    QMetaObject::Connection m_focusWatch;
};

// Every handler runs under the error trap.
template <typename Sender, typename Signal>
void TForm1::bind(Sender* sender, Signal signal, void (TForm1::*handler)())
{
    connect(sender, signal, this,
            [this, handler] { ErrorTrap::guard([&] { (this->*handler)(); }); });
}
