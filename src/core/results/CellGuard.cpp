/*
 * Decides whether a spreadsheet cell needs a leading apostrophe, and takes that apostrophe off
 * again when reading. Both directions look past any apostrophes already at the start, so "'=x" is
 * written as "''=x" and reads back as "'=x".
 */
#include "core/results/CellGuard.h"

namespace CellGuard
{

namespace
{

bool isTrigger(char16_t c, bool withBreaks)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' ||
           (withBreaks && (c == u'\t' || c == u'\r'));
}

// The first character after any leading apostrophes.
qsizetype afterApostrophes(QStringView cell)
{
    qsizetype i = 0;
    while (i < cell.size() && cell[i] == u'\'')
        ++i;
    return i;
}

qsizetype afterApostrophes(QByteArrayView cell)
{
    qsizetype i = 0;
    while (i < cell.size() && cell[i] == '\'')
        ++i;
    return i;
}

bool isWholeNumber(QStringView cell)
{
    qsizetype i = 0;
    while (i < cell.size() && cell[i] == u' ')
        ++i;
    if (i < cell.size() && (cell[i] == u'+' || cell[i] == u'-'))
        ++i;
    // An empty cell, or one holding only blanks and a sign, is not a number, so a lone "-" stays
    // guarded.
    if (i == cell.size())
        return false;
    for (; i < cell.size(); ++i) {
        if (cell[i] < u'0' || cell[i] > u'9')
            return false;
    }
    return true;
}

} // namespace

bool needed(QStringView cell, bool withBreaks)
{
    const qsizetype first = afterApostrophes(cell);
    return first < cell.size() && isTrigger(cell[first].unicode(), withBreaks);
}

bool neededForWeight(QStringView cell, bool withBreaks)
{
    // For example, " -42" is written bare, but "-4x" and "- 4" still get the apostrophe.
    return needed(cell, withBreaks) && !isWholeNumber(cell);
}

QByteArrayView removed(QByteArrayView cell)
{
    // Only a cell that starts with an apostrophe can carry a guard. For "''=a", first is 2 and "="
    // is a trigger, so one apostrophe is dropped, leaving "'=a".
    if (cell.isEmpty() || cell[0] != '\'')
        return cell;
    const qsizetype first = afterApostrophes(cell);
    // Writing blanks tabs and line breaks in TSV, so any of the six marks a guard.
    return first < cell.size() && isTrigger(char16_t(uchar(cell[first])), true) ? cell.sliced(1)
                                                                                : cell;
}

} // namespace CellGuard
