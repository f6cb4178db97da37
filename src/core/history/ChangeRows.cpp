/*
 * Turns a RunChanges into one flat list of ChangeRow values, and names each kind in lower-case
 * words as the history table and its export show them.
 */
#include "core/history/ChangeRows.h"

using namespace Qt::StringLiterals;

namespace ChangeRows
{

QString kindName(ChangeRow::Kind kind)
{
    switch (kind) {
    case ChangeRow::Kind::New:
        return u"new"_s;
    case ChangeRow::Kind::Gone:
        return u"gone"_s;
    case ChangeRow::Kind::Risen:
        return u"risen"_s;
    case ChangeRow::Kind::Fallen:
        return u"fallen"_s;
    }
    // Reached only for a value outside the four enumerators, such as one cast from an int, and
    // then gives an empty name.
    return {};
}

QList<ChangeRow> flatten(const RunChanges& changes)
{
    QList<ChangeRow> rows;
    // Reserving the sum of all four lists means appending never grows the list.
    rows.reserve(changes.added.size() + changes.gone.size() + changes.risen.size() +
                 changes.fallen.size());
    const auto add = [&](ChangeRow::Kind kind, const QList<PhraseChange>& list) {
        for (const PhraseChange& change : list)
            rows.append({kind, change});
    };
    add(ChangeRow::Kind::New, changes.added);
    add(ChangeRow::Kind::Gone, changes.gone);
    add(ChangeRow::Kind::Risen, changes.risen);
    add(ChangeRow::Kind::Fallen, changes.fallen);
    return rows;
}

} // namespace ChangeRows
