#pragma once

#include <QStringView>
#include <optional>

// Counts as keyword planners export them: "12,100", "1 000", "2.5K", and
// ranges such as "1K – 10K", which read as their lower bound. Empty when the
// text is no such count or does not fit a weight (32-bit signed).
namespace PlannerCount
{

std::optional<qint32> read(QStringView text);

} // namespace PlannerCount
