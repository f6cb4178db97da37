// pelikard-cli research over pelikard-suggestd on loopback, a result page
// linking to 200 sub-pages and a pause of 1 ms, the program started, run and
// its output written; beside the sum of curl fetching the same 201 addresses
// in one process, a bare gumbo parse of the same 201 pages and the 200 pauses.
// Usage: bench_cli PELIKARD-SUGGESTD PELIKARD-CLI
#include "BareGumbo.h"
#include "Suggestd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString cli = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir dir;
    const QString data = dir.filePath(u"keywords.tsv"_s);
    if (!Suggestd::writeKeywords(data))
        return 2;
    QProcess server;
    const QString base = Suggestd::start(server, QString::fromLocal8Bit(argv[1]),
                                         {u"--related"_s, u"200"_s, u"--data"_s, data});
    if (base.isEmpty())
        return 2;
    const QString host = QUrl(base).authority();
    const QString out = dir.filePath(u"out.okr"_s);
    const QStringList cliArgs{u"research"_s, u"--pause"_s, u"1"_s, u"--service"_s,
                              host,          u"--out"_s,   out,    u"widget"_s};

    // A first run, untimed, names the addresses (a progress line per page,
    // the address last) and warms both sides up.
    QProcess first;
    first.start(cli, cliArgs);
    if (!first.waitForFinished(120'000) || first.exitCode() != 0)
        return 2;
    QStringList urls;
    for (const QByteArray& line : first.readAllStandardError().split('\n')) {
        const qsizetype at = line.lastIndexOf(": http://");
        if (at >= 0)
            urls.append(QString::fromUtf8(line.mid(at + 2)));
    }
    QStringList curlArgs{u"-s"_s};
    for (int i = 0; i < urls.size(); ++i)
        curlArgs << u"-o"_s << dir.filePath(QString::number(i)) << urls.at(i);

    // Five rounds of baseline and research in turn, medians compared: this
    // machine's timings wander from run to run.
    constexpr int runs = 5;
    QList<double> researchTimes, baselineTimes;
    double curl = 0, parse = 0;
    const double pauses = 200 * 1.0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        QProcess::execute(u"curl"_s, curlArgs);
        curl = double(timer.nsecsElapsed()) / 1e6;
        parse = 0;
        for (int i = 0; i < urls.size(); ++i) {
            QFile body(dir.filePath(QString::number(i)));
            if (!body.open(QIODevice::ReadOnly))
                return 2;
            parse += bareGumboMs(body.readAll());
        }
        baselineTimes.append(curl + parse + pauses);
        timer.restart();
        if (QProcess::execute(cli, cliArgs + QStringList{u"-q"_s}) != 0)
            return 2;
        researchTimes.append(double(timer.nsecsElapsed()) / 1e6);
    }
    server.terminate();
    server.waitForFinished();
    std::sort(researchTimes.begin(), researchTimes.end());
    std::sort(baselineTimes.begin(), baselineTimes.end());
    const double research = researchTimes.at(runs / 2);
    const double baseline = baselineTimes.at(runs / 2);

    QFile result(out);
    const qsizetype phrases = result.open(QIODevice::ReadOnly) ? result.readAll().count("\r\n") : 0;
    std::printf("pages                   %8lld\n", qint64(urls.size()));
    std::printf("phrases written         %8lld\n", qint64(phrases));
    std::printf("pelikard-cli research   %8.1f ms (median of %d)\n", research, runs);
    std::printf("baseline                %8.1f ms (median of %d; last: curl %.1f + parse %.1f + "
                "pauses %.1f)\n",
                baseline, runs, curl, parse, pauses);
    std::printf("cli / baseline          %8.2f\n", research / baseline);
    return urls.size() == 201 ? 0 : 1;
}
