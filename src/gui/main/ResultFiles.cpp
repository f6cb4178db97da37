/*
 * Carries out the raw-file saves and loads on ResultLists, each behind a file dialog whose options
 * are set once here. Saves of all or checked phrases export the checked rows into the grid first
 * and then write the grid's rows. The filtered save writes the grid as it stands, and plain text
 * lines go through the text dialog. Every write passes through writeRawFile, which turns a failure
 * into one error box after hiding the busy signs. A load replaces the lists only when the file was
 * read, then empties the search box.
 */
#include "gui/main/ResultFiles.h"

#include "core/results/RawFile.h"
#include "core/session/ResultLists.h"
#include "gui/main/BusyIndicators.h"
#include "gui/seams/MessageBox.h"

#include <QComboBox>
#include <QDir>

ResultFiles::ResultFiles(QWidget& window, ResultLists& lists, BusyIndicators& busy,
                         QComboBox& searchBox)
    : m_window(window), m_lists(lists), m_busy(busy), m_searchBox(searchBox)
{
    JvSaveDialog1 = {QStringLiteral("Save Keyword List \"As-Is\" (raw text file)"),
                     QStringLiteral("keywords"), QStringLiteral("okr"),
                     QStringLiteral("Orvelle Keyword Pelikard Files (*.okr);;ASCII Text Files "
                                    "(*.txt);;All Files (*.*)")};
    JvSaveDialog2 = {QStringLiteral("Generate Text-File Report"), QStringLiteral("keyword_report"),
                     QStringLiteral("txt"), QStringLiteral("Text Files (*.txt);;All Files (*.*)")};
    // The open dialog has no title, name or suffix, and reuses the raw save dialog's filters.
    JvOpenDialog1 = {QString(), QString(), QString(), JvSaveDialog1.filters};
    m_csvExportDialog = {QStringLiteral("Export as CSV"), QStringLiteral("keywords"),
                         QStringLiteral("csv"),
                         QStringLiteral("CSV Files (*.csv);;All Files (*.*)")};
    // Adds the option box to the CSV dialog only. exportTable reads the answer from the options'
    // checked field.
    m_csvExportDialog.checkBox = QStringLiteral("Excel-friendly CSV");
    m_tsvExportDialog = {QStringLiteral("Export as TSV"), QStringLiteral("keywords"),
                         QStringLiteral("tsv"),
                         QStringLiteral("TSV Files (*.tsv);;All Files (*.*)")};
    m_workbookExportDialog = {QStringLiteral("Export as Excel Workbook"),
                              QStringLiteral("keywords"), QStringLiteral("xlsx"),
                              QStringLiteral("Excel Workbook (*.xlsx);;All Files (*.*)")};
    m_tableImportDialog = {QStringLiteral("Import CSV or TSV"), QString(), QString(),
                           QStringLiteral("CSV or TSV Files (*.csv *.tsv);;All Files (*.*)")};
}

void ResultFiles::failed(const QString& message)
{
    // The busy signs are hidden before the modal error box appears.
    m_busy.hideAll();
    MessageBox::tell(&m_window, QMessageBox::Critical, message);
}

bool ResultFiles::writeLines(const QString& path, const QStringList& lines)
{
    return writeRawFile(path, [&](QString* error) { return RawFile::write(path, lines, error); });
}

bool ResultFiles::writeLines(const QString& path, const GridRows& rows)
{
    return writeRawFile(path, [&](QString* error) { return RawFile::write(path, rows, error); });
}

// Both writeLines overloads share this. The lambda does the writing and fills error, and a false
// result becomes a message with the path in native form.
bool ResultFiles::writeRawFile(const QString& path, const std::function<bool(QString*)>& write)
{
    QString error;
    if (write(&error))
        return true;
    failed(QObject::tr("Could not save %1:\n%2").arg(QDir::toNativeSeparators(path), error));
    return false;
}

void ResultFiles::saveAll()
{
    // Every phrase is checked first, so saveChecked writes them all.
    m_lists.checkAll();
    saveChecked();
}

void ResultFiles::saveChecked()
{
    const QString path = FileDialog::getSaveFileName(&m_window, JvSaveDialog1);
    // A cancelled dialog gives an empty path, and then nothing is exported or written.
    if (path.isEmpty())
        return;
    // exportChecked runs before the write, so the rows written are the ones it put in the grid.
    m_lists.exportChecked();
    writeLines(path, m_lists.grid().rows());
}

void ResultFiles::load()
{
    const QString path = FileDialog::getOpenFileName(&m_window, JvOpenDialog1);
    if (path.isEmpty())
        return;
    QString error;
    std::optional<GridRows> rows = RawFile::readRows(path, &error);
    // On a read failure the lists and the search box keep their contents.
    if (!rows) {
        failed(QObject::tr("Could not load %1:\n%2").arg(QDir::toNativeSeparators(path), error));
        return;
    }
    m_lists.takeLoaded(std::move(*rows));
    m_searchBox.clearEditText();
}

void ResultFiles::takeLines(const QStringList& lines)
{
    m_lists.takeLoaded(lines);
    m_searchBox.clearEditText();
}

void ResultFiles::saveFiltered()
{
    const QString path = FileDialog::getSaveFileName(&m_window, JvSaveDialog2);
    // Unlike saveChecked, nothing is exported first: the grid's current rows are written as they
    // are.
    if (!path.isEmpty())
        writeLines(path, m_lists.grid().rows());
}

void ResultFiles::saveWordsOnly()
{
    saveAsText(m_lists.wordsOnly());
}

void ResultFiles::saveAsText(const QStringList& lines)
{
    const QString path = FileDialog::getSaveFileName(&m_window, JvSaveDialog2);
    if (!path.isEmpty())
        writeLines(path, lines);
}
