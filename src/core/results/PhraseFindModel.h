#pragma once

#include <QAbstractProxyModel>
#include <QString>

#include <vector>

class GridTable;

// The results grid's rows narrowed to the phrases that hold a text, compared
// as the merge compares phrases (PhraseKey: a to z also match A to Z, nothing
// else folded). A view over the grid: it changes no list, and without a text it
// shows every row the grid shows. A phrase edited in place keeps its row until
// the text or the grid changes.
//
// Without a text the rows are the grid's own, passed through one for one, so
// a grid of a million rows costs nothing per row here when it is reset; only
// a text keeps a list of the rows that hold it.
class PhraseFindModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit PhraseFindModel(GridTable& grid, QObject* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // The grid lines whose phrase holds the text; all of them without a text.
    int matchCount() const;

    static bool contains(QStringView phrase, QStringView text);

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

signals:
    // The rows shown changed: a new text, or the grid under it.
    void matchesChanged();

private:
    bool filtering() const { return !m_text.isEmpty(); }
    bool accepts(int sourceRow) const;
    std::vector<int> matchingRows() const;
    // The first shown row at or after a grid row.
    int shownFrom(int sourceRow) const;

    void gridDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                         const QList<int>& roles);
    void gridRowsAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void gridRowsInserted(const QModelIndex& parent, int first, int last);
    void gridRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void gridRowsRemoved(const QModelIndex& parent, int first, int last);

    GridTable& m_grid;
    QString m_text;
    // While there is a text: the grid rows that hold it, in grid order.
    std::vector<int> m_rows;
};
