#pragma once

#include "gui/widgets/ToolDialog.h"

class QCheckBox;
class QComboBox;
class TForm1;

// The options dialog: AutoSkip, hints and the bandwidth that sets the pause
// between sub-pages. Made once; its controls keep their states between
// openings, also after Cancel.
class TForm7 : public ToolDialog
{
    Q_OBJECT
public:
    explicit TForm7(TForm1& mainWindow);

    QCheckBox* JvCheckBox1 = nullptr;
    QCheckBox* AutoSkip = nullptr;
    QComboBox* ComboBox1 = nullptr;

    void BitBtn6Click();
    void BitBtn1Click();

private:
    TForm1& m_mainWindow;
};
