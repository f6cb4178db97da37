#pragma once

#include <QObject>

class FindBar;
class GridTable;
class PhraseFindModel;
class QTableView;

// Find in the results grid: the find bar above it narrows the rows the grid
// shows to the phrases holding its text and counts them. It is a view over
// the grid, on top of Filter and Restore Original, and changes no list;
// closing the bar shows every row again.
class GridFind : public QObject
{
    Q_OBJECT
public:
    GridFind(QTableView& view, FindBar& bar, GridTable& grid);
    ~GridFind() override;

    void open();
    void close();
    const PhraseFindModel& model() const { return *m_model; }
    static QString countText(int matches);

private:
    void showCount();

    QTableView& m_view;
    FindBar& m_bar;
    PhraseFindModel* m_model;
};
