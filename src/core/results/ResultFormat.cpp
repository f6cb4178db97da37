/*
 * Picks a results file's format from the ending of its name, with case ignored, and passes
 * reading, writing and conversion to the raw, CSV/TSV or workbook code. Reading refuses an unknown
 * ending and .xlsx before any file is opened. CSV and TSV share one reader, told apart by dialect.
 * The raw reader and writer give only a bare reason, which is wrapped here with the file's name.
 * convert checks the output name, then reads, then writes, in that order.
 */
#include "core/results/ResultFormat.h"
#include "core/results/CsvFile.h"
#include "core/results/FileErrors.h"
#include "core/results/RawFile.h"
#include "core/results/XlsxFile.h"

#include <QFileInfo>

namespace ResultFormat
{

namespace
{

// Used by both read and write refusals, so both name the same accepted endings.
QString unknownFormat()
{
    return QStringLiteral("the name ends in none of .okr, .txt (raw), .csv, .tsv or .xlsx");
}

// Callers reach this only with Csv or Tsv, since Raw and Xlsx are handled before; anything but Csv
// gets the tab dialect.
CsvFile::Dialect dialectOf(Format format)
{
    return format == Format::Csv ? CsvFile::Dialect::Csv : CsvFile::Dialect::Tsv;
}

// A lone CR counts as a break too, because the raw reader splits at it as well.
bool hasLineBreak(const QString& line)
{
    return line.contains(u'\n') || line.contains(u'\r');
}

// Each CR and each LF becomes one blank, so "a\r\nb" becomes "a  b" with two blanks; the caller's
// list is not changed.
QStringList oneLineEach(const QStringList& lines)
{
    QStringList flat = lines;
    for (QString& line : flat) {
        if (hasLineBreak(line))
            line.replace(u'\r', u' ').replace(u'\n', u' ');
    }
    return flat;
}

} // namespace

// suffix() is the text after the last dot, so "run.tar.CSV" gives Csv; a name without a dot has an
// empty suffix and gives nullopt.
std::optional<Format> fromPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"okr" || suffix == u"txt")
        return Format::Raw;
    if (suffix == u"csv")
        return Format::Csv;
    if (suffix == u"tsv")
        return Format::Tsv;
    if (suffix == u"xlsx")
        return Format::Xlsx;
    return std::nullopt;
}

namespace
{

// The format of a file to read, or the reason in `error` when it cannot be read.
std::optional<Format> readable(const QString& path, QString* error)
{
    const auto format = fromPath(path);
    if (!format) {
        *error = FileErrors::cannotRead(path, unknownFormat());
        return std::nullopt;
    }
    if (*format == Format::Xlsx) {
        *error = FileErrors::cannotRead(
            path, QStringLiteral("Excel workbooks are written only; read a .csv or .tsv export"));
        return std::nullopt;
    }
    return format;
}

// A raw file read by `reader`, its failure named with the file.
template <typename Reader>
auto readRaw(const QString& path, QString* error, QString* warning, Reader reader)
{
    // The raw path never sets a warning, so clearing it keeps an earlier call's warning from being
    // left behind.
    if (warning)
        warning->clear();
    QString reason;
    // RawFile::read gives only the cause; the file's name is added below.
    auto read = reader(path, &reason);
    if (!read)
        *error = FileErrors::cannotRead(path, reason);
    return read;
}

} // namespace

std::optional<QStringList> read(const QString& path, QString* error, QString* warning)
{
    const auto format = readable(path, error);
    if (!format)
        return std::nullopt;
    if (*format != Format::Raw)
        return CsvFile::read(path, dialectOf(*format), error, warning);
    return readRaw(path, error, warning, [](const QString& file, QString* reason) {
        return RawFile::read(file, reason);
    });
}

std::optional<GridRows> readRows(const QString& path, QString* error, QString* warning)
{
    const auto format = readable(path, error);
    if (!format)
        return std::nullopt;
    if (*format != Format::Raw) {
        const auto lines = CsvFile::read(path, dialectOf(*format), error, warning);
        return lines ? std::optional(GridRows::fromLines(*lines)) : std::nullopt;
    }
    return readRaw(path, error, warning, [](const QString& file, QString* reason) {
        return RawFile::readRows(file, reason);
    });
}

bool write(const QString& path, const QStringList& lines, QString* error, CsvFile::Bom bom)
{
    const auto format = fromPath(path);
    if (!format) {
        *error = FileErrors::cannotWrite(path, unknownFormat());
        return false;
    }
    if (*format == Format::Xlsx)
        return XlsxFile::write(path, lines, error);
    if (*format != Format::Raw)
        return CsvFile::write(path, dialectOf(*format), lines, error,
                              *format == Format::Csv ? bom : CsvFile::Bom::Without);
    QString reason;
    // The lines are copied and flattened only when some line holds a break; otherwise the caller's
    // list goes through as it is.
    const bool anyBreak = std::any_of(lines.begin(), lines.end(), hasLineBreak);
    if (RawFile::write(path, anyBreak ? oneLineEach(lines) : lines, &reason))
        return true;
    *error = FileErrors::cannotWrite(path, reason);
    return false;
}

bool convert(const QString& in, const QString& out, QString* error, QString* warning,
             CsvFile::Bom bom)
{
    // The output's name is checked first, so a wrong one costs no reading.
    if (!fromPath(out)) {
        *error = FileErrors::cannotWrite(out, unknownFormat());
        return false;
    }
    const auto lines = read(in, error, warning);
    // The write runs only after a successful read; a failed read has already set `error`.
    return lines && write(out, *lines, error, bom);
}

} // namespace ResultFormat
