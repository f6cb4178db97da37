#pragma once

#include "gui/widgets/ToolDialog.h"

#include <QStringList>

class ReportView;

// The HTML report preview: shows the document; the text buffer, not the view,
// is what Save writes.
class TForm5 : public ToolDialog
{
    Q_OBJECT
public:
    TForm5();
    ReportView* DHTMLSafe1;
    QStringList buffer;
    void showDocument();
};
