// The main window's handlers for the text and HTML reports, help, web pages
// and the about box.
#include "core/ProductSettings.h"
#include "core/reports/ReportTexts.h"
#include "gui/windows/HelpOpening.h"
#include "gui/seams/DesktopOpen.h"
#include "gui/seams/MessageBox.h"
#include "gui/seams/Modal.h"
#include "gui/widgets/GradientProgress.h"
#include "gui/windows/MainWindow.h"
#include "gui/windows/TextReportPreview.h"
#include "gui/windows/ReportDetailsDialog.h"
#include "gui/windows/HtmlReportPreview.h"
#include "gui/windows/AboutBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>

QString TForm1::searchText() const
{
    return ComboBox1->currentText();
}

// Checks every row, then runs the selected text-report flow, so the report covers all rows.
void TForm1::Text1()
{
    m_lists->checkAll();
    BitBtn8Click();
}

// Goes through three steps, and each one can end it: the details dialog m_form4, the m_form3
// preview filled with the report body, then a save dialog. Cancelling any of them, or leaving the
// path empty, writes no file.
void TForm1::BitBtn8Click()
{
    if (Modal::exec(*m_form4) != QDialog::Accepted)
        return;
    m_lists->exportChecked();
    m_form3->appendLines(ReportTexts::textReportBody(m_lists->gridRows()));
    if (Modal::exec(*m_form3) != QDialog::Accepted)
        return;
    const QString path = FileDialog::getSaveFileName(this, JvSaveDialog2);
    if (!path.isEmpty())
        writeLines(path, m_form3->lines());
}

void TForm1::BitBtn9Click()
{
    m_lists->checkAll();
    BitBtn12Click();
}

void TForm1::BitBtn12Click()
{
    if (Modal::exec(*m_form4) != QDialog::Accepted)
        return;
    // Cleared only after the details dialog is accepted, so a cancel there keeps the previous
    // report.
    m_htmlReport.clear();
    JvSpecialProgress2->setProgressMaximum(m_lists->weights().count());
    JvSpecialProgress2->show();
    // repaint() draws the progress bar at once, before the long build runs.
    repaint();
    m_lists->exportChecked();
    ReportTexts::HtmlReport report = ReportTexts::htmlReport(
        m_form4->reportName(), m_form4->descriptionLines(), m_lists->gridRows(),
        m_lists->grid().lineCount(), homePageAddress(), JvSpecialProgress2);
    m_htmlReport = std::move(report.lines);
    JvSpecialProgress2->hide();
    repaint();
    // If a weight is not a whole number, nothing is previewed or saved, and the message names the
    // weight.
    if (!report.complete) {
        MessageBox::tell(this, QMessageBox::Critical,
                         tr("The weight \"%1\" is not a whole number, so the HTML report "
                            "cannot add up the searches.")
                             .arg(report.badWeight));
        return;
    }
    // The busy strip is shown while the preview loads the document, then hidden before the preview
    // opens.
    VrBlotter1->show();
    repaint();
    m_form5->showDocument(m_htmlReport);
    VrBlotter1->hide();
    if (Modal::exec(*m_form5) != QDialog::Accepted)
        return;
    const QString path = FileDialog::getSaveFileName(this, JvSaveDialog3);
    if (!path.isEmpty())
        writeLines(path, m_htmlReport);
}

QString TForm1::homePageAddress()
{
    return QStringLiteral("http://") + QString::fromUtf8(ProductSettings::homeHost) +
           QStringLiteral("/");
}

void TForm1::JvHTButton4Click()
{
    HelpOpening::open(this);
}

void TForm1::JvHTButton15Click()
{
    DesktopOpen::open(QUrl(homePageAddress()));
}

void TForm1::JvHTButton1Click()
{
    DesktopOpen::open(QUrl(QStringLiteral("http://") +
                           QString::fromUtf8(ProductSettings::advertiserHost) +
                           QStringLiteral("/d/USm/adcenter/index.jhtml")));
}

void TForm1::JvHTButton3Click()
{
    DesktopOpen::open(QUrl(QString::fromUtf8(ProductSettings::loginScheme) +
                           QStringLiteral("://") + QString::fromUtf8(ProductSettings::loginHost) +
                           QStringLiteral("/s/dtc/center/")));
}

void TForm1::About1Click()
{
    // Shows the about box modally; its result is not used.
    Modal::exec(*m_form6);
}
