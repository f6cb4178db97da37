// Tables for other programs: the grid out to CSV, TSV or an Excel workbook,
// and a CSV or TSV file in.
#include "core/results/CsvFile.h"
#include "core/results/ResultFormat.h"
#include "core/results/XlsxFile.h"
#include "core/session/ResultLists.h"
#include "gui/main/ResultFiles.h"
#include "gui/seams/MessageBox.h"

#include <QComboBox>

void ResultFiles::exportTable(bool tabs)
{
    FileDialog::Options& dialog = tabs ? m_tsvExportDialog : m_csvExportDialog;
    const QString path = FileDialog::getSaveFileName(&m_window, dialog);
    if (path.isEmpty())
        return;
    QString error;
    // The grid as it stands: filtered, sorted or edited.
    const CsvFile::Bom bom = !tabs && dialog.checked ? CsvFile::Bom::With : CsvFile::Bom::Without;
    if (!CsvFile::write(path, tabs ? CsvFile::Dialect::Tsv : CsvFile::Dialect::Csv,
                        m_lists.grid().rows(), &error, bom))
        failed(error);
}

void ResultFiles::exportWorkbook()
{
    const QString path = FileDialog::getSaveFileName(&m_window, m_workbookExportDialog);
    if (path.isEmpty())
        return;
    QString error;
    if (!XlsxFile::write(path, m_lists.grid().rows(), &error))
        failed(error);
}

void ResultFiles::importTable()
{
    const QString path = FileDialog::getOpenFileName(&m_window, m_tableImportDialog);
    if (path.isEmpty())
        return;
    // A name ending in neither is read as CSV, the file type the menu offers first.
    const bool tabs = ResultFormat::fromPath(path) == ResultFormat::Format::Tsv;
    QString error;
    QString warning;
    std::optional<QStringList> lines =
        CsvFile::read(path, tabs ? CsvFile::Dialect::Tsv : CsvFile::Dialect::Csv, &error, &warning);
    if (!lines) {
        failed(error);
        return;
    }
    // As Load Results: grid, lists and sorted copy from the rows.
    m_lists.takeLoaded(std::move(*lines));
    m_searchBox.clearEditText();
    // The rest is in the grid; the rows left out are told, never dropped unseen.
    if (!warning.isEmpty())
        MessageBox::tell(&m_window, QMessageBox::Warning, warning);
}
