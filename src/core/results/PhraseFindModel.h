#pragma once

#include <QSortFilterProxyModel>
#include <QString>

class GridTable;

// The results grid's rows narrowed to the phrases that hold a text, compared
// as the merge compares phrases (PhraseKey: a to z also match A to Z, nothing
// else folded). A view over the grid: it changes no list, and without a text it
// shows every row the grid shows. A phrase edited in place keeps its row until
// the text or the grid changes.
class PhraseFindModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit PhraseFindModel(GridTable& grid, QObject* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // The grid lines whose phrase holds the text; all of them without a text.
    int matchCount() const;

    static bool contains(QStringView phrase, QStringView text);

signals:
    // The rows shown changed: a new text, or the grid under it.
    void matchesChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    GridTable& m_grid;
    QString m_text;
};
