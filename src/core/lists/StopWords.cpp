/*
 * Keeps a fixed stop word list for a few language names and hands one out as a string list. Each
 * list is one literal with its words separated by spaces, split only when asked for, so nothing is
 * built until a language is looked up.
 */
#include "core/lists/StopWords.h"

#include <string_view>

namespace StopWords
{

namespace
{

// One language's list, keyed by a lower-case English language name.
struct Language {
    std::u16string_view name;
    std::u16string_view words; // separated by spaces
};

// Articles, pronouns, prepositions, conjunctions and forms of "to be": the
// words a phrase can lose without changing what is searched for. Question
// words stay, since "how to" phrases ask for something else.
constexpr Language lists[] = {
    {u"english", u"a an the and or of to in on at for from by with without about into over "
                 u"is are was be been it its this that these those my your our their i you "
                 u"we he she they me us"},
    {u"german", u"der die das den dem des ein eine einen einem einer eines und oder von zu "
                u"im in am an auf für mit ohne bei aus ist sind war es ich du wir sie er mein "
                u"dein unser"},
    {u"french", u"le la les l un une des du de d et ou à au aux en dans sur pour par avec "
                u"sans est sont ce cette ces mon ma mes ton ta tes son sa ses je tu il elle "
                u"nous vous ils elles"},
    {u"spanish", u"el la los las lo un una unos unas y o de del a al en con sin por para "
                 u"sobre es son mi mis tu tus su sus yo él ella nosotros ellos que"},
    {u"italian", u"il lo la i gli le l un uno una e o di del della dei delle a al alla ai da "
                 u"in nel nella con su per è sono mio mia tuo tua suo sua che"},
    {u"portuguese", u"o a os as um uma uns umas e ou de do da dos das em no na nos nas com "
                    u"sem por para é são meu minha seu sua que"},
    {u"dutch", u"de het een en of van in op aan voor met zonder bij uit is zijn mijn jouw "
               u"ons hun ik je jij wij zij dat die"},
    {u"russian", u"и или в во на с со к ко по для от до из у о об без это как что мой твой "
                 u"наш ваш я ты он она мы вы они"},
};

} // namespace

QStringList forLanguage(const QString& language)
{
    for (const Language& list : lists) {
        // The name must match exactly, case included: "English" finds nothing. SkipEmptyParts
        // keeps a doubled space in a list from giving an empty stop word.
        if (QStringView(list.name) == language)
            return QString::fromUtf16(list.words.data(), qsizetype(list.words.size()))
                .split(u' ', Qt::SkipEmptyParts);
    }
    // A name without a list gets an empty one, so every word of its phrases then counts.
    return {};
}

} // namespace StopWords
