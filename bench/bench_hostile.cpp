// The peak memory of hostile pages and bodies (bench/HostileCases.h), each case
// in a fresh process, beside two baselines in the same rounds: a bare Qt
// process (bench_bare_qt) and this driver's child started as the cases' are and
// ended at once. A case's page is read straight with HtmlDocument::parse, or
// loaded through a PageLoader from a server on 127.0.0.1 in the child, which
// sends the endless chunked body and the deflate bomb as a real server would.
// Every case should stay under 300 MB at its peak (a limit printed beside each
// figure) and must be read or refused as the table says (a failure otherwise).
//   bench_hostile [--rounds N] [--figures FILE]
//   bench_hostile --case ID [FILE] | --idle      one fresh process's run
//   bench_hostile --write FOLDER                 writes the bodies the cases read
#include "Child.h"
#include "DeflateBomb.h"
#include "HostileCases.h"
#include "HostileChild.h"
#include "HostilePages.h"
#include "PeakMemory.h"
#include "Report.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>

namespace
{

constexpr double boundMb = 300;
constexpr long long bombSpaces = 256LL << 20;

std::string inputOf(const HostileCases::Case& hostile, const std::string& folder)
{
    return folder + '/' + hostile.id + ".body";
}

// Each body once, for every round's children to read; in a process of its own,
// so the driver stays small: the kernel counts a child's peak from its parent's.
bool writeInputs(const std::string& folder)
{
    for (const HostileCases::Case& hostile : HostileCases::all) {
        const std::string path = inputOf(hostile, folder);
        bool written = true;
        if (hostile.way == HostileCases::Way::LoadDeflated) {
            written = writeDeflatedSpaces(path, bombSpaces);
        } else if (hostile.page) {
            const auto& kinds = HostilePages::kinds();
            const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) {
                return std::strcmp(k.name, hostile.page) == 0;
            });
            if (kind == kinds.end())
                return false;
            const QByteArray page = kind->make();
            std::ofstream file(path, std::ios::binary);
            written = bool(file.write(page.constData(), page.size()).flush());
        } else {
            continue;
        }
        if (!written)
            return false;
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        std::printf("%-44s %10.2f MB\n", hostile.label, double(file.tellg()) / (1 << 20));
    }
    return true;
}

// The child's own words for how its case ended, or what became of the child.
std::string outcomeOf(const ChildRun& run)
{
    const std::string tag = "outcome: ";
    const size_t at = run.output.find(tag);
    if (at == std::string::npos)
        return run.ok ? "no outcome" : "crashed";
    return run.output.substr(at + tag.size(), run.output.find('\n', at) - at - tag.size());
}

// The child's own peak; what the kernel kept when the child could not say.
double peakOf(const ChildRun& run)
{
    const auto said = run.values.find("peak_mb");
    return said != run.values.end() && said->second > 0 ? said->second : run.peakMb;
}

struct Samples {
    std::vector<double> peak, ms;
    std::vector<std::string> outcomes;
    bool asExpected = true;
};

// The distinct outcomes of the rounds, in the order they came.
std::string outcomesOf(const Samples& samples)
{
    std::vector<std::string> distinct;
    for (const std::string& outcome : samples.outcomes)
        if (std::find(distinct.begin(), distinct.end(), outcome) == distinct.end())
            distinct.push_back(outcome);
    std::string text;
    for (const std::string& outcome : distinct)
        text += (text.empty() ? "" : " | ") + outcome;
    return text;
}

int runChildCase(int argc, char** argv)
{
    // Started as the program starts; a page that got past the bounds would end
    // this process, not the machine.
    const rlimit memory{rlim_t(3) << 30, rlim_t(3) << 30};
    setrlimit(RLIMIT_AS, &memory);
    QCoreApplication app(argc, argv);
    if (std::strcmp(argv[1], "--idle") == 0) {
        std::printf("peak_mb=%.1f\n", peakRssMb());
        return 0;
    }
    const HostileCases::Case* hostile = argc > 2 ? HostileCases::find(argv[2]) : nullptr;
    if (!hostile) {
        std::fprintf(stderr, "no such case\n");
        return 2;
    }
    return runHostileCase(*hostile, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--case") == 0 || std::strcmp(argv[1], "--idle") == 0))
        return runChildCase(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0)
        return writeInputs(argv[2]) ? 0 : 2;
    const DriverOptions options = parseDriverOptions(argc, argv, {});
    Report report(options);
    const WorkDir dir;
    const std::string bin = executableDir();
    const std::string self = bin + "/bench_hostile";
    const std::string folder = dir.file("bodies");
    std::filesystem::create_directory(folder);
    const ChildRun written = runChild({self, "--write", folder});
    std::printf("bodies, written once:\n%s", written.output.c_str());
    if (!written.ok)
        return 2;
    constexpr size_t cases = std::size(HostileCases::all);
    std::vector<Samples> samples(cases);
    std::vector<double> bareQt, idle;
    bool ok = true;
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<std::function<void()>> steps{
            [&] {
                const ChildRun run = runChild({bin + "/bench_bare_qt"});
                ok = ok && run.ok;
                bareQt.push_back(peakOf(run));
            },
            [&] {
                const ChildRun run = runChild({self, "--idle"});
                ok = ok && run.ok;
                idle.push_back(peakOf(run));
            },
        };
        for (size_t i = 0; i < cases; ++i) {
            steps.push_back([&, i] {
                const HostileCases::Case& hostile = HostileCases::all[i];
                const ChildRun run =
                    runChild({self, "--case", hostile.id, inputOf(hostile, folder)});
                Samples& s = samples[i];
                s.peak.push_back(peakOf(run));
                s.ms.push_back(run.value("ms"));
                s.outcomes.push_back(outcomeOf(run));
                s.asExpected =
                    s.asExpected && run.ok && run.value("read") == (hostile.read ? 1 : 0);
            });
        }
        inTurn(round, steps);
    }

    report.heading("hostile pages, fresh process each: peak");
    bool underBound = true, asExpected = true;
    for (size_t i = 0; i < cases; ++i) {
        const HostileCases::Case& hostile = HostileCases::all[i];
        report.row(hostile.label, samples[i].peak, "MB",
                   std::string("hostile_") + hostile.id + "_peak_mb", Limit{boundMb});
        underBound = underBound && summarize(samples[i].peak).max < boundMb;
        asExpected = asExpected && samples[i].asExpected;
    }
    report.heading("the same: decode + parse, or Navigate to done");
    for (size_t i = 0; i < cases; ++i)
        report.row(HostileCases::all[i].label, samples[i].ms, "ms");
    report.heading("baselines: a process that starts and ends");
    report.row("bare Qt process (QCoreApplication)", bareQt, "MB", "hostile_bare_qt_peak_mb");
    report.row("this driver's child, started as the cases", idle, "MB", "hostile_child_peak_mb");

    std::printf("\noutcomes, every round:\n");
    for (size_t i = 0; i < cases; ++i)
        std::printf("%-44s %s\n", HostileCases::all[i].label, outcomesOf(samples[i]).c_str());
    std::printf("every case under %.0f MB at its peak: %s\n", boundMb, underBound ? "yes" : "NO");
    std::printf("every case read or refused as expected: %s\n", asExpected ? "yes" : "NO");
    if (!asExpected)
        report.failure("hostile_outcomes: a case was not read or refused as expected");
    return ok && asExpected && !report.failed() ? 0 : 1;
}
