/*
 * Builds the dialog that asks for a report's name and description, filling both afresh from the
 * main window each time the program shows it. When the dialog ends as accepted, done() clears the
 * text preview's memo and writes into it the report head made from the two fields, before the
 * dialog closes.
 */
#include "gui/windows/ReportDetailsDialog.h"

#include "core/ErrorTrap.h"
#include "core/reports/ReportTexts.h"
#include "gui/windows/MainWindow.h"
#include "gui/windows/TextReportPreview.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

TForm4::TForm4(TForm1& mainWindow, TForm3& textPreview)
    : ToolDialog("Form4", QStringLiteral("Set Additional Data..."),
                 Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowCloseButtonHint),
      m_mainWindow(mainWindow), m_textPreview(textPreview)
{
    auto* nameLabel = new QLabel(QStringLiteral("Report Name:"), this);
    LabeledEdit1 = new QLineEdit(this);
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    nameLabel->setBuddy(LabeledEdit1);
    auto* descriptionLabel = new QLabel(QStringLiteral("Report Description:"), this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    descriptionLabel->setBuddy(Memo1);
    Memo1->setAccessibleName(QStringLiteral("Report Description"));
    LabeledEdit1->setAccessibleName(QStringLiteral("Report Name"));
    contentLayout()->addWidget(nameLabel);
    contentLayout()->addWidget(LabeledEdit1);
    contentLayout()->addWidget(descriptionLabel);
    contentLayout()->addWidget(Memo1, 1);
    addButtons("dxButton2", QStringLiteral("Cancel"), QStringLiteral("Cancel"), "dxButton1",
               QStringLiteral("OK"), QStringLiteral("Generate Report Now!"));
    setFixedSize(331, 218);
}

QString TForm4::reportName() const
{
    return LabeledEdit1->text();
}

QStringList TForm4::descriptionLines() const
{
    return ReportTexts::descriptionLines(Memo1->toPlainText());
}

void TForm4::showEvent(QShowEvent* event)
{
    ToolDialog::showEvent(event);
    // Only shows made by the program reset the fields, so restoring the window keeps what was
    // typed.
    if (!event->spontaneous())
        ErrorTrap::guard([this] { FormShow(); });
}

void TForm4::FormShow()
{
    LabeledEdit1->setText(QStringLiteral("Invention Report for: ") + m_mainWindow.searchText());
    // The default description lines are joined with newlines; descriptionLines() later turns the
    // memo text back into lines through ReportTexts.
    Memo1->setPlainText(ReportTexts::defaultDescription(m_mainWindow.serviceHost()).join(u'\n'));
    emit detailsOffered();
}

void TForm4::done(int result)
{
    // Runs before ToolDialog::done, so the preview is filled while the dialog is still open; any
    // other result leaves the preview as it was.
    if (result == QDialog::Accepted)
        ErrorTrap::guard([this] { BitBtn1Click(); });
    ToolDialog::done(result);
}

void TForm4::BitBtn1Click()
{
    // Cleared first, so the head begins the preview instead of adding to an older report.
    m_textPreview.Memo1->clear();
    m_textPreview.appendLines(ReportTexts::textReportHead(reportName(), descriptionLines()));
}
