#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

struct UBreakIterator;

// A phrase's words as every word rule sees them: the phrase folded by
// Unicode's full case folding ("FREE" and "free" alike, "ß" as "ss"), cut at
// Unicode's word boundaries, and only the pieces that are words (letters or
// digits), never spaces or punctuation.
//
// Phrases in Latin, Greek, Cyrillic or Armenian letters, digits and ordinary
// punctuation are cut by a table of the same boundary rules ICU applies;
// anything else (marks, Hebrew, Thai, Han, emoji...) goes through ICU's own
// word break iterator. Each phrase is folded once and cut once.
//
// A phrase may come as UTF-8 too (as the grid's rows hold it): a phrase of
// ASCII bytes, most of them, is folded and cut on its bytes; any other is
// decoded first. Either way the words are the same.
//
// One splitter serves one thread; it reuses its buffers from phrase to phrase.
class WordSplitter
{
public:
    WordSplitter();
    ~WordSplitter();
    WordSplitter(const WordSplitter&) = delete;
    WordSplitter& operator=(const WordSplitter&) = delete;

    // The words stay valid until the next split.
    void split(QStringView phrase);
    // Well-formed UTF-8.
    void split(QByteArrayView phrase);

    qsizetype count() const { return qsizetype(m_words.size()); }
    // Folded: what words are compared by.
    QStringView word(qsizetype i) const
    {
        const Span s = m_words[size_t(i)];
        return QStringView(m_folded.data() + s.from, s.length);
    }
    // As the phrase writes it ("Straße" where the word is "strasse").
    QStringView written(qsizetype i) const;

    // The words of a phrase, folded, for callers that want them kept.
    static QList<QString> words(QStringView phrase);

private:
    struct Span {
        qsizetype from;
        qsizetype length;
    };
    bool fold(QStringView phrase);
    bool foldAscii(QByteArrayView phrase);
    // The rest of a phrase from byte `from` on, its ASCII start folded and
    // widened by foldAscii(): when its characters are below U+0590 and fold
    // one to one, folded and widened in the same pass. False for any other.
    bool foldTwoByte(QByteArrayView phrase, qsizetype from);
    void mapOrigins();
    void cutByTable();
    void cutByIcu();

    QStringView m_phrase;
    // A UTF-8 phrase as it is written: widened (ASCII) or decoded.
    std::vector<char16_t> m_widened;
    QString m_decoded;
    std::vector<char16_t> m_folded;
    qsizetype m_length = 0;
    std::vector<Span> m_words;
    bool m_aligned = true;
    // Where folding changed lengths: for each folded unit, the phrase's unit
    // it came from; empty when the map could not be made.
    std::vector<qsizetype> m_origins;
    UBreakIterator* m_breaks = nullptr;
};
