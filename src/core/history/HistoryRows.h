#pragma once

#include "core/history/RunPairs.h"
#include "core/history/Sqlite.h"
#include "core/history/TextPieces.h"

#include <QString>
#include <QStringView>
#include <mutex>
#include <vector>

// Reading the history file's rows for the store: every value is checked, and
// a value no version of the program writes is reported as damage.
namespace HistoryRows
{

enum class Rows { Done, Failed, Damaged };

// SQLite's answer to a step that gave no row.
Rows failedStep(int rc);

// Steps through every row; `row` says whether the row's values are sound.
template <typename Row> Rows eachRow(Sql::Statement& query, Row row)
{
    if (!query.ok())
        return Rows::Failed;
    for (;;) {
        const int rc = query.step();
        if (rc != 100 /* SQLITE_ROW */)
            return failedStep(rc);
        if (!row())
            return Rows::Damaged;
    }
}

// Phrases in the order of their keys (a to z as A to Z), character by
// character as SQLite orders text: by code point.
int foldedCompare(QStringView a, QStringView b);

// The first two characters' place in that order, in 32 bits.
quint32 leadingPair(QStringView phrase);

// How many pairs the run's pieces say they hold: only a guess for making
// room (0 where it is no sane count), never trusted for the pairs themselves.
qint64 listedPairs(Sql::Connection& db, qint64 runId);

// The run's pairs, rising by phrase id, appended to `out`.
Rows loadPairs(Sql::Connection& db, qint64 runId, std::vector<RunPairs::Pair>& out);

// The run's pairs one at a time, rising by phrase id, a piece read at a time,
// so two runs can be walked side by side without holding either whole.
class PairReader
{
public:
    // From phrase id `from` on; with `lock`, as PhraseTexts has it.
    PairReader(Sql::Connection& db, qint64 runId, qint64 from = 1, std::mutex* lock = nullptr);
    // False at the end of the run's pairs or at a fault; rows() tells which.
    bool next(RunPairs::Pair* pair)
    {
        do {
            if (m_at == m_piece.size() && !nextPiece())
                return false;
            *pair = m_piece[m_at++];
        } while (pair->phraseId < m_from);
        return true;
    }
    Rows rows() const { return m_rows; }

private:
    bool nextPiece();

    Sql::Statement m_query;
    qint64 m_from = 1;
    std::mutex* m_lock = nullptr;
    std::vector<RunPairs::Pair> m_piece;
    size_t m_at = 0;
    qint64 m_last = 0;
    Rows m_rows = Rows::Done;
    bool m_ended = false;
};

// The highest phrase id the texts' pieces hold, 0 when they hold none.
Rows lastPhraseId(Sql::Connection& db, qint64* id);

// Phrase texts by id, asked for in rising order: a piece is read on to the
// next when that holds the phrase, otherwise sought, so a run's phrases take
// one pass over the texts at most.
class PhraseTexts
{
public:
    // With `lock`, the connection is only used while holding it, so another
    // thread may use the connection between.
    explicit PhraseTexts(Sql::Connection& db, std::mutex* lock = nullptr);
    // Damaged when the phrase is missing or its piece is unsound.
    Rows text(qint64 id, QString* shown);
    // The text's UTF-8 bytes, valid until the next call.
    Rows utf8(qint64 id, QByteArrayView* shown);

private:
    // The next piece, or with `seek` the one that would hold `id`.
    Rows nextPiece(bool seek, qint64 id);
    bool inPiece(qint64 id) const
    {
        return m_onPiece && id >= m_entries.front().phraseId && id <= m_entries.back().phraseId;
    }

    Sql::Statement m_query;
    std::mutex* m_lock = nullptr;
    std::vector<TextPieces::Entry> m_entries;
    // The piece's bytes, as long as the query stays on its row.
    QByteArrayView m_bytes;
    size_t m_next = 0;
    bool m_onPiece = false;
};

} // namespace HistoryRows
