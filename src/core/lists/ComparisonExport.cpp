#include "core/lists/ComparisonExport.h"

#include "core/files/PieceWriter.h"
#include "core/files/SafeFile.h"
#include "core/lists/CsvField.h"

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
            const QString difference =
                change.difference ? QString::number(*change.difference) : QString();
            const QString phrase = comparison.current.phraseCell(change.current);
            const QString before = comparison.earlier.weightCell(change.earlier);
            const QString now = comparison.current.weightCell(change.current);
            CsvField::appendRow(out, {phrase, CsvField::weight(before), CsvField::weight(now),
                                      CsvField::weight(difference)});
        } else {
            const GridRows& list = part == Part::Added ? comparison.current : comparison.earlier;
            const int at = part == Part::Added ? comparison.added.at(row) : comparison.gone.at(row);
            const QString weight = list.weightCell(at);
            const QString phrase = list.phraseCell(at);
            CsvField::appendRow(out, {CsvField::weight(weight), phrase});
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
