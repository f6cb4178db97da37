#include "core/research/RetryPolicy.h"

#include <QLocale>
#include <algorithm>

namespace
{
std::optional<QDateTime> httpDate(const QString& text)
{
    // The preferred form first, then the two obsolete ones senders still use.
    static const char* const forms[] = {"ddd, dd MMM yyyy HH:mm:ss 'GMT'",
                                        "dddd, dd-MMM-yy HH:mm:ss 'GMT'",
                                        "ddd MMM d HH:mm:ss yyyy"};
    const QLocale c = QLocale::c();
    const QString simplified = text.simplified();
    for (const char* form : forms) {
        QDateTime when = c.toDateTime(simplified, QString::fromLatin1(form));
        if (when.isValid()) {
            when.setTimeSpec(Qt::UTC);
            // Two-digit years are read as 19xx; the obsolete form means the nearest century.
            if (when.date().year() < 1970)
                when = when.addYears(100);
            return when;
        }
    }
    return std::nullopt;
}
} // namespace

std::optional<qint64> parseRetryAfter(const QString& value, const QDateTime& now)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qulonglong seconds = text.toULongLong(&isNumber);
    if (isNumber) {
        // Anything beyond a day is cut by the cap anyway; keep the product in range.
        return qint64(std::min<qulonglong>(seconds, 86'400ULL * 365)) * 1000;
    }
    const std::optional<QDateTime> when = httpDate(text);
    if (!when)
        return std::nullopt;
    return std::max<qint64>(0, now.msecsTo(*when));
}

std::optional<int> RetryPolicy::nextWaitMs(int retriesDone, int waitedMs, const QString& retryAfter,
                                           const QDateTime& now) const
{
    const int left = capMs - waitedMs;
    if (retriesDone >= maxRetries || left <= 0)
        return std::nullopt;
    const std::optional<qint64> asked = parseRetryAfter(retryAfter, now);
    const qint64 wait = asked ? *asked : qint64(baseMs) << std::min(retriesDone, 30);
    return int(std::min<qint64>(wait, left));
}
