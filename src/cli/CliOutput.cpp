#include "cli/CliOutput.h"

#include "cli/StreamWriter.h"
#include "core/files/SafeFile.h"
#include "core/results/FileErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace CliOutput
{

namespace
{

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

bool checkWritable(const QString& path, QString* error)
{
    // A link is written through to the file it names, as the checked writer does.
    const QString target = SafeFile::finalPath(path);
    const QByteArray name = QFile::encodeName(target);
    const QString folder = QFileInfo(target).absolutePath();
    const QByteArray folderName = QFile::encodeName(folder);
    const auto refuse = [&](const QString& reason) {
        *error = FileErrors::cannotWrite(path, reason);
        return false;
    };
    struct stat existing = {};
    if (::stat(name.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return refuse(u"it is a folder"_s);
        if (::access(name.constData(), W_OK) != 0)
            return refuse(systemReason(errno));
    } else if (errno != ENOENT && errno != ENOTDIR) {
        // A loop of links, a name too long, a folder on the way that may not be searched.
        return refuse(systemReason(errno));
    }
    const QString shownFolder = QDir::toNativeSeparators(folder);
    struct stat parent = {};
    if (::stat(folderName.constData(), &parent) != 0)
        return refuse(
            errno == ENOENT || errno == ENOTDIR
                ? u"the folder %1 does not exist"_s.arg(shownFolder)
                : u"the folder %1 cannot be reached (%2)"_s.arg(shownFolder, systemReason(errno)));
    if (!S_ISDIR(parent.st_mode))
        return refuse(u"%1 is not a folder"_s.arg(shownFolder));
    // The new file is made beside the old one and renamed over it.
    if (::access(folderName.constData(), W_OK | X_OK) != 0)
        return refuse(
            u"the folder %1 cannot be written (%2)"_s.arg(shownFolder, systemReason(errno)));
    return true;
}

QByteArray forStream(ResultOutput::Format format, const QStringList& lines, CsvFile::Bom bom)
{
    QByteArray bytes = ResultOutput::encode(format, lines, bom);
    // A TSV field holds no line break, so every CR LF ends a line.
    if (format == ResultOutput::Format::Tsv)
        bytes.replace("\r\n", "\n");
    return bytes;
}

bool write(const QString& path, ResultOutput::Format format, const QStringList& lines,
           QString* error, CsvFile::Bom bom)
{
    if (!path.isNull() && path != u"-"_s)
        return ResultOutput::write(path, format, lines, error, bom);
    QString reason;
    if (writeAll(STDOUT_FILENO, forStream(format, lines, bom), &reason))
        return true;
    *error = u"Could not write standard output: "_s + reason;
    return false;
}

} // namespace CliOutput
