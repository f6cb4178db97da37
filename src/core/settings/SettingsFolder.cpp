/*
 * Decides where the settings files live from the program's folder and its build marks. isInstalled
 * judges the folder, folderFor picks either that folder or userFolder, and folderForThisProgram
 * fills a ProgramPlace for the running program.
 */
#include "core/settings/SettingsFolder.h"

#include "core/ProductSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Settings
{

namespace
{
// Symbolic links resolved (/bin is /usr/bin on a merged system), else just tidied.
QString realPath(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // A path that does not exist has no canonical form and is only tidied, so "/usr//bin/" becomes
    // "/usr/bin".
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}
} // namespace

bool isInstalled(const ProgramPlace& place)
{
    if (place.builtInstalled)
        return true;
    const QString folder = realPath(place.folder);
    // The prefix "/" yields "/bin"; the build's own prefix is added only when it has one.
    QStringList prefixes{QStringLiteral("/usr"), QStringLiteral("/usr/local"), QStringLiteral("/")};
    if (!place.installPrefix.isEmpty())
        prefixes.append(place.installPrefix);
    for (const QString& prefix : std::as_const(prefixes))
        if (folder == realPath(QDir(prefix).filePath(QStringLiteral("bin"))))
            return true;
    return false;
}

QString userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/pelikard");
}

QString folderFor(const ProgramPlace& place)
{
    if (!isInstalled(place)) {
        const QFileInfo program(place.folder);
        // An uninstalled program whose folder cannot be written also falls back to the user's
        // folder.
        if (program.isDir() && program.isWritable())
            return place.folder;
    }
    return userFolder();
}

QString folderForThisProgram()
{
    return folderFor({QCoreApplication::applicationDirPath(), ProductSettings::installed,
                      QString::fromUtf8(ProductSettings::installPrefix)});
}

} // namespace Settings
