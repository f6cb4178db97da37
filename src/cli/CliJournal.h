#pragma once

#include "cli/ResumeRecord.h"
#include "core/research/ResearchJournal.h"

#include <QString>
#include <memory>

// The journal of one pelikard-cli run. Each run keeps a journal of its own,
// with a lock beside it held while the run lasts, so runs side by side neither
// remove nor resume each other's. The system lets go of the lock when the
// process ends, however it ends: a killed run's journal is free to resume.
// Beside the journal lies the run's record (ResumeRecord): the terms still to do
// and what the finished ones gathered.
class CliJournal
{
public:
    ~CliJournal();
    CliJournal(const CliJournal&) = delete;
    CliJournal& operator=(const CliJournal&) = delete;

    // Where every run keeps its journal: pelikard-cli's data folder.
    static QString folder();
    // A new journal for this run, locked before it is ever written.
    static std::unique_ptr<CliJournal> fresh(const QString& folder);
    // The most recently written journal or record in the folder that no
    // running process holds, locked for this run; null when there is none.
    // `held` counts the journals passed over because a running research holds them.
    static std::unique_ptr<CliJournal> newestLeft(const QString& folder, int* held = nullptr);

    ResearchJournal& journal() { return m_journal; }
    const QString& path() const { return m_journal.path(); }

    QString recordPath() const;
    // Whether anything is left for --resume: the journal or the record.
    bool resumable() const;
    // Whole or not at all; false with the file and the system's reason.
    bool saveRecord(const ResumeRecord& record, QString* error);
    ResearchJournal::Found readRecord(ResumeRecord* record, QString* why) const;
    // Moves an unreadable record out of the way; gives its new name.
    QString setRecordAside() const;
    void removeRecord();

private:
    CliJournal(const QString& path, int lockFd);

    ResearchJournal m_journal;
    int m_lockFd;
};
