#include "core/settings/SettingsFiles.h"

#include "core/files/LocalFile.h"
#include "core/results/RawFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Settings
{

namespace
{

// Three short lines; a file of a megabyte is no options file.
constexpr qint64 maxOptionsBytes = 1 << 20;

// The file's bytes, or none; a file no reader could use is set aside, so the
// save at close writes a new one in its place.
QByteArray readOrSetAside(const QString& path, qint64 limit, QStringList* setAside)
{
    LocalFile::Reading reading = LocalFile::read(path, limit);
    if (reading.outcome == LocalFile::Outcome::Refused) {
        const QString aside = LocalFile::setAside(path);
        setAside->append(
            QDir::toNativeSeparators(path) + QStringLiteral(": ") + reading.reason +
            (aside.isEmpty() ? QStringLiteral("; removed it")
                             : QStringLiteral("; moved it to ") + QDir::toNativeSeparators(aside)));
    }
    return std::move(reading.bytes);
}

} // namespace

Stored load(const QString& folder)
{
    const QDir dir(folder);
    Stored stored;
    const QByteArray options = readOrSetAside(dir.filePath(QString::fromLatin1(optionsFileName)),
                                              maxOptionsBytes, &stored.setAside);
    stored.options = readOptions(splitOptionsText(options));
    // A raw file, with a raw file's limit: the history's terms are not counted.
    const QByteArray history = readOrSetAside(dir.filePath(QString::fromLatin1(historyFileName)),
                                              RawFile::maxFileBytes, &stored.setAside);
    stored.history = RawFile::split(history);
    return stored;
}

QStringList save(const QString& folder, const QStringList& optionLines, const QStringList& history)
{
    const QDir dir(folder);
    QStringList failures;
    // The user's configuration folder may not exist before the first close.
    if (!dir.exists() && !QDir().mkpath(folder)) {
        failures.append(QDir::toNativeSeparators(folder) +
                        QStringLiteral(": the folder could not be created"));
        return failures;
    }
    const struct {
        const char* name;
        const QStringList& lines;
    } files[] = {{optionsFileName, optionLines}, {historyFileName, history}};
    for (const auto& file : files) {
        const QString path = dir.filePath(QString::fromLatin1(file.name));
        QString error;
        if (!RawFile::write(path, file.lines, &error))
            failures.append(QDir::toNativeSeparators(path) + QStringLiteral(": ") + error);
    }
    return failures;
}

} // namespace Settings
