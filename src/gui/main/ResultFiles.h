#pragma once

#include "gui/seams/FileDialog.h"

#include <QStringList>
#include <functional>

class BusyIndicators;
class GridRows;
class QComboBox;
class QWidget;
class ResultLists;

// The results as files, with their dialogs: raw files saved and loaded
// (whole, checked or filtered phrases, words only), CSV and TSV exported and
// imported, an Excel workbook exported. A failure hides the busy signs and names the file and the
// reason; a failed load leaves grid, lists and search box as they were.
class ResultFiles
{
public:
    ResultFiles(QWidget& window, ResultLists& lists, BusyIndicators& busy, QComboBox& searchBox);

    void saveAll();
    void saveChecked();
    void load();
    // Lines from elsewhere (a run of the history) become the grid as a loaded file's do.
    void takeLines(const QStringList& lines);
    void saveFiltered();
    void saveWordsOnly();
    // CSV with the dialog's "Excel-friendly CSV" box: a byte-order mark first.
    void exportTable(bool tabs);
    void exportWorkbook();
    void importTable();

    // Lines as a raw text file, asked for with the text file dialog the
    // filtered saves share with the text report.
    void saveAsText(const QStringList& lines);
    bool writeLines(const QString& path, const QStringList& lines);

private:
    bool writeLines(const QString& path, const GridRows& rows);
    bool writeRawFile(const QString& path, const std::function<bool(QString*)>& write);
    void failed(const QString& message);

    QWidget& m_window;
    ResultLists& m_lists;
    BusyIndicators& m_busy;
    QComboBox& m_searchBox;
    FileDialog::Options JvSaveDialog1;
    FileDialog::Options JvSaveDialog2;
    FileDialog::Options JvOpenDialog1;
    FileDialog::Options m_csvExportDialog;
    FileDialog::Options m_tsvExportDialog;
    FileDialog::Options m_workbookExportDialog;
    FileDialog::Options m_tableImportDialog;
};
