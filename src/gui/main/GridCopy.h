#pragma once

#include <QObject>

class QTableView;

// Ctrl+C in the results grid: the selected rows onto the clipboard, one line
// each, the phrase, a tab and the weight, lines joined by CR LF as the copy
// commands join them. A cell being edited copies its own selection instead.
class GridCopy : public QObject
{
    Q_OBJECT
public:
    explicit GridCopy(QTableView& view);

    // The text a copy puts on the clipboard; empty without a selected row.
    QString selectedText() const;
    void copy();

private:
    QTableView& m_view;
};
