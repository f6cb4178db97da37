#pragma once

#include "core/history/HistoryRecords.h"

#include <QList>
#include <QString>

// What changed between two runs as one list of rows, each with its kind, as
// the history window shows them and its export writes them.
struct ChangeRow {
    enum class Kind { New, Gone, Risen, Fallen };
    Kind kind = Kind::New;
    PhraseChange change;
};

namespace ChangeRows
{

// "new", "gone", "risen", "fallen".
QString kindName(ChangeRow::Kind kind);
// New, gone, risen, then fallen phrases, each kind in the store's order.
QList<ChangeRow> flatten(const RunChanges& changes);

} // namespace ChangeRows
