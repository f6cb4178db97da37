#include "cli/CliResearch.h"

#include "cli/CliProgress.h"
#include "cli/ExitStatus.h"
#include "cli/StreamWriter.h"
#include "core/research/ObservedSource.h"
#include "core/research/Pause.h"
#include "core/research/ResearchEngine.h"
#include "core/results/ResultLists.h"
#include "net/PageLoader.h"

#include <QEventLoop>
#include <cstdio>
#include <unistd.h>

namespace
{

struct Gathered {
    QStringList phrases;
    QStringList weights;
};

void researchTerms(const CliOptions::Research& options, CliProgress& progress, Gathered& all)
{
    PageLoader resultLoader;
    PageLoader subLoader;
    ObservedSource resultPage(
        resultLoader, {[&](const QString& address) { progress.pageLoaded(address); },
                       [&](const PageFailure& failure) { progress.pageFailed(failure, true); }});
    ObservedSource subPages(
        subLoader, {[&](const QString& address) { progress.pageLoaded(address); },
                    [&](const PageFailure& failure) { progress.pageFailed(failure, false); }});
    ResultLists lists;
    ResearchEngine engine(resultPage, subPages, lists, progress, &sleepMilliseconds);
    engine.setServiceHost(options.service);
    engine.setPauseMs(options.pauseMs);
    engine.setAutoSkip(!options.stopOnError);

    for (const QString& term : options.terms) {
        QEventLoop loop;
        bool ended = false;
        progress.setOnEnd([&] {
            ended = true;
            loop.quit();
        });
        progress.beginTerm(term);
        engine.setSearchTerm(term);
        engine.start();
        if (!ended)
            loop.exec();
        progress.setOnEnd({});
        all.phrases += lists.phrases().phrases();
        all.weights += lists.weights().lines();
        if (progress.stopped() || (options.stopOnError && progress.resultPageFailed()))
            break;
    }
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
    const QByteArray message = error.toLocal8Bit() + '\n';
    std::fwrite(message.constData(), 1, size_t(message.size()), stderr);
    return false;
}

} // namespace

int runResearch(const CliOptions::Research& options)
{
    CliProgress progress(options.quiet, options.stopOnError);
    Gathered all;
    researchTerms(options, progress, all);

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
