#include "core/results/XlsxFile.h"

#include "core/files/PieceWriter.h"
#include "core/files/SafeFile.h"
#include "core/results/FileErrors.h"
#include "core/results/GridLine.h"
#include "core/results/Weight.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>

namespace XlsxFile
{

namespace
{

// A worksheet holds 1,048,576 rows; the header takes one.
constexpr qsizetype mostRows = LXW_ROW_MAX - 1;

QString reasonFor(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("more than %1 rows, the most a worksheet holds").arg(mostRows);
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("a text of more than 32767 characters, the most a cell holds");
    default:
        return QString::fromUtf8(lxw_strerror(error));
    }
}

// The finished workbook's bytes into the safe file, a piece at a time.
WriteResult copyInto(const QString& from, QIODevice& sink)
{
    QFile file(from);
    if (!file.open(QIODevice::ReadOnly))
        return WriteResult::failed(file.errorString());
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            return WriteResult::failed(file.errorString());
        if (got == 0)
            return WriteResult::done();
        if (WriteResult written = PieceWriter::writeWhole(sink, QByteArrayView(piece).first(got));
            !written)
            return written;
    }
}

} // namespace

void Rows::check(int error)
{
    if (error != LXW_NO_ERROR && m_reason.isEmpty())
        m_reason = reasonFor(lxw_error(error));
}

void Rows::text(QStringView text)
{
    if (failed())
        return;
    m_utf8 = text.toUtf8();
    // Written as a string whatever it looks like: a leading "=" is no formula here.
    check(worksheet_write_string(m_sheet, m_row, m_column++, m_utf8.constData(), nullptr));
}

void Rows::number(double value)
{
    if (!failed())
        check(worksheet_write_number(m_sheet, m_row, m_column++, value, nullptr));
}

void Rows::weight(QStringView text)
{
    if (const std::optional<qint32> value = parseWeight(text))
        number(*value);
    else
        this->text(text);
}

void Rows::endRow()
{
    ++m_row;
    m_column = 0;
}

WriteResult save(const QString& path, const Sheet& sheet, const std::function<void(Rows&)>& fill)
{
    // The target's folder and rights are tried first: a file that cannot be
    // written costs no workbook.
    SafeFile target(path);
    if (WriteResult begun = target.begin(); !begun)
        return begun;
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/pelikard-xlsx-XXXXXX"));
    if (!work.isValid()) {
        target.cancel();
        return WriteResult::failed(
            QStringLiteral("no temporary folder for the workbook: %1").arg(work.errorString()));
    }
    const QString book = work.filePath(QStringLiteral("book.xlsx"));
    WriteResult built = build(book, work.path(), sheet, fill);
    if (built)
        built = copyInto(book, target);
    if (!built) {
        target.cancel();
        return built;
    }
    return target.commit();
}

WriteResult build(const QString& book, const QString& folder, const Sheet& sheet,
                  const std::function<void(Rows&)>& fill)
{
    const QByteArray bookName = QFile::encodeName(book);
    QByteArray scratch = QFile::encodeName(folder);
    lxw_workbook_options options = {};
    // Each row goes out to a scratch file as it is written, its texts inline
    // rather than in a table of shared strings: a million rows take a few
    // megabytes instead of half a gigabyte. The scratch files go beside the
    // workbook, in the private folder.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = scratch.data();
    lxw_workbook* workbook = workbook_new_opt(bookName.constData(), &options);
    if (!workbook)
        return WriteResult::failed(reasonFor(LXW_ERROR_MEMORY_MALLOC_FAILED));
    // workbook_close() writes the file and frees everything, also after a failure.
    const auto closeWith = [workbook](WriteResult result) {
        const lxw_error closed = workbook_close(workbook);
        if (result && closed != LXW_NO_ERROR)
            return WriteResult::failed(reasonFor(closed));
        return result;
    };
    const QByteArray sheetName = sheet.name.toUtf8();
    lxw_worksheet* worksheet =
        workbook_add_worksheet(workbook, sheetName.isEmpty() ? nullptr : sheetName.constData());
    lxw_format* bold = workbook_add_format(workbook);
    if (!worksheet || !bold)
        return closeWith(WriteResult::failed(reasonFor(LXW_ERROR_PARAMETER_VALIDATION)));
    format_set_bold(bold);
    for (qsizetype c = 0; c < sheet.widths.size(); ++c) {
        const auto column = lxw_col_t(c);
        if (const lxw_error e =
                worksheet_set_column(worksheet, column, column, sheet.widths.at(c), nullptr))
            return closeWith(WriteResult::failed(reasonFor(e)));
    }
    for (qsizetype c = 0; c < sheet.header.size(); ++c) {
        const QByteArray title = sheet.header.at(c).toUtf8();
        if (const lxw_error e =
                worksheet_write_string(worksheet, 0, lxw_col_t(c), title.constData(), bold))
            return closeWith(WriteResult::failed(reasonFor(e)));
    }
    Rows rows(worksheet);
    fill(rows);
    if (rows.failed())
        return closeWith(WriteResult::failed(rows.m_reason));
    // The header stays in sight while scrolling; the filter's buttons sit on
    // it and its range runs to the last row written.
    worksheet_freeze_panes(worksheet, 1, 0);
    const auto lastColumn = lxw_col_t(std::max<qsizetype>(sheet.header.size(), 1) - 1);
    const lxw_row_t lastRow = rows.m_column > 0 ? rows.m_row : rows.m_row - 1;
    if (const lxw_error e = worksheet_autofilter(worksheet, 0, 0, lastRow, lastColumn))
        return closeWith(WriteResult::failed(reasonFor(e)));
    return closeWith(WriteResult::done());
}

namespace
{
template <typename LineAt>
bool writeLines(const QString& path, qsizetype count, LineAt lineAt, QString* error)
{
    WriteResult result = WriteResult::done();
    if (count > mostRows)
        result = WriteResult::failed(reasonFor(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
    else
        result = save(path,
                      {QStringLiteral("Keywords"),
                       {QStringLiteral("weight"), QStringLiteral("phrase")},
                       {10, 60}},
                      [&](Rows& rows) {
                          for (qsizetype i = 0; i < count; ++i) {
                              const QString line = lineAt(i);
                              rows.weight(GridLine::weight(line));
                              rows.text(GridLine::phrase(line));
                              rows.endRow();
                              if (rows.failed())
                                  return;
                          }
                      });
    if (!result)
        *error = FileErrors::cannotWrite(path, result.reason());
    return result.ok();
}
} // namespace

bool write(const QString& path, const QStringList& lines, QString* error)
{
    return writeLines(
        path, lines.size(), [&lines](qsizetype i) { return lines.at(i); }, error);
}

bool write(const QString& path, const GridRows& rows, QString* error)
{
    // A line made at a time: the grid's text is never held twice.
    return writeLines(
        path, rows.size(), [&rows](qsizetype i) { return rows.line(i); }, error);
}

} // namespace XlsxFile
