#include "core/settings/SettingsFiles.h"

#include "core/results/RawFile.h"

#include <QDir>
#include <QFile>

namespace Settings
{

// Loads and saves the two files of a settings folder: the options file through splitOptionsText
// and readOptions, the history file through RawFile. load reports nothing, while save collects one
// line per failure and keeps going.
Stored load(const QString& folder)
{
    const QDir dir(folder);
    Stored stored;
    QStringList optionsRead;
    QFile options(dir.filePath(QString::fromLatin1(optionsFileName)));
    if (options.open(QIODevice::ReadOnly))
        optionsRead = splitOptionsText(options.readAll());
    // If the options file could not be opened, the list stays empty and readOptions turns that
    // into the defaults.
    stored.options = readOptions(optionsRead);

    QString error;
    // The reason in error is dropped, and the history stays empty.
    if (auto history = RawFile::read(dir.filePath(QString::fromLatin1(historyFileName)), &error))
        stored.history = std::move(*history);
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
        // Without the folder neither file is tried, so this is the only failure line.
        return failures;
    }
    // References to the two lists in writing order, the options first and then the history.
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
