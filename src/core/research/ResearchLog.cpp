#include "core/research/ResearchLog.h"

#include <QUrl>

using namespace Qt::StringLiterals;

QString httpStatusText(int status)
{
    switch (status) {
    case 400:
        return u"Bad Request"_s;
    case 401:
        return u"Unauthorized"_s;
    case 403:
        return u"Forbidden"_s;
    case 404:
        return u"Not Found"_s;
    case 405:
        return u"Method Not Allowed"_s;
    case 407:
        return u"Proxy Authentication Required"_s;
    case 408:
        return u"Request Timeout"_s;
    case 410:
        return u"Gone"_s;
    case 413:
        return u"Content Too Large"_s;
    case 414:
        return u"URI Too Long"_s;
    case 429:
        return u"Too Many Requests"_s;
    case 451:
        return u"Unavailable For Legal Reasons"_s;
    case 500:
        return u"Internal Server Error"_s;
    case 501:
        return u"Not Implemented"_s;
    case 502:
        return u"Bad Gateway"_s;
    case 503:
        return u"Service Unavailable"_s;
    case 504:
        return u"Gateway Timeout"_s;
    default:
        return {};
    }
}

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
    const QString items = address.mid(query + 1).section(u'#', 0, 0);
    for (const QString& item : items.split(u'&')) {
        if (item.startsWith(u"term="_s)) {
            QString value = item.mid(5);
            value.replace(u'+', u' ');
            return QUrl::fromPercentEncoding(value.toUtf8());
        }
    }
    return {};
}

QString ResearchLog::outcomeOf(const PageFailure& failure)
{
    using Cause = PageFailure::Cause;
    switch (failure.cause) {
    case Cause::HttpStatus: {
        const QString text = httpStatusText(failure.status);
        return text.isEmpty() ? u"HTTP %1"_s.arg(failure.status)
                              : u"HTTP %1 %2"_s.arg(failure.status).arg(text);
    }
    case Cause::Timeout:
        return u"timeout"_s;
    case Cause::ConnectionRefused:
        return u"connection refused"_s;
    case Cause::HostNotFound:
        return u"host not found"_s;
    case Cause::TooLarge:
        return u"too large"_s;
    case Cause::RedirectRefused:
        return u"redirect refused"_s;
    case Cause::NotWebAddress:
        return u"not a web address"_s;
    case Cause::ProxyRefused:
        return u"proxy refused"_s;
    case Cause::ProxyUnreachable:
        return u"proxy not reached"_s;
    case Cause::Other:
        break;
    }
    return failure.reason.isEmpty() ? u"failed"_s : failure.reason;
}

QList<ResearchLog::Entry> ResearchLog::failures() const
{
    QList<Entry> out;
    for (const Entry& entry : m_entries) {
        if (!entry.loaded)
            out.append(entry);
    }
    return out;
}

QStringList ResearchLog::cells(const Entry& entry)
{
    return {entry.address,
            entry.term,
            entry.outcome,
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
