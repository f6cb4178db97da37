// Tables for other programs: the grid out to CSV or TSV, and such a file in.
#include "core/results/CsvFile.h"
#include "core/results/ResultFormat.h"
#include "core/session/ResultLists.h"
#include "gui/main/ResultFiles.h"

#include <QComboBox>

void ResultFiles::exportTable(bool tabs)
{
    FileDialog::Options& dialog = tabs ? m_tsvExportDialog : m_csvExportDialog;
    const QString path = FileDialog::getSaveFileName(&m_window, dialog);
    if (path.isEmpty())
        return;
    QString error;
    // The grid as it stands: filtered, sorted or edited.
    if (!CsvFile::write(path, tabs ? CsvFile::Dialect::Tsv : CsvFile::Dialect::Csv,
                        m_lists.grid().lines(), &error))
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
    std::optional<QStringList> lines =
        CsvFile::read(path, tabs ? CsvFile::Dialect::Tsv : CsvFile::Dialect::Csv, &error);
    if (!lines) {
        failed(error);
        return;
    }
    // As Load Results: grid, lists and sorted copy from the rows.
    m_lists.takeLoaded(std::move(*lines));
    m_searchBox.clearEditText();
}
