#pragma once

#include "gui/windows/ListPanel.h"

class QAction;
class QLineEdit;
class QTableView;
class WordCountsModel;

// Tools > Word Counts: each word of the grid's phrases with the phrases
// holding it and their summed weight, largest first, narrowed by a filter
// box. Double-clicking a word asks for the grid to be filtered to it; the
// context menu adds it to "Leave out phrases with".
class WordCountsPanel : public ListPanel
{
    Q_OBJECT
public:
    explicit WordCountsPanel(QWidget* parent);

    WordCountsModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    QLineEdit* filterBox() const { return m_filter; }
    QAction* leaveOutAction() const { return m_leaveOut; }
    // The word of the current row; empty for none.
    QString currentWord() const;

signals:
    void wordChosen(const QString& word);
    void leaveOutRequested(const QString& word);

protected:
    std::function<Show()> work(const GridRows& rows) override;

private:
    WordCountsModel* m_model;
    QLineEdit* m_filter;
    QTableView* m_table;
    QAction* m_leaveOut;
};
