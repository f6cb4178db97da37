#pragma once

#include <QStringView>
#include <vector>

// Folded words numbered 0, 1, 2... in the order they were added. Open
// addressing over one buffer of characters: a million lookups allocate nothing.
class WordTable
{
public:
    WordTable();

    int size() const { return int(m_spans.size()); }
    // -1 when the word was never added.
    int find(QStringView word) const { return find(word, hash(word)); }
    int find(QStringView word, quint32 hash) const;
    // The word's number, new or not.
    int add(QStringView word);
    QStringView word(int id) const
    {
        const Span s = m_spans[size_t(id)];
        return QStringView(m_chars.data() + s.from, s.length);
    }

    static quint32 hash(QStringView word);

private:
    struct Span {
        size_t from;
        qsizetype length;
    };
    struct Slot {
        quint32 hash;
        int id; // -1: empty
    };
    void grow();

    std::vector<char16_t> m_chars;
    std::vector<Span> m_spans;
    std::vector<Slot> m_slots;
    size_t m_mask;
};
