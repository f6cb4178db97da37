#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Files as the tests see them: bytes in, bytes out, no rules of the program's own.
namespace TestFiles
{

// A missing or unreadable file reads as a marker no test expects.
inline QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace TestFiles
