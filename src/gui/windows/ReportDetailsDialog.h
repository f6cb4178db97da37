#pragma once

#include "gui/widgets/ToolDialog.h"

class QLineEdit;
class QPlainTextEdit;
class TForm1;
class TForm3;

// The report details dialog: a report's name and description, offered afresh
// at every opening.
class TForm4 : public ToolDialog
{
    Q_OBJECT
public:
    TForm4(TForm1& mainWindow, TForm3& textPreview);
    QLineEdit* LabeledEdit1;
    QPlainTextEdit* Memo1;

    QString reportName() const;
    QStringList descriptionLines() const;
    void FormShow();
    void BitBtn1Click();

signals:
    // The fields have just been reset for a new report.
    void detailsOffered();

protected:
    void showEvent(QShowEvent* event) override;
    // OK runs the confirm action before the dialog closes, however it is pressed.
    void done(int result) override;

private:
    TForm1& m_mainWindow;
    TForm3& m_textPreview;
};
