#include "core/results/TextList.h"

void TextList::appendAll(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    const int n = count();
    beginInsertRows({}, n, n + int(lines.size()) - 1);
    m_lines.append(lines);
    endInsertRows();
}

void TextList::setLines(QStringList lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
    setSelectedIndex(-1);
}

void TextList::setSelectedIndex(int i)
{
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
