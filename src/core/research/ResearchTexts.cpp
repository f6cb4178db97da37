/*
 * Builds the result-page request address for a term and the summary texts shown when a research
 * ends, whether finished, partly failed or canceled. Each summary joins fixed phrases and counts
 * with the line-feed-then-carriage-return separator.
 */
#include "core/research/ResearchTexts.h"

#include <QUrl>

namespace ResearchTexts
{

namespace
{
// Line feed, then carriage return, as the boxes have always had them.
const QString lfcr = QStringLiteral("\n\r");
} // namespace

QString resultPageAddress(const QString& serviceHost, const QString& term)
{
    // toPercentEncoding leaves only unreserved ASCII, so the Latin-1 conversion loses nothing, and
    // blanks, '&', '#' or '=' in the term cannot add query items; "a&b" gives
    // "?term=a%26b&mkt=us&lang=en_US".
    return QStringLiteral("http://") + serviceHost +
           QStringLiteral("/d/searchinventory/suggestion/?term=") +
           QString::fromLatin1(QUrl::toPercentEncoding(term)) +
           QStringLiteral("&mkt=us&lang=en_US");
}

// The results count arrives already as text and goes in unchanged; only the sub-page count is
// formatted here.
QString finishedSummary(const QString& resultsFound, int subPagesLoaded)
{
    return QStringLiteral("RESEARCH ACTION FINISHED.") + lfcr + QStringLiteral(" Results found: ") +
           resultsFound + lfcr + lfcr + QStringLiteral(" Sub-results downloaded: ") +
           QString::number(subPagesLoaded);
}

QString partialSummary(const QString& resultsFound, int subPages, int subPagesFailed)
{
    return QStringLiteral("Research Action Finished But Some Results Not Found.") + lfcr + lfcr +
           QStringLiteral(" Current results found: ") + resultsFound + lfcr + lfcr +
           QStringLiteral(" Sub-pages for research term: ") + QString::number(subPages) + lfcr +
           lfcr + QStringLiteral(" Sub-results not found: ") + QString::number(subPagesFailed) +
           lfcr + QStringLiteral("Yow may use currently found terms or restart the research");
}

QString cancelSummary(const QString& resultsFound, int subPagesRequested, int subPagesFailed)
{
    return QStringLiteral("Download Action Canceled But Some Results Found.") + lfcr + lfcr +
           QStringLiteral(" Current results found: ") + resultsFound + lfcr + lfcr +
           QStringLiteral(" Sub-pages for research term processed: ") +
           QString::number(subPagesRequested) + lfcr + lfcr +
           QStringLiteral(" Sub-pages not found: ") + QString::number(subPagesFailed) + lfcr +
           lfcr +
           QStringLiteral("However, you may use only these currently found terms or restart the "
                          "research");
}

} // namespace ResearchTexts
