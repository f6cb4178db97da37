/*
 * Builds a fixed-size tool window holding one unwrapped plain-text editor with Save and Cancel
 * buttons, and reads or extends its text as a list of lines.
 */
#include "gui/windows/TextReportPreview.h"

#include <QBoxLayout>
#include <QPlainTextEdit>

TForm3::TForm3()
    : ToolDialog("Form3", QStringLiteral("Text Report"),
                 Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowCloseButtonHint)
{
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Text Report"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    contentLayout()->addWidget(Memo1, 1);
    addButtons("dxButton2", QStringLiteral("Cancel"), QStringLiteral("Cancel"), "dxButton1",
               QStringLiteral("Save"), QStringLiteral("Save..."));
    setFixedSize(519, 348);
}

QStringList TForm3::lines() const
{
    const QString text = Memo1->toPlainText();
    // An empty editor gives no lines rather than one empty line; otherwise the text splits at each
    // newline, so "a\nb" gives two lines.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void TForm3::appendLines(const QStringList& lines)
{
    for (const QString& line : lines)
        Memo1->appendPlainText(line);
}
