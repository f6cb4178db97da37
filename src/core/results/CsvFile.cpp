/*
 * Writes and reads CSV or TSV result files by path. Writing hands encode to SafeFile::save.
 * Reading loads the bytes through LocalFile, capped at RawFile::maxFileBytes, and passes them to
 * parse. Failures become a message naming the file. Rows refused while parsing give a warning, not
 * an error.
 */
#include "core/results/CsvFile.h"

#include "core/files/LocalFile.h"
#include "core/files/SafeFile.h"
#include "core/results/FileErrors.h"
#include "core/results/RawFile.h"

#include <QDir>

namespace CsvFile
{

namespace
{
template <typename Lines>
bool writeAll(const QString& path, Dialect dialect, const Lines& lines, QString* error, Bom bom)
{
    const WriteResult written =
        SafeFile::save(path, [&](QIODevice& sink) { return encode(dialect, lines, sink, bom); });
    // `error` is written on failure without a null check, so it must point to a string.
    if (!written)
        *error = FileErrors::cannotWrite(path, written.reason());
    return written.ok();
}
} // namespace

bool write(const QString& path, Dialect dialect, const QStringList& lines, QString* error, Bom bom)
{
    return writeAll(path, dialect, lines, error, bom);
}

bool write(const QString& path, Dialect dialect, const GridRows& rows, QString* error, Bom bom)
{
    return writeAll(path, dialect, rows, error, bom);
}

std::optional<QStringList> read(const QString& path, Dialect dialect, QString* error,
                                QString* warning)
{
    const LocalFile::Reading reading = LocalFile::read(path, RawFile::maxFileBytes);
    if (!reading.ok()) {
        *error = FileErrors::cannotRead(path, reading.reason);
        return std::nullopt;
    }
    QString problem;
    Refused refused;
    auto lines = parse(dialect, reading.bytes, &problem, &refused);
    if (!lines)
        *error = FileErrors::cannotRead(path, problem);
    else if (warning)
        *warning = refused.rows > 0 ? refusedRows(path, refused) : QString();
    return lines;
}

QString refusedRows(const QString& path, const Refused& refused)
{
    constexpr qsizetype named = 10;
    QStringList lines;
    for (qsizetype i = 0; i < std::min(named, refused.lines.size()); ++i)
        lines.append(QString::number(refused.lines.at(i)));
    if (refused.lines.size() > named)
        lines.append(QStringLiteral("..."));
    QString text =
        QStringLiteral("Refused %1 %2 of \"%3\": a quotation mark opened on %4 %5 is never closed.")
            .arg(refused.rows)
            .arg(refused.rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
            .arg(QDir::toNativeSeparators(path))
            .arg(refused.lines.size() == 1 ? QStringLiteral("line") : QStringLiteral("lines"))
            .arg(lines.join(QStringLiteral(", ")));
    // When more rows were refused than starting lines were recorded, the extra rows fall after the
    // last line listed, and the text says so.
    if (refused.rows > refused.lines.size())
        text += QStringLiteral(" Every row from line %1 on is among them.")
                    .arg(refused.lines.constLast());
    return text;
}

} // namespace CsvFile
