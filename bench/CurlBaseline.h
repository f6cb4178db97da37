#pragma once

#include "BareGumbo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

// The baseline for fetching pages: curl fetching every address in one process
// into folder (files 0, 1, ...), then a bare gumbo parse of each; parseMs is
// negative when a page is missing.
struct CurlBaseline {
    double curlMs = 0;
    double parseMs = 0;
};

inline CurlBaseline curlAndParse(const QStringList& urls, const QDir& folder)
{
    QStringList args{QStringLiteral("-s")};
    for (int i = 0; i < urls.size(); ++i)
        args << QStringLiteral("-o") << folder.filePath(QString::number(i)) << urls.at(i);
    CurlBaseline result;
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("curl"), args);
    result.curlMs = double(timer.nsecsElapsed()) / 1e6;
    for (int i = 0; i < urls.size(); ++i) {
        QFile body(folder.filePath(QString::number(i)));
        if (!body.open(QIODevice::ReadOnly))
            return {result.curlMs, -1};
        result.parseMs += bareGumboMs(body.readAll());
    }
    return result;
}
