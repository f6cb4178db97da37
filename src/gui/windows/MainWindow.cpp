#include "gui/windows/MainWindow.h"

#include "core/ErrorTrap.h"
#include "core/ProductName.h"
#include "core/ProductSettings.h"
#include "core/research/Pause.h"
#include "core/research/ResearchJournal.h"
#include "core/research/SearchText.h"
#include "gui/widgets/GradientProgress.h"
#include "gui/windows/ApplicationEvents.h"
#include "gui/windows/MainWindow_parts.h"
#include "gui/windows/OptionsDialog.h"
#include "net/PageLoader.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), m_lists(new ResultLists(this)), WebBrowser1(new PageLoader(this)),
      WebBrowser2(new PageLoader(this)), m_researchShown(std::make_unique<ResearchShown>(*this)),
      m_busyBar(std::make_unique<BusyBar>(*this)),
      m_research(std::make_unique<ResearchEngine>(*WebBrowser1, *WebBrowser2, *m_lists,
                                                  *m_researchShown, &sleepMilliseconds))
{
    setObjectName(QStringLiteral("Form1"));
    m_lists->setWorkBar(m_busyBar.get());
    m_research->setServiceHost(QString::fromUtf8(ProductSettings::serviceHost));
    m_journal = std::make_unique<ResearchJournal>(ResearchJournal::defaultPath());
    m_research->setJournal(m_journal.get());
    JvSaveDialog1 = {QStringLiteral("Save Keyword List \"As-Is\" (raw text file)"),
                     QStringLiteral("keywords"), QStringLiteral("okr"),
                     QStringLiteral("Orvelle Keyword Pelikard Files (*.okr);;ASCII Text Files "
                                    "(*.txt);;All Files (*.*)")};
    JvSaveDialog2 = {QStringLiteral("Generate Text-File Report"), QStringLiteral("keyword_report"),
                     QStringLiteral("txt"), QStringLiteral("Text Files (*.txt);;All Files (*.*)")};
    JvOpenDialog1 = {QString(), QString(), QString(), JvSaveDialog1.filters};
    JvSaveDialog3 = {QStringLiteral("Generate HTML-File Report"), QStringLiteral("keyword_report"),
                     QStringLiteral("html"),
                     QStringLiteral("HTML Files (*.htm *.html);;All Files (*.*)")};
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
    JvPageControl1->addTab(buildResearchPage(), QStringLiteral("Research..."));
    JvPageControl1->addTab(buildBrowserPage(), QStringLiteral("..."));
    // No tab strip: the user only ever sees the active page.
    JvPageControl1->tabBar()->hide();
    JvPageControl1->setDocumentMode(true);
    column->addWidget(JvPageControl1, 1);
    column->addWidget(buildBusyStrip());
    column->addWidget(buildBottomBar());
    setCentralWidget(central);
    buildListTools();

    connect(JvPageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        ErrorTrap::guard([&] { page == 0 ? TabSheet2Enter() : TabSheet1Show(); });
    });
    // Focus moving into the research page from another control of this window
    // enters the page; a window getting its focus back does not.
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
            QWidget* page = JvPageControl1->widget(0);
            if (from && to && from->window() == this && page->isAncestorOf(to) &&
                !page->isAncestorOf(from))
                ErrorTrap::guard([&] { TabSheet2Enter(); });
        });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (BitBtn7->isEnabled())
            BitBtn7->click();
    });

    FormCreate();
}

TForm1::~TForm1()
{
    // Focus and pages move while the widgets go; nothing may be handled then.
    disconnect(m_focusWatch);
    JvPageControl1->disconnect(this);
}

void TForm1::FormCreate()
{
    firstShow = true;
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        ErrorTrap::guard([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    ErrorTrap::guard([this] { FormClose(); });
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Keys reach the box, which hands them to its edit line without filters; a
    // carriage return the edit line gets itself comes back up to the box.
    if (watched == ComboBox1 && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (!typed.isEmpty())
            ErrorTrap::guard([&] { ComboBox1KeyPress(typed.front()); });
    } else if (watched == ExportSelected && event->type() == QEvent::FocusIn) {
        ErrorTrap::guard([this] { resort(); });
    } else if (watched == ExportSelected && event->type() == QEvent::FocusOut) {
        ErrorTrap::guard([this] { Refreshit(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::FormShow()
{
    if (firstShow)
        settingsLoad();
    // The page set-up, at every showing.
    JvPageControl1->setCurrentIndex(1);
    JvPageControl1->setCurrentIndex(0);
    ResearchTab1Click();
    ComboBox1->setFocus(Qt::OtherFocusReason);
}

void TForm1::FormClose()
{
    settingsSave();
}

void TForm1::ResearchTab1Click()
{
    JvPageControl1->setCurrentIndex(0);
}

void TForm1::TabSheet1Show()
{
    SaveAll1->setEnabled(false);
    extReportAll1->setEnabled(false);
    HTMLReportAll1->setEnabled(false);
}

void TForm1::ComboBox1Change()
{
    m_research->setSearchTerm(ComboBox1->currentText());
    const bool usable = isSearchTextUsable(ComboBox1->currentText());
    BitBtn1->setEnabled(usable);
    Go1->setEnabled(usable);
}

void TForm1::ComboBox1KeyPress(QChar key)
{
    if (key == u'\r' && BitBtn1->isEnabled())
        BitBtn1Enter();
}

void TForm1::BitBtn6Click()
{
    close();
}

void TForm1::ClearSearchTermList1Click()
{
    ComboBox1->clear();
    ComboBox1->clearEditText();
}

void TForm1::JvCheckBox1Click()
{
    ApplicationEvents::setShowsHints(this, JvCheckBox1->isChecked());
    if (m_form7)
        m_form7->JvCheckBox1->setChecked(JvCheckBox1->isChecked());
}

void TForm1::AutoSkipClick()
{
    m_research->setAutoSkip(AutoSkip->isChecked());
    if (m_form7)
        m_form7->AutoSkip->setChecked(AutoSkip->isChecked());
}

void TForm1::ApplicationEvents1Exception(const std::exception*)
{
    // No message and no log: the indicators must just not stay on screen.
    VrBlotter1->hide();
    JvSpecialProgress2->hide();
}

void TForm1::ApplicationEvents1ShowHint()
{
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 0));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
}
