#pragma once

#include <QStringView>

// A search term counts only if something is left once blanks and control
// characters (codes up to 32) are trimmed from both ends. The term itself is
// used as typed.
QStringView trimSearchText(QStringView text);
inline bool isSearchTextUsable(QStringView text)
{
    return !trimSearchText(text).isEmpty();
}
