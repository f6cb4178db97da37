#include "core/results/CsvFile.h"
#include "core/results/FileErrors.h"

#include <QFile>
#include <QSaveFile>

namespace CsvFile
{

bool write(const QString& path, Dialect dialect, const QStringList& lines, QString* error, Bom bom)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = FileErrors::cannotWrite(path, file.errorString());
        return false;
    }
    // Encoded a piece at a time into one reused buffer: a million rows need no
    // second copy of the whole file in memory.
    constexpr qsizetype piece = 1 << 20;
    QByteArray chunk;
    chunk.reserve(piece + (1 << 12));
    if (bom == Bom::With)
        chunk.append("\xEF\xBB\xBF");
    appendHeader(dialect, chunk);
    qsizetype next = 0;
    do {
        next = appendRows(dialect, lines, next, piece, chunk);
        if (file.write(chunk) != chunk.size()) {
            *error = FileErrors::cannotWrite(path, file.errorString());
            file.cancelWriting();
            return false;
        }
        chunk.truncate(0);
    } while (next < lines.size());
    if (!file.commit()) {
        *error = FileErrors::cannotWrite(path, file.errorString());
        return false;
    }
    return true;
}

std::optional<QStringList> read(const QString& path, Dialect dialect, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = FileErrors::cannotRead(path, file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = FileErrors::cannotRead(path, file.errorString());
        return std::nullopt;
    }
    QString problem;
    auto lines = parse(dialect, bytes, &problem);
    if (!lines)
        *error = FileErrors::cannotRead(path, problem);
    return lines;
}

} // namespace CsvFile
