/*
 * Writes change rows either as CSV through a PieceWriter or as an xlsx workbook through XlsxFile,
 * and save chooses between them by the file name. Both write the same five columns with the rows
 * in the order they are given.
 */
#include "core/history/ChangesExport.h"

#include "core/files/PieceWriter.h"
#include "core/files/SafeFile.h"
#include "core/lists/CsvField.h"
#include "core/lists/ListWorkbooks.h"
#include "core/results/XlsxFile.h"

using namespace Qt::StringLiterals;

namespace ChangesExport
{

WriteResult encodeCsv(const QList<ChangeRow>& rows, QIODevice& sink)
{
    PieceWriter out(sink);
    CsvField::appendRow(out, {u"kind", u"phrase", u"old weight", u"new weight", u"difference"});
    for (const ChangeRow& row : rows) {
        const PhraseChange& change = row.change;
        CsvField::appendRow(out, {ChangeRows::kindName(row.kind), change.shown,
                                  CsvField::weight(QString::number(change.oldWeight)),
                                  CsvField::weight(QString::number(change.newWeight)),
                                  CsvField::weight(QString::number(change.difference()))});
        // Stops at the first failed write, so finish reports that failure instead of writing the
        // remaining rows.
        if (out.failed())
            break;
    }
    return out.finish();
}

namespace
{

WriteResult saveWorkbook(const QString& path, const QList<ChangeRow>& rows)
{
    // The widths pair with the five titles in order: 10 for kind, 50 for phrase and 12 for each
    // number column.
    const XlsxFile::Sheet sheet{
        u"What Changed"_s,
        {u"kind"_s, u"phrase"_s, u"old weight"_s, u"new weight"_s, u"difference"_s},
        {10, 50, 12, 12, 12}};
    return XlsxFile::save(path, sheet, [&](XlsxFile::Rows& out) {
        for (const ChangeRow& row : rows) {
            out.text(ChangeRows::kindName(row.kind));
            out.text(row.change.shown);
            out.number(row.change.oldWeight);
            out.number(row.change.newWeight);
            // difference() is a qint64, so new 2147483647 against old -2147483648 gives 4294967295
            // without overflow, and it is passed on as a double.
            out.number(double(row.change.difference()));
            out.endRow();
            if (out.failed())
                return;
        }
    });
}

} // namespace

WriteResult save(const QString& path, const QList<ChangeRow>& rows)
{
    if (ListWorkbooks::isWorkbookName(path))
        return saveWorkbook(path, rows);
    return SafeFile::save(path, [&](QIODevice& sink) { return encodeCsv(rows, sink); });
}

} // namespace ChangesExport
