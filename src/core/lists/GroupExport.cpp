#include "core/lists/GroupExport.h"

#include "core/files/PieceWriter.h"
#include "core/files/SafeFile.h"
#include "core/lists/CsvField.h"
#include "core/results/GridLine.h"

namespace GroupExport
{

WriteResult encode(const QStringList& lines, const PhraseGrouping& grouping, QIODevice& sink)
{
    PieceWriter out(sink);
    CsvField::appendRow(out, {u"group", u"weight", u"phrase"});
    for (const PhraseGroup& group : grouping.groups) {
        const QStringView name = GridLine::phrase(lines.at(group.named));
        for (const int member : grouping.membersOf(group)) {
            const QString& line = lines.at(member);
            CsvField::appendRow(
                out, {name, CsvField::weight(GridLine::weight(line)), GridLine::phrase(line)});
            if (out.failed())
                return out.finish();
        }
    }
    return out.finish();
}

WriteResult save(const QString& path, const QStringList& lines, const PhraseGrouping& grouping)
{
    return SafeFile::save(path, [&](QIODevice& sink) { return encode(lines, grouping, sink); });
}

} // namespace GroupExport
