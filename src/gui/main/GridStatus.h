#pragma once

#include <QObject>

class GridTable;
class QLabel;
class QStatusBar;

// The main window's status line: how many rows the results grid holds and,
// while Filter (or a keep-only choice) has cut it, of how many in the list it
// was cut from, the sorted copy. The research's summary counts the phrases as
// gathered, repeats included; this counts the rows as the grid has them.
class GridStatus : public QObject
{
    Q_OBJECT
public:
    GridStatus(QStatusBar& bar, const GridTable& grid, const GridTable& sorted);

    QLabel* label() const { return m_label; }
    // "N rows", or "N of M rows" when the grid holds fewer than the list.
    static QString countText(int rows, int of);

private:
    void refresh();

    const GridTable& m_grid;
    const GridTable& m_sorted;
    QLabel* m_label;
};
