#pragma once

#include "gui/widgets/ToolDialog.h"

class QPlainTextEdit;

// The text report preview: the report, editable, with Save and Cancel.
class TForm3 : public ToolDialog
{
    Q_OBJECT
public:
    TForm3();
    QPlainTextEdit* Memo1;
    QStringList lines() const;
    void appendLines(const QStringList& lines);
};
