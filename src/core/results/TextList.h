#pragma once

#include "core/results/TextArena.h"

#include <QAbstractListModel>
#include <QStringList>
#include <memory>

// An ordered list of text lines with a selected entry: the weight list, the
// sub-page list and the words buffer. The lines are held as UTF-8 in an arena
// the grid's rows share.
class TextList : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(m_lines->size()); }
    QString at(int i) const { return m_lines->string(i); }
    // Each line made on request: for a million lines, walk text() instead.
    QStringList lines() const { return m_lines->strings(); }
    QStringList linesFrom(int from) const { return m_lines->strings(from); }
    std::shared_ptr<const TextArena> text() const { return m_lines; }

    void append(const QString& line) { appendAll({line}); }
    void appendAll(const QStringList& lines);
    void setLines(const QStringList& lines);
    void setText(std::shared_ptr<const TextArena> lines);
    void clear() { setText(nullptr); }

    // -1 when nothing is selected.
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int i);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    void selectedIndexChanged(int index);

private:
    std::shared_ptr<const TextArena> m_lines = std::make_shared<TextArena>();
    int m_selected = -1;
};
