#include "gui/main/SettingsFolder.h"

#include "core/settings/SettingsFiles.h"

#include <QCoreApplication>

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
        m_folder = defaultFolder().isEmpty()
                       ? Settings::folderFor(QCoreApplication::applicationDirPath())
                       : defaultFolder();
    return m_folder;
}
