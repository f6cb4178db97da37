#pragma once

#include <QAbstractListModel>
#include <QStringList>

// An ordered list of text lines with a selected entry: the weight list, the
// sub-page list and the words buffer.
class TextList : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(m_lines.size()); }
    const QString& at(int i) const { return m_lines.at(i); }
    const QStringList& lines() const { return m_lines; }

    void append(const QString& line) { appendAll({line}); }
    void appendAll(const QStringList& lines);
    void setLines(QStringList lines);
    void clear() { setLines({}); }

    // -1 when nothing is selected.
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int i);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    void selectedIndexChanged(int index);

private:
    QStringList m_lines;
    int m_selected = -1;
};
