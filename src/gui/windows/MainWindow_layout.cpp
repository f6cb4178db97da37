// Building the main window's controls; the handlers live in the other MainWindow files.
#include "core/ProductSettings.h"
#include "core/results/GridTable.h"
#include "core/results/PhraseList.h"
#include "core/results/TextList.h"
#include "gui/widgets/FindBar.h"
#include "gui/widgets/GradientPanel.h"
#include "gui/widgets/GradientProgress.h"
#include "gui/widgets/ModelWhenShown.h"
#include "gui/widgets/PhraseCellDelegate.h"
#include "gui/windows/ApplicationEvents.h"
#include "gui/windows/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>

namespace
{
// A line of 34 dashes placed above the right panel's headings.
const QString rule34 = QString(34, u'-');

// The panels that use this have dark gradients, so their captions are drawn in yellow.
QLabel* yellowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: yellow;"));
    return label;
}

// Takes the icon from the button's own style, so it follows the current platform theme.
void setIcon(QPushButton* button, QStyle::StandardPixmap pixmap)
{
    button->setIcon(button->style()->standardIcon(pixmap));
}
} // namespace

// Adds a named menu action. With a null handler nothing is connected and triggering the item does
// nothing. The action is returned so that callers can store it or give it a shortcut.
QAction* TForm1::addItem(QMenu* menu, const char* name, const QString& caption,
                         void (TForm1::*handler)())
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    if (handler)
        bind(item, &QAction::triggered, handler);
    return item;
}

// Creates a named button. An empty hint sets neither a tooltip nor an accessible description, and
// a null handler leaves clicks unconnected.
QPushButton* TForm1::addButton(QWidget* parent, const char* name, const QString& caption,
                               const QString& hint, void (TForm1::*handler)())
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) {
        button->setToolTip(hint);
        button->setAccessibleDescription(hint);
    }
    if (handler)
        bind(button, &QPushButton::clicked, handler);
    return button;
}

// Fills the menu bar in this order: Research, Edit, View, the tools menu and Help. Most items
// share their handlers with the buttons on the pages.
void TForm1::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    bar->setStyleSheet(QStringLiteral("QMenuBar, QMenu { font-family: Arial; font-size: 11px; }"
                                      "QMenu::item:selected { background: palette(highlight);"
                                      " color: palette(highlighted-text); }"));

    QMenu* research = bar->addMenu(QStringLiteral("&Research"));
    research->setObjectName(QStringLiteral("Research1"));
    Go1 = addItem(research, "Go1", QStringLiteral("&Search"), &TForm1::BitBtn1Enter);
    // Go1 starts disabled, like BitBtn1. ComboBox1Change enables both together once the search
    // text is usable.
    Go1->setEnabled(false);
    addItem(research, "Reset1", QStringLiteral("&Reset"), &TForm1::BitBtn5Click);
    research->addSeparator();
    // Stored so other code can reach it; Ctrl+S runs the same save-all handler as the Save Results
    // button.
    SaveAll1 = addItem(research, "SaveAll1", QStringLiteral("S&ave Results "), &TForm1::save1);
    SaveAll1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addItem(research, "LoadPreviouslySavedResults1",
            QStringLiteral("&Load Previously Saved Results"), &TForm1::BitBtn13Click)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    research->addSeparator();
    // Both report items call the report-of-all handlers, which check every row and then run the
    // selected-report flow.
    extReportAll1 = addItem(research, "extReportAll1",
                            QStringLiteral("&Generate Text Report (*.txt)"), &TForm1::Text1);
    HTMLReportAll1 =
        addItem(research, "HTMLReportAll1", QStringLiteral("Generate &HTML Report (*.html)"),
                &TForm1::BitBtn9Click);
    research->addSeparator();
    addItem(research, "SaveFilteredResultsasRawTextFile1",
            QStringLiteral("Save &Filtered Results as Raw Text File"),
            &TForm1::JvMultilineButton2Click);
    addItem(research, "SaveFilteredWORDSONLYasRawText1",
            QStringLiteral("Save Filtered &WORDS ONLY as Raw Text"),
            &TForm1::JvMultilineButton1Click);
    research->addSeparator();
    addItem(research, "Exit1", QStringLiteral("E&xit"), &TForm1::BitBtn6Click)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Edit1"));
    addItem(edit, "FindinResults1", QStringLiteral("&Filter (low weight)"), &TForm1::BitBtn14Click);
    addItem(edit, "RestoreOriginalList1", QStringLiteral("&Restore Original List"),
            &TForm1::BitBtn15Click);
    edit->addSeparator();
    addItem(edit, "CopyResultstoClipboard1", QStringLiteral("&Copy Results to Clipboard"),
            &TForm1::CopyResultstoClipboard1Click);
    addItem(edit, "CopyWordsonly1", QStringLiteral("Copy &Words Only to Clipboard"),
            &TForm1::CopyWordsonly1Click);

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("View1"));
    // These three have no action of their own: the buttons open the pages.
    addItem(view, "GotoOvertureAdvertiserLogin1",
            QStringLiteral("Go to Overture Advertiser &Login"));
    addItem(view, "GotoOvertureAdvertiserCenter1",
            QStringLiteral("Go to Overture Advertiser &Center"));
    view->addSeparator();
    addItem(view, "GotoOrvelleSoftwareHomePage1",
            QStringLiteral("Go to Orvelle Software &Home Page"));
    view->addSeparator();
    addItem(view, "ClearSearchTermList1", QStringLiteral("Clear Search &Term List"),
            &TForm1::ClearSearchTermList1Click);
    view->addSeparator();
    addItem(view, "Options1", QStringLiteral("&Options"), &TForm1::Options1Click);

    // Called at this point so that the tools menu sits between View and Help.
    buildToolsMenu(bar);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    addItem(help, "Contents1", QStringLiteral("&Contents"), &TForm1::JvHTButton4Click)
        ->setShortcut(QKeySequence(Qt::Key_F1));
    // The separator exists but is hidden, so About follows Contents directly.
    help->addSeparator()->setVisible(false);
    addItem(help, "About1", QStringLiteral("&About"), &TForm1::About1Click);
}

