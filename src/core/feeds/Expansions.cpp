/*
 * Defines the four built-in expansion sets and turns them, together with user patterns, into
 * patterns around termMarker. nameOf() and named() map sets to and from their stored names,
 * patternsOf() builds each set's patterns, and apply() puts a term into a pattern.
 * ExpansionChoice::patterns() joins the chosen sets' patterns with the valid user patterns.
 */
#include "core/feeds/Expansions.h"

using namespace Qt::StringLiterals;

namespace Expansions
{

QList<Set> allSets()
{
    return {Set::AToZ, Set::Digits, Set::Questions, Set::Prepositions};
}

QString nameOf(Set set)
{
    switch (set) {
    case Set::AToZ:
        return u"az"_s;
    case Set::Digits:
        return u"09"_s;
    case Set::Questions:
        return u"questions"_s;
    case Set::Prepositions:
        return u"prepositions"_s;
    }
    return {};
}

std::optional<Set> named(QStringView name)
{
    for (const Set set : allSets()) {
        // Matching ignores case and surrounding blanks, so " AZ " finds Set::AToZ.
        if (name.trimmed().compare(nameOf(set), Qt::CaseInsensitive) == 0)
            return set;
    }
    return std::nullopt;
}

QStringList patternsOf(Set set)
{
    QStringList patterns;
    const auto suffixes = [&patterns](QChar first, QChar last) {
        // Counts through the UTF-16 code units from first to last inclusive: 'a' to 'z' gives 26
        // patterns, "{term} a" through "{term} z".
        for (char16_t c = first.unicode(); c <= last.unicode(); ++c)
            patterns.append(QString(termMarker) + u' ' + QChar(c));
    };
    switch (set) {
    case Set::AToZ:
        suffixes(u'a', u'z');
        break;
    case Set::Digits:
        suffixes(u'0', u'9');
        break;
    case Set::Questions:
        for (const char16_t* word : {u"how", u"what", u"why", u"where", u"when", u"which", u"who",
                                     u"can", u"are", u"is", u"will", u"does"})
            patterns.append(QString::fromUtf16(word) + u' ' + termMarker);
        break;
    case Set::Prepositions:
        for (const char16_t* word : {u"for", u"with", u"without", u"to", u"near", u"vs", u"versus",
                                     u"like", u"or", u"and", u"from", u"in"})
            patterns.append(QString(termMarker) + u' ' + QString::fromUtf16(word));
        break;
    }
    return patterns;
}

bool isPattern(QStringView pattern)
{
    return pattern.contains(termMarker) &&
           !pattern.toString().remove(termMarker).trimmed().isEmpty();
}

QString apply(QStringView pattern, QStringView term)
{
    // Every occurrence is replaced, so "{term} vs {term}" with "tea" gives "tea vs tea".
    return pattern.toString().replace(termMarker, term.toString());
}

} // namespace Expansions

QStringList ExpansionChoice::patterns() const
{
    QStringList all;
    for (const Expansions::Set set : sets)
        all += Expansions::patternsOf(set);
    for (const QString& pattern : userPatterns) {
        if (Expansions::isPattern(pattern))
            all.append(pattern);
    }
    // Duplicates keep their first place, so a user pattern equal to one of a set's patterns is
    // dropped, and a set chosen twice adds nothing the second time.
    all.removeDuplicates();
    return all;
}
