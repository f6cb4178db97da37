#pragma once

#include "core/history/HistoryRecords.h"
#include "core/results/GridRows.h"

#include <QObject>
#include <QThread>
#include <atomic>

class RunRecorderWorker;

// Stores ended researches in the history file on a thread of its own, one
// after another in the order they were handed over, so the caller never waits
// for the file. Each store opens the file on that thread, the only one its
// connection is used on, and closes it afterwards so other programs' stores
// and checkpoints are not held up between researches. A file that is no history
// file or is damaged is set aside and a new one started.
//
// Going away, the recorder first finishes every store handed over: a run is
// in the file whole or not at all, as its one transaction makes it.
class RunRecorder : public QObject
{
    Q_OBJECT
public:
    explicit RunRecorder(QString path, QObject* parent = nullptr);
    ~RunRecorder() override;
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    const QString& path() const { return m_path; }

    // Returns at once. The rows are the merged grid's as the research ended,
    // shared with it, not copied; only the recorder's thread reads them.
    void store(const RunRecord& run, const GridRows& rows);
    // Stores handed over and not yet done.
    bool isBusy() const { return m_pending.load() > 0; }
    // Waits for every store handed over, then ends the thread; stores handed
    // over afterwards are dropped.
    void close();

signals:
    // Each on the thread that made the recorder, in the order of the stores.
    // The line says what changed against the previous complete run of the same
    // terms (HistorySummary).
    void stored(qint64 runId, const QString& summaryLine);
    // Why the run is not in the file, naming the file.
    void notStored(const QString& reason);
    // A bad file was set aside and a new one started: both named.
    void setAside(const QString& what);

private:
    QString m_path;
    QThread m_thread;
    RunRecorderWorker* m_worker;
    std::atomic<int> m_pending{0};
};
