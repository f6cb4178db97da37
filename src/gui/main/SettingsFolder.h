#pragma once

#include <QString>

// Where the options, history and word list files are: beside the program, or
// where tests put them. Decided at the first use.
class SettingsFolder
{
public:
    // The folder every main window uses unless told another; empty for the program's own.
    static void setDefault(const QString& folder);

    void set(const QString& folder) { m_folder = folder; }
    // Decided by a first use; before it nothing was read, so nothing is written.
    bool isDecided() const { return !m_folder.isEmpty(); }
    const QString& path();

private:
    QString m_folder;
};
