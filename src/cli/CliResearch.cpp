#include "cli/CliResearch.h"
#include "cli/Printing.h"

#include "cli/CliHistoryFile.h"
#include "cli/CliInterrupt.h"
#include "cli/CliJournal.h"
#include "cli/CliOutput.h"
#include "cli/CliProgress.h"
#include "cli/ExitStatus.h"
#include "cli/StreamWriter.h"
#include "core/history/ResearchRun.h"
#include "core/research/Pause.h"
#include "core/research/ResearchEngine.h"
#include "core/research/ResearchJournal.h"
#include "core/research/SearchText.h"
#include "core/session/ResultLists.h"
#include "net/PageLoader.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <optional>

namespace
{

struct Gathered {
    QStringList phrases;
    QStringList weights;
};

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
        printLine(QStringLiteral("pelikard-cli: No research to resume: the journal %1 is gone.")
                      .arg(journal.path()));
        return std::nullopt;
    case ResearchJournal::Found::Unreadable: {
        const QString aside = journal.setAside();
        const QString where =
            aside.isEmpty() ? QStringLiteral("removed it") : QStringLiteral("moved it to ") + aside;
        printLine(QStringLiteral("Cannot read the research journal %1 (%2); %3.")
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

// What --resume goes on with: the term the journal recorded, then the terms
// the run's record still lists, with what the finished terms gathered.
struct Resumed {
    std::optional<JournalState> journal;
    ResumeRecord record;
};

// The record of the run, before each term: a run cut short anywhere goes on
// with the term then in progress and every term after it.
void keepRecord(CliJournal& journal, const QStringList& terms, const Gathered& all,
                const CliProgress& progress)
{
    ResumeRecord record;
    record.terms = terms;
    record.phrases = all.phrases;
    record.weights = all.weights;
    record.pagesLoaded = progress.pagesLoaded();
    for (const PageFailure& failure : progress.failures())
        record.failedPages.append(failure.address);
    record.resultPageFailed = progress.resultPageFailed();
    QString error;
    // As with the journal: the research goes on without one.
    if (!journal.saveRecord(record, &error))
        printLine(error);
}

void researchTerms(const CliOptions::Research& options, const FeedSource& source,
                   const JournalState* resumed, CliJournal& journal, CliProgress& progress,
                   Gathered& all)
{
    PageLoader resultPage;
    PageLoader subPages;
    ResultLists lists;
    // The pause a signal cuts short.
    ResearchEngine engine(resultPage, subPages, lists, progress, &CliInterrupt::pause);
    engine.setServiceHost(options.service);
    engine.setSource(source, options.feed);
    engine.setPauseMs(options.pauseMs);
    engine.setAutoSkip(!options.stopOnError);
    // As in the window: written after each page, removed when a research ends.
    engine.setJournal(&journal.journal());
    progress.setLog(&engine.log());

    const auto gather = [&] {
        all.phrases += lists.phrases().phrases();
        all.weights += lists.weights().lines();
    };
    const auto halted = [&] {
        return progress.stopped() || (options.stopOnError && progress.resultPageFailed());
    };
    bool goOn = true;
    if (resumed) {
        progress.resumeTerm(*resumed);
        untilEnded(progress, [&] { engine.resume(*resumed); });
        gather();
        goOn = !halted();
    }
    for (qsizetype i = 0; goOn && i < options.terms.size(); ++i) {
        keepRecord(journal, options.terms.mid(i), all, progress);
        const QString& term = options.terms.at(i);
        progress.beginTerm(term);
        engine.setSearchTerm(term);
        untilEnded(progress, [&] { engine.start(); });
        gather();
        goOn = !halted();
    }
    journal.removeRecord();
    progress.setLog(nullptr);
}

// What the window's Save Results writes, or its filtered save after the
// finishing sequence: the grid's rows, sharing the lists' texts.
GridRows outputRows(const CliOptions::Research& options, Gathered all)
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
    return lists.grid().rows();
}

bool writeOutput(const CliOptions::Research& options, const QStringList& lines)
{
    QString error;
    if (CliOutput::write(options.out, options.format, lines, &error, options.bom))
        return true;
    printLine(error);
    return false;
}

QString formatName(ResultOutput::Format format)
{
    switch (format) {
    case ResultOutput::Format::Csv:
        return QStringLiteral("csv");
    case ResultOutput::Format::Tsv:
        return QStringLiteral("tsv");
    case ResultOutput::Format::Json:
        return QStringLiteral("json");
    case ResultOutput::Format::Xlsx:
        return QStringLiteral("xlsx");
    case ResultOutput::Format::Raw:
        break;
    }
    return QStringLiteral("raw");
}

// What an interrupted research prints: the command that finishes it, with
// the options that shape its output and its requests. A proxy's password is
// not printed.
QString interruptedText(const CliOptions::Research& options, const CliJournal& journal,
                        bool lineOpen)
{
    QString text = lineOpen ? QStringLiteral("\n") : QString();
    if (!journal.resumable())
        return text + QStringLiteral("pelikard-cli: Interrupted; no journal was kept to go on "
                                     "from.\n");
    QStringList command{QStringLiteral("pelikard-cli"), QStringLiteral("research"),
                        QStringLiteral("--resume"), QStringLiteral("--service"), options.service};
    if (options.pauseMs != CliOptions::Research().pauseMs)
        command << QStringLiteral("--pause") << QString::number(options.pauseMs);
    if (options.format != ResultOutput::Format::Raw)
        command << QStringLiteral("--format") << formatName(options.format);
    if (options.bom == CsvFile::Bom::With)
        command << QStringLiteral("--csv-bom");
    if (!options.out.isNull())
        command << QStringLiteral("--out")
                << (options.out == QStringLiteral("-") ? options.out
                                                       : QFileInfo(options.out).absoluteFilePath());
    if (options.gathered)
        command << QStringLiteral("--gathered");
    if (options.stopOnError)
        command << QStringLiteral("--stop-on-error");
    bool passwordLeftOut = false;
    if (!options.proxy.isEmpty()) {
        QUrl proxy(options.proxy);
        passwordLeftOut = !proxy.password().isEmpty();
        if (passwordLeftOut)
            proxy.setPassword(QStringLiteral("PASSWORD"));
        command << QStringLiteral("--proxy") << proxy.toString();
    }
    if (options.quiet)
        command << QStringLiteral("-q");
    text += QStringLiteral("pelikard-cli: Interrupted. To finish the research, run:\n") +
            CliInterrupt::shellCommand(command) + u'\n';
    if (passwordLeftOut)
        text += QStringLiteral("(with the proxy's password in place of PASSWORD)\n");
    return text;
}

QString quotedList(const QStringList& terms)
{
    QStringList quoted;
    for (const QString& term : terms)
        quoted.append(u'"' + term + u'"');
    return quoted.join(QStringLiteral(", "));
}

// The journal this run keeps: a new one, or with --resume the newest one that
// no running research holds, with its record. Null when there is nothing to resume.
std::unique_ptr<CliJournal> claimJournal(const CliOptions::Research& options, Resumed* resumed)
{
    const QString folder = CliJournal::folder();
    if (!options.resume)
        return CliJournal::fresh(folder);
    int held = 0;
    std::unique_ptr<CliJournal> claimed = CliJournal::newestLeft(folder, &held);
    if (!claimed) {
        printLine(held > 0 ? QStringLiteral("pelikard-cli: No research to resume: each journal in "
                                            "%1 belongs to a research still running.")
                                 .arg(folder)
                           : QStringLiteral("pelikard-cli: No research to resume: there is no "
                                            "journal in %1.")
                                 .arg(folder));
        return nullptr;
    }
    QString why;
    const ResearchJournal::Found record = claimed->readRecord(&resumed->record, &why);
    if (record == ResearchJournal::Found::Unreadable) {
        const QString aside = claimed->setRecordAside();
        printLine(QStringLiteral("Cannot read the record of the research %1 (%2); %3.")
                      .arg(claimed->recordPath(), why,
                           aside.isEmpty() ? QStringLiteral("removed it")
                                           : QStringLiteral("moved it to ") + aside));
    }
    const bool hasRecord = record == ResearchJournal::Found::Readable;
    if (QFile::exists(claimed->path()) || record == ResearchJournal::Found::Nothing)
        resumed->journal = journalToResume(claimed->journal());
    if (!resumed->journal && !hasRecord)
        return nullptr;
    // The record's first term is the one the journal holds, when it holds one.
    QStringList& terms = resumed->record.terms;
    if (resumed->journal && !terms.isEmpty() && terms.constFirst() == resumed->journal->term)
        terms.removeFirst();
    if (!options.quiet) {
        if (resumed->journal)
            printLine(QStringLiteral("pelikard-cli: Resuming the research of \"%1\" from %2.")
                          .arg(resumed->journal->term, claimed->path()));
        if (resumed->journal && !terms.isEmpty())
            printLine(QStringLiteral("pelikard-cli: Then the terms not yet researched: %1.")
                          .arg(quotedList(terms)));
        else if (!resumed->journal)
            printLine(QStringLiteral("pelikard-cli: Resuming the research of %1 from %2.")
                          .arg(quotedList(terms), claimed->recordPath()));
    }
    return claimed;
}

// The run as the history keeps it; the terms as they were asked, in order.
RunRecord historyRun(const CliOptions::Research& options, const FeedSource& source,
                     const QStringList& terms, const QDateTime& started,
                     const CliProgress& progress)
{
    RunRecord run;
    run.started = started;
    run.ended = QDateTime::currentDateTimeUtc();
    run.source = ResearchRun::sourceName(source);
    run.terms = terms.join(QStringLiteral(", "));
    run.pauseMs = options.pauseMs;
    run.pagesLoaded = progress.pagesLoaded();
    run.pagesFailed = progress.failures().size();
    const bool halted = progress.stopped() || (options.stopOnError && progress.resultPageFailed());
    run.outcome = halted ? QStringLiteral("stopped") : QStringLiteral("finished");
    return run;
}

} // namespace

int runResearch(const CliOptions::Research& options, const FeedSource& source)
{
    // Found now, not after the research has taken its time.
    QString outputProblem;
    if (!options.out.isNull() && options.out != QStringLiteral("-") &&
        !CliOutput::checkWritable(options.out, &outputProblem)) {
        printLine(outputProblem);
        return OutputNotWritten;
    }
    CliInterrupt::install();
    Resumed resumed;
    const std::unique_ptr<CliJournal> journal = claimJournal(options, &resumed);
    if (!journal)
        return NothingToResume;
    CliOptions::Research run = options;
    if (options.resume)
        run.terms = resumed.record.terms;
    CliProgress progress(options.quiet, options.stopOnError);
    CliInterrupt::setHint([&] { return interruptedText(options, *journal, progress.lineOpen()); });
    progress.carryOver(resumed.record);
    Gathered all{resumed.record.phrases, resumed.record.weights};
    const QDateTime started = QDateTime::currentDateTimeUtc();
    QStringList asked = run.terms;
    if (resumed.journal)
        asked.prepend(resumed.journal->term);
    researchTerms(run, source, resumed.journal ? &*resumed.journal : nullptr, *journal, progress,
                  all);
    // The research is over: nothing is left to go on with.
    CliInterrupt::setHint({});

    int status = AllLoaded;
    if (progress.resultPageFailed())
        status = ResultPageFailed;
    else if (!progress.failures().isEmpty())
        status = SomeSubPagesFailed;

    const GridRows rows = outputRows(options, std::move(all));
    const QStringList lines = rows.lines();
    progress.summarize(int(lines.size()));
    // When no term reached the service there is nothing to write, and an
    // earlier output stays as it was.
    if (progress.pagesLoaded() == 0 && status == ResultPageFailed)
        return status;
    const bool written = writeOutput(options, lines);
    if (options.history)
        CliHistoryFile::storeResearch(historyRun(options, source, asked, started, progress), rows);
    // A signal while the output was written ends the run now that it is whole.
    CliInterrupt::leaveIfInterrupted();
    return written ? status : OutputNotWritten;
}
