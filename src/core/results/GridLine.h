#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>

// A grid line is the weight, "=" and the phrase; only the first "=" separates.
namespace GridLine
{

inline QString make(QStringView weight, QStringView phrase)
{
    // One allocation: grids are built a million lines at a time.
    QString line(weight.size() + 1 + phrase.size(), Qt::Uninitialized);
    QChar* out = line.data();
    std::copy(weight.begin(), weight.end(), out);
    out[weight.size()] = u'=';
    std::copy(phrase.begin(), phrase.end(), out + weight.size() + 1);
    return line;
}

// Empty when the line has no "=".
inline QStringView weight(QStringView line)
{
    const qsizetype at = line.indexOf(u'=');
    return at < 0 ? QStringView() : line.left(at);
}

// The whole line when it has no "=".
inline QStringView phrase(QStringView line)
{
    const qsizetype at = line.indexOf(u'=');
    return at < 0 ? line : line.mid(at + 1);
}

} // namespace GridLine
