// The Tools menu: tables for other programs (CSV, TSV, Excel) out of and into
// the grid, finding phrases in the grid, the research log, the list tools, the
// suggestion sources and the history, each item handed to its part.
#include "gui/history/HistoryTool.h"
#include "gui/main/GridFind.h"
#include "gui/main/ListTools.h"
#include "gui/main/ResultFiles.h"
#include "gui/main/SourcesTool.h"
#include "gui/windows/MainWindow.h"

#include <QMenu>
#include <QMenuBar>

// Builds the Tools menu under the given bar in four groups split by separators: table export and
// import, finding phrases and the research log, the list tools, then sources and history. Every
// item and the menu itself get an object name so they can be found by name. The Find Phrases item
// takes Ctrl+F through the value addItem returns.
void TForm1::buildToolsMenu(QMenuBar* bar)
{
    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    tools->setAccessibleName(QStringLiteral("Tools"));
    // The menu's own action is named apart from the menu widget, so each can be looked up on its
    // own.
    tools->menuAction()->setObjectName(QStringLiteral("ToolsMenu1"));
    addItem(tools, "ExportCsv1", QStringLiteral("&Export as CSV..."), &TForm1::ExportCsv1Click);
    addItem(tools, "ExportTsv1", QStringLiteral("Export as &TSV..."), &TForm1::ExportTsv1Click);
    addItem(tools, "ExportXlsx1", QStringLiteral("Export as E&xcel Workbook..."),
            &TForm1::ExportXlsx1Click);
    addItem(tools, "ImportTable1", QStringLiteral("&Import CSV or TSV..."),
            &TForm1::ImportTable1Click);
    tools->addSeparator();
    addItem(tools, "FindPhrases1", QStringLiteral("&Find Phrases"), &TForm1::FindPhrases1Click)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addItem(tools, "ResearchLog1", QStringLiteral("Research &Log"), &TForm1::ResearchLog1Click);
    tools->addSeparator();
    addItem(tools, "WordLists1", QStringLiteral("&Word Lists..."), &TForm1::WordLists1Click);
    addItem(tools, "WordCounts1", QStringLiteral("Word Cou&nts"), &TForm1::WordCounts1Click);
    addItem(tools, "GroupPhrases1", QStringLiteral("&Group Phrases"), &TForm1::GroupPhrases1Click);
    addItem(tools, "CompareWith1", QStringLiteral("Com&pare With..."), &TForm1::CompareWith1Click);
    tools->addSeparator();
    addItem(tools, "Sources1", QStringLiteral("&Sources..."), &TForm1::Sources1Click);
    addItem(tools, "History1", QStringLiteral("&History..."), &TForm1::History1Click);
}

void TForm1::ExportCsv1Click()
{
    // The flag is false here and true in ExportTsv1Click, the only difference between the CSV and
    // TSV exports.
    m_files->exportTable(false);
}

void TForm1::ExportTsv1Click()
{
    m_files->exportTable(true);
}

void TForm1::ExportXlsx1Click()
{
    // The workbook export has its own call rather than a flag on exportTable.
    m_files->exportWorkbook();
}

void TForm1::ImportTable1Click()
{
    m_files->importTable();
}

void TForm1::FindPhrases1Click()
{
    // Each handler hands its item to the part that owns that tool and does nothing else itself.
    m_find->open();
}

void TForm1::WordLists1Click()
{
    m_listTools->openWordLists();
}

void TForm1::WordCounts1Click()
{
    m_listTools->showWordCounts();
}

void TForm1::GroupPhrases1Click()
{
    m_listTools->showPhraseGroups();
}

void TForm1::CompareWith1Click()
{
    m_listTools->compareWith();
}

void TForm1::Sources1Click()
{
    m_sources->openDialog();
}

void TForm1::History1Click()
{
    // The history and sources items open their parts' own windows.
    m_history->openWindow();
}
