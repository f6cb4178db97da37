#pragma once

#include <QString>
#include <QStringView>

// A grid line is the weight, "=" and the phrase; only the first "=" separates.
namespace GridLine
{

inline QString make(const QString& weight, const QString& phrase)
{
    QString line;
    line.reserve(weight.size() + 1 + phrase.size());
    line += weight;
    line += u'=';
    line += phrase;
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
