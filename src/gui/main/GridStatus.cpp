/*
 * Names the status bar and adds a row-count label to it. The label is recomputed from the grid and
 * the sorted list whenever either model resets, gains or loses rows, changes data or changes
 * layout.
 */
#include "gui/main/GridStatus.h"

#include "core/results/GridTable.h"

#include <QLabel>
#include <QStatusBar>

using namespace Qt::StringLiterals;

GridStatus::GridStatus(QStatusBar& bar, const GridTable& grid, const GridTable& sorted)
    : m_grid(grid), m_sorted(sorted), m_label(new QLabel(&bar))
{
    bar.setObjectName(u"StatusBar1"_s);
    bar.setAccessibleName(u"Status"_s);
    bar.setSizeGripEnabled(false);
    m_label->setObjectName(u"GridRows"_s);
    m_label->setAccessibleName(u"Rows in the grid"_s);
    bar.addWidget(m_label);
    // Both tables feed the count, so a change to either one counts again.
    for (const GridTable* table : {&grid, &sorted}) {
        connect(table, &QAbstractItemModel::modelReset, this, &GridStatus::refresh);
        connect(table, &QAbstractItemModel::rowsInserted, this, &GridStatus::refresh);
        connect(table, &QAbstractItemModel::rowsRemoved, this, &GridStatus::refresh);
        connect(table, &QAbstractItemModel::dataChanged, this, &GridStatus::refresh);
        connect(table, &QAbstractItemModel::layoutChanged, this, &GridStatus::refresh);
    }
    refresh();
}

QString GridStatus::countText(int rows, int of)
{
    // The unit follows the larger count. For example, 1 of 3 gives "1 of 3 rows", 1 of 1 gives "1
    // row", and 5 with 3 gives "5 rows", since the "of" form appears only while rows < of.
    const QString unit = (rows < of ? of : rows) == 1 ? u"row"_s : u"rows"_s;
    return rows < of ? u"%1 of %2 %3"_s.arg(rows).arg(of).arg(unit)
                     : u"%1 %2"_s.arg(rows).arg(unit);
}

void GridStatus::refresh()
{
    const QString text = countText(m_grid.lineCount(), m_sorted.lineCount());
    m_label->setText(text);
    // The accessible description carries the same text as the label.
    m_label->setAccessibleDescription(text);
}
