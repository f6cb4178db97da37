// Raw results files at each size (100k, 1m and 4m lines by default), from a file
// that bench_input writes; every round runs, each in a fresh process and in turn:
//  - Load Results + its sort, beside `sort -s -t= -k1,1nr` of the same file and
//    the same in plain C++ (read, split, stable sort), all three checked to give
//    the same lines;
//  - Save Results of the loaded file, beside `cp` + `sync` of the file, `cp`
//    alone and plain C++ (rebuild the lines, write, fsync), the saved file
//    checked to be the loaded one byte for byte.
//   bench_files [--rounds N] [--figures FILE] [SIZE...]
//   bench_files --load FILE N OUT | --save FILE N OUT    one fresh process's run
#include "Child.h"
#include "FilesRun.h"
#include "Report.h"
#include "SizeDriver.h"
#include "core/platform/HugePages.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace
{

struct Samples {
    std::vector<double> ms, peak;
    void add(double time, double peakMb)
    {
        ms.push_back(time);
        peak.push_back(peakMb);
    }
};

bool benchSize(long size, const DriverOptions& options, Report& report, const WorkDir& dir)
{
    const std::string bin = executableDir();
    const std::string self = bin + "/bench_files";
    const std::string n = std::to_string(size);
    const std::string label = sizeLabel(size);
    const std::string input = dir.file("results-" + label + ".okr");
    if (!runChild({bin + "/bench_input", "raw", input, n}).ok)
        return false;
    const std::string ours = dir.file("ours.okr"), sorted = dir.file("sorted.okr"),
                      cpp = dir.file("cpp.okr"), saved = dir.file("saved.okr"),
                      copy = dir.file("copy.okr");

    Samples load, sort, cppLoad, save, cpSync, cp, cppSave;
    std::vector<double> loadBase;
    bool same = true;
    const auto check = [&](const ChildRun& run) { same = same && run.ok; };
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<std::function<void()>> loads{
            [&] {
                const ChildRun run = runChild({self, "--load", input, n, ours});
                check(run);
                load.add(run.value("load_ms"), run.value("peak_mb"));
                loadBase.push_back(run.value("base_mb"));
            },
            [&] {
                const ChildRun run = runShell("LC_ALL=C sort -s -t= -k1,1nr " + quoted(input) +
                                              " > " + quoted(sorted));
                check(run);
                sort.add(run.wallMs, run.peakMb);
            },
            [&] {
                const ChildRun run = runChild({bin + "/bench_baseline", "load", input, cpp});
                check(run);
                cppLoad.add(run.value("ms"), run.value("peak_mb"));
            },
        };
        inTurn(round, loads);
        same = same && sameFile(ours, sorted) && sameFile(ours, cpp);

        // Each save writes a new file; what cp leaves unwritten is synced before
        // the next step, so no step pays for another's writing.
        std::vector<std::function<void()>> saves{
            [&] {
                const ChildRun run = runChild({self, "--save", input, n, saved});
                check(run);
                save.add(run.value("save_ms"), run.value("peak_mb"));
                same = same && sameFile(saved, input);
                std::remove(saved.c_str());
            },
            [&] {
                const ChildRun run = runShell("cp " + quoted(input) + " " + quoted(copy) +
                                              " && sync " + quoted(copy));
                check(run);
                cpSync.add(run.wallMs, run.peakMb);
                std::remove(copy.c_str());
            },
            [&] {
                const ChildRun run = runShell("cp " + quoted(input) + " " + quoted(copy));
                check(run);
                cp.add(run.wallMs, run.peakMb);
                runShell("sync " + quoted(copy));
                std::remove(copy.c_str());
            },
            [&] {
                const ChildRun run = runChild({bin + "/bench_baseline", "save", input, saved});
                check(run);
                cppSave.add(run.value("ms"), run.value("peak_mb"));
                same = same && sameFile(saved, input);
                std::remove(saved.c_str());
            },
        };
        inTurn(round, saves);
    }

    std::FILE* file = std::fopen(input.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    const double mb = double(std::ftell(file)) / (1 << 20);
    std::fclose(file);
    char title[160];
    std::snprintf(title, sizeof title, "raw results file, %s lines (%.1f MB)", label.c_str(), mb);
    report.heading(title);
    report.row("Load Results + sort, fresh process", load.ms, "ms", "load_sort_ms_" + label);
    report.row("baseline: sort -s -t= -k1,1nr", sort.ms, "ms", "sort_ms_" + label);
    report.row("baseline: C++ read + split + stable_sort", cppLoad.ms, "ms",
               "load_cpp_ms_" + label);
    report.row("load + sort / sort", Report::ratios(load.ms, sort.ms), "x",
               "load_sort_vs_sort_" + label);
    report.row("load + sort / C++", Report::ratios(load.ms, cppLoad.ms), "x",
               "load_sort_vs_cpp_" + label);
    report.row("peak memory, Load Results", load.peak, "MB", "load_peak_mb_" + label);
    report.row("  of it the program before loading", loadBase, "MB");
    report.row("peak memory, sort", sort.peak, "MB");
    report.row("peak memory, C++", cppLoad.peak, "MB", "load_cpp_peak_mb_" + label);
    report.row("Save Results", save.ms, "ms", "save_ms_" + label);
    report.row("baseline: cp + sync of the file", cpSync.ms, "ms", "cp_sync_ms_" + label);
    report.row("baseline: cp", cp.ms, "ms", "cp_ms_" + label);
    report.row("baseline: C++ rebuild + write + fsync", cppSave.ms, "ms", "save_cpp_ms_" + label);
    report.row("save / (cp + sync)", Report::ratios(save.ms, cpSync.ms), "x",
               "save_vs_cp_sync_" + label);
    report.row("save / cp", Report::ratios(save.ms, cp.ms), "x", "save_vs_cp_" + label);
    report.row("save / C++", Report::ratios(save.ms, cppSave.ms), "x", "save_vs_cpp_" + label);
    report.row("peak memory, Save Results (after a load)", save.peak, "MB",
               "save_peak_mb_" + label);
    std::printf("loads give the same lines, saves the same file: %s\n", same ? "yes" : "NO");
    for (const std::string& name : {input, ours, sorted, cpp})
        std::remove(name.c_str());
    return same;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && (std::strcmp(argv[1], "--load") == 0 || std::strcmp(argv[1], "--save") == 0)) {
        // Started as the program starts.
        HugePages::useForHeap(argv);
        QApplication app(argc, argv);
        const QString input = QString::fromLocal8Bit(argv[2]);
        const QString out = QString::fromLocal8Bit(argv[4]);
        const int count = std::atoi(argv[3]);
        return argv[1][2] == 'l' ? runLoad(input, count, out) : runSave(input, count, out);
    }
    return runSizes(argc, argv, benchSize);
}
