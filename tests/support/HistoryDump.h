#pragma once
// What a history file holds, as lines to compare: a run's phrases as
// "weight=shown", and the phrase tables and weight pieces down to their bytes.
#include "core/history/HistoryDatabase.h"
#include "core/history/HistoryStore.h"
#include "core/history/Sqlite.h"

#include <QStringList>

namespace HistoryDump
{

// Heaviest first, as the store reads them back.
inline QStringList storedOf(HistoryStore& store, qint64 runId)
{
    QStringList lines;
    const auto phrases = store.phrasesOf(runId);
    for (const StoredPhrase& phrase : phrases.value)
        lines.append(QString::number(phrase.weight) + u'=' + phrase.shown);
    return lines;
}

// Every key with its id, every text piece and every weight piece, bytes in hex.
inline QStringList tablesOf(HistoryDatabase& database)
{
    using namespace Qt::StringLiterals;
    QStringList rows;
    const auto dump = [&](const QString& table, const char* sql, int columns) {
        Sql::Statement query(database.connection(), sql);
        while (query.step() == 100 /* SQLITE_ROW */) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells.append(query.isInteger(c)
                                 ? QString::number(query.integer(c))
                                 : QString::fromLatin1(query.bytes(c).toByteArray().toHex()));
            rows.append(table + u": "_s + cells.join(u' '));
        }
    };
    dump(u"key"_s, "SELECT shown, id FROM phrase_key ORDER BY id", 2);
    dump(u"text"_s, "SELECT first_id, count, texts FROM phrase_text ORDER BY first_id", 3);
    dump(u"weights"_s,
         "SELECT run_id, first_phrase, count, pairs FROM run_weights ORDER BY run_id, first_phrase",
         4);
    return rows;
}

} // namespace HistoryDump
