#pragma once

#include "core/lists/WordCounts.h"

#include <QAbstractTableModel>
#include <QList>
#include <vector>

// The word counts as a table of word, phrases and summed weight. The counts
// stay in one list; sorting and the filter only reorder and pick row numbers,
// so a hundred thousand words narrow as fast as they are typed.
class WordCountsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { WordColumn = 0, PhrasesColumn = 1, WeightColumn = 2 };

    explicit WordCountsModel(QObject* parent = nullptr);

    // New counts, shown in the sort and under the filter already chosen.
    void setCounts(QList<WordCount> counts);
    // Shows only the words holding the text, case ignored; empty shows all.
    void setFilter(const QString& text);
    const QString& filter() const { return m_filter; }
    // The word of a shown row; empty for none.
    QString wordAt(int row) const;
    int totalWords() const { return int(m_counts.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Equal rows keep their order; the counts come largest summed weight first.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void order();
    void pick();

    QList<WordCount> m_counts;
    // All counts in the chosen order, then the shown ones among them.
    std::vector<int> m_sorted;
    std::vector<int> m_shown;
    QString m_filter;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
};
