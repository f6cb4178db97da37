/*
 * Builds workbook exports on XlsxFile: each function sets up a sheet's title, header words and
 * column widths, then fills rows cell by cell in a callback and ends each row with endRow. Weights
 * go through rows.weight and phrases through rows.text, and a failed row stops the filling.
 */
#include "core/lists/ListWorkbooks.h"

#include "core/results/XlsxFile.h"

#include <QFileInfo>

namespace ListWorkbooks
{

using Part = ComparisonExport::Part;

bool isWorkbookName(const QString& path)
{
    // QFileInfo::suffix takes the text after the last dot, so "list.XLSX" matches and
    // "list.xlsx.bak" does not.
    return QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0;
}

WriteResult saveGroups(const QString& path, const GridRows& lines, const PhraseGrouping& grouping)
{
    const XlsxFile::Sheet sheet{
        QStringLiteral("Groups"),
        {QStringLiteral("group"), QStringLiteral("weight"), QStringLiteral("phrase")},
        {30, 10, 50}};
    return XlsxFile::save(path, sheet, [&](XlsxFile::Rows& rows) {
        for (const PhraseGroup& group : grouping.groups) {
            const QString name = lines.phraseCell(group.named);
            for (const int member : grouping.membersOf(group)) {
                rows.text(name);
                rows.weight(lines.weightCell(member));
                rows.text(lines.phraseCell(member));
                rows.endRow();
                if (rows.failed())
                    return;
            }
        }
    });
}

WriteResult saveComparison(const QString& path, const ListComparison& comparison, Part part,
                           const QList<int>& order)
{
    // The chosen part's size bounds every index taken from order.
    const qsizetype count = part == Part::Added  ? comparison.added.size()
                            : part == Part::Gone ? comparison.gone.size()
                                                 : comparison.changed.size();
    XlsxFile::Sheet sheet;
    if (part == Part::Changed) {
        sheet = {QStringLiteral("Changed weights"),
                 {QStringLiteral("phrase"), QStringLiteral("old weight"),
                  QStringLiteral("new weight"), QStringLiteral("difference")},
                 {50, 12, 12, 12}};
    } else {
        sheet = {part == Part::Added ? QStringLiteral("New phrases")
                                     : QStringLiteral("Gone phrases"),
                 {QStringLiteral("weight"), QStringLiteral("phrase")},
                 {10, 60}};
    }
    return XlsxFile::save(path, sheet, [&](XlsxFile::Rows& rows) {
        // An empty order writes the part in its own order; otherwise order's entries pick the
        // rows, so order {2, 0} over three rows writes row 2, then row 0.
        for (qsizetype r = 0; r < (order.isEmpty() ? count : order.size()); ++r) {
            const qsizetype row = order.isEmpty() ? r : order.at(r);
            // An entry outside the part, such as 5 when it has three rows, is skipped without
            // writing a row.
            if (row < 0 || row >= count)
                continue;
            if (part == Part::Changed) {
                const WeightChange& change = comparison.changed.at(row);
                rows.text(comparison.current.phraseCell(change.current));
                // Old weight before new, as the header words run.
                rows.weight(comparison.earlier.weightCell(change.earlier));
                rows.weight(comparison.current.weightCell(change.current));
                // Without a numeric difference, skip leaves the cell empty.
                if (change.difference)
                    rows.number(double(*change.difference));
                else
                    rows.skip();
            } else {
                const GridRows& lines =
                    part == Part::Added ? comparison.current : comparison.earlier;
                // An index in added is a row of the current list; one in gone is a row of the
                // earlier list.
                const int at =
                    part == Part::Added ? comparison.added.at(row) : comparison.gone.at(row);
                rows.weight(lines.weightCell(at));
                rows.text(lines.phraseCell(at));
            }
            rows.endRow();
            if (rows.failed())
                return;
        }
    });
}

} // namespace ListWorkbooks
