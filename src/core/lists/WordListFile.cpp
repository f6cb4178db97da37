#include "core/lists/WordListFile.h"

#include "core/files/PieceWriter.h"
#include "core/files/SafeFile.h"
#include "core/results/RawFile.h"

#include <QFile>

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            result.failure = Failure{path, file.errorString()};
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.failure = Failure{path, file.errorString()};
        return result;
    }
    result.lists = parse(bytes);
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
