/*
 * Builds the research log's table from its entries: fixed headings, one row of cells per entry in
 * the order held, and tab-separated text of all rows. It also picks out the failed entries and
 * reads a search term out of an address.
 */
#include "core/research/ResearchLog.h"

#include <QUrl>

using namespace Qt::StringLiterals;

QStringList ResearchLog::headings()
{
    return {u"Address"_s, u"Term"_s, u"Outcome"_s, u"Time (ms)"_s, u"Phrases"_s, u"Retries"_s};
}

QString ResearchLog::loadedOutcome()
{
    return u"loaded"_s;
}

QString ResearchLog::termOf(const QString& address)
{
    const qsizetype query = address.indexOf(u'?');
    if (query < 0)
        return {};
    // The query part runs from the first '?' with any fragment cut off; "p?x=1&term=a+b%2C#top"
    // gives "a b,".
    const QString items = address.mid(query + 1).section(u'#', 0, 0);
    for (const QString& item : items.split(u'&')) {
        if (item.startsWith(u"term="_s)) {
            QString value = item.mid(5);
            // A plus becomes a blank before decoding, so an encoded "%2B" stays a plus.
            value.replace(u'+', u' ');
            return QUrl::fromPercentEncoding(value.toUtf8());
        }
    }
    return {};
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
    return {entry.address,
            entry.term,
            entry.outcome(),
            QString::number(entry.elapsedMs),
            QString::number(entry.phrasesRead),
            QString::number(entry.retries)};
}

QString ResearchLog::text() const
{
    QString out = headings().join(u'\t') + u'\n';
    for (const Entry& entry : m_entries)
        out += cells(entry).join(u'\t') + u'\n';
    return out;
}
