#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The baseline for fetching pages: libcurl in this process, one handle for
// every page so its connection is kept alive as the loader keeps its own, the
// pages fetched whole into memory one after another, asked for as the loader
// asks (gzip and deflate accepted and decoded). A page that does not come, or
// comes with a status other than 200, fails the round: ms is nan and failure
// says which and why.
struct CurlPages {
    double ms = 0;
    std::vector<QByteArray> bodies;
    QString failure;
};
CurlPages curlFetch(const QStringList& urls);

// A crawler's baseline for a whole research: the same fetches, each page then
// parsed by bare gumbo and, from the second page on, followed by the
// research's pause counted from when the page was read, as the research does.
// Unlike the fetches back to back, the server then wakes from idle for every
// page, as it must for the research.
CurlPages curlCrawl(const QStringList& urls, quint32 pauseMs);

// A bare gumbo parse of each body, summed; the baseline for reading them.
double bareParseMs(const std::vector<QByteArray>& bodies);

// `count` pauses of `ms` slept one after another as the research sleeps them
// (the program's own pause), timed: what the pauses between pages cost here,
// the system's lateness in waking included.
double sleptPausesMs(int count, quint32 ms);
