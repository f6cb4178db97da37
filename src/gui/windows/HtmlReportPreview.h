#pragma once

#include "gui/widgets/ToolDialog.h"

#include <QStringList>

class ReportView;

// The HTML report preview: shows a document's lines; what the user changes in
// the view is not saved.
class TForm5 : public ToolDialog
{
    Q_OBJECT
public:
    TForm5();
    ReportView* DHTMLSafe1;
    void showDocument(const QStringList& lines);
};
