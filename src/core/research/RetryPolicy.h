#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// When a page the service answered "busy" (429, 503) is asked for again: after
// the wait its Retry-After gives, else after base, twice base, four times base;
// a few more tries at most, and never more than the cap of waiting in all for
// one page (a longer wait is cut to what is left).
struct RetryPolicy {
    int baseMs = 2'000;
    int capMs = 120'000;
    int maxRetries = 3;

    static bool isBusy(int status) { return status == 429 || status == 503; }

    // The wait before retry number `retriesDone + 1`, or none when the page
    // fails now. `waitedMs` is what this page has waited already.
    std::optional<int> nextWaitMs(int retriesDone, int waitedMs, const QString& retryAfter,
                                  const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
};

// A Retry-After value in milliseconds from now: delta seconds or an HTTP date
// (a date in the past is no wait); none for anything else.
std::optional<qint64> parseRetryAfter(const QString& value, const QDateTime& now);
