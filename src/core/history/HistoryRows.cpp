/*
 * Reads a history file's packed rows. PairReader walks one run's weight pieces in phrase-id order,
 * and PhraseTexts finds phrase texts by id in phrase_text pieces. Both report through Rows and may
 * take a mutex held only around each step of their query. foldedCompare and leadingPair order
 * phrases by folded UTF-16 units in code point order.
 */
#include "core/history/HistoryRows.h"

#include "core/results/PhraseKey.h"

#include <sqlite3.h>

namespace HistoryRows
{
namespace
{

// UTF-16 units in code point order: surrogates after the rest of the BMP.
inline char16_t inCodePointOrder(char16_t c)
{
    // Units from 0xE000 move down by 0x800 and surrogates move up by 0x2000. So 0xE000 becomes
    // 0xD800 and 0xD800 becomes 0xF800, placing every surrogate after the rest of the BMP.
    if (c >= 0xd800)
        return c >= 0xe000 ? char16_t(c - 0x800) : char16_t(c + 0x2000);
    return c;
}

} // namespace

Rows failedStep(int rc)
{
    if (rc == SQLITE_DONE)
        return Rows::Done;
    // Extended codes are masked to their primary code, so any SQLITE_CORRUPT variant counts as
    // Damaged.
    return (rc & 0xff) == SQLITE_CORRUPT ? Rows::Damaged : Rows::Failed;
}

int foldedCompare(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = PhraseKey::fold(a[i].unicode());
        const char16_t y = PhraseKey::fold(b[i].unicode());
        if (x != y)
            return inCodePointOrder(x) < inCodePointOrder(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

quint32 leadingPair(QStringView phrase)
{
    quint32 pair = 0;
    for (qsizetype i = 0; i < 2; ++i) {
        // Packs the first two folded units into the high and low 16 bits, with 0 for a missing
        // unit: "ab" gives a's unit << 16 | b's unit, and "a" gives a's unit << 16.
        pair <<= 16;
        if (i < phrase.size())
            pair |= inCodePointOrder(PhraseKey::fold(phrase[i].unicode()));
    }
    return pair;
}

qint64 listedPairs(Sql::Connection& db, qint64 runId)
{
    Sql::Statement total(db, "SELECT sum(count) FROM run_weights WHERE run_id = ?1");
    total.bind(1, runId);
    // A sum that is null, not positive, or at least 2^28 gives 0, so a damaged count only skips
    // the reserve instead of asking for a huge one.
    if (total.step() == SQLITE_ROW && total.isInteger(0) && total.integer(0) > 0 &&
        total.integer(0) < (qint64(1) << 28))
        return total.integer(0);
    return 0;
}

Rows loadPairs(Sql::Connection& db, qint64 runId, std::vector<RunPairs::Pair>& out)
{
    // Made once at its size: a million pairs grown twice over is time.
    out.reserve(out.size() + size_t(listedPairs(db, runId)));
    PairReader pairs(db, runId);
    RunPairs::Pair pair;
    while (pairs.next(&pair))
        out.push_back(pair);
    return pairs.rows();
}

PairReader::PairReader(Sql::Connection& db, qint64 runId, qint64 from, std::mutex* lock)
    // From the piece that would hold `from` on (from the first where none would).
    : m_query(db, "SELECT first_phrase, count, pairs FROM run_weights WHERE run_id = ?1"
                  " AND first_phrase >= ifnull((SELECT max(first_phrase) FROM run_weights"
                  " WHERE run_id = ?1 AND first_phrase <= ?2), 0) ORDER BY first_phrase"),
      m_from(from), m_lock(lock)
{
    m_query.bind(1, runId).bind(2, from);
}

bool PairReader::nextPiece()
{
    m_piece.clear();
    m_at = 0;
    if (m_ended)
        return false;
    // The reader is marked ended before the step, so every early return leaves it finished, and
    // only a good piece clears the mark.
    m_ended = true;
    if (!m_query.ok()) {
        m_rows = Rows::Failed;
        return false;
    }
    std::unique_lock<std::mutex> hold;
    if (m_lock)
        hold = std::unique_lock<std::mutex>(*m_lock);
    const int rc = m_query.step();
    if (rc != SQLITE_ROW) {
        m_rows = failedStep(rc);
        return false;
    }
    if (!m_query.isInteger(0) || !m_query.isInteger(1) || !m_query.isBlob(2)) {
        m_rows = Rows::Damaged;
        return false;
    }
    const qint64 first = m_query.integer(0), count = m_query.integer(1);
    // The bytes stay where they are while the query stays on its row.
    const QByteArrayView bytes = m_query.bytes(2);
    // The lock covers only the step. The bytes are unpacked after it is released because they stay
    // valid while the query keeps its row.
    if (hold.owns_lock())
        hold.unlock();
    // Pieces follow each other: each starts past the last one's end.
    if (first <= m_last || !RunPairs::unpack(bytes, first, count, m_piece)) {
        m_rows = Rows::Damaged;
        return false;
    }
    m_last = m_piece.back().phraseId;
    m_ended = false;
    return true;
}

Rows lastPhraseId(Sql::Connection& db, qint64* id)
{
    *id = 0;
    Sql::Statement last(db, "SELECT first_id, count, texts FROM phrase_text"
                            " ORDER BY first_id DESC LIMIT 1");
    if (!last.ok())
        return Rows::Failed;
    const int rc = last.step();
    // An empty phrase_text gives Done through failedStep, with *id left at 0.
    if (rc != SQLITE_ROW)
        return failedStep(rc);
    std::vector<TextPieces::Entry> entries;
    if (!last.isInteger(0) || !last.isInteger(1) || !last.isBlob(2) ||
        !TextPieces::unpack(last.bytes(2), last.integer(0), last.integer(1), entries))
        return Rows::Damaged;
    *id = entries.back().phraseId;
    return Rows::Done;
}

PhraseTexts::PhraseTexts(Sql::Connection& db, std::mutex* lock)
    // From the piece that would hold the phrase on; none when no piece starts
    // at or before it.
    : m_query(db, "SELECT first_id, count, texts FROM phrase_text WHERE first_id >="
                  " (SELECT max(first_id) FROM phrase_text WHERE first_id <= ?1)"
                  " ORDER BY first_id"),
      m_lock(lock)
{
}

Rows PhraseTexts::nextPiece(bool seek, qint64 id)
{
    m_next = 0;
    m_onPiece = false;
    std::unique_lock<std::mutex> hold;
    if (m_lock)
        hold = std::unique_lock<std::mutex>(*m_lock);
    if (seek) {
        m_query.reset();
        m_entries.clear();
        // A seek also drops the held entries, so the order check below compares against 0 rather
        // than against the previous piece.
        m_query.bind(1, id);
    }
    const int rc = m_query.step();
    if (rc != SQLITE_ROW)
        return failedStep(rc);
    if (!m_query.isInteger(0) || !m_query.isInteger(1) || !m_query.isBlob(2)) {
        m_entries.clear();
        return Rows::Damaged;
    }
    const qint64 first = m_query.integer(0), count = m_query.integer(1);
    // The bytes stay where they are while the query stays on its row.
    m_bytes = m_query.bytes(2);
    if (hold.owns_lock())
        hold.unlock();
    const qint64 last = m_entries.empty() ? 0 : m_entries.back().phraseId;
    // Pieces follow each other: each starts past the last one's end.
    if (!TextPieces::unpack(m_bytes, first, count, m_entries) ||
        m_entries.front().phraseId <= last) {
        m_entries.clear();
        return Rows::Damaged;
    }
    m_onPiece = true;
    return Rows::Done;
}

Rows PhraseTexts::text(qint64 id, QString* shown)
{
    QByteArrayView bytes;
    const Rows rows = utf8(id, &bytes);
    if (rows == Rows::Done)
        *shown = QString::fromUtf8(bytes);
    return rows;
}

Rows PhraseTexts::utf8(qint64 id, QByteArrayView* shown)
{
    if (!m_query.ok())
        return Rows::Failed;
    if (!inPiece(id)) {
        // The next piece when the phrase lies in it, else the one sought.
        if (m_onPiece && id > m_entries.back().phraseId) {
            if (const Rows rows = nextPiece(false, id);
                rows == Rows::Failed || rows == Rows::Damaged)
                return rows;
        }
        if (!inPiece(id)) {
            if (const Rows rows = nextPiece(true, id); rows != Rows::Done)
                return rows;
            // An id still outside the piece after a seek is Damaged, including when no piece
            // starts at or before it and the query gives no row.
            if (!inPiece(id))
                return Rows::Damaged;
        }
    }
    // m_next is a cursor kept between calls: rising ids scan forward from it, and an id below its
    // entry restarts the scan from 0.
    if (m_next >= m_entries.size() || m_entries[m_next].phraseId > id)
        m_next = 0;
    while (m_entries[m_next].phraseId < id)
        ++m_next;
    const TextPieces::Entry& entry = m_entries[m_next];
    if (entry.phraseId != id)
        return Rows::Damaged;
    *shown = m_bytes.sliced(entry.at, entry.size);
    return Rows::Done;
}

} // namespace HistoryRows
