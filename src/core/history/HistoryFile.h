#pragma once

#include <QString>

// The one history file every program of the user shares: pelikard-cli and the
// window keep their researches there.
namespace HistoryFile
{

// "pelikard/history.sqlite" in the user's data folder; the folder may not
// exist yet: whoever opens the file makes it.
QString path();

} // namespace HistoryFile
