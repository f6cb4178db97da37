#pragma once

#include "gui/seams/FileDialog.h"

#include <QStringList>

class BusyIndicators;
class QWidget;
class ResultFiles;
class ResultLists;
class TForm3;
class TForm4;
class TForm5;

// The text and HTML reports: details asked for, the report previewed, then
// saved. The text report is saved as the filtered saves are; the HTML report
// has a dialog of its own.
class Reports
{
public:
    Reports(QWidget& window, ResultLists& lists, BusyIndicators& busy, ResultFiles& files);

    // The report details dialog and the two previews.
    void setDialogs(TForm3* textPreview, TForm4* details, TForm5* htmlPreview);

    // Of every phrase, or of the checked ones.
    void textReportOfAll();
    void textReport();
    void htmlReportOfAll();
    void htmlReport();
    // The lines of the last HTML report: what the preview shows and Save writes.
    const QStringList& htmlLines() const { return m_htmlReport; }

private:
    QWidget& m_window;
    ResultLists& m_lists;
    BusyIndicators& m_busy;
    ResultFiles& m_files;
    TForm3* m_textPreview = nullptr;
    TForm4* m_details = nullptr;
    TForm5* m_htmlPreview = nullptr;
    QStringList m_htmlReport;
    FileDialog::Options JvSaveDialog3;
};
