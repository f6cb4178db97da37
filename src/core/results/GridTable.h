#pragma once

#include "core/results/GridRows.h"

#include <QAbstractTableModel>
#include <QStringList>

// A two-column table of weight and phrase whose whole content is its grid lines.
// Row 0 is the title row; data row r shows grid line r - 1. For the view the
// title row is the header, so model row i is data row i + 1, and an empty table
// still shows one blank row.
class GridTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { WeightColumn = 0, PhraseColumn = 1 };

    GridTable(QString weightCaption, QString phraseCaption, QObject* parent = nullptr);

    void clear();
    void appendRow(const QString& weight, const QString& phrase);
    void appendLine(const QString& line);
    // r is a data row (1-based); anything else is ignored.
    void deleteRow(int row);
    // Rows as the title row counts them: 0 is the caption.
    QString cell(int column, int row) const;
    // Grid lines + 1, or 2 for an empty table.
    int rowCountWithTitle() const;

    int lineCount() const { return int(m_rows.size()); }
    QString line(int i) const { return m_rows.line(i); }
    // Each line made on request: for a million rows, write or walk rows() instead.
    QStringList lines() const { return m_rows.lines(); }
    void setLines(const QStringList& lines) { setRows(GridRows::fromLines(lines)); }
    const GridRows& rows() const { return m_rows; }
    void setRows(GridRows rows);
    void assignLines(const GridTable& other) { setRows(other.m_rows); }

    // Rewrites the line of data row r with its own weight and a new phrase; on an
    // empty table data row 1 is the blank row and a line with an empty weight is added.
    void setPhrase(int row, const QString& phrase);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void rowChanged(int modelRow);

    QString m_captions[2];
    GridRows m_rows;
};
