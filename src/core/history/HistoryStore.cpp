#include "core/history/HistoryStore.h"

#include "core/results/PhraseKey.h"

#include <QDir>
#include <QScopeGuard>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace
{
constexpr qint64 progressEvery = 10000;
}

QString HistoryStore::failure(const QString& what) const
{
    const Sql::Connection& db = m_database.connection();
    QString why = what;
    if (db.isOpen())
        why += u" ("_s + db.errorText() + u')';
    return u"The history file \"%1\": %2."_s.arg(QDir::toNativeSeparators(m_database.path()), why);
}

QString HistoryStore::damaged() const
{
    return u"The history file \"%1\" holds values no version of the program writes; it may be damaged."_s
        .arg(QDir::toNativeSeparators(m_database.path()));
}

HistoryResult<qint64> HistoryStore::storeRun(const RunRecord& run, const QStringList& phrases,
                                             const QList<qint32>& weights,
                                             const std::function<void(qint64)>& progress)
{
    if (phrases.size() != weights.size())
        return {0, failure(u"the run was not stored: its phrases and weights do not pair up"_s)};
    if (!run.started.isValid() || !run.ended.isValid())
        return {0, failure(u"the run was not stored: its times are missing"_s)};
    Sql::Connection& db = m_database.connection();
    if (!db.isOpen() || !db.exec("BEGIN IMMEDIATE"))
        return {0, failure(u"the run could not be stored"_s)};
    bool committed = false;
    const auto rollback = qScopeGuard([&] {
        if (!committed)
            db.exec("ROLLBACK");
    });

    Sql::Statement addRun(
        db, "INSERT INTO run(started, ended, source, terms, pause_ms, pages_loaded,"
            " pages_failed, outcome, complete) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0)");
    addRun.bind(1, run.started.toMSecsSinceEpoch())
        .bind(2, run.ended.toMSecsSinceEpoch())
        .bind(3, run.source)
        .bind(4, run.terms)
        .bind(5, run.pauseMs)
        .bind(6, run.pagesLoaded)
        .bind(7, run.pagesFailed)
        .bind(8, run.outcome);
    if (!addRun.run())
        return {0, failure(u"the run could not be stored"_s)};
    const qint64 runId = db.lastInsertId();

    // Each phrase is kept once: added when new, else found under its key.
    Sql::Statement addPhrase(db, "INSERT OR IGNORE INTO phrase(folded, shown) VALUES(?1, ?2)");
    Sql::Statement findPhrase(db, "SELECT id FROM phrase WHERE folded = ?1");
    Sql::Statement addWeight(db, "INSERT OR IGNORE INTO run_phrase(run_id, phrase_id, weight)"
                                 " VALUES(?1, ?2, ?3)");
    Sql::Statement markComplete(db, "UPDATE run SET complete = 1 WHERE id = ?1");
    if (!addPhrase.ok() || !findPhrase.ok() || !addWeight.ok() || !markComplete.ok())
        return {0, failure(u"the run could not be stored"_s)};
    for (qsizetype i = 0; i < phrases.size(); ++i) {
        const QString folded = PhraseKey::folded(phrases.at(i));
        addPhrase.bind(1, folded).bind(2, phrases.at(i));
        if (!addPhrase.run())
            return {0, failure(u"the run could not be stored"_s)};
        qint64 phraseId = 0;
        if (db.changes() == 1) {
            phraseId = db.lastInsertId();
        } else {
            findPhrase.bind(1, folded);
            const bool found = findPhrase.step() == SQLITE_ROW && findPhrase.isInteger(0);
            phraseId = findPhrase.integer(0);
            findPhrase.reset();
            if (!found)
                return {0, failure(u"the run could not be stored"_s)};
        }
        addWeight.bind(1, runId).bind(2, phraseId).bind(3, weights.at(i));
        if (!addWeight.run())
            return {0, failure(u"the run could not be stored"_s)};
        if (progress && (i + 1) % progressEvery == 0)
            progress(i + 1);
    }
    markComplete.bind(1, runId);
    if (!markComplete.run() || !db.exec("COMMIT"))
        return {0, failure(u"the run could not be stored"_s)};
    committed = true;
    if (progress)
        progress(phrases.size());
    return {runId, {}};
}

HistoryResult<qint64> HistoryStore::removeRuns(const char* sql, qint64 value)
{
    Sql::Connection& db = m_database.connection();
    if (!db.isOpen() || !db.exec("BEGIN IMMEDIATE"))
        return {0, failure(u"runs could not be deleted"_s)};
    bool committed = false;
    const auto rollback = qScopeGuard([&] {
        if (!committed)
            db.exec("ROLLBACK");
    });
    Sql::Statement remove(db, sql);
    remove.bind(1, value);
    if (!remove.run())
        return {0, failure(u"runs could not be deleted"_s)};
    // Only the runs themselves count; their phrase lists go with them.
    const qint64 removed = db.changes();
    if (!db.exec("DELETE FROM phrase WHERE NOT EXISTS"
                 " (SELECT 1 FROM run_phrase WHERE run_phrase.phrase_id = phrase.id)") ||
        !db.exec("COMMIT"))
        return {0, failure(u"runs could not be deleted"_s)};
    committed = true;
    return {removed, {}};
}

HistoryResult<qint64> HistoryStore::deleteRun(qint64 runId)
{
    return removeRuns("DELETE FROM run WHERE id = ?1", runId);
}

HistoryResult<qint64> HistoryStore::prune(qint64 keepNewest)
{
    if (keepNewest < 0)
        return {0, failure(u"a negative number of runs cannot be kept"_s)};
    return removeRuns("DELETE FROM run WHERE id NOT IN"
                      " (SELECT id FROM run ORDER BY started DESC, id DESC LIMIT ?1)",
                      keepNewest);
}

HistoryResult<qint64> HistoryStore::pruneOlderThan(int days, const QDateTime& now)
{
    if (days < 0)
        return {0, failure(u"a negative age cannot be kept"_s)};
    return removeRuns("DELETE FROM run WHERE started < ?1", now.addDays(-days).toMSecsSinceEpoch());
}
