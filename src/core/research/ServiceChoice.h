#pragma once

#include <QString>
#include <optional>

// Which keyword-suggestion service a program asks: the one named on its
// command line, else the one in the environment variable PELIKARD_SERVICE,
// else the one built in. A value that is not HOST[:PORT] is refused, never
// passed over for the next.
namespace ServiceChoice
{

inline constexpr char environmentVariable[] = "PELIKARD_SERVICE";

// `fromCommandLine` is null when the option was not given. Empty, with
// `problem` set to a message for people, when the chosen value is refused.
std::optional<QString> choose(const QString& fromCommandLine, QString* problem);

} // namespace ServiceChoice
