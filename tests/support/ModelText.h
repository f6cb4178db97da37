#pragma once

#include <QAbstractItemModel>
#include <QStringList>

// What a model shows, as text, for comparing with what a test expects.
namespace ModelText
{

// One column's cells, top to bottom, under parent.
inline QStringList column(const QAbstractItemModel& model, int at, const QModelIndex& parent = {})
{
    QStringList cells;
    for (int row = 0; row < model.rowCount(parent); ++row)
        cells.append(model.index(row, at, parent).data().toString());
    return cells;
}

// Each top-level row as its cells joined by "|".
inline QStringList rows(const QAbstractItemModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells.append(model.index(row, c).data().toString());
        out.append(cells.join(u'|'));
    }
    return out;
}

} // namespace ModelText
