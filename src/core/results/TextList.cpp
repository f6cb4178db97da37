/*
 * A Qt list model over a shared TextArena, with a selected row that is cleared whenever the lines
 * are replaced.
 */
#include "core/results/TextList.h"

void TextList::appendAll(const QStringList& lines)
{
    // Returning early avoids calling beginInsertRows with a last row before its first.
    if (lines.isEmpty())
        return;
    const int n = count();
    beginInsertRows({}, n, n + int(lines.size()) - 1);
    // Copied first while a grid still shares the arena.
    if (m_lines.use_count() > 1)
        m_lines = std::make_shared<TextArena>(*m_lines);
    // Made as a TextArena that may change, and held by this list alone.
    auto& arena = const_cast<TextArena&>(*m_lines);
    for (const QString& line : lines)
        arena.append(line);
    endInsertRows();
}

void TextList::setLines(const QStringList& lines)
{
    setText(std::make_shared<TextArena>(TextArena::fromStrings(lines)));
}

// A null arena becomes an empty one, so count() and at() never dereference null. The selection is
// cleared after the reset.
void TextList::setText(std::shared_ptr<const TextArena> lines)
{
    beginResetModel();
    m_lines = lines ? std::move(lines) : std::make_shared<TextArena>();
    endResetModel();
    setSelectedIndex(-1);
}

void TextList::setSelectedIndex(int i)
{
    // Any index outside the rows, such as 5 in a list of 5, means no selection. The signal fires
    // only on a change.
    if (i < -1 || i >= count())
        i = -1;
    if (i == m_selected)
        return;
    m_selected = i;
    emit selectedIndexChanged(i);
}

int TextList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TextList::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return at(index.row());
    return {};
}
