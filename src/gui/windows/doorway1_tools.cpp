// The Tools menu: tables for other programs (CSV and TSV) out of and into the
// grid; the research log and the list tools (doorway1_lists.cpp) open from here too.
#include "core/results/CsvFile.h"
#include "core/results/ResultFormat.h"
#include "gui/seams/MessageBox.h"
#include "gui/widgets/GradientProgress.h"
#include "gui/windows/doorway1.h"

#include <QComboBox>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>

void TForm1::buildToolsMenu(QMenuBar* bar)
{
    m_csvExportDialog = {QStringLiteral("Export as CSV"), QStringLiteral("keywords"),
                         QStringLiteral("csv"),
                         QStringLiteral("CSV Files (*.csv);;All Files (*.*)")};
    m_tsvExportDialog = {QStringLiteral("Export as TSV"), QStringLiteral("keywords"),
                         QStringLiteral("tsv"),
                         QStringLiteral("TSV Files (*.tsv);;All Files (*.*)")};
    m_tableImportDialog = {QStringLiteral("Import CSV or TSV"), QString(), QString(),
                           QStringLiteral("CSV or TSV Files (*.csv *.tsv);;All Files (*.*)")};

    QMenu* tools = bar->addMenu(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    tools->setAccessibleName(QStringLiteral("Tools"));
    tools->menuAction()->setObjectName(QStringLiteral("ToolsMenu1"));
    addItem(tools, "ExportCsv1", QStringLiteral("Export as CSV..."), &TForm1::ExportCsv1Click);
    addItem(tools, "ExportTsv1", QStringLiteral("Export as TSV..."), &TForm1::ExportTsv1Click);
    addItem(tools, "ImportTable1", QStringLiteral("Import CSV or TSV..."),
            &TForm1::ImportTable1Click);
    tools->addSeparator();
    addItem(tools, "ResearchLog1", QStringLiteral("Research Log"), &TForm1::ResearchLog1Click);
    tools->addSeparator();
    addItem(tools, "WordLists1", QStringLiteral("Word Lists..."), &TForm1::WordLists1Click);
    addItem(tools, "WordCounts1", QStringLiteral("Word Counts"), &TForm1::WordCounts1Click);
    addItem(tools, "GroupPhrases1", QStringLiteral("Group Phrases"), &TForm1::GroupPhrases1Click);
    addItem(tools, "CompareWith1", QStringLiteral("Compare With..."), &TForm1::CompareWith1Click);
}

void TForm1::exportTable(bool tabs)
{
    FileDialog::Options& dialog = tabs ? m_tsvExportDialog : m_csvExportDialog;
    const QString path = FileDialog::getSaveFileName(this, dialog);
    if (path.isEmpty())
        return;
    QString error;
    // The grid as it stands: filtered, sorted or edited.
    if (CsvFile::write(path, tabs ? CsvFile::Dialect::Tsv : CsvFile::Dialect::Csv,
                       m_lists->grid().lines(), &error))
        return;
    VrBlotter1->hide();
    JvSpecialProgress2->hide();
    MessageBox::tell(this, QMessageBox::Critical, error);
}

void TForm1::ExportCsv1Click()
{
    exportTable(false);
}

void TForm1::ExportTsv1Click()
{
    exportTable(true);
}

void TForm1::ImportTable1Click()
{
    const QString path = FileDialog::getOpenFileName(this, m_tableImportDialog);
    if (path.isEmpty())
        return;
    // A name ending in neither is read as CSV, the file type the menu offers first.
    const bool tabs = ResultFormat::fromPath(path) == ResultFormat::Format::Tsv;
    QString error;
    QString warning;
    std::optional<QStringList> lines =
        CsvFile::read(path, tabs ? CsvFile::Dialect::Tsv : CsvFile::Dialect::Csv, &error, &warning);
    if (!lines) {
        // Grid, lists and search box stay as they were.
        VrBlotter1->hide();
        JvSpecialProgress2->hide();
        MessageBox::tell(this, QMessageBox::Critical, error);
        return;
    }
    // As Load Results: grid, lists and sorted copy from the rows.
    m_lists->takeLoaded(std::move(*lines));
    ComboBox1->clearEditText();
    // The rest is in the grid; the rows left out are told, never dropped unseen.
    if (!warning.isEmpty())
        MessageBox::tell(this, QMessageBox::Warning, warning);
}
