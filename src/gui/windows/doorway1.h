#pragma once

#include "core/ErrorTrap.h"
#include "core/research/ResearchEngine.h"
#include "core/session/ResultLists.h"
#include "gui/seams/FileDialog.h"

#include <QMainWindow>
#include <exception>
#include <functional>
#include <memory>

class ApplicationEvents;
class ComparisonWindow;
class PhraseGroupsPanel;
class WordCountsPanel;
class WordListsDialog;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class GradientProgress;
class PageLoader;
class ResearchJournal;
class ResearchLogWindow;
class TForm2;
class TForm9;
class TForm7;
class TForm3;
class TForm4;
class TForm5;
class TForm6;

// The main window: every command of the program is one of its buttons or menu
// items. It owns the result lists and the research engine and shows what they
// hold; its handlers hand each command to them.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Role names of the data the window owns.
    ResultLists& resultLists() { return *m_lists; }
    GridTable& resultsGrid() { return m_lists->grid(); }
    GridTable& sortedCopy() { return m_lists->sorted(); }
    PhraseList& phraseList() { return m_lists->phrases(); }
    TextList& weightList() { return m_lists->weights(); }
    TextList& subPageList() { return m_lists->subPages(); }
    TextList& wordsBuffer() { return m_lists->words(); }
    ResearchEngine& research() { return *m_research; }
    // The lines of the last HTML report: what the preview shows and Save writes.
    const QStringList& htmlReport() const { return m_htmlReport; }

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
    void BitBtn5Click();
    void BitBtn6Click();
    void ClearSearchTermList1Click();

    // The crawl step. The page loaders' events go to the research engine itself.
    void BitBtn4Click();

    // Tools > Research Log: the pages of the newest research.
    void ResearchLog1Click();
    ResearchLogWindow* researchLogWindow() const { return m_logWindow; }
    // At start: a journal of a research that never ended is offered for resuming,
    // once; an unreadable one is set aside.
    void offerResume();
    ResearchJournal& journal() { return *m_journal; }

    // Tools > Word Lists..., Word Counts, Group Phrases and Compare With...:
    // the list tools. The word lists apply at every merge and load.
    void WordLists1Click();
    void WordCounts1Click();
    void GroupPhrases1Click();
    void CompareWith1Click();
    WordListsDialog* wordListsDialog() const { return m_wordListsDialog; }
    WordCountsPanel* wordCountsPanel() const { return m_wordCounts; }
    PhraseGroupsPanel* phraseGroupsPanel() const { return m_groups; }
    ComparisonWindow* comparisonWindow() const { return m_comparison; }
    // From the word counts: the grid narrowed to the phrases holding the word
    // (Restore Original brings the sorted list back), and the word added to
    // "Leave out phrases with".
    void filterByWord(const QString& word);
    void addLeaveOutWord(const QString& word);

    void setProgressWindow(TForm2* form2) { m_form2 = form2; }
    // Fixed when the product is built; tests point it at their own server.
    void setServiceHost(const QString& host) { m_research->setServiceHost(host); }
    // The options dialog sets it; tests and benchmarks too.
    void setPauseMs(quint32 ms) { m_research->setPauseMs(ms); }
    quint32 pause() const { return m_research->pauseMs(); }
    PageLoader* WebBrowser2ForTest() const { return WebBrowser2; }

    // Raw results files and the copy views.
    void save1();
    void save();
    void BitBtn13Click();
    void ExportCsv1Click();
    void ExportTsv1Click();
    void ImportTable1Click();
    void JvMultilineButton2Click();
    void JvMultilineButton1Click();
    void CopyResultstoClipboard1Click();
    void CopyWordsonly1Click();
    void setTextViewer(TForm9* form9) { m_form9 = form9; }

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
    void setToolDialogs(TForm3* form3, TForm4* form4, TForm5* form5, TForm6* form6)
    {
        m_form3 = form3;
        m_form4 = form4;
        m_form5 = form5;
        m_form6 = form6;
    }
    QString searchText() const;
    QString serviceHost() const { return m_research->serviceHost(); }
    static QString homePageAddress();

    // Preferences: the options dialog, its OK, and the files they live in.
    void Options1Click();
    void setOptionsDialog(TForm7* form7) { m_form7 = form7; }
    void applyOptions(bool showHints, bool autoSkip, int bandwidthIndex);
    // Where the options and history files are: beside the program, or where
    // tests put them. Set before the window is first shown.
    static void setDefaultSettingsFolder(const QString& folder);
    void setSettingsFolder(const QString& folder) { m_settingsFolder = folder; }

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

    // Preferences on the bottom bar and application-wide events.
    void JvCheckBox1Click();
    void AutoSkipClick();
    void ApplicationEvents1Exception(const std::exception* error);
    void ApplicationEvents1ShowHint();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the research shows, on this window and the progress window.
    class ResearchShown;
    // The results operations' bar: JvSpecialProgress2, with this window redrawn.
    class BusyBar;

    template <typename Sender, typename Signal>
    void bind(Sender* sender, Signal signal, void (TForm1::*handler)());
    QAction* addItem(class QMenu* menu, const char* name, const QString& caption,
                     void (TForm1::*handler)() = nullptr);
    QPushButton* addButton(QWidget* parent, const char* name, const QString& caption,
                           const QString& hint, void (TForm1::*handler)() = nullptr);

    void buildMenus();
    // Tools: one line per item, so new tools are added, nothing rebuilt.
    void buildToolsMenu(class QMenuBar* bar);
    void exportTable(bool tabs);
    // The word lists dialog, the two panels and the comparison window, hidden.
    void buildListTools();
    QWidget* buildResearchPage();
    QWidget* buildSearchBar();
    QWidget* buildButtonColumn();
    QWidget* buildRightPanel();
    void buildHiddenParts(QWidget* page);
    QWidget* buildBrowserPage();
    QWidget* buildBusyStrip();
    QWidget* buildBottomBar();
    int threshold() const;

    // Data.
    ResultLists* m_lists;
    QStringList m_htmlReport;
    // The page loaders are made first: the research engine reads from them.
    PageLoader* WebBrowser1 = nullptr;
    PageLoader* WebBrowser2 = nullptr;
    std::unique_ptr<ResearchShown> m_researchShown;
    std::unique_ptr<BusyBar> m_busyBar;
    std::unique_ptr<ResearchEngine> m_research;
    std::unique_ptr<ResearchJournal> m_journal;
    ResearchLogWindow* m_logWindow = nullptr;

    TForm2* m_form2 = nullptr;
    TForm9* m_form9 = nullptr;
    TForm7* m_form7 = nullptr;
    TForm3* m_form3 = nullptr;
    TForm4* m_form4 = nullptr;
    TForm5* m_form5 = nullptr;
    TForm6* m_form6 = nullptr;
    QString m_settingsFolder;
    // Beside the program, or where tests put it; decided at the first use.
    const QString& settingsFolder();
    void settingsLoad();
    void settingsSave();
    // The word lists file of the settings folder: read at start, written at
    // the dialog's OK; failures named as the options file's are.
    void wordListsLoad();
    void wordListsSave();
    void wordListsAccepted();
    bool writeLines(const QString& path, const QStringList& lines);
    bool writeLines(const QString& path, const GridRows& rows);
    // A failed write hides the busy indicators and names the file and the reason.
    bool writeRawFile(const QString& path, const std::function<bool(QString*)>& write);
    FileDialog::Options JvSaveDialog1;
    FileDialog::Options JvSaveDialog2;
    FileDialog::Options JvOpenDialog1;
    FileDialog::Options JvSaveDialog3;
    FileDialog::Options m_csvExportDialog;
    FileDialog::Options m_tsvExportDialog;
    FileDialog::Options m_tableImportDialog;
    FileDialog::Options m_compareDialog;
    WordListsDialog* m_wordListsDialog = nullptr;
    WordCountsPanel* m_wordCounts = nullptr;
    PhraseGroupsPanel* m_groups = nullptr;
    ComparisonWindow* m_comparison = nullptr;

    // Private state; the research's own is the engine's.
    bool firstShow = false;

    // Controls the handlers work on.
    ApplicationEvents* ApplicationEvents1 = nullptr;
    QTabWidget* JvPageControl1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QTableView* m_final = nullptr;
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
