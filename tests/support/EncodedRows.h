#pragma once
// The bytes Save Results writes for rows, or "failed" when writing them fails.
#include "core/results/GridRows.h"
#include "core/results/RawFile.h"

#include <QBuffer>

inline QByteArray encoded(const GridRows& rows)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!RawFile::encode(rows, buffer).ok())
        return QByteArrayLiteral("failed");
    return buffer.data();
}
