#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The ways a research widens its term: patterns in which "{term}" stands for
// the term, grouped in named sets, and patterns of the user's own.
namespace Expansions
{

enum class Set {
    // "{term} a" to "{term} z"
    AToZ,
    // "{term} 0" to "{term} 9"
    Digits,
    // "how {term}", "what {term}", ...
    Questions,
    // "{term} for", "{term} with", ...
    Prepositions,
};

inline constexpr QLatin1StringView termMarker{"{term}"};

QList<Set> allSets();
// The set's name as stored and typed: "az", "09", "questions", "prepositions".
QString nameOf(Set set);
std::optional<Set> named(QStringView name);
QStringList patternsOf(Set set);

// A user's pattern must hold {term} and something besides it.
bool isPattern(QStringView pattern);
// The pattern with every {term} replaced by the term.
QString apply(QStringView pattern, QStringView term);

} // namespace Expansions

// The expansions chosen for a source: sets in the order chosen, then the
// user's patterns. The default is the a-to-z set alone.
struct ExpansionChoice {
    QList<Expansions::Set> sets{Expansions::Set::AToZ};
    QStringList userPatterns;

    // Every pattern in order, each once.
    QStringList patterns() const;
    bool operator==(const ExpansionChoice&) const = default;
};
