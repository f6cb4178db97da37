#include "core/results/PhraseFindModel.h"

#include "core/results/GridTable.h"
#include "core/results/PhraseKey.h"

PhraseFindModel::PhraseFindModel(GridTable& grid, QObject* parent)
    : QSortFilterProxyModel(parent), m_grid(grid)
{
    // An edited phrase stays in view while the user types it.
    setDynamicSortFilter(false);
    setSourceModel(&grid);
    connect(this, &QAbstractItemModel::modelReset, this, &PhraseFindModel::matchesChanged);
    connect(this, &QAbstractItemModel::rowsInserted, this, &PhraseFindModel::matchesChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &PhraseFindModel::matchesChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &PhraseFindModel::matchesChanged);
}

void PhraseFindModel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    invalidateRowsFilter();
    emit matchesChanged();
}

int PhraseFindModel::matchCount() const
{
    // The blank row of an empty grid is no phrase.
    return m_text.isEmpty() ? m_grid.lineCount() : rowCount();
}

bool PhraseFindModel::contains(QStringView phrase, QStringView text)
{
    const qsizetype last = phrase.size() - text.size();
    for (qsizetype from = 0; from <= last; ++from) {
        if (PhraseKey::equal(phrase.sliced(from, text.size()), text))
            return true;
    }
    return false;
}

bool PhraseFindModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (m_text.isEmpty())
        return true;
    const GridRows& rows = m_grid.rows();
    return sourceRow < rows.size() && contains(rows.phraseText(sourceRow), m_text);
}