// Builds the second tab. The search bar is on top, then the button column, the grid with its find
// bar and the right panel side by side, then a hidden progress bar. The unseen views are added
// last.
QWidget* TForm1::buildResearchPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* rows = new QVBoxLayout(page);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(buildSearchBar());

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(buildButtonColumn());
    m_final = new QTableView(page);
    m_final->setObjectName(QStringLiteral("final"));
    m_final->setAccessibleName(QStringLiteral("Keyword results"));
    // The grid shows the list through the find model (GridFind), set with the parts.
    m_final->setModel(&m_lists->grid());
    // Only the phrase column gets this delegate, which the grid view owns.
    m_final->setItemDelegateForColumn(GridTable::PhraseColumn, new PhraseCellDelegate(m_final));
    // Rows can be selected together for Ctrl+C.
    m_final->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts on a double-click, on the platform edit key, on any typed key or on a click
    // on an already selected cell.
    m_final->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_final->setWordWrap(false);
    // Rows are never sized to their contents, so a million rows scroll at once.
    m_final->verticalHeader()->hide();
    m_final->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is fixed at the font height plus 6; for example, a 16-pixel font gives 22-pixel
    // rows.
    m_final->verticalHeader()->setDefaultSectionSize(m_final->fontMetrics().height() + 6);
    m_final->horizontalHeader()->setSectionResizeMode(GridTable::WeightColumn, QHeaderView::Fixed);
    // The weight column stays at 93 pixels, and the phrase column takes the rest of the width.
    m_final->horizontalHeader()->resizeSection(GridTable::WeightColumn, 93);
    m_final->horizontalHeader()->setSectionResizeMode(GridTable::PhraseColumn,
                                                      QHeaderView::Stretch);
    // The find bar, shown on request, sits above the grid.
    auto* gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(0);
    m_findBar = new FindBar(page);
    gridColumn->addWidget(m_findBar);
    gridColumn->addWidget(m_final, 1);
    // With stretch 3 for the grid and 1 for the right panel, spare width is split 3 to 1, and the
    // panel keeps at least 270 pixels.
    body->addLayout(gridColumn, 3);
    body->addWidget(buildRightPanel(), 1);
    rows->addLayout(body, 1);

    // Hidden until a report needs it; the HTML report sets its maximum to the number of weights.
    JvSpecialProgress2 = new GradientProgress(page);
    JvSpecialProgress2->setObjectName(QStringLiteral("JvSpecialProgress2"));
    JvSpecialProgress2->setAccessibleName(QStringLiteral("Progress"));
    JvSpecialProgress2->hide();
    rows->addWidget(JvSpecialProgress2);

    // These unseen parts are parented to the page, so they live as long as the page does.
    buildHiddenParts(page);
    return page;
}

