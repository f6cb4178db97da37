/*
 * Builds the HTML report preview, a report view filling the dialog above Cancel and Save buttons,
 * and shows a document handed in as lines.
 */
#include "gui/windows/HtmlReportPreview.h"

#include "gui/widgets/ReportView.h"

#include <QBoxLayout>

TForm5::TForm5() : ToolDialog("Form5", QStringLiteral("HTML Report..."), Qt::Window)
{
    DHTMLSafe1 = new ReportView(this);
    DHTMLSafe1->setObjectName(QStringLiteral("DHTMLSafe1"));
    DHTMLSafe1->setAccessibleName(QStringLiteral("HTML Report"));
    contentLayout()->addWidget(DHTMLSafe1, 1);
    addButtons("dxButton2", QStringLiteral("Cancel"), QStringLiteral("Cancel"), "dxButton1",
               QStringLiteral("Save"), QStringLiteral("Save..."));
    resize(544, 375);
}

void TForm5::showDocument(const QStringList& lines)
{
    // The lines are joined with CRLF, so three lines become one string with two separators.
    DHTMLSafe1->setDocument(lines.join(QStringLiteral("\r\n")));
}
