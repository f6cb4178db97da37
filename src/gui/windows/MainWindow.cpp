/*
 * Builds the main window: its controls first, then the parts made over them in buildParts, with
 * window events wired to handlers that each run under ErrorTrap::guard. attach hands in the
 * windows made afterward. FormShow loads the settings, word lists, dialog folders and sources on
 * the first non-spontaneous show only, and FormClose saves the settings and dialog folders.
 * Entering the research page closes the progress window and enables the report commands; showing
 * the other page disables them.
 */
#include "gui/windows/MainWindow.h"

#include "core/ErrorTrap.h"
#include "core/ProductName.h"
#include "core/ProductSettings.h"
#include "core/research/Pause.h"
#include "core/research/ResearchJournal.h"
#include "gui/history/HistoryTool.h"
#include "gui/main/BusyIndicators.h"
#include "gui/main/ClipboardCopy.h"
#include "gui/main/DialogFolders.h"
#include "gui/main/GridCopy.h"
#include "gui/main/GridFind.h"
#include "gui/main/GridStatus.h"
#include "gui/main/HistoryRecorder.h"
#include "gui/main/ListTools.h"
#include "gui/main/Reports.h"
#include "gui/main/ResearchScreen.h"
#include "gui/main/ResultFiles.h"
#include "gui/main/SourcesTool.h"
#include "gui/main/UserSettings.h"
#include "gui/windows/ApplicationEvents.h"
#include "gui/windows/OptionsDialog.h"
#include "net/PageLoader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), m_lists(new ResultLists(this)), WebBrowser1(new PageLoader(this)),
      WebBrowser2(new PageLoader(this)),
      m_journal(std::make_unique<ResearchJournal>(ResearchJournal::defaultPath()))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(productName);
    Q_INIT_RESOURCE(icons);
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/pelikard-48.png"));
    icon.addFile(QStringLiteral(":/icons/pelikard-256.png"));
    setWindowIcon(icon);
    // A small frame with a close box only; the window opens maximized.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    setFont(font);

    // The ApplicationEvents object installs the trap handler and the application-wide tooltip
    // filter; turning this window's hint switch on lets its tooltips through.
    ApplicationEvents1 = new ApplicationEvents(this);
    ApplicationEvents1->setObjectName(QStringLiteral("ApplicationEvents1"));
    connect(ApplicationEvents1, &ApplicationEvents::exception, this,
            &TForm1::ApplicationEvents1Exception);
    connect(ApplicationEvents1, &ApplicationEvents::showHint, this,
            &TForm1::ApplicationEvents1ShowHint);
    ApplicationEvents::setShowsHints(this, true);
    ApplicationEvents1ShowHint();

    buildMenus();
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    JvPageControl1 = new QTabWidget(central);
    JvPageControl1->setObjectName(QStringLiteral("JvPageControl1"));
    // Page 0 is the research page and page 1 the browser page; the currentChanged handler and the
    // focus watch below rely on this order.
    JvPageControl1->addTab(buildResearchPage(), QStringLiteral("Research..."));
    JvPageControl1->addTab(buildBrowserPage(), QStringLiteral("..."));
    // No tab strip: the user only ever sees the active page.
    JvPageControl1->tabBar()->hide();
    JvPageControl1->setDocumentMode(true);
    column->addWidget(JvPageControl1, 1);
    column->addWidget(buildBusyStrip());
    column->addWidget(buildBottomBar());
    setCentralWidget(central);
    // buildParts comes after every build call, because the parts take references to controls those
    // calls create, such as ComboBox1 and m_final.
    buildParts();

    connect(JvPageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        // Showing page 0 runs TabSheet2Enter; showing any other page runs TabSheet1Show.
        ErrorTrap::guard([&] { page == 0 ? TabSheet2Enter() : TabSheet1Show(); });
    });
    // Focus moving into the research page from another control of this window
    // enters the page; a window getting its focus back does not.
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
            QWidget* page = JvPageControl1->widget(0);
            // The from and to checks leave out focus coming from another window or from nothing,
            // as well as focus moving within the page.
            if (from && to && from->window() == this && page->isAncestorOf(to) &&
                !page->isAncestorOf(from))
                ErrorTrap::guard([&] { TabSheet2Enter(); });
        });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        // Escape acts only through BitBtn7 and does nothing while that button is disabled.
        if (BitBtn7->isEnabled())
            BitBtn7->click();
    });

    FormCreate();
}

