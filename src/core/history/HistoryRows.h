#pragma once

#include "core/history/RunPairs.h"
#include "core/history/Sqlite.h"

#include <QString>
#include <QStringView>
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

// A phrase's place in that order as far as its first eight characters tell,
// for sorting many phrases without comparing them whole each time.
struct KeyOrder {
    KeyOrder() = default;
    KeyOrder(QStringView phrase, qsizetype at);
    quint64 head = 0;
    quint64 tail = 0;
    qsizetype index = 0;
};

// The first two characters' place in that order, in 32 bits.
quint32 leadingPair(QStringView phrase);

// The run's pairs, rising by phrase id, appended to `out`.
Rows loadPairs(Sql::Connection& db, qint64 runId, std::vector<RunPairs::Pair>& out);

// Phrase texts by id, asked for in rising order: near ones are read on from
// the last, far ones are sought, so a run's phrases take one pass over the
// table at most.
class PhraseTexts
{
public:
    explicit PhraseTexts(Sql::Connection& db);
    // Damaged when the phrase is missing or its text is not text.
    Rows text(qint64 id, QString* shown);

private:
    Rows next();

    Sql::Statement m_query;
    bool m_onRow = false;
    qint64 m_current = 0;
};

} // namespace HistoryRows
