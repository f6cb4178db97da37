#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

// The grid's lines without a string of their own: each row refers to an entry
// of a weight list and a phrase list that it shares with the phrase and weight
// lists of the research (or of a loaded file), so building, sorting and
// copying a million rows moves indices, never text.
//
// An entry's line is its weight, "=" and its phrase, or, for a line read
// without any "=", the phrase alone. The cells follow the line: the weight cell
// is the text before its first "=", the phrase cell all after it.
class GridRows
{
public:
    GridRows() = default;
    // Each line split at its first "=".
    static GridRows fromLines(const QStringList& lines);
    // Row r shows entry picks[r]; weights may be shorter than phrases.
    GridRows(QStringList weights, QStringList phrases, QList<quint32> picks);
    // Every entry once, in order.
    GridRows(QStringList weights, QStringList phrases);

    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    QStringView weightCell(qsizetype row) const;
    // The phrase cell as a view of the shared text: nothing copied.
    QStringView phraseView(qsizetype row) const { return m_phrases.at(entry(m_rows.at(row))); }
    QString phraseCell(qsizetype row) const;
    QString line(qsizetype row) const;
    QStringList lines() const;

    // The line of a row as the pieces it is written from: the weight (empty
    // for a line without "="), whether the "=" is there, and the phrase.
    struct Parts {
        QStringView weight;
        bool separated;
        QStringView phrase;
    };
    Parts parts(qsizetype row) const;

    // The entry lists themselves, to share with the lists the rows were read into.
    const QStringList& weightEntries() const { return m_weights; }
    const QStringList& phraseEntries() const { return m_phrases; }

    // True while row i is entry i and the entries are exactly the rows' cells,
    // as for rows read from lines: then the entry lists can stand for the cells.
    bool cellsAreEntries() const { return m_cellsAreEntries; }

    void reserve(qsizetype rows);
    void squeeze();
    // A line already cut into its cells, appended as read: the weight cell holds no "=".
    void appendRead(const QString& weightCell, const QString& phraseCell, bool separated);
    void append(const QString& line);
    void appendCells(const QString& weight, const QString& phrase);
    void removeAt(qsizetype row);
    // The row's line becomes its weight cell, "=" and the new phrase.
    void setPhrase(qsizetype row, const QString& phrase);
    // Keeps row picks[i] as row i; picks come from 0 .. size() - 1.
    GridRows picked(const QList<quint32>& picks) const;

private:
    // The top bit of a row marks a line read without "=".
    static constexpr quint32 bare = 0x80000000u;
    static quint32 entry(quint32 row) { return row & ~bare; }

    QStringView weight(quint32 e) const
    {
        return e < quint32(m_weights.size()) ? QStringView(m_weights.at(e)) : QStringView();
    }
    void appendEntry(const QString& weight, const QString& phrase, bool separated);

    QStringList m_weights;
    QStringList m_phrases;
    QList<quint32> m_rows;
    bool m_cellsAreEntries = true;
};
