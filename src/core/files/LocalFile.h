#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Reading a local file whole, whoever made it. Opening never waits (a named
// pipe with no writer, a terminal), anything but a regular file is refused,
// and no more than the reader's limit is read, so a link to /dev/zero or a
// file far larger than the reader expects costs nothing.
namespace LocalFile
{

enum class Outcome {
    Read,
    // There is no such file (a link to nothing included).
    Missing,
    // Not a regular file (a named pipe, a device, a socket), or larger than
    // the limit: not one the reader can use.
    Refused,
    // The system refused to open or read it, or it is a folder.
    Failed,
};

struct Reading {
    Outcome outcome = Outcome::Failed;
    QByteArray bytes;
    // Unless read: why, in the system's words or as "it is a named pipe".
    QString reason;
    bool ok() const { return outcome == Outcome::Read; }
};

Reading read(const QString& path, qint64 limit);
// At most `limit` bytes from an open stream (standard input), waiting for them.
Reading readStream(int fd, qint64 limit);
// The same checks for a reader that wants the file open instead: `file` is
// then open for reading; otherwise the outcome and the reason say why not.
Outcome open(const QString& path, qint64 limit, QFile& file, QString* reason);

// "it is larger than 16 MB" for a limit of 16 MB.
QString tooLarge(qint64 limit);

// Moves a file the program could not use out of its way, beside it as
// "NAME.unreadable-<time>", so it does not come back at every start and is not
// lost either. Gives the new name, or an empty one when it could only be removed.
QString setAside(const QString& path);

} // namespace LocalFile
