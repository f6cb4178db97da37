/*
 * Presents the phrases of a shared TextArena as a checkable list model, with one check flag in
 * m_checked per phrase. Appending goes through own, which copies the arena first while another
 * holder still shares it, so a grid holding the old arena keeps its contents. setText swaps in a
 * whole arena and clears every check inside a model reset. Check changes emit dataChanged for
 * CheckStateRole only.
 */
#include "core/results/PhraseList.h"

void PhraseList::append(const QString& phrase)
{
    appendAll({phrase});
}

void PhraseList::appendAll(const QStringList& phrases)
{
    // Returning here avoids beginInsertRows with last below first.
    if (phrases.isEmpty())
        return;
    const int n = count();
    beginInsertRows({}, n, n + int(phrases.size()) - 1);
    TextArena& arena = own();
    for (const QString& phrase : phrases)
        arena.append(phrase);
    // New flags are 0 (unchecked) and existing flags are kept; sizing by the arena keeps m_checked
    // as long as count().
    m_checked.resize(size_t(arena.size()), 0);
    endInsertRows();
}

TextArena& PhraseList::own()
{
    // A use_count above one means another holder, such as a grid given text(), still shares the
    // arena, so it is copied and theirs stays unchanged.
    if (m_phrases.use_count() > 1)
        m_phrases = std::make_shared<TextArena>(*m_phrases);
    // Not shared, and made as a TextArena that may change: this list alone holds it.
    return const_cast<TextArena&>(*m_phrases);
}

void PhraseList::setPhrases(const QStringList& phrases)
{
    setText(std::make_shared<TextArena>(TextArena::fromStrings(phrases)));
}

void PhraseList::setText(std::shared_ptr<const TextArena> phrases)
{
    beginResetModel();
    // A null arena becomes an empty one, so m_phrases is never null for count() and phrase().
    m_phrases = phrases ? std::move(phrases) : std::make_shared<TextArena>();
    m_checked.assign(size_t(m_phrases->size()), 0);
    endResetModel();
}

void PhraseList::setChecked(int i, bool checked)
{
    if (i < 0 || i >= count())
        return;
    m_checked[size_t(i)] = checked;
    const QModelIndex at = index(i);
    emit dataChanged(at, at, {Qt::CheckStateRole});
}

void PhraseList::setAllChecked(bool checked)
{
    std::fill(m_checked.begin(), m_checked.end(), char(checked));
    // An empty list emits nothing, since index(0) would be invalid.
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1), {Qt::CheckStateRole});
}

int PhraseList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PhraseList::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return phrase(index.row());
    if (role == Qt::CheckStateRole)
        return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
    return {};
}

Qt::ItemFlags PhraseList::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
           Qt::ItemNeverHasChildren;
}

bool PhraseList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // Any value other than Qt::Checked, PartiallyChecked included, unchecks; other roles return
    // false above, so the text cannot be edited.
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}
