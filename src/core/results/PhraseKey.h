#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstring>

// When two phrases are the same phrase for the merge: character for
// character, a to z also matching A to Z and nothing else folded (accented
// letters match only themselves). Everything that matches phrases against a
// grid uses these, so it agrees with the merge. The UTF-8 forms agree with
// the UTF-16 ones: a to z are single bytes there and in no other character.
namespace PhraseKey
{

inline char16_t fold(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

inline char foldByte(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c;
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

// Eight bytes with each of a to z written as A to Z, all at once.
inline quint64 foldWord(quint64 w)
{
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 high = 0x8080808080808080ull;
    const quint64 low7 = w & ~high;
    const quint64 fromA = low7 + ones * (0x80 - 'a');
    const quint64 pastZ = low7 + ones * (0x80 - 'z' - 1);
    const quint64 lower = fromA & ~pastZ & ~w & high;
    return w ^ (lower >> 2);
}

// Over the UTF-8 bytes, eight at a time: the merge hashes a million phrases.
// Phrases that fold to the same bytes get the same hash.
inline quint64 hashUtf8(QByteArrayView s)
{
    constexpr quint64 k = 0x9E3779B97F4A7C15ull;
    const char* p = s.data();
    qsizetype n = s.size();
    quint64 h = quint64(n) * k;
    for (; n >= 8; p += 8, n -= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        h = (h ^ foldWord(w)) * k;
        h ^= h >> 32;
    }
    if (n > 0) {
        quint64 w = 0;
        std::memcpy(&w, p, size_t(n));
        h = (h ^ foldWord(w)) * k;
    }
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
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

inline bool equalUtf8(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    const char* p = a.data();
    const char* q = b.data();
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (p[i] != q[i] && foldByte(p[i]) != foldByte(q[i]))
            return false;
    }
    return true;
}

} // namespace PhraseKey
