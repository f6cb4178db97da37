/*
 * Carries out the history subcommands on the history file. runHistory opens the file without
 * setting a bad one aside; Command then loads every run once into m_runs and dispatches on the
 * action. Each action looks its ids up in that list before asking the store for more, so an
 * unknown id never reaches the store. Results go to standard output as tab-separated text, with
 * cell keeping each phrase to one column and line. Problems go to printProblem: an unusable
 * history gives HistoryUnusable, an unknown id or nothing to compare gives UsageError.
 */
#include "cli/CliHistory.h"
#include "cli/Printing.h"

#include "cli/CliHistoryFile.h"
#include "cli/CliHistoryList.h"
#include "cli/ExitStatus.h"
#include "core/history/HistoryStore.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace
{

using History = CliOptions::History;

// A write that fails shows when the flush fails, which gives OutputNotWritten; otherwise
// AllLoaded.
int print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    if (std::fflush(stdout) != 0) {
        printProblem(QStringLiteral("Could not write to standard output."));
        return OutputNotWritten;
    }
    return AllLoaded;
}

// Cells of the tab-separated lines: a tab or line break in a phrase would
// make another column or line.
QString cell(QString text)
{
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

// 5 gives "+5", -3 gives "-3", and 0 stays "0" without a sign.
QString signedNumber(qint64 value)
{
    return value > 0 ? u'+' + QString::number(value) : QString::number(value);
}

QString localTime(const QDateTime& time)
{
    return time.toLocalTime().toString(Qt::ISODate);
}

// run must come first: it fills m_runs, which find, previous and every action read.
class Command
{
public:
    // The store works on the caller's database, which must outlive the Command; in runHistory it
    // is a local kept until run returns.
    Command(HistoryDatabase& database) : m_store(database) {}

    int run(const History& history)
    {
        // Loaded before the action is chosen, so a history that cannot be read fails every action
        // with HistoryUnusable, delete and prune included.
        const HistoryResult<QList<RunRecord>> runs = m_store.runs();
        if (!runs.ok())
            return fail(runs.error);
        m_runs = runs.value;
        switch (history.action) {
        case History::Action::List:
            return list(history);
        case History::Action::Show:
            return show(history.run);
        case History::Action::Changes:
            return changes(history);
        case History::Action::Trend:
            return trend(history);
        case History::Action::Delete:
            return remove(history.run);
        case History::Action::Prune:
            return prune(history);
        }
        // Only for an action value the switch does not name.
        return UsageError;
    }

private:
    static int fail(const QString& error)
    {
        printProblem(error);
        return HistoryUnusable;
    }

    static int unknown(qint64 id)
    {
        printProblem(QStringLiteral("The history holds no run %1.").arg(id));
        return UsageError;
    }

    // A linear search. The pointer points into m_runs and stays valid only while that list is
    // unchanged.
    const RunRecord* find(qint64 id) const
    {
        const auto found = std::find_if(m_runs.begin(), m_runs.end(),
                                        [&](const RunRecord& run) { return run.id == id; });
        return found == m_runs.end() ? nullptr : &*found;
    }

    int list(const History& history)
    {
        // Counted from the runs' packed pieces in one query, none of them unpacked.
        const HistoryResult<QHash<qint64, qint64>> counts = m_store.phraseCounts();
        if (!counts.ok())
            return fail(counts.error);
        QList<CliHistoryList::Row> rows;
        for (const RunRecord& run : std::as_const(m_runs)) {
            // A null terms means no filter, while an empty but non-null one keeps only the runs
            // whose terms are empty.
            if (!history.terms.isNull() && run.terms != history.terms)
                continue;
            // A run missing from the counts gets 0 phrases through QHash::value's default.
            rows.append({run, counts.value.value(run.id)});
        }
        return print(CliHistoryList::format(rows, history.format));
    }

    int show(qint64 id)
    {
        const RunRecord* run = find(id);
        if (!run)
            return unknown(id);
        const HistoryResult<QList<StoredPhrase>> phrases = m_store.phrasesOf(id);
        if (!phrases.ok())
            return fail(phrases.error);
        // Terms, source and outcome go through cell; ids, numbers and ISO times hold no tab or
        // line break. A blank line then parts the header from the weight/phrase lines.
        QString text = QStringLiteral("run\t%1\nstarted\t%2\nended\t%3\nterms\t%4\nsource\t%5\n"
                                      "pause\t%6\npages\t%7\nfailed\t%8\noutcome\t%9\n")
                           .arg(QString::number(run->id), localTime(run->started),
                                localTime(run->ended), cell(run->terms), cell(run->source),
                                QString::number(run->pauseMs), QString::number(run->pagesLoaded),
                                QString::number(run->pagesFailed), cell(run->outcome));
        text += QStringLiteral("phrases\t%1\n\n").arg(phrases.value.size());
        for (const StoredPhrase& phrase : phrases.value)
            text += QString::number(phrase.weight) + u'\t' + cell(phrase.shown) + u'\n';
        return print(text);
    }

    // The run before `after` with the same terms (the list is newest first).
    const RunRecord* previous(const RunRecord& after) const
    {
        // after comes from m_runs (find's result or the first run), so at is found and the search
        // goes on among older runs only.
        const auto at = std::find_if(m_runs.begin(), m_runs.end(),
                                     [&](const RunRecord& run) { return run.id == after.id; });
        const auto found = std::find_if(at + 1, m_runs.end(), [&](const RunRecord& run) {
            // An incomplete run is passed over; with runs 9, 7 (incomplete) and 4 of the same
            // terms, run 9 is compared with run 4.
            return run.terms == after.terms && run.complete;
        });
        return found == m_runs.end() ? nullptr : &*found;
    }

    int changes(const History& history)
    {
        // Needed before constFirst, which an empty list cannot give.
        if (m_runs.isEmpty()) {
            printProblem(QStringLiteral("The history holds no run to compare."));
            return UsageError;
        }
        // A zero run means the newest, the list being newest first.
        const RunRecord* after = history.run ? find(history.run) : &m_runs.constFirst();
        if (!after)
            return unknown(history.run);
        const RunRecord* before = history.since ? find(history.since) : previous(*after);
        // A --since that names no run is an unknown id; the earlier-run message below is only for
        // an unset since.
        if (history.since && !before)
            return unknown(history.since);
        if (!before) {
            printProblem(QStringLiteral("The history holds no earlier run of \"%1\" to compare "
                                        "run %2 with.")
                             .arg(after->terms)
                             .arg(after->id));
            return UsageError;
        }
        const HistoryResult<RunChanges> found = m_store.changes(before->id, after->id);
        if (!found.ok())
            return fail(found.error);
        QString text;
        const auto lines = [&](const QString& kind, const QList<PhraseChange>& list) {
            for (const PhraseChange& change : list)
                text += kind + u'\t' + QString::number(change.oldWeight) + u'\t' +
                        QString::number(change.newWeight) + u'\t' +
                        signedNumber(change.difference()) + u'\t' + cell(change.shown) + u'\n';
        };
        // Four groups in this order, each line giving kind, old weight, new weight, signed
        // difference and phrase.
        lines(QStringLiteral("new"), found.value.added);
        lines(QStringLiteral("gone"), found.value.gone);
        lines(QStringLiteral("risen"), found.value.risen);
        lines(QStringLiteral("fallen"), found.value.fallen);
        return print(text);
    }

    int trend(const History& history)
    {
        QString terms = history.terms;
        // Without terms the newest run's terms are followed; an empty history prints nothing and
        // still ends with AllLoaded.
        if (terms.isNull()) {
            if (m_runs.isEmpty())
                return print(QString());
            terms = m_runs.constFirst().terms;
        }
        const HistoryResult<QList<TrendPoint>> points = m_store.trend(history.phrase, terms);
        if (!points.ok())
            return fail(points.error);
        QString text;
        for (const TrendPoint& point : points.value)
            text += QString::number(point.runId) + u'\t' + localTime(point.started) + u'\t' +
                    (point.present ? QString::number(point.weight) : QStringLiteral("-")) + u'\n';
        return print(text);
    }

    int remove(qint64 id)
    {
        // Checked against m_runs so that an unknown id is a UsageError before the store is
        // touched; the message prints the id asked for.
        if (!find(id))
            return unknown(id);
        const HistoryResult<qint64> gone = m_store.deleteRun(id);
        if (!gone.ok())
            return fail(gone.error);
        return print(QStringLiteral("Deleted run %1.\n").arg(id));
    }

    int prune(const History& history)
    {
        // A keep of 0 or more prunes by count; any negative keep falls to pruning by age.
        const HistoryResult<qint64> gone = history.keep >= 0
                                               ? m_store.prune(history.keep)
                                               : m_store.pruneOlderThan(history.olderThanDays);
        if (!gone.ok())
            return fail(gone.error);
        return print(QStringLiteral("Removed %1 runs.\n").arg(gone.value));
    }

    HistoryStore m_store;
    // Newest first, as HistoryStore::runs gives them, and filled by run.
    QList<RunRecord> m_runs;
};

} // namespace

int runHistory(const CliOptions::History& history)
{
    HistoryDatabase database;
    QString error;
    // Reading the history never moves a file aside; a research's store does that.
    if (!CliHistoryFile::open(database, false, &error)) {
        printProblem(error);
        return HistoryUnusable;
    }
    return Command(database).run(history);
}
