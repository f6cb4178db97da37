#pragma once

#include "core/files/WriteResult.h"
#include "core/lists/WordFilter.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>

// The word lists file ("okw_words.cfg", beside the options file): UTF-8, one
// entry a line, the "Leave out" entries first, then a line "[keep]", then the
// "Keep only" entries. Lines end in CR LF; reading takes LF and lone CR too.
// Blank lines and the blanks around an entry mean nothing.
namespace WordListFile
{

inline constexpr char fileName[] = "okw_words.cfg";
// Lists of many thousand words take a few hundred kilobytes.
inline constexpr qint64 maxFileBytes = 16 << 20;

struct Failure {
    QString path;
    QString reason; // the system's words
};

struct ReadResult {
    // Empty lists when the file is missing (never saved yet) or failed.
    WordLists lists;
    std::optional<Failure> failure;
};

WordLists parse(const QByteArray& bytes);
// The file's bytes into the sink, a piece at a time.
WriteResult encode(const WordLists& lists, QIODevice& sink);

// A file that is no regular file or is larger than maxFileBytes is set aside
// (the failure says where it went) and the lists are empty.
ReadResult read(const QString& path);
// Written whole or not at all: on failure an existing file stays as it was.
std::optional<Failure> write(const QString& path, const WordLists& lists);

} // namespace WordListFile
