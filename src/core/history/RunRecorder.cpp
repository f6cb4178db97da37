#include "core/history/RunRecorder.h"

#include "core/history/HistoryFile.h"
#include "core/history/HistoryStore.h"
#include "core/history/HistorySummary.h"
#include "core/history/RunPhrases.h"

#include <algorithm>

// Lives on the recorder's thread; every call comes as a queued event, so the
// stores keep their order.
class RunRecorderWorker : public QObject
{
    Q_OBJECT
public:
    RunRecorderWorker(QString path, std::atomic<int>& pending)
        : m_path(std::move(path)), m_pending(pending)
    {
    }

    void store(const RunRecord& run, const GridRows& rows)
    {
        const Outcome outcome = storeOne(run, rows);
        // No longer pending when the news arrives: whoever hears it finds the recorder idle.
        --m_pending;
        if (outcome.runId > 0)
            emit stored(outcome.runId, outcome.text);
        else
            emit notStored(outcome.text);
    }

signals:
    void stored(qint64 runId, const QString& summaryLine);
    void notStored(const QString& reason);
    void setAside(const QString& what);

private:
    // The run stored and what changed, or no run and why not.
    struct Outcome {
        qint64 runId = 0;
        QString text;
    };

    Outcome storeOne(const RunRecord& run, const GridRows& rows)
    {
        // As pelikard-cli takes its output lines, read from the rows' own bytes.
        const RunPhrases phrases = RunPhrases::fromRows(rows);

        HistoryDatabase database;
        const HistoryFile::Opened opened = HistoryFile::open(database, true, m_path);
        if (!opened.setAside.isEmpty())
            emit setAside(opened.setAside);
        if (!opened.ok)
            return {0, opened.error};
        HistoryStore history(database);
        const HistoryResult<qint64> id = history.storeRun(run, phrases);
        if (!id.ok())
            return {0, id.error};
        return {id.value, summary(history, id.value, run, phrases.size())};
    }

    // Against the run before it with the same terms that was stored whole, as
    // "pelikard-cli history changes" compares.
    static QString summary(HistoryStore& history, qint64 id, const RunRecord& run, qint64 phrases)
    {
        const HistoryResult<QList<RunRecord>> runs = history.runs();
        if (!runs.ok())
            return notCompared(run, runs.error);
        const QList<RunRecord>& all = runs.value;
        const auto at = std::find_if(all.begin(), all.end(),
                                     [&](const RunRecord& each) { return each.id == id; });
        const auto before = at == all.end()
                                ? all.end()
                                : std::find_if(at + 1, all.end(), [&](const RunRecord& each) {
                                      return each.terms == run.terms && each.complete;
                                  });
        if (before == all.end())
            return HistorySummary::firstRun(run, phrases);
        const HistoryResult<RunChanges> changes = history.changes(before->id, id);
        if (!changes.ok())
            return notCompared(run, changes.error);
        return HistorySummary::line(*before, changes.value);
    }

    static QString notCompared(const RunRecord& run, const QString& why)
    {
        return QStringLiteral("%1: stored; what changed could not be read. %2").arg(run.terms, why);
    }

    QString m_path;
    std::atomic<int>& m_pending;
};

RunRecorder::RunRecorder(QString path, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_worker(new RunRecorderWorker(m_path, m_pending))
{
    m_thread.setObjectName(QStringLiteral("history store"));
    m_worker->moveToThread(&m_thread);
    connect(m_worker, &RunRecorderWorker::stored, this, &RunRecorder::stored);
    connect(m_worker, &RunRecorderWorker::notStored, this, &RunRecorder::notStored);
    connect(m_worker, &RunRecorderWorker::setAside, this, &RunRecorder::setAside);
    m_thread.start();
}

RunRecorder::~RunRecorder()
{
    close();
    delete m_worker;
}

void RunRecorder::store(const RunRecord& run, const GridRows& rows)
{
    if (!m_thread.isRunning())
        return;
    ++m_pending;
    RunRecorderWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        m_worker, [worker, run, rows] { worker->store(run, rows); }, Qt::QueuedConnection);
}

void RunRecorder::close()
{
    if (!m_thread.isRunning())
        return;
    // Queued behind every store handed over, so those are done first.
    QThread* thread = &m_thread;
    QMetaObject::invokeMethod(
        m_worker, [thread] { thread->quit(); }, Qt::QueuedConnection);
    m_thread.wait();
}

#include "RunRecorder.moc"
