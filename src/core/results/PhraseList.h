#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <vector>

// The phrases a research read, in reading order, each with a check mark that
// decides whether the phrase goes into the results grid when it is rebuilt.
class PhraseList : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(m_phrases.size()); }
    const QString& phrase(int i) const { return m_phrases.at(i); }
    const QStringList& phrases() const { return m_phrases; }
    bool isChecked(int i) const { return m_checked[size_t(i)] != 0; }

    // New phrases come in unchecked.
    void append(const QString& phrase);
    void appendAll(const QStringList& phrases);
    void setPhrases(QStringList phrases);
    void clear() { setPhrases({}); }

    void setChecked(int i, bool checked);
    void checkAll() { setAllChecked(true); }
    void uncheckAll() { setAllChecked(false); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void setAllChecked(bool checked);

    QStringList m_phrases;
    std::vector<char> m_checked;
};