// Builds the top row: a Help button and a framed editable combo box holding the search text, with
// Reset and Get Words! sharing one slot.
QWidget* TForm1::buildSearchBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("Panel5"));
    auto* row = new QHBoxLayout(bar);
    QPushButton* help =
        addButton(bar, "dxButton1", QStringLiteral("Help"), {}, &TForm1::JvHTButton4Click);
    setIcon(help, QStyle::SP_MessageBoxQuestion);
    row->addWidget(help);

    const QString hint = QStringLiteral("Enter Your Search Term(s) Here...");
    auto* frame = new QGroupBox(QStringLiteral("Enter search term:"), bar);
    frame->setObjectName(QStringLiteral("GroupBox2"));
    frame->setToolTip(hint);
    auto* inFrame = new QHBoxLayout(frame);
    ComboBox1 = new QComboBox(frame);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // The research start keeps the history; Enter must not add to it as well.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setToolTip(hint);
    ComboBox1->setAccessibleName(QStringLiteral("Enter search term"));
    ComboBox1->setAccessibleDescription(hint);
    // The window receives the combo box's events through its own event filter.
    ComboBox1->installEventFilter(this);
    // Every edit passes the text to the research and enables Get Words! and Go1 only while the
    // text is usable.
    bind(ComboBox1, &QComboBox::editTextChanged, &TForm1::ComboBox1Change);
    inFrame->addWidget(ComboBox1, 1);

    // "Reset" lies under "Get Words!" and is seen only while that is hidden.
    auto* slot = new QWidget(frame);
    auto* stack = new QGridLayout(slot);
    stack->setContentsMargins(0, 0, 0, 0);
    // Reset and Get Words! are both placed in cell 0,0 of the same grid.
    BitBtn7 = addButton(slot, "BitBtn7", QStringLiteral("Reset"), {}, &TForm1::BitBtn5Click);
    setIcon(BitBtn7, QStyle::SP_BrowserStop);
    BitBtn1 = addButton(slot, "BitBtn1", QStringLiteral("Get Words!"),
                        QStringLiteral("Process Requested Research!"), &TForm1::BitBtn1Enter);
    setIcon(BitBtn1, QStyle::SP_MediaPlay);
    QFont bold = BitBtn1->font();
    bold.setBold(true);
    BitBtn1->setFont(bold);
    // Disabled until the search text is usable.
    BitBtn1->setEnabled(false);
    stack->addWidget(BitBtn7, 0, 0);
    stack->addWidget(BitBtn1, 0, 0);
    // Get Words! was added second and is raised, so it covers Reset while both are visible.
    BitBtn1->raise();
    inFrame->addWidget(slot);
    row->addWidget(frame, 1);
    return bar;
}

