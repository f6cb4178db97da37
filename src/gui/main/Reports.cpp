/*
 * Runs the text and HTML reports. Each asks for details in a modal dialog, exports the checked
 * rows into the grid, builds the report lines with ReportTexts, previews them modally, and saves
 * only if every dialog is accepted. The ...OfAll variants check every phrase first and then run
 * the same steps. The HTML report keeps its lines in m_htmlReport so the preview and the save use
 * the same text. It also shows the busy bar and strip while the slow steps run.
 */
#include "gui/main/Reports.h"

#include "core/reports/ReportTexts.h"
#include "core/session/ResultLists.h"
#include "gui/main/BusyIndicators.h"
#include "gui/main/ResultFiles.h"
#include "gui/main/WebPages.h"
#include "gui/seams/MessageBox.h"
#include "gui/seams/Modal.h"
#include "gui/windows/HtmlReportPreview.h"
#include "gui/windows/ReportDetailsDialog.h"
#include "gui/windows/TextReportPreview.h"

Reports::Reports(QWidget& window, ResultLists& lists, BusyIndicators& busy, ResultFiles& files)
    : m_window(window), m_lists(lists), m_busy(busy), m_files(files)
{
    // The save dialog options for the HTML report, used by htmlReport.
    JvSaveDialog3 = {QStringLiteral("Generate HTML-File Report"), QStringLiteral("keyword_report"),
                     QStringLiteral("html"),
                     QStringLiteral("HTML Files (*.htm *.html);;All Files (*.*)")};
}

void Reports::setDialogs(TForm3* textPreview, TForm4* details, TForm5* htmlPreview)
{
    m_textPreview = textPreview;
    m_details = details;
    m_htmlPreview = htmlPreview;
}

void Reports::textReportOfAll()
{
    m_lists.checkAll();
    textReport();
}

void Reports::textReport()
{
    // A cancelled details dialog returns before anything is exported or added to the preview.
    if (Modal::exec(*m_details) != QDialog::Accepted)
        return;
    m_lists.exportChecked();
    m_textPreview->appendLines(ReportTexts::textReportBody(m_lists.gridRows()));
    if (Modal::exec(*m_textPreview) != QDialog::Accepted)
        return;
    m_files.saveAsText(m_textPreview->lines());
}

void Reports::htmlReportOfAll()
{
    m_lists.checkAll();
    htmlReport();
}

void Reports::htmlReport()
{
    if (Modal::exec(*m_details) != QDialog::Accepted)
        return;
    m_htmlReport.clear();
    // The bar's range is the number of weights, and htmlReport gets &m_busy to move it along.
    m_busy.setProgressMaximum(m_lists.weights().count());
    m_busy.setBarShown(true);
    m_busy.redraw();
    m_lists.exportChecked();
    ReportTexts::HtmlReport report = ReportTexts::htmlReport(
        m_details->reportName(), m_details->descriptionLines(), m_lists.gridRows(),
        m_lists.grid().lineCount(), WebPages::homePage(), &m_busy);
    m_htmlReport = std::move(report.lines);
    m_busy.setBarShown(false);
    m_busy.redraw();
    // An incomplete build still replaces htmlLines(). The message names the weight that could not
    // be added, and neither the preview nor the save dialog appears.
    if (!report.complete) {
        MessageBox::tell(&m_window, QMessageBox::Critical,
                         QObject::tr("The weight \"%1\" is not a whole number, so the HTML report "
                                     "cannot add up the searches.")
                             .arg(report.badWeight));
        return;
    }
    // The strip is shown only while the preview renders the document.
    m_busy.setStripShown(true);
    m_busy.redraw();
    m_htmlPreview->showDocument(m_htmlReport);
    m_busy.setStripShown(false);
    if (Modal::exec(*m_htmlPreview) != QDialog::Accepted)
        return;
    const QString path = FileDialog::getSaveFileName(&m_window, JvSaveDialog3);
    if (!path.isEmpty())
        m_files.writeLines(path, m_htmlReport);
}
