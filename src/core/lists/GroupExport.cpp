/*
 * Writes a grouping as CSV by walking the groups in their stored order and each group's members in
 * turn, naming every row by the phrase cell of the group's named line; save passes the same
 * encoding to SafeFile.
 */
#include "core/lists/GroupExport.h"

#include "core/files/PieceWriter.h"
#include "core/files/SafeFile.h"
#include "core/lists/CsvField.h"
#include "core/results/GridRows.h"

namespace GroupExport
{

WriteResult encode(const GridRows& rows, const PhraseGrouping& grouping, QIODevice& sink)
{
    PieceWriter out(sink);
    CsvField::appendRow(out, {u"group", u"weight", u"phrase"});
    for (const PhraseGroup& group : grouping.groups) {
        const QString name = rows.phraseCell(group.named);
        for (const int member : grouping.membersOf(group)) {
            const QString weight = rows.weightCell(member);
            const QString phrase = rows.phraseCell(member);
            CsvField::appendRow(out, {name, CsvField::weight(weight), phrase});
            // After a failed write no further rows are written; the function returns what finish
            // gives for that writer.
            if (out.failed())
                return out.finish();
        }
    }
    return out.finish();
}

WriteResult save(const QString& path, const GridRows& rows, const PhraseGrouping& grouping)
{
    return SafeFile::save(path, [&](QIODevice& sink) { return encode(rows, grouping, sink); });
}

} // namespace GroupExport
