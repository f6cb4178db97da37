#include "core/lists/ComparisonModel.h"

#include "core/results/Weight.h"

#include <algorithm>
#include <numeric>
#include <optional>

using Part = ComparisonExport::Part;

ComparisonModel::ComparisonModel(std::shared_ptr<const ListComparison> comparison, Part part,
                                 QObject* parent)
    : QAbstractTableModel(parent), m_comparison(std::move(comparison)), m_part(part)
{
    const qsizetype rows = part == Part::Added  ? m_comparison->added.size()
                           : part == Part::Gone ? m_comparison->gone.size()
                                                : m_comparison->changed.size();
    m_order.resize(rows);
    std::iota(m_order.begin(), m_order.end(), 0);
}

int ComparisonModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int ComparisonModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_part == Part::Changed ? 4 : 2;
}

// The cell of a row of the part (not a shown row).
QString ComparisonModel::text(int row, int column) const
{
    const ListComparison& c = *m_comparison;
    if (m_part == Part::Changed) {
        const WeightChange& change = c.changed.at(row);
        switch (column) {
        case 0:
            return c.current.phraseCell(change.current);
        case 1:
            return c.earlier.weightCell(change.earlier);
        case 2:
            return c.current.weightCell(change.current);
        default:
            return change.difference ? QString::number(*change.difference) : QString();
        }
    }
    const GridRows& rows = m_part == Part::Added ? c.current : c.earlier;
    const int at = m_part == Part::Added ? c.added.at(row) : c.gone.at(row);
    return column == 0 ? rows.weightCell(at) : rows.phraseCell(at);
}

QVariant ComparisonModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const bool phrase = m_part == Part::Changed ? index.column() == 0 : index.column() == 1;
    if (role == Qt::TextAlignmentRole && !phrase)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    return text(m_order.at(index.row()), index.column());
}

QVariant ComparisonModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (m_part == Part::Changed) {
        switch (section) {
        case 0:
            return tr("Phrase");
        case 1:
            return tr("Old weight");
        case 2:
            return tr("New weight");
        case 3:
            return tr("Difference");
        default:
            return {};
        }
    }
    switch (section) {
    case 0:
        return tr("Weight");
    case 1:
        return tr("Phrase");
    default:
        return {};
    }
}

void ComparisonModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    const bool phrase = m_part == Part::Changed ? column == 0 : column == 1;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<int> rowsBefore;
    for (const QModelIndex& index : before)
        rowsBefore.append(m_order.at(index.row()));

    // Each row's key once, not once per comparison.
    const qsizetype rows = m_order.size();
    std::vector<QString> texts;
    std::vector<std::optional<qint64>> numbers;
    texts.resize(size_t(rows));
    numbers.resize(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        texts[size_t(r)] = text(r, column);
        if (!phrase) {
            if (m_part == Part::Changed && column == 3) {
                bool ok = false;
                const qint64 n = texts[size_t(r)].toLongLong(&ok);
                if (ok)
                    numbers[size_t(r)] = n;
            } else if (const auto weight = parseWeight(texts[size_t(r)])) {
                numbers[size_t(r)] = *weight;
            }
        }
    }
    const auto less = [&](int a, int b) {
        const auto& x = numbers[size_t(a)];
        const auto& y = numbers[size_t(b)];
        if (x && y)
            return *x < *y;
        if (x || y)
            return bool(x);
        return texts[size_t(a)].compare(texts[size_t(b)], Qt::CaseInsensitive) < 0;
    };
    std::iota(m_order.begin(), m_order.end(), 0);
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_order.begin(), m_order.end(), less);
    else
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) { return less(b, a); });

    std::vector<int> shownAt(size_t(rows), -1);
    for (int r = 0; r < rows; ++r)
        shownAt[size_t(m_order.at(r))] = r;
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(shownAt[size_t(rowsBefore.at(i))], before.at(i).column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
