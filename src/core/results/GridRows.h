#pragma once

#include "core/results/TextArena.h"

#include <QList>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

// The grid's lines without a string of their own: each row refers to an entry
// of a weight arena and a phrase arena that it shares with the phrase and
// weight lists of the research (or of a loaded file), so building, sorting and
// copying a million rows moves numbers, never text. A cell becomes a string
// only when it is asked for, as for the rows a view shows.
//
// An entry's line is its weight, "=" and its phrase, or, for a line read
// without any "=", the phrase alone. The cells follow the line: the weight cell
// is the text before its first "=", the phrase cell all after it.
class GridRows
{
public:
    using Text = std::shared_ptr<const TextArena>;

    GridRows() = default;
    // Each line split at its first "=".
    static GridRows fromLines(const QStringList& lines);
    // Rows as read from lines: entry i is line i, its weight cell holding no
    // "="; a row with the top bit set was a line without "=".
    static GridRows read(Text weights, Text phrases, QList<quint32> rows);
    // Row r shows entry picks[r]; weights may be fewer than phrases.
    GridRows(Text weights, Text phrases, QList<quint32> picks);

    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // An entry's text, where it is held.
    struct Ref {
        const TextArena* arena = nullptr;
        qsizetype i = 0;
        bool isUtf8() const { return !arena || arena->isUtf8(i); }
        QByteArrayView utf8() const { return arena ? arena->utf8(i) : QByteArrayView(); }
        QString string() const { return arena ? arena->string(i) : QString(); }
        QByteArrayView heldAround() const
        {
            return arena ? arena->heldAround(i) : QByteArrayView();
        }
    };

    // The rows' phrase entries for a walk over many rows: each costs a look at
    // the row, not the checks phraseEntry() makes. Valid while the rows are.
    class PhraseWalk
    {
    public:
        Ref operator[](qsizetype row) const
        {
            const qsizetype e = qsizetype(entry(m_rows[row]));
            return e < m_shared ? Ref{m_phrases, e} : Ref{m_added, e - m_shared};
        }

    private:
        friend class GridRows;
        const quint32* m_rows = nullptr;
        const TextArena* m_phrases = nullptr;
        const TextArena* m_added = nullptr;
        qsizetype m_shared = 0;
    };
    PhraseWalk phraseWalk() const;

    QString weightCell(qsizetype row) const;
    // The weight cell as a number, as sorting and filtering read it.
    std::optional<qint32> weightNumber(qsizetype row) const;
    // The phrase entry of a row (the phrase cell unless the weight holds "=").
    Ref phraseEntry(qsizetype row) const { return phraseOf(entry(m_rows.at(row))); }
    QString phraseText(qsizetype row) const { return phraseEntry(row).string(); }
    QString phraseCell(qsizetype row) const;
    // The phrase cell's UTF-8 bytes where the row holds them as they are, as
    // nearly every row does; false for a row whose weight holds "=" or whose
    // text was kept aside: phraseCell() has it then.
    // Inline: the list tools ask it of every row.
    bool phraseCellUtf8(qsizetype row, QByteArrayView* cell) const
    {
        const quint32 r = m_rows.at(row);
        const Ref phrase = phraseOf(entry(r));
        if (!phrase.isUtf8())
            return false;
        if (!(r & bare)) {
            const Ref w = weightOf(entry(r));
            if (!w.isUtf8() || w.utf8().contains('='))
                return false;
        }
        *cell = phrase.utf8();
        return true;
    }
    QString line(qsizetype row) const;
    QStringList lines() const;

    // The line of a row as the pieces it is written from: the weight entry
    // (none for a line without "="), whether the "=" is there, and the phrase.
    struct Parts {
        Ref weight;
        bool separated;
        Ref phrase;
    };
    Parts parts(qsizetype row) const;
    // How many rows from `from` on (at most `most`) have lines that, each with
    // its CR LF, already stand in memory one after another exactly as a raw
    // file holds them (rows read from such a file, in its order); `run` gets
    // their bytes. 0 when row `from` does not.
    qsizetype linesInPlace(qsizetype from, qsizetype most, QByteArrayView* run) const;
    // Hints that a row is read soon: first its entries, a few rows later their
    // text, so a walk in an order of the rows' own waits on memory less.
    void prefetchEntries(qsizetype row) const;
    void prefetchText(qsizetype row) const;

    // The entry arenas themselves, to share with the lists the rows were read into.
    const Text& weightText() const { return m_weights; }
    const Text& phraseText() const { return m_phrases; }
    // The entries as strings, made on the first request and kept.
    const QStringList& weightEntries() const;
    const QStringList& phraseEntries() const;

    // True while row i is entry i and the entries are exactly the rows' cells,
    // as for rows read from lines: then the entry lists can stand for the cells.
    bool cellsAreEntries() const { return m_cellsAreEntries; }

    void reserve(qsizetype rows) { m_rows.reserve(rows); }
    void squeeze() { m_rows.squeeze(); }
    void append(const QString& line);
    void appendCells(const QString& weight, const QString& phrase);
    void removeAt(qsizetype row);
    // The row's line becomes its weight cell, "=" and the new phrase.
    void setPhrase(qsizetype row, const QString& phrase);
    // Keeps row picks[i] as row i; picks come from 0 .. size() - 1.
    GridRows picked(const QList<quint32>& picks) const;
    // The same, the picks' own list turned into the rows: no second list.
    GridRows picked(QList<quint32>&& picks) const;

private:
    // The top bit of a row marks a line read without "=".
    static constexpr quint32 bare = 0x80000000u;
    static quint32 entry(quint32 row) { return row & ~bare; }

    // Entries added after the rows were made (typed phrases, appended lines),
    // beyond the shared ones, so that the shared arenas never change.
    struct Added {
        TextArena weights;
        TextArena phrases;
    };

    qsizetype shared() const { return m_phrases ? m_phrases->size() : 0; }
    Ref weightOf(quint32 e) const
    {
        const qsizetype base = shared();
        if (qsizetype(e) >= base)
            return {&m_added->weights, qsizetype(e) - base};
        if (m_weights && qsizetype(e) < m_weights->size())
            return {m_weights.get(), qsizetype(e)};
        return {};
    }
    Ref phraseOf(quint32 e) const
    {
        const qsizetype base = shared();
        if (qsizetype(e) >= base)
            return {&m_added->phrases, qsizetype(e) - base};
        return {m_phrases.get(), qsizetype(e)};
    }
    void appendEntry(const QString& weight, const QString& phrase, bool separated);
    void changed();

    Text m_weights;
    Text m_phrases;
    std::shared_ptr<const Added> m_added;
    QList<quint32> m_rows;
    bool m_cellsAreEntries = true;
    mutable std::shared_ptr<const QStringList> m_weightStrings;
    mutable std::shared_ptr<const QStringList> m_phraseStrings;
};
