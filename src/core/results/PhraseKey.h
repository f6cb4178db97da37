#pragma once

#include <QString>
#include <QStringView>

// When two phrases are the same phrase for the merge: character for
// character, a to z also matching A to Z and nothing else folded (accented
// letters match only themselves). Everything that matches phrases against a
// grid uses these two, so it agrees with the merge.
namespace PhraseKey
{

inline char16_t fold(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

inline quint64 hash(QStringView s)
{
    quint64 h = 14695981039346656037ull;
    for (const QChar c : s) {
        h ^= fold(c.unicode());
        h *= 1099511628211ull;
    }
    return h ^ (h >> 29);
}

// The phrase with a to z written as A to Z: a key under which the phrases the
// merge matches are one.
inline QString folded(QStringView s)
{
    QString key = s.toString();
    for (QChar& c : key)
        c = QChar(fold(c.unicode()));
    return key;
}

inline bool equal(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (fold(a[i].unicode()) != fold(b[i].unicode()))
            return false;
    }
    return true;
}

} // namespace PhraseKey
