#include "core/lists/ComparisonExport.h"

#include "core/files/PieceWriter.h"
#include "core/files/SafeFile.h"
#include "core/lists/CsvField.h"
#include "core/results/GridLine.h"

namespace ComparisonExport
{

WriteResult encode(const ListComparison& comparison, Part part, const QList<int>& order,
                   QIODevice& sink)
{
    PieceWriter out(sink);
    const qsizetype rows = part == Part::Added  ? comparison.added.size()
                           : part == Part::Gone ? comparison.gone.size()
                                                : comparison.changed.size();
    if (part == Part::Changed)
        CsvField::appendRow(out, {u"phrase", u"old weight", u"new weight", u"difference"});
    else
        CsvField::appendRow(out, {u"weight", u"phrase"});
    for (qsizetype r = 0; r < (order.isEmpty() ? rows : order.size()); ++r) {
        const qsizetype row = order.isEmpty() ? r : order.at(r);
        if (row < 0 || row >= rows)
            continue;
        if (part == Part::Changed) {
            const WeightChange& change = comparison.changed.at(row);
            const QString& now = comparison.current.at(change.current);
            const QString difference =
                change.difference ? QString::number(*change.difference) : QString();
            CsvField::appendRow(
                out, {GridLine::phrase(now),
                      CsvField::weight(GridLine::weight(comparison.earlier.at(change.earlier))),
                      CsvField::weight(GridLine::weight(now)), CsvField::weight(difference)});
        } else {
            const QString& line = part == Part::Added
                                      ? comparison.current.at(comparison.added.at(row))
                                      : comparison.earlier.at(comparison.gone.at(row));
            CsvField::appendRow(out,
                                {CsvField::weight(GridLine::weight(line)), GridLine::phrase(line)});
        }
        if (out.failed())
            break;
    }
    return out.finish();
}

WriteResult save(const QString& path, const ListComparison& comparison, Part part,
                 const QList<int>& order)
{
    return SafeFile::save(path,
                          [&](QIODevice& sink) { return encode(comparison, part, order, sink); });
}

} // namespace ComparisonExport