void TForm1::buildParts()
{
    // The busy indicators come first, because the lists, files, copies, reports and list tools are
    // all given them.
    m_busy = std::make_unique<BusyIndicators>(*this, *JvSpecialProgress2, *VrBlotter1);
    m_lists->setWorkBar(m_busy.get());
    m_screen = std::make_unique<ResearchScreen>(
        ResearchScreen::Controls{*this, *ComboBox1, *BitBtn1, *counter, *L1});
    // The engine takes both page loaders, the lists and the screen, so the screen must exist
    // before it.
    m_research = std::make_unique<ResearchEngine>(*WebBrowser1, *WebBrowser2, *m_lists, *m_screen,
                                                  &sleepMilliseconds);
    m_research->setServiceHost(QString::fromUtf8(ProductSettings::serviceHost));
    m_research->setJournal(m_journal.get());
    // The engine and the screen refer to each other, so the screen is given the engine only once
    // the engine exists.
    m_screen->setResearch(m_research.get(), m_journal.get());
    m_settings = std::make_unique<UserSettings>(
        UserSettings::Controls{*this, *JvCheckBox1, *AutoSkip, *ComboBox1}, *m_research,
        m_settingsFolder);
    m_files = std::make_unique<ResultFiles>(*this, *m_lists, *m_busy, *ComboBox1);
    m_copies = std::make_unique<ClipboardCopy>(*m_lists, *m_busy);
    m_reports = std::make_unique<Reports>(*this, *m_lists, *m_busy, *m_files);
    m_listTools = std::make_unique<ListTools>(*this, *m_lists, *m_busy, m_settingsFolder);
    m_find = std::make_unique<GridFind>(*m_final, *m_findBar, m_lists->grid());
    m_gridCopy = std::make_unique<GridCopy>(*m_final);
    m_status = std::make_unique<GridStatus>(*statusBar(), m_lists->grid(), m_lists->sorted());
    m_dialogFolders = std::make_unique<DialogFolders>(*this, m_settingsFolder);
    m_sources = std::make_unique<SourcesTool>(*this, m_settingsFolder);
    m_recorder = std::make_unique<HistoryRecorder>(*this, *m_research, *m_lists, *m_screen,
                                                   m_settingsFolder);
    m_history = std::make_unique<HistoryTool>(*this, *m_recorder);
    // What a stored research changed shows in the History window.
    connect(m_recorder.get(), &HistoryRecorder::stored, m_history.get(),
            [this](qint64, const QString& line) { m_history->researchEnded(line); });
    // A run opened from the history becomes the grid, as a loaded results file does.
    connect(m_history.get(), &HistoryTool::openLines, this, [this](const QStringList& lines) {
        ErrorTrap::guard([&] { m_files->takeLines(lines); });
        // After the grid takes the lines, the main window is brought forward again.
        activateWindow();
    });
    // The next research asks the source chosen last; one running keeps its own.
    connect(m_sources.get(), &SourcesTool::sourceChosen, this, [this](const FeedSource& source) {
        // A built-in source switches the engine back to its own service; any other source is set
        // with its depth and request limit as the feed options.
        if (source.isBuiltIn())
            m_research->useBuiltInService();
        else
            m_research->setSource(source, FeedOptions{source.depth, source.requestLimit});
    });
}

void TForm1::attach(const OtherWindows& windows)
{
    m_screen->setProgressWindow(windows.progress);
    m_reports->setDialogs(windows.textReportPreview, windows.reportDetails,
                          windows.htmlReportPreview);
    m_about = windows.about;
    m_settings->setOptionsDialog(windows.options);
    // The options dialog may be absent, in which case no preferences connection is made.
    if (windows.options)
        connect(windows.options, &TForm7::preferencesChosen, this,
                [this](const Preferences& chosen) { m_settings->apply(chosen); });
    m_copies->setTextViewer(windows.textViewer);
}

TForm1::~TForm1()
{
    // Focus and pages move while the widgets go; nothing may be handled then.
    disconnect(m_focusWatch);
    JvPageControl1->disconnect(this);
}

void TForm1::setDefaultSettingsFolder(const QString& folder)
{
    SettingsFolder::setDefault(folder);
}

void TForm1::FormCreate()
{
    firstShow = true;
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show comes from the window system, for example a restore after minimizing, and
    // skips FormShow; a show made by the program runs it.
    if (!event->spontaneous())
        ErrorTrap::guard([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    ErrorTrap::guard([this] { FormClose(); });
    // The close is accepted whatever FormClose does, since the guard catches any failure there.
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Keys reach the box, which hands them to its edit line without filters; a
    // carriage return the edit line gets itself comes back up to the box.
    if (watched == ComboBox1 && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Only the first character of the key's text is passed on; keys with no text, such as
        // arrows or Shift, pass nothing.
        if (!typed.isEmpty())
            ErrorTrap::guard([&] { ComboBox1KeyPress(typed.front()); });
    } else if (watched == ExportSelected && event->type() == QEvent::FocusIn) {
        // ExportSelected resorts the grid when it takes focus and refreshes it when it loses
        // focus; the result of Refreshit is ignored here.
        ErrorTrap::guard([this] { resort(); });
    } else if (watched == ExportSelected && event->type() == QEvent::FocusOut) {
        ErrorTrap::guard([this] { Refreshit(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::FormShow()
{
    if (firstShow) {
        firstShow = false;
        m_settings->load();
        m_listTools->loadWordLists();
        m_dialogFolders->load();
        m_sources->load();
    }
    // The page set-up, at every showing.
    JvPageControl1->setCurrentIndex(1);
    JvPageControl1->setCurrentIndex(0);
    ResearchTab1Click();
    ComboBox1->setFocus(Qt::OtherFocusReason);
}

void TForm1::FormClose()
{
    m_settings->save();
    m_dialogFolders->save();
}

void TForm1::ResearchTab1Click()
{
    JvPageControl1->setCurrentIndex(0);
}

void TForm1::TabSheet1Show()
{
    setReportCommandsEnabled(false);
}

void TForm1::TabSheet2Enter()
{
    m_screen->closeProgress();
    setReportCommandsEnabled(true);
}

void TForm1::setReportCommandsEnabled(bool enabled)
{
    // These three menu items follow the page: enabled on the research page and disabled on the
    // browser page.
    SaveAll1->setEnabled(enabled);
    extReportAll1->setEnabled(enabled);
    HTMLReportAll1->setEnabled(enabled);
}
