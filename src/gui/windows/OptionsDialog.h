#pragma once

#include "core/settings/Preferences.h"
#include "gui/widgets/ToolDialog.h"

class QCheckBox;
class QComboBox;

// The options dialog: AutoSkip, hints and the bandwidth that sets the pause
// between sub-pages. Made once; its controls keep their states between
// openings, also after Cancel. OK hands the choices back; the dialog itself
// changes nothing else.
class TForm7 : public ToolDialog
{
    Q_OBJECT
public:
    TForm7();

    QCheckBox* JvCheckBox1 = nullptr;
    QCheckBox* AutoSkip = nullptr;
    QComboBox* ComboBox1 = nullptr;

    // What the controls show now.
    Preferences preferences() const;
    void setPreferences(const Preferences& shown);

    void BitBtn6Click();
    void BitBtn1Click();

signals:
    // OK, before the dialog closes.
    void preferencesChosen(const Preferences& chosen);
};
