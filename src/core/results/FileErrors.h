#pragma once

#include <QDir>
#include <QString>

// A failed read or write says which file and why.
namespace FileErrors
{

inline QString cannotRead(const QString& path, const QString& reason)
{
    return QStringLiteral("Could not read \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
}

inline QString cannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("Could not write \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace FileErrors
