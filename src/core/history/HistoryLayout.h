#pragma once

#include "core/history/Sqlite.h"

// The steps that bring a history file's layout from one version to the next.
// Step i makes version i + 1 out of version i; a new version is one more step.
namespace HistoryLayout
{

using Step = bool (*)(Sql::Connection& db);

// Steps for versions 1 .. HistoryDatabase::layoutVersion, in order.
const Step* steps();

} // namespace HistoryLayout
