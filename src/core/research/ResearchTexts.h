#pragma once

#include <QString>

// The request a research sends and the texts it ends with.
namespace ResearchTexts
{

// The term goes in percent-encoded (UTF-8) as a query value, blanks around it
// included, so nothing in it can change the request.
QString resultPageAddress(const QString& serviceHost, const QString& term);

QString finishedSummary(const QString& resultsFound, int subPagesLoaded);
QString partialSummary(const QString& resultsFound, int subPages, int subPagesFailed);
QString cancelSummary(const QString& resultsFound, int subPagesRequested, int subPagesFailed);

inline const QString resultPageFailed =
    QStringLiteral("Can not load result page. Page doesn't exists or connection problem. ");
inline const QString subPageFailed = QStringLiteral(
    "Can not load result sub page for phrase.  Page doesn't exists or connection problem. Do you "
    "want to continue with other phrases sub-results?");

} // namespace ResearchTexts
