// Raw results files at each size (100k, 1m and 4m lines by default), from a file
// that bench_input writes; every round runs, each in a fresh process and in turn:
//  - Load Results + its sort: as a whole process (started as the program starts,
//    the main window loading through its handler, the sorted file written
//    plainly) beside `sort -s -t= -k1,1nr FILE > OUT`, also a whole process;
//    and timed inside the process beside the same in plain C++ (read, split,
//    stable sort), also timed inside its process. All three sorted files are
//    checked to be the same every round.
//  - Save Results of the loaded file, timed inside the process, beside a copy
//    of the file timed inside a process of its own (read, write, fsync; and
//    without the fsync) and plain C++ (rebuild the lines, write, fsync): all
//    in-process. The saved file is checked to be the loaded one byte for byte.
// The baselines start with the program's heap tunable (runBaseline).
//   bench_files [--rounds N] [--figures FILE] [SIZE...]
//   bench_files --load FILE N OUT | --save FILE N OUT    one fresh process's run
#include "Child.h"
#include "FilesRun.h"
#include "Report.h"
#include "SizeDriver.h"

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

    Samples load, loadWhole, sort, cppLoad, save, cpSync, cp, cppSave;
    std::vector<double> loadBase;
    int differ = 0;
    const auto same = [&](bool equal) { differ += equal ? 0 : 1; };
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<std::function<void()>> loads{
            [&] {
                const ChildRun run = runChild({self, "--load", input, n, ours});
                load.add(run.value("load_ms"), run.value("peak_mb"));
                loadWhole.add(run.wallMs, run.peakMb);
                loadBase.push_back(run.value("base_mb"));
            },
            [&] {
                const ChildRun run = runBaselineShell("LC_ALL=C sort -s -t= -k1,1nr " +
                                                      quoted(input) + " > " + quoted(sorted));
                sort.add(run.wallMs, run.peakMb);
            },
            [&] {
                const ChildRun run = runBaseline({bin + "/bench_baseline", "load", input, cpp});
                cppLoad.add(run.value("ms"), run.value("peak_mb"));
            },
        };
        inTurn(round, loads);
        same(sameFile(ours, sorted) && sameFile(ours, cpp));
        for (const std::string& name : {ours, sorted, cpp})
            std::remove(name.c_str());

        // Each save writes a new file; what a copy leaves unwritten is synced
        // before the next step, so no step pays for another's writing.
        std::vector<std::function<void()>> saves{
            [&] {
                const ChildRun run = runChild({self, "--save", input, n, saved});
                save.add(run.value("save_ms"), run.value("peak_mb"));
                same(sameFile(saved, input));
                std::remove(saved.c_str());
            },
            [&] {
                const ChildRun run =
                    runBaseline({bin + "/bench_baseline", "copy", input, copy, "sync"});
                cpSync.add(run.value("ms"), run.value("peak_mb"));
                same(sameFile(copy, input));
                std::remove(copy.c_str());
            },
            [&] {
                const ChildRun run = runBaseline({bin + "/bench_baseline", "copy", input, copy});
                cp.add(run.value("ms"), run.value("peak_mb"));
                same(sameFile(copy, input));
                runShell("sync " + quoted(copy));
                std::remove(copy.c_str());
            },
            [&] {
                const ChildRun run = runBaseline({bin + "/bench_baseline", "save", input, saved});
                cppSave.add(run.value("ms"), run.value("peak_mb"));
                same(sameFile(saved, input));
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
    const bool million = label == "1m";
    const auto limit = [million](double most) {
        return million ? std::optional<Limit>(Limit{most}) : std::nullopt;
    };
    const std::optional<Limit> saveLimit = million         ? std::optional<Limit>(Limit{0.8})
                                           : label == "4m" ? std::optional<Limit>(Limit{1.0})
                                                           : std::nullopt;
    report.heading(title);
    report.row("whole process: start, Load Results + sort, write", loadWhole.ms, "ms",
               "load_whole_ms_" + label);
    report.row("whole process: sort -s -t= -k1,1nr > file", sort.ms, "ms", "sort_ms_" + label);
    report.row("load / sort, whole processes", Report::ratios(loadWhole.ms, sort.ms), "x",
               "load_whole_vs_sort_" + label, limit(0.5));
    report.row("in-process: Load Results + sort", load.ms, "ms", "load_sort_ms_" + label);
    report.row("in-process: C++ read + split + stable_sort", cppLoad.ms, "ms",
               "load_cpp_ms_" + label);
    report.row("load + sort / C++, in-process", Report::ratios(load.ms, cppLoad.ms), "x",
               "load_sort_vs_cpp_" + label);
    report.row("peak memory, Load Results", load.peak, "MB", "load_peak_mb_" + label, limit(100));
    report.row("  of it the program before loading", loadBase, "MB");
    report.row("peak memory, sort", sort.peak, "MB");
    report.row("peak memory, C++", cppLoad.peak, "MB", "load_cpp_peak_mb_" + label);
    report.row("in-process: Save Results", save.ms, "ms", "save_ms_" + label);
    report.row("in-process: copy of the file + fsync", cpSync.ms, "ms", "cp_sync_ms_" + label);
    report.row("in-process: copy of the file", cp.ms, "ms", "cp_ms_" + label);
    report.row("in-process: C++ rebuild + write + fsync", cppSave.ms, "ms", "save_cpp_ms_" + label);
    report.row("save / (copy + fsync), in-process", Report::ratios(save.ms, cpSync.ms), "x",
               "save_vs_cp_sync_" + label, saveLimit);
    report.row("save / copy, in-process", Report::ratios(save.ms, cp.ms), "x",
               "save_vs_cp_" + label);
    report.row("save / C++, in-process", Report::ratios(save.ms, cppSave.ms), "x",
               "save_vs_cpp_" + label);
    report.row("peak memory, Save Results (after a load)", save.peak, "MB",
               "save_peak_mb_" + label);
    std::printf("loads give the same lines, saves and copies the same file, every round: %s\n",
                differ ? "NO" : "yes");
    if (differ)
        report.failure("files_outputs_" + label + " differ=" + std::to_string(differ));
    std::remove(input.c_str());
    return differ == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && (std::strcmp(argv[1], "--load") == 0 || std::strcmp(argv[1], "--save") == 0)) {
        // Started as the program starts.
        QApplication app(argc, argv);
        const QString input = QString::fromLocal8Bit(argv[2]);
        const QString out = QString::fromLocal8Bit(argv[4]);
        const int count = std::atoi(argv[3]);
        return argv[1][2] == 'l' ? runLoad(input, count, out) : runSave(input, count, out);
    }
    return runSizes(argc, argv, benchSize);
}
