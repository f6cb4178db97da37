/*
 * The first path() call fixes the folder: one given by set(), else the shared default, else the
 * program's own folder.
 */
#include "gui/main/SettingsFolder.h"

#include "core/settings/SettingsFolder.h"

namespace
{
QString& defaultFolder()
{
    static QString folder;
    return folder;
}
} // namespace

void SettingsFolder::setDefault(const QString& folder)
{
    defaultFolder() = folder;
}

const QString& SettingsFolder::path()
{
    if (m_folder.isEmpty())
        m_folder = defaultFolder().isEmpty() ? Settings::folderForThisProgram() : defaultFolder();
    return m_folder;
}
