#include "core/lists/WordListFile.h"

#include "core/files/LocalFile.h"
#include "core/files/PieceWriter.h"
#include "core/files/SafeFile.h"
#include "core/results/RawFile.h"

using namespace Qt::StringLiterals;

namespace WordListFile
{

namespace
{

const QString& keepMarker()
{
    static const QString marker = u"[keep]"_s;
    return marker;
}

} // namespace

WordLists parse(const QByteArray& bytes)
{
    WordLists lists;
    QStringList* into = &lists.leaveOut;
    for (const QString& line : RawFile::split(bytes)) {
        const QString entry = line.trimmed();
        if (entry.isEmpty())
            continue;
        // Only the first marker switches lists; the writer never writes another.
        if (entry == keepMarker()) {
            into = &lists.keepOnly;
            continue;
        }
        into->append(entry);
    }
    return lists;
}

WriteResult encode(const WordLists& lists, QIODevice& sink)
{
    PieceWriter out(sink);
    const auto entries = [&out](const QStringList& list) {
        for (const QString& line : list) {
            const QString entry = line.trimmed();
            if (entry.isEmpty())
                continue;
            // An entry "[keep]" would read back as the marker; "keep" has the
            // same word, so it matches the same phrases.
            out.appendUtf8(entry == keepMarker() ? QStringView(u"keep") : QStringView(entry));
            out.append("\r\n");
        }
    };
    entries(lists.leaveOut);
    out.appendUtf8(keepMarker());
    out.append("\r\n");
    entries(lists.keepOnly);
    return out.finish();
}

ReadResult read(const QString& path)
{
    ReadResult result;
    const LocalFile::Reading reading = LocalFile::read(path, maxFileBytes);
    switch (reading.outcome) {
    case LocalFile::Outcome::Read:
        result.lists = parse(reading.bytes);
        break;
    case LocalFile::Outcome::Missing:
        break;
    case LocalFile::Outcome::Refused: {
        // Out of the way, so the next save writes a file of its own there.
        const QString aside = LocalFile::setAside(path);
        result.failure =
            Failure{path, reading.reason +
                              (aside.isEmpty() ? u"; removed it"_s : u"; moved it to "_s + aside)};
        break;
    }
    case LocalFile::Outcome::Failed:
        result.failure = Failure{path, reading.reason};
        break;
    }
    return result;
}

std::optional<Failure> write(const QString& path, const WordLists& lists)
{
    const WriteResult written =
        SafeFile::save(path, [&lists](QIODevice& sink) { return encode(lists, sink); });
    if (written)
        return std::nullopt;
    return Failure{path, written.reason()};
}

} // namespace WordListFile
