#pragma once

#include "core/ErrorTrap.h"
#include "gui/seams/FileDialog.h"

#include <QMainWindow>
#include <exception>

class ApplicationEvents;
class GridTable;
class PhraseList;
class TextList;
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
class TForm2;
class TForm9;
class TForm7;
class TForm3;
class TForm4;
class TForm5;
class TForm6;

// The main window: every command of the program is one of its buttons or menu
// items, and it owns the lists, the grids and the research state.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Role names of the data the window owns.
    GridTable& resultsGrid() { return *m_resultsGrid; }
    GridTable& sortedCopy() { return *m_sortedCopy; }
    PhraseList& phraseList() { return *m_phraseList; }
    TextList& weightList() { return *m_weightList; }
    TextList& subPageList() { return *m_subPageList; }
    TextList& wordsBuffer() { return *m_wordsBuffer; }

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

    // The research: its run, the result page reader and the sub-result crawl.
    void WebBrowser1DocumentComplete();
    void WebBrowser1NavigateError();
    void WebBrowser1Enter();
    void BitBtn4Click();
    void WebBrowser2DocumentComplete(const QString& URL);
    void WebBrowser2NavigateError();

    void setProgressWindow(TForm2* form2) { m_form2 = form2; }
    // Fixed when the product is built; tests point it at their own server.
    void setServiceHost(const QString& host) { m_serviceHost = host; }
    // The options dialog sets it; tests and benchmarks too.
    void setPauseMs(quint32 ms) { pauseMs = ms; }
    quint32 pause() const { return pauseMs; }
    PageLoader* WebBrowser2ForTest() const { return WebBrowser2; }

    // Raw results files and the copy views.
    void save1();
    void save();
    void BitBtn13Click();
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
    QString serviceHost() const { return m_serviceHost; }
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
    template <typename Sender, typename Signal>
    void bind(Sender* sender, Signal signal, void (TForm1::*handler)());
    QAction* addItem(class QMenu* menu, const char* name, const QString& caption,
                     void (TForm1::*handler)() = nullptr);
    QPushButton* addButton(QWidget* parent, const char* name, const QString& caption,
                           const QString& hint, void (TForm1::*handler)() = nullptr);

    void buildMenus();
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
    GridTable* m_resultsGrid;
    GridTable* m_sortedCopy;
    PhraseList* m_phraseList;
    TextList* m_weightList;
    TextList* m_subPageList;
    TextList* m_wordsBuffer;

    QString m_serviceHost;
    TForm2* m_form2 = nullptr;
    TForm9* m_form9 = nullptr;
    TForm7* m_form7 = nullptr;
    TForm3* m_form3 = nullptr;
    TForm4* m_form4 = nullptr;
    TForm5* m_form5 = nullptr;
    TForm6* m_form6 = nullptr;
    QString m_settingsFolder;
    void settingsLoad();
    void settingsSave();
    bool writeLines(const QString& path, const QStringList& lines);
    FileDialog::Options JvSaveDialog1;
    FileDialog::Options JvSaveDialog2;
    FileDialog::Options JvOpenDialog1;
    FileDialog::Options JvSaveDialog3;

    // Private state.
    bool firstShow = false;
    bool mainPagePending = false;
    bool crawlRunning = false;
    bool readSubPage = false;
    qint32 subPageIndex = 0;
    qint32 subPageErrors = 0;
    quint32 pauseMs = 0;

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
    PageLoader* WebBrowser1 = nullptr;
    PageLoader* WebBrowser2 = nullptr;
};

// Every handler runs under the error trap.
template <typename Sender, typename Signal>
void TForm1::bind(Sender* sender, Signal signal, void (TForm1::*handler)())
{
    connect(sender, signal, this,
            [this, handler] { ErrorTrap::guard([&] { (this->*handler)(); }); });
}
