#pragma once

#include "core/results/TextArena.h"

#include <QAbstractListModel>
#include <QStringList>
#include <memory>
#include <vector>

// The phrases a research read, in reading order, each with a check mark that
// decides whether the phrase goes into the results grid when it is rebuilt.
// The phrases are held once, as UTF-8, in an arena the grid's rows share.
class PhraseList : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(m_phrases->size()); }
    QString phrase(int i) const { return m_phrases->string(i); }
    // Each phrase made on request: for a million phrases, walk text() instead.
    QStringList phrases() const { return m_phrases->strings(); }
    QStringList phrasesFrom(int from) const { return m_phrases->strings(from); }
    std::shared_ptr<const TextArena> text() const { return m_phrases; }
    bool isChecked(int i) const { return m_checked[size_t(i)] != 0; }

    // New phrases come in unchecked.
    void append(const QString& phrase);
    void appendAll(const QStringList& phrases);
    void setPhrases(const QStringList& phrases);
    void setText(std::shared_ptr<const TextArena> phrases);
    void clear() { setText(std::make_shared<TextArena>()); }

    void setChecked(int i, bool checked);
    void checkAll() { setAllChecked(true); }
    void uncheckAll() { setAllChecked(false); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void setAllChecked(bool checked);
    // The arena to append to: copied first while a grid still shares it.
    TextArena& own();

    std::shared_ptr<const TextArena> m_phrases = std::make_shared<TextArena>();
    std::vector<char> m_checked;
};