// Builds the grey left column, 158 pixels wide, with four file buttons, a heading and two links to
// the advertiser pages.
QWidget* TForm1::buildButtonColumn()
{
    auto* column = new GradientPanel(QColor(128, 128, 128), QColor(192, 192, 192));
    column->setObjectName(QStringLiteral("JvGradient3"));
    column->setFixedWidth(158);
    auto* rows = new QVBoxLayout(column);
    setIcon(addButton(column, "dxButton2", QStringLiteral("Save Results"),
                      QStringLiteral("Save Results in File"), &TForm1::save1),
            QStyle::SP_DialogSaveButton);
    setIcon(addButton(column, "dxButton3", QStringLiteral("Load Results"),
                      QStringLiteral("Load Previously Saved REsults"), &TForm1::BitBtn13Click),
            QStyle::SP_DialogOpenButton);
    setIcon(addButton(column, "dxButton4", QStringLiteral("Text Report"),
                      QStringLiteral("Generate Text report\n(Standard ASCII-TXT file)"),
                      &TForm1::Text1),
            QStyle::SP_FileIcon);
    setIcon(addButton(column, "dxButton5", QStringLiteral("HTML Report"),
                      QStringLiteral("Generate HTML Formatted Report\n(*.HTM/HTML File)"),
                      &TForm1::BitBtn9Click),
            QStyle::SP_FileDialogDetailedView);
    QLabel* heading = yellowLabel(QStringLiteral("Overture Services:"), column);
    heading->setObjectName(QStringLiteral("JvHTLabel4"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    QPushButton* center =
        addButton(column, "dxButton10", QStringLiteral("Advertiser Center"),
                  QStringLiteral("Go to Overture Advertiser"), &TForm1::JvHTButton1Click);
    QPushButton* login =
        addButton(column, "dxButton11", QStringLiteral("Advertiser   Login"),
                  QStringLiteral("Open your Overture Account "), &TForm1::JvHTButton3Click);
    for (QPushButton* link : {center, login}) {
        link->setCursor(Qt::PointingHandCursor);
        setIcon(link, QStyle::SP_DirLinkIcon);
    }
    // Every widget child is added in creation order, so the calls above set the column's order:
    // four buttons, the heading, then the two links. The layout itself is a child but not a
    // widget, so it is skipped.
    for (QObject* child : column->children()) {
        if (child->isWidgetType())
            rows->addWidget(static_cast<QWidget*>(child));
    }
    // Index 4 falls between the fourth file button and the heading, which gives a 12-pixel gap
    // there.
    rows->insertSpacing(4, 12);
    rows->addStretch(1);
    return column;
}

// Builds the right panel, at least 270 pixels wide, with the weight filter, the restore button and
// the two filtered-save buttons.
QWidget* TForm1::buildRightPanel()
{
    auto* panel = new GradientPanel(QColor(0, 0, 96), QColor(0, 64, 160));
    panel->setObjectName(QStringLiteral("Panel3"));
    panel->setMinimumWidth(270);
    auto* rows = new QVBoxLayout(panel);
    rows->addWidget(
        yellowLabel(rule34 + u'\n' + QStringLiteral("Remove words with\nweight under:"), panel));
    auto* spin = new QHBoxLayout;
    filter = new QSpinBox(panel);
    filter->setObjectName(QStringLiteral("filter"));
    // The threshold ranges from 1 to 1000 and starts at 100; thousands are shown with group
    // separators.
    filter->setRange(1, 1000);
    filter->setValue(100);
    filter->setGroupSeparatorShown(true);
    filter->setAccessibleName(QStringLiteral("Remove words with weight under"));
    filter->setAccessibleDescription(QStringLiteral("Searches"));
    spin->addWidget(filter, 1);
    spin->addWidget(yellowLabel(QStringLiteral("Searches"), panel));
    rows->addLayout(spin);
    rows->addWidget(addButton(panel, "dxButton6", QStringLiteral("Filter"),
                              QStringLiteral("Filter Results by Weight"), &TForm1::BitBtn14Click));
    rows->addWidget(yellowLabel(rule34 + QStringLiteral("\nRestore original list"), panel));
    rows->addWidget(addButton(panel, "dxButton7", QStringLiteral("Restore Original"),
                              QStringLiteral("Remove Filters and"), &TForm1::BitBtn15Click));
    rows->addWidget(
        addButton(panel, "dxButton8", QStringLiteral("Save Filtered Result as Raw Text "),
                  QStringLiteral("Save Only Filtered words"), &TForm1::JvMultilineButton2Click));
    rows->addWidget(addButton(panel, "dxButton9", QStringLiteral("Save Filtered WORDS only (Raw) "),
                              QStringLiteral("Save Only Filtered words"),
                              &TForm1::JvMultilineButton1Click));
    // Buttons no command shows; their handlers run only when others call them.
    const struct {
        const char* name;
        const char* caption;
        void (TForm1::*handler)();
    } hidden[] = {{"BitBtn3", "Deselect All", &TForm1::BitBtn3Click},
                  {"BitBtn2", "Select All", &TForm1::BitBtn2Click},
                  {"BitBtn10", "Save Selected (RAW)", &TForm1::save},
                  {"BitBtn11", "Text Report Selected", &TForm1::BitBtn8Click},
                  {"BitBtn12", "HTML Report Selected", &TForm1::BitBtn12Click}};
    // Each of these buttons is disabled and hidden, yet it stays connected to its handler.
    for (const auto& part : hidden) {
        QPushButton* button =
            addButton(panel, part.name, QString::fromLatin1(part.caption), {}, part.handler);
        button->setEnabled(false);
        button->hide();
    }
    rows->addStretch(1);
    return panel;
}

// Creates views that are never shown. They present the lists' phrase, weight, sub-page, word and
// sorted models, and can be found by object name.
void TForm1::buildHiddenParts(QWidget* page)
{
    synEdit2 = new QListView(page);
    synEdit2->setObjectName(QStringLiteral("synEdit2"));
    synEdit2->setModel(&m_lists->phrases());
    synedit3 = new QListView(page);
    synedit3->setObjectName(QStringLiteral("synedit3"));
    synedit3->setModel(&m_lists->weights());
    // synedit3 is disabled as well as hidden, although its click binding below remains in place.
    synedit3->setEnabled(false);
    bind(synEdit2, &QListView::clicked, &TForm1::synEdit2Click);
    bind(synedit3, &QListView::clicked, &TForm1::synedit3Click);
    auto* subPages = new QListView(page);
    subPages->setObjectName(QStringLiteral("synedit4"));
    subPages->setModel(&m_lists->subPages());
    auto* words = new QListView(page);
    words->setObjectName(QStringLiteral("temp"));
    words->setModel(&m_lists->words());
    auto* sorted = new QTableView(page);
    sorted->setObjectName(QStringLiteral("sorted"));
    // The sorted table receives its model through ModelWhenShown rather than through setModel.
    ModelWhenShown::set(*sorted, m_lists->sorted());
    ExportSelected = addButton(page, "ExportSelected", QStringLiteral("ExportSelected"), {},
                               &TForm1::ExportSelectedClick);
    // ExportSelected also sends its events through the window's filter.
    ExportSelected->installEventFilter(this);
    // All six parts are hidden once built and stay parented to the page.
    for (QWidget* part : {static_cast<QWidget*>(synEdit2), static_cast<QWidget*>(synedit3),
                          static_cast<QWidget*>(subPages), static_cast<QWidget*>(words),
                          static_cast<QWidget*>(sorted), static_cast<QWidget*>(ExportSelected)})
        part->hide();
}
