#pragma once

#include "core/research/FeedWalk.h"

class BackgroundSync;

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// What a research has done so far, enough to go on from where it stopped: the
// term, the result page's pairs, the sub-page list, and each sub-page done in
// order with the pairs read from it. A research on a feed keeps its plan, the
// term's answer as the result page's phrases, and each later answer as a
// page's phrases, without weights: the walk is asked again from them.
struct JournalState {
    struct Page {
        bool loaded = false;
        QStringList phrases;
        QStringList weights;
        bool operator==(const Page&) const = default;
    };

    QString term;
    QStringList resultPhrases;
    QStringList resultWeights;
    QStringList subPages;
    QList<Page> done;
    std::optional<FeedPlan> feed;

    int failedCount() const;
    bool operator==(const JournalState&) const = default;
};

// The journal file of the research that runs: written whole when the crawl
// begins, then one line appended after each sub-page, and removed when the
// research ends. The line is in the file before the next page is asked for, so
// a killed program finds it; it reaches the disk on a thread of its own, a
// tenth of a second's lines in one sync (a sync per page on the research's own
// path cost about 3 ms a page, and waiting for the last page's sync before the
// next line about 1 ms), so a power loss costs at most the pages of the last
// tenth of a second, which a resumed research asks for again. Whatever is
// found at start belongs to a research that never ended.
class ResearchJournal
{
public:
    static constexpr int version = 1;

    explicit ResearchJournal(QString path);
    ~ResearchJournal();
    ResearchJournal(const ResearchJournal&) = delete;
    ResearchJournal& operator=(const ResearchJournal&) = delete;
    // research.journal in the user's data folder.
    static QString defaultPath();
    const QString& path() const { return m_path; }

    // Each returns false with the system's reason; the research goes on without one.
    bool begin(const JournalState& state, QString* error = nullptr);
    bool pageDone(int index, const JournalState::Page& page, QString* error = nullptr);
    void remove();

    enum class Found { Nothing, Readable, Unreadable };
    Found read(JournalState* state, QString* why) const;
    // Moves an unreadable journal out of the way; gives its new name.
    QString setAside() const;

    // The journal's bytes, and reading them back; any bytes in, never a crash.
    static QByteArray encode(const JournalState& state);
    static QByteArray encodePage(int index, const JournalState::Page& page);
    static std::optional<JournalState> parse(const QByteArray& bytes, QString* why = nullptr);

private:
    // Waits for the sync in flight and closes the file appended to.
    void closeAppending();

    QString m_path;
    int m_fd = -1;
    std::unique_ptr<BackgroundSync> m_sync;
};
