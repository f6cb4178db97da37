/*
 * Stores the history switch as one line through RawFile. read() treats anything other than "off"
 * as on; write() creates the settings folder if needed and returns failures as the native path, ":
 * " and the reason.
 */
#include "core/settings/HistorySwitchFile.h"

#include "core/results/RawFile.h"

#include <QDir>

namespace HistorySwitchFile
{

namespace
{
QString pathIn(const QString& settingsFolder)
{
    return QDir(settingsFolder).filePath(QString::fromLatin1(fileName));
}
} // namespace

bool read(const QString& settingsFolder)
{
    QString error;
    const std::optional<QStringList> lines = RawFile::read(pathIn(settingsFolder), &error);
    // The read error is ignored: a missing file, an unreadable file or an empty first line all
    // mean on, and trimming lets " off " count as off.
    return !lines || lines->value(0).trimmed() != QStringLiteral("off");
}

std::optional<QString> write(const QString& settingsFolder, bool remember)
{
    // The user's configuration folder may not exist before the first close.
    if (!QDir(settingsFolder).exists() && !QDir().mkpath(settingsFolder))
        return QDir::toNativeSeparators(settingsFolder) +
               QStringLiteral(": the folder could not be created");
    const QString path = pathIn(settingsFolder);
    QString error;
    // Only the word "on" or "off" is written; RawFile supplies the reason used after the path.
    if (!RawFile::write(path, {remember ? QStringLiteral("on") : QStringLiteral("off")}, &error))
        return QDir::toNativeSeparators(path) + QStringLiteral(": ") + error;
    return std::nullopt;
}

} // namespace HistorySwitchFile
