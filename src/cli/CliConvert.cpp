/*
 * Converts one results file into another format for the convert command. runConvert checks the
 * input's ending and picks the output format through outputFormat. It refuses combinations that
 * cannot be written before anything is read, then reads the rows with ResultFormat::read and hands
 * them to CliOutput::write. The exit status names the step that stopped it, and rows refused on
 * reading are reported only after the output is written.
 */
#include "cli/CliConvert.h"
#include "cli/Printing.h"

#include "cli/CliOutput.h"
#include "cli/ExitStatus.h"
#include "cli/UsageError.h"
#include "core/results/ResultFormat.h"

#include <QFileInfo>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{

// The order of the tests sets precedence: an explicit --format wins, then "-" means raw, then
// .json in any case ("out.JSON" gives Json), then the endings ResultFormat::fromPath knows. Null
// only when none of these applies.
std::optional<ResultOutput::Format> outputFormat(const CliOptions::Convert& convert)
{
    if (convert.format)
        return convert.format;
    // Tested before the ending, so standard output is raw unless --format says otherwise;
    // "--format xlsx" with "-" reaches the refusal in runConvert.
    if (convert.out == u"-"_s)
        return ResultOutput::Format::Raw;
    // The switch over ResultFormat's formats has no Json case, so .json is recognised here.
    if (QFileInfo(convert.out).suffix().compare(u"json"_s, Qt::CaseInsensitive) == 0)
        return ResultOutput::Format::Json;
    const std::optional<ResultFormat::Format> named = ResultFormat::fromPath(convert.out);
    if (!named)
        return std::nullopt;
    switch (*named) {
    case ResultFormat::Format::Csv:
        return ResultOutput::Format::Csv;
    case ResultFormat::Format::Tsv:
        return ResultOutput::Format::Tsv;
    case ResultFormat::Format::Xlsx:
        return ResultOutput::Format::Xlsx;
    case ResultFormat::Format::Raw:
        break;
    }
    // Reached from the Raw case's break, and for any value the switch does not name.
    return ResultOutput::Format::Raw;
}

// A raw file holds one line per row, so a line break inside a row becomes a blank.
QStringList oneLineEach(QStringList lines)
{
    // Lines without a break are left alone; "a\r\nb" becomes "a  b", with one blank for each
    // character.
    for (QString& line : lines)
        if (line.contains(u'\n') || line.contains(u'\r'))
            line.replace(u'\r', u' ').replace(u'\n', u' ');
    return lines;
}

} // namespace

int runConvert(const CliOptions::Convert& convert)
{
    // Every check on the arguments comes before the read, so a refused command opens no file.
    if (!ResultFormat::fromPath(convert.in))
        return usageError(u"\"%1\" ends in none of .okr, .txt, .csv, .tsv."_s.arg(convert.in));
    if (ResultFormat::fromPath(convert.in) == ResultFormat::Format::Xlsx)
        return usageError(
            u"\"%1\" is an Excel workbook: convert writes those, it reads none."_s.arg(convert.in));
    const std::optional<ResultOutput::Format> format = outputFormat(convert);
    if (!format)
        return usageError(
            u"\"%1\" ends in none of .okr, .txt, .csv, .tsv, .json, .xlsx; or give --format."_s.arg(
                convert.out));
    // A workbook is no text for a terminal or a pipe.
    if (*format == ResultOutput::Format::Xlsx && convert.out == u"-"_s)
        return usageError(u"An Excel workbook goes to a file, not to standard output."_s);
    // For example, --csv-bom with a .tsv output is refused here.
    if (convert.bom == CsvFile::Bom::With && *format != ResultOutput::Format::Csv)
        return usageError(u"--csv-bom goes with CSV output (.csv or --format csv)."_s);
    QString error;
    QString warning;
    // A warning can be set while rows are still returned; only a missing result is a failure.
    const std::optional<QStringList> lines = ResultFormat::read(convert.in, &error, &warning);
    if (!lines) {
        printLine(error);
        return UsageError;
    }
    // Only raw output folds line breaks; CSV, TSV, JSON and workbooks get the rows as read.
    const QStringList rows = *format == ResultOutput::Format::Raw ? oneLineEach(*lines) : *lines;
    if (!CliOutput::write(convert.out, *format, rows, &error, convert.bom)) {
        printLine(error);
        return OutputNotWritten;
    }
    // The rows read are written; the ones refused are told, as failed sub-pages are.
    if (!warning.isEmpty()) {
        printLine(warning);
        // The output already holds the rows read, yet the status tells that some input was
        // refused.
        return SomeInputRefused;
    }
    return AllLoaded;
}
