#include "cli/CliResearch.h"

#include "cli/CliJournal.h"
#include "cli/CliProgress.h"
#include "cli/ExitStatus.h"
#include "cli/StreamWriter.h"
#include "core/research/Pause.h"
#include "core/research/ResearchEngine.h"
#include "core/research/ResearchJournal.h"
#include "core/research/SearchText.h"
#include "core/session/ResultLists.h"
#include "net/PageLoader.h"

#include <QEventLoop>
#include <cstdio>
#include <functional>
#include <optional>
#include <unistd.h>

namespace
{

struct Gathered {
    QStringList phrases;
    QStringList weights;
};

void printError(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// What the window offers at its start, without asking: the journal's research,
// or none with the reason on standard error. An unreadable journal is set aside
// so it does not come back.
std::optional<JournalState> journalToResume(const ResearchJournal& journal)
{
    JournalState state;
    QString why;
    ResearchJournal::Found found = journal.read(&state, &why);
    // The engine would not start on a blank term, and the run would wait for nothing.
    if (found == ResearchJournal::Found::Readable && !isSearchTextUsable(state.term)) {
        found = ResearchJournal::Found::Unreadable;
        why = QStringLiteral("it names no search term");
    }
    switch (found) {
    case ResearchJournal::Found::Nothing:
        // Removed by its own run between the choosing and the reading.
        printError(QStringLiteral("pelikard-cli: No research to resume: the journal %1 is gone.")
                       .arg(journal.path()));
        return std::nullopt;
    case ResearchJournal::Found::Unreadable: {
        const QString aside = journal.setAside();
        const QString where =
            aside.isEmpty() ? QStringLiteral("removed it") : QStringLiteral("moved it to ") + aside;
        printError(QStringLiteral("Cannot read the research journal %1 (%2); %3.")
                       .arg(journal.path(), why, where));
        return std::nullopt;
    }
    case ResearchJournal::Found::Readable:
        break;
    }
    return state;
}

// Starts a research with `begin` and returns when the engine has ended it.
void untilEnded(CliProgress& progress, const std::function<void()>& begin)
{
    QEventLoop loop;
    bool ended = false;
    progress.setOnEnd([&] {
        ended = true;
        loop.quit();
    });
    begin();
    if (!ended)
        loop.exec();
    progress.setOnEnd({});
}

void researchTerms(const CliOptions::Research& options, const FeedSource& source,
                   const JournalState* resumed, ResearchJournal& journal, CliProgress& progress,
                   Gathered& all)
{
    PageLoader resultPage;
    PageLoader subPages;
    ResultLists lists;
    ResearchEngine engine(resultPage, subPages, lists, progress, &sleepMilliseconds);
    engine.setServiceHost(options.service);
    engine.setSource(source, options.feed);
    engine.setPauseMs(options.pauseMs);
    engine.setAutoSkip(!options.stopOnError);
    // As in the window: written after each page, removed when a research ends.
    engine.setJournal(&journal);
    progress.setLog(&engine.log());

    const auto gather = [&] {
        all.phrases += lists.phrases().phrases();
        all.weights += lists.weights().lines();
    };
    if (resumed) {
        progress.resumeTerm(*resumed);
        untilEnded(progress, [&] { engine.resume(*resumed); });
        gather();
    }
    for (const QString& term : options.terms) {
        progress.beginTerm(term);
        engine.setSearchTerm(term);
        untilEnded(progress, [&] { engine.start(); });
        gather();
        if (progress.stopped() || (options.stopOnError && progress.resultPageFailed()))
            break;
    }
    progress.setLog(nullptr);
}

// What the window's Save Results writes, or its filtered save after the
// finishing sequence.
QStringList outputLines(const CliOptions::Research& options, Gathered all)
{
    ResultLists lists;
    lists.weights().setLines(std::move(all.weights));
    lists.phrases().setPhrases(std::move(all.phrases));
    if (options.gathered) {
        lists.checkAll();
        lists.exportChecked();
    } else {
        lists.finish();
    }
    return lists.grid().lines();
}

bool writeOutput(const CliOptions::Research& options, const QStringList& lines)
{
    QString error;
    if (!options.out.isNull()) {
        if (ResultOutput::write(options.out, options.format, lines, &error))
            return true;
    } else {
        if (writeAll(STDOUT_FILENO, ResultOutput::encode(options.format, lines), &error))
            return true;
        error = QStringLiteral("Could not write standard output: ") + error;
    }
    printError(error);
    return false;
}

// The journal this run keeps: a new one, or with --resume the newest one that
// no running research holds. Null when there is nothing to resume.
std::unique_ptr<CliJournal> claimJournal(const CliOptions::Research& options,
                                         std::optional<JournalState>* resumed)
{
    const QString folder = CliJournal::folder();
    if (!options.resume)
        return CliJournal::fresh(folder);
    int held = 0;
    std::unique_ptr<CliJournal> claimed = CliJournal::newestLeft(folder, &held);
    if (!claimed) {
        printError(held > 0 ? QStringLiteral("pelikard-cli: No research to resume: each journal in "
                                             "%1 belongs to a research still running.")
                                  .arg(folder)
                            : QStringLiteral("pelikard-cli: No research to resume: there is no "
                                             "journal in %1.")
                                  .arg(folder));
        return nullptr;
    }
    *resumed = journalToResume(claimed->journal());
    if (!*resumed)
        return nullptr;
    if (!options.quiet)
        printError(QStringLiteral("pelikard-cli: Resuming the research of \"%1\" from %2.")
                       .arg((*resumed)->term, claimed->path()));
    return claimed;
}

} // namespace

int runResearch(const CliOptions::Research& options, const FeedSource& source)
{
    std::optional<JournalState> resumed;
    const std::unique_ptr<CliJournal> journal = claimJournal(options, &resumed);
    if (!journal)
        return NothingToResume;
    CliProgress progress(options.quiet, options.stopOnError);
    Gathered all;
    researchTerms(options, source, resumed ? &*resumed : nullptr, journal->journal(), progress,
                  all);

    int status = AllLoaded;
    if (progress.resultPageFailed())
        status = ResultPageFailed;
    else if (!progress.failures().isEmpty())
        status = SomeSubPagesFailed;

    const QStringList lines = outputLines(options, std::move(all));
    progress.summarize(int(lines.size()));
    // When no term reached the service there is nothing to write, and an
    // earlier output stays as it was.
    if (progress.pagesLoaded() == 0 && status == ResultPageFailed)
        return status;
    return writeOutput(options, lines) ? status : OutputNotWritten;
}
