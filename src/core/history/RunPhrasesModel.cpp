/*
 * Shows one run's stored phrases as a weight column and a phrase column. Each row is read through
 * OrderedTableModel's mapping from shown row to a place in m_phrases, and lessThan compares two
 * such places when a column is sorted.
 */
#include "core/history/RunPhrasesModel.h"

void RunPhrasesModel::setPhrases(qint64 runId, QList<StoredPhrase> phrases)
{
    beginResetModel();
    m_runId = runId;
    m_phrases = std::move(phrases);
    // Done inside the reset, so the row mapping fits the new list before any view asks for rows
    // again.
    resetOrder(m_phrases.size());
    endResetModel();
}

const StoredPhrase* RunPhrasesModel::phraseAt(int row) const
{
    const int source = sourceRow(row);
    return source < 0 ? nullptr : &m_phrases.at(source);
}

int RunPhrasesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant RunPhrasesModel::data(const QModelIndex& index, int role) const
{
    // Only valid top-level indexes pass, so the row handed to sourceRow is one the view shows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StoredPhrase& phrase = m_phrases.at(sourceRow(index.row()));
    if (role == Qt::TextAlignmentRole && index.column() == Weight)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    return index.column() == Weight ? QString::number(phrase.weight) : phrase.shown;
}

QVariant RunPhrasesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == Weight)
        return tr("Weight");
    if (section == Phrase)
        return tr("Phrase");
    return {};
}

bool RunPhrasesModel::lessThan(int a, int b, int column) const
{
    const StoredPhrase& x = m_phrases.at(a);
    const StoredPhrase& y = m_phrases.at(b);
    if (column == Weight)
        return x.weight < y.weight;
    // The phrase column ignores case, so "apple" sorts before "Banana".
    return x.shown.compare(y.shown, Qt::CaseInsensitive) < 0;
}
