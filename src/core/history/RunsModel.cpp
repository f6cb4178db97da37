/*
 * Serves the history's runs to a six-column table through OrderedTableModel's row order. Views ask
 * by shown row, sourceRow maps that row to a place in m_runs, and lessThan compares places per
 * column when sorting. Phrase counts come from a separate hash keyed by run id, so a run missing
 * from it shows and sorts as 0. setRuns replaces both inside one model reset.
 */
#include "core/history/RunsModel.h"

#include "core/history/HistorySummary.h"

#include <utility>

using namespace Qt::StringLiterals;

void RunsModel::setRuns(QList<RunRecord> runs, QHash<qint64, qint64> phraseCounts)
{
    beginResetModel();
    m_runs = std::move(runs);
    m_counts = std::move(phraseCounts);
    // The order is reset to the new size before endResetModel, so views never read through the old
    // list's mapping.
    resetOrder(m_runs.size());
    endResetModel();
}

const RunRecord* RunsModel::runAt(int row) const
{
    const int source = sourceRow(row);
    return source < 0 ? nullptr : &m_runs.at(source);
}

int RunsModel::rowOf(qint64 runId) const
{
    // Scans in list order and maps the first run with that id to its shown row.
    for (int i = 0; i < m_runs.size(); ++i)
        if (m_runs.at(i).id == runId)
            return shownRow(i);
    return -1;
}

const RunRecord* RunsModel::previousComplete(qint64 runId) const
{
    // The list is newest first: the runs after this one are the earlier ones.
    qsizetype i = 0;
    while (i < m_runs.size() && m_runs.at(i).id != runId)
        ++i;
    if (i == m_runs.size())
        return nullptr;
    const QString& terms = m_runs.at(i).terms;
    // Example: with ids 9, 7, 4, 2 newest first, asking for 7 when 4 and 2 share its terms, and
    // only 2 is complete, returns run 2.
    for (++i; i < m_runs.size(); ++i)
        if (m_runs.at(i).terms == terms && m_runs.at(i).complete)
            return &m_runs.at(i);
    return nullptr;
}

int RunsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QString RunsModel::text(const RunRecord& run, int column) const
{
    switch (column) {
    case Started:
        return HistorySummary::shownTime(run.started);
    case Terms:
        return run.terms;
    case Source:
        return run.source;
    case Phrases:
        // QHash::value gives 0 for a run with no count.
        return QString::number(m_counts.value(run.id));
    case Pages:
        // Loaded, then failed, as in "12 / 3".
        return u"%1 / %2"_s.arg(run.pagesLoaded).arg(run.pagesFailed);
    case Ending:
        // A store cut off keeps what it had; the list says so.
        return run.complete ? run.outcome : run.outcome + u" (not stored whole)"_s;
    default:
        return {};
    }
}

QVariant RunsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RunRecord& run = m_runs.at(sourceRow(index.row()));
    if (role == Qt::TextAlignmentRole && (index.column() == Phrases || index.column() == Pages))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == Started)
        return u"%1 to %2"_s.arg(HistorySummary::shownTime(run.started),
                                 HistorySummary::shownTime(run.ended));
    if (role != Qt::DisplayRole)
        return {};
    return text(run, index.column());
}

QVariant RunsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Started:
        return tr("Started");
    case Terms:
        return tr("Terms");
    case Source:
        return tr("Source");
    case Phrases:
        return tr("Phrases");
    case Pages:
        return tr("Pages (loaded / failed)");
    case Ending:
        return tr("How it ended");
    default:
        return {};
    }
}

bool RunsModel::lessThan(int a, int b, int column) const
{
    const RunRecord& x = m_runs.at(a);
    const RunRecord& y = m_runs.at(b);
    switch (column) {
    case Started:
        // The id breaks ties between runs started at the same time, so their order is fixed.
        return std::pair(x.started, x.id) < std::pair(y.started, y.id);
    case Phrases:
        return m_counts.value(x.id) < m_counts.value(y.id);
    case Pages:
        // Loaded pages decide first, and failed pages only between equal loaded counts: 5/2 comes
        // before 5/4, which comes before 6/0.
        return std::pair(x.pagesLoaded, x.pagesFailed) < std::pair(y.pagesLoaded, y.pagesFailed);
    default:
        // Terms, Source and Ending compare their shown text without regard to case, so Ending
        // includes the "not stored whole" mark.
        return text(x, column).compare(text(y, column), Qt::CaseInsensitive) < 0;
    }
}
