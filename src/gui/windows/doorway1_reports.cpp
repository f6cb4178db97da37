// The main window's handlers for the text and HTML reports, help, web pages
// and the about box.
#include "core/ProductSettings.h"
#include "core/reports/ReportTexts.h"
#include "gui/widgets/GradientProgress.h"
#include "gui/windows/HelpOpening.h"
#include "gui/windows/doorway1.h"
#include "gui/seams/DesktopOpen.h"
#include "gui/seams/MessageBox.h"
#include "gui/seams/Modal.h"
#include "gui/windows/doorway_about.h"
#include "gui/windows/doorway3.h"
#include "gui/windows/doorway4.h"
#include "gui/windows/doorway5.h"
#include "core/results/GridTable.h"
#include "core/results/RawFile.h"
#include "core/results/TextList.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QPlainTextEdit>

namespace
{
// Builds (weight, phrase) pairs from data rows 1 to rowCountWithTitle minus one, skipping the
// title. A title plus four rows gives four pairs.
QList<std::pair<QString, QString>> gridRows(const GridTable& grid)
{
    QList<std::pair<QString, QString>> rows;
    rows.reserve(grid.rowCountWithTitle() - 1);
    for (int r = 1; r < grid.rowCountWithTitle(); ++r)
        rows.append({grid.cell(GridTable::WeightColumn, r), grid.cell(GridTable::PhraseColumn, r)});
    return rows;
}
} // namespace

QString TForm1::searchText() const
{
    return ComboBox1->currentText();
}

// Checks every phrase first, so the text report covers the whole list.
void TForm1::Text1()
{
    BitBtn2Click();
    BitBtn8Click();
}

// Three steps, each of which can be cancelled: the options in m_form4, the preview in m_form3,
// then the save dialog. The grid is rebuilt from the checked phrases before the report body is
// made from it.
void TForm1::BitBtn8Click()
{
    if (Modal::exec(*m_form4) != QDialog::Accepted)
        return;
    ExportSelectedClick();
    m_form3->appendLines(ReportTexts::textReportBody(gridRows(*m_resultsGrid)));
    if (Modal::exec(*m_form3) != QDialog::Accepted)
        return;
    const QString path = FileDialog::getSaveFileName(this, JvSaveDialog2);
    if (!path.isEmpty())
        writeLines(path, m_form3->lines());
}

void TForm1::BitBtn9Click()
{
    BitBtn2Click();
    BitBtn12Click();
}

// The HTML report is built into m_form5's buffer, with the progress bar's maximum set to the
// weight list's count. The preview and the save both use that buffer.
void TForm1::BitBtn12Click()
{
    if (Modal::exec(*m_form4) != QDialog::Accepted)
        return;
    m_form5->buffer.clear();
    JvSpecialProgress2->setProgressMaximum(m_weightList->count());
    JvSpecialProgress2->show();
    repaint();
    ExportSelectedClick();
    ReportTexts::HtmlReport report = ReportTexts::htmlReport(
        m_form4->reportName(), m_form4->descriptionLines(), gridRows(*m_resultsGrid),
        m_resultsGrid->lineCount(), homePageAddress(), JvSpecialProgress2);
    m_form5->buffer = std::move(report.lines);
    JvSpecialProgress2->hide();
    repaint();
    // An incomplete report names the first weight that was not a whole number. The buffer still
    // holds the lines built so far, and neither the preview nor the save follows.
    if (!report.complete) {
        MessageBox::show(this, QMessageBox::Critical, QStringLiteral("Orvelle Keyword Pelikard"),
                         tr("The weight \"%1\" is not a whole number, so the HTML report "
                            "cannot add up the searches.")
                             .arg(report.badWeight));
        return;
    }
    VrBlotter1->show();
    repaint();
    // VrBlotter1 is up only while the buffer is turned into the shown document.
    m_form5->showDocument();
    VrBlotter1->hide();
    if (Modal::exec(*m_form5) != QDialog::Accepted)
        return;
    const QString path = FileDialog::getSaveFileName(this, JvSaveDialog3);
    if (!path.isEmpty())
        writeLines(path, m_form5->buffer);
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
    DesktopOpen::open(QUrl(QStringLiteral("https://") +
                           QString::fromUtf8(ProductSettings::loginHost) +
                           QStringLiteral("/s/dtc/center/")));
}

void TForm1::About1Click()
{
    Modal::exec(*m_form6);
}
