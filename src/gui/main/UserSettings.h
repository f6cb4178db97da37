#pragma once

class QCheckBox;
class QComboBox;
class QWidget;
class ResearchEngine;
class SettingsFolder;
class TForm7;
struct Preferences;

// The user's settings on the main window: the hint and AutoSkip switches of
// the bottom bar, the options dialog's choices, and the search history; read
// from the settings folder at the first showing and written at close.
//
// The dialog keeps its own states between openings, also after Cancel; the
// switches copy into it, its OK copies back, and its states are what the
// options file gets.
class UserSettings
{
public:
    struct Controls {
        QWidget& window;
        QCheckBox& showHints;
        QCheckBox& autoSkip;
        QComboBox& history;
    };
    UserSettings(const Controls& controls, ResearchEngine& research, SettingsFolder& folder);

    void setOptionsDialog(TForm7* dialog) { m_dialog = dialog; }
    void openOptions();
    // The dialog's OK: its choices on the window and the research.
    void apply(const Preferences& chosen);
    void hintsSwitched();
    void autoSkipSwitched();

    void load();
    void save();

private:
    Controls m_controls;
    ResearchEngine& m_research;
    SettingsFolder& m_folder;
    TForm7* m_dialog = nullptr;
};
