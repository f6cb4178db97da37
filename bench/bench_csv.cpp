// CSV and TSV results files of a million rows beside raw files of the same
// rows, in the same run: each export and import at most 1.5 x its raw twin.
// Rounds alternate the formats so a busy machine weighs on both alike; the
// median round counts.
#include "core/results/CsvFile.h"
#include "core/results/RawFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Wall-clock time, and the processor time the work itself took, which other
// programs on a busy machine disturb less.
struct Time {
    double wall = 0;
    double cpu = 0;
};

double cpuNow()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Time timed(const std::function<bool()>& work, bool* ok)
{
    // Each starts from a heap that gave back what it could: memory freed by the
    // one before would otherwise spare the next its page faults.
    malloc_trim(0);
    QElapsedTimer timer;
    const double cpuStart = cpuNow();
    timer.start();
    *ok = work() && *ok;
    return {double(timer.nsecsElapsed()) / 1e6, cpuNow() - cpuStart};
}

Time median(const std::vector<Time>& times)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const Time& t : times) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

// Phrases as a research gives them, one in eight with a comma or a quote that
// CSV has to quote, one in sixteen in Cyrillic.
QStringList rows(int count)
{
    QRandomGenerator random(20261215);
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString phrase = u"keyword phrase "_s + QString::number(random.bounded(5000000));
        if (i % 8 == 3)
            phrase += u", \"quoted\""_s;
        if (i % 16 == 5)
            phrase = u"ключевая фраза "_s + QString::number(i);
        lines.append(QString::number(random.bounded(2000000)) + u'=' + phrase);
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const QStringList lines = rows(count);
    QTemporaryDir dir;
    const QString raw = dir.filePath(u"k.okr"_s);
    const QString csv = dir.filePath(u"k.csv"_s);
    const QString tsv = dir.filePath(u"k.tsv"_s);
    std::vector<Time> rawWrite, csvWrite, tsvWrite, rawRead, csvRead, tsvRead;
    bool ok = true;
    QString error;
    // Round 0 is a warm-up: the first to ask for the memory pays its page faults.
    for (int round = 0; round <= rounds; ++round) {
        rawWrite.push_back(timed([&] { return RawFile::write(raw, lines, &error); }, &ok));
        csvWrite.push_back(
            timed([&] { return CsvFile::write(csv, CsvFile::Dialect::Csv, lines, &error); }, &ok));
        tsvWrite.push_back(
            timed([&] { return CsvFile::write(tsv, CsvFile::Dialect::Tsv, lines, &error); }, &ok));
        // What a read gives is checked and freed outside the time it takes.
        QStringList back;
        const auto keep = [&](std::optional<QStringList> read) {
            back = read ? std::move(*read) : QStringList();
            return read.has_value();
        };
        rawRead.push_back(timed([&] { return keep(RawFile::read(raw, &error)); }, &ok));
        ok = ok && back.size() == count;
        back.clear();
        csvRead.push_back(
            timed([&] { return keep(CsvFile::read(csv, CsvFile::Dialect::Csv, &error)); }, &ok));
        ok = ok && back == lines;
        back.clear();
        tsvRead.push_back(
            timed([&] { return keep(CsvFile::read(tsv, CsvFile::Dialect::Tsv, &error)); }, &ok));
        ok = ok && back.size() == count;
        back.clear();
    }
    for (auto* times : {&rawWrite, &csvWrite, &tsvWrite, &rawRead, &csvRead, &tsvRead})
        times->erase(times->begin());
    const auto megabytes = [](const QString& path) {
        return double(QFile(path).size()) / (1 << 20);
    };
    std::printf("rows %d, %d rounds, medians; raw %.1f MB, CSV %.1f MB, TSV %.1f MB\n", count,
                rounds, megabytes(raw), megabytes(csv), megabytes(tsv));
    std::printf("%-22s %10s %8s %10s %8s\n", "", "wall", "", "processor", "");
    const auto show = [](const char* what, const std::vector<Time>& times,
                         const std::vector<Time>& baseline) {
        const Time t = median(times);
        const Time base = median(baseline);
        std::printf("%-22s %7.1f ms %5.2f x %7.1f ms %5.2f x raw\n", what, t.wall,
                    t.wall / base.wall, t.cpu, t.cpu / base.cpu);
    };
    show("raw write (Save)", rawWrite, rawWrite);
    show("CSV export", csvWrite, rawWrite);
    show("TSV export", tsvWrite, rawWrite);
    show("raw read (Load)", rawRead, rawRead);
    show("CSV import", csvRead, rawRead);
    show("TSV import", tsvRead, rawRead);
    if (!ok)
        std::printf("FAILED: %s\n", qPrintable(error));
    return ok ? 0 : 1;
}
