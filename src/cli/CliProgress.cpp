/*
 * Turns the engine's reports on a research into progress on standard error and the figures the run
 * ends with. The engine calls the ResearchView overrides; logChanged walks only the log entries
 * not yet counted, so each page counts once as done and as loaded or failed, and showCount prints
 * a line whose time left is estimated from the pages done so far. beginTerm or resumeTerm has to
 * come before a term's research, since it resets the term's counters and clock, while m_loaded and
 * the failures add up over every term. resumeTerm and carryOver add what earlier runs did, so
 * summarize reports the whole run.
 */
#include "cli/CliProgress.h"

#include "cli/ResumeRecord.h"
#include "core/http/ShownAddress.h"
#include "core/research/ResearchJournal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{
// Minutes and seconds, with hours only from an hour on: 3,725,000 ms is 3725 s, shown as
// "1:02:05"; 125,000 ms is shown as "2:05".
QString duration(qint64 ms)
{
    const qint64 s = ms / 1000;
    return s >= 3600 ? QStringLiteral("%1:%2:%3")
                           .arg(s / 3600)
                           .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(s % 60, 2, 10, QLatin1Char('0'))
                     : QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}
// The line that rewrites itself takes a terminal that understands it, and a
// user who has not asked for plain text.
bool rewritesLine()
{
    const char* term = std::getenv("TERM");
    const char* noColor = std::getenv("NO_COLOR");
    // NO_COLOR counts only when it is set to a non-empty value.
    return ::isatty(STDERR_FILENO) == 1 && !(term && std::strcmp(term, "dumb") == 0) &&
           !(noColor && *noColor);
}

QString failedEarlier()
{
    return QStringLiteral("failed before the research was resumed");
}

} // namespace

CliProgress::CliProgress(bool quiet, bool stopOnError)
    : m_quiet(quiet), m_stopOnError(stopOnError), m_terminal(rewritesLine())
{
}

void CliProgress::print(const QString& text)
{
    if (m_quiet)
        return;
    const QByteArray bytes = text.toLocal8Bit();
    // Flushed at once, so a line without a line break still shows on a buffered stream.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void CliProgress::beginTerm(const QString& term)
{
    m_term = term;
    m_termDone = 0;
    // Only the result page is known until resultPageRead gives the number of sub-pages.
    m_termTotal = 1;
    m_clock.start();
}

void CliProgress::resumeTerm(const JournalState& journal)
{
    beginTerm(journal.term);
    // The result page, then the sub-pages done.
    ++m_loaded;
    ++m_termDone;
    // The entries of journal.done line up by index with journal.subPages; each one counts as done,
    // and one not loaded becomes a failure under the sub-page's address.
    for (qsizetype i = 0; i < journal.done.size(); ++i) {
        ++m_termDone;
        if (journal.done.at(i).loaded) {
            ++m_loaded;
            continue;
        }
        // The journal keeps no reasons; the log of the run that failed it is gone.
        PageFailure failure;
        failure.address = withoutUserInfo(journal.subPages.value(i));
        failure.reason = failedEarlier();
        m_failures.append(failure);
    }
}

void CliProgress::carryOver(const ResumeRecord& record)
{
    m_loaded += record.pagesLoaded;
    for (const QString& address : record.failedPages) {
        PageFailure failure;
        failure.address = address;
        failure.reason = failedEarlier();
        m_failures.append(failure);
    }
    // Once the result page of any term has failed, it stays failed for the whole run.
    m_resultPageFailed = m_resultPageFailed || record.resultPageFailed;
}

void CliProgress::logChanged()
{
    if (!m_log)
        return;
    const QList<ResearchLog::Entry>& entries = m_log->entries();
    // Emptied for the next research.
    if (entries.size() < m_logCounted)
        m_logCounted = 0;
    // m_logCounted is the index of the first entry not yet counted, so an entry is never counted
    // twice however often logChanged is called.
    for (; m_logCounted < entries.size(); ++m_logCounted) {
        const ResearchLog::Entry& entry = entries.at(m_logCounted);
        ++m_termDone;
        m_lastAddress = withoutUserInfo(entry.reached);
        if (entry.loaded()) {
            ++m_loaded;
            continue;
        }
        // The whole entry is kept for the summary's "failed request" lines; m_failures keeps only
        // the address and reason.
        m_failedRequests.append(entry);
        // Named by the page asked for, wherever its redirects led.
        PageFailure failure = *entry.failure;
        failure.address = withoutUserInfo(entry.address);
        m_failures.append(failure);
        m_resultPageFailed = m_resultPageFailed || entry.resultPage;
    }
}

QString CliProgress::line(const QString& phrases) const
{
    const qint64 elapsed = m_clock.elapsed();
    // At least 1, so nothing is divided by zero; with 60,000 ms elapsed and 3 of 10 pages done,
    // left is 60,000 * 7 / 3 = 140,000 ms, shown as "2:20".
    const int done = qMax(m_termDone, 1);
    const qint64 left = elapsed * qMax(m_termTotal - done, 0) / done;
    return QStringLiteral("%1: page %2/%3, %4 phrases, %5 elapsed, about %6 left")
        .arg(m_term)
        .arg(m_termDone)
        .arg(m_termTotal)
        .arg(phrases, duration(elapsed), duration(left));
}

void CliProgress::showCount(int phrases)
{
    const QString text = QString::number(phrases);
    if (m_terminal) {
        // The carriage return goes back to the start of the line and ESC [K clears what is left of
        // it, so a shorter line keeps nothing of the longer one before it.
        print(u'\r' + line(text) + QStringLiteral("\x1b[K"));
        m_lineOpen = true;
    } else {
        print(line(text) + QStringLiteral(": ") + m_lastAddress + u'\n');
    }
}

void CliProgress::resultPageRead(int phrases, int subPages)
{
    // The line for the result page still counts it as the only page.
    showCount(phrases);
    // Lines after this one count the sub-pages.
    m_termTotal = subPages + 1;
}

void CliProgress::researchResumed(int resultPhrases, int subPages, int phrases)
{
    showCount(resultPhrases);
    m_termTotal = subPages + 1;
    // The first line shows the result page's phrases against a total of 1, the second one all
    // phrases gathered against the full total.
    showCount(phrases);
}

bool CliProgress::questionAsked(const QString&)
{
    // The answer is the opposite of --stop-on-error, and m_stopped keeps the choice for the
    // caller's check on whether the run halted.
    m_stopped = m_stopOnError;
    return !m_stopOnError;
}

void CliProgress::end()
{
    // Unset between researches, when nobody is waiting for the end.
    if (m_onEnd)
        m_onEnd();
}

void CliProgress::summarize(int phrases)
{
    // A rewritten progress line has no line break yet, so the summary starts on a fresh line.
    QString text = m_lineOpen ? QStringLiteral("\n") : QString();
    text += QStringLiteral("%1 phrases, %2 pages loaded, %3 pages failed\n")
                .arg(phrases)
                .arg(m_loaded)
                .arg(m_failures.size());
    for (const PageFailure& failure : std::as_const(m_failures))
        text += QStringLiteral("failed: %1: %2\n").arg(failure.address, failure.reason);
    for (const ResearchLog::Entry& request : std::as_const(m_failedRequests))
        text += QStringLiteral("failed request: %1: %2, %3\n")
                    .arg(request.address, request.outcome(),
                         request.retries == 1 ? QStringLiteral("1 retry")
                                              : QStringLiteral("%1 retries").arg(request.retries));
    print(text);
}
