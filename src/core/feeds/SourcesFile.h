#pragma once

#include "core/feeds/SourceList.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The sources file ("okw_sources.json", beside the options file): JSON, an
// object whose "sources" array lists each source as an object with "name",
// "template" (none for the built-in service, which has "builtIn": true),
// "expansions" (set names: "az", "09", "questions", "prepositions"),
// "patterns" (the user's own, each with {term}), "depth" (1 or 2) and
// "requestLimit"; and "chosen", the name of the source the next research asks.
namespace SourcesFile
{

inline constexpr char fileName[] = "okw_sources.json";
// A list of sources is a few kilobytes; a file far larger is not ours.
inline constexpr qsizetype maxBytes = 1 << 20;

struct Failure {
    QString path;
    QString reason;
};

struct ReadResult {
    // Just the built-in service when the file is missing (never saved yet) or failed.
    SourceList sources;
    std::optional<Failure> failure;
    // Where a failed file was moved; empty when it could not be moved.
    QString setAsideTo;
};

QByteArray encode(const SourceList& sources);
// Empty, with the reason, when the bytes are not such a file or a source in
// it could not be added (a blank or repeated name, a template refused, a set
// or pattern unknown). A file without the built-in service gets it first.
std::optional<SourceList> parse(const QByteArray& bytes, QString* whyNot = nullptr);

// Reads the file of the folder. One that exists but cannot be read is moved
// aside (to its name with ".unreadable-" and the time), so that the next save
// does not overwrite what the user may want back, and reported.
ReadResult read(const QString& folder);
// For the user: the file, the reason and where it went.
QString warning(const ReadResult& result);

// Written whole or not at all, the folder made if missing; on failure an
// existing file stays as it was.
std::optional<Failure> write(const QString& folder, const SourceList& sources);

} // namespace SourcesFile
