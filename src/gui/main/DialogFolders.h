#pragma once

#include <QString>

class QWidget;
class SettingsFolder;

// The folder the file dialogs start in, kept from one run to the next: read
// from the settings folder at the first showing, written at close when a
// dialog's choice moved it.
class DialogFolders
{
public:
    DialogFolders(QWidget& window, SettingsFolder& folder) : m_window(window), m_folder(folder) {}

    void load();
    void save();

private:
    QWidget& m_window;
    SettingsFolder& m_folder;
    QString m_loaded;
};
