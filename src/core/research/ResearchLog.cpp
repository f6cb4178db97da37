#include "core/research/ResearchLog.h"

using namespace Qt::StringLiterals;

QStringList ResearchLog::headings()
{
    return {u"Address"_s, u"Outcome"_s, u"Time (ms)"_s, u"Phrases"_s, u"Retries"_s};
}

QString ResearchLog::loadedOutcome()
{
    return u"loaded"_s;
}

QList<ResearchLog::Entry> ResearchLog::failures() const
{
    QList<Entry> out;
    for (const Entry& entry : m_entries) {
        if (!entry.loaded())
            out.append(entry);
    }
    return out;
}

QStringList ResearchLog::cells(const Entry& entry)
{
    return {entry.address, entry.outcome(), QString::number(entry.elapsedMs),
            QString::number(entry.phrasesRead), QString::number(entry.retries)};
}

QString ResearchLog::text() const
{
    QString out = headings().join(u'\t') + u'\n';
    for (const Entry& entry : m_entries)
        out += cells(entry).join(u'\t') + u'\n';
    return out;
}
