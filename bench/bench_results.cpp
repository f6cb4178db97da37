// Merge + sort of a research's phrases at each size (100k, 1m and 4m by default):
// the phrases come from a file that bench_input writes, and every round runs, each
// in a fresh process and in turn, two pairs that compare like with like:
//  - in-process, input already in memory, timed inside the process: the
//    program's check all, merge into grid, sort by weight and filter (then the
//    main window's grid taking the sorted rows: reset + first paint, scroll),
//    beside the same merge + sort in plain C++ (std::unordered_set of a-z-folded
//    phrases, std::sort by weight, then first occurrence);
//  - whole processes, timed from start to exit: bench_merge_whole starting,
//    reading the file, merging, sorting and writing the result file, beside the
//    coreutils pipeline doing the same (awk keeping the first of each a-z-folded
//    phrase, then sort -s -t= -k1,1nr into a file);
// and checks every round that all four give the same lines in the same order.
// The baselines start with the program's heap tunable (runBaseline).
//   bench_results [--rounds N] [--figures FILE] [SIZE...]
//   bench_results --merge FILE N OUT [--grid]     one fresh process's merge
#include "Child.h"
#include "MergeRun.h"
#include "Report.h"
#include "SizeDriver.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace
{

std::string coreutilsPipeline(const std::string& input, const std::string& out)
{
    return "LC_ALL=C awk '{k=tolower(substr($0,index($0,\"=\")+1)); if(!(k in s)){s[k]=1; "
           "print}}' " +
           quoted(input) + " | LC_ALL=C sort -s -t= -k1,1nr > " + quoted(out);
}

bool benchSize(long size, const DriverOptions& options, Report& report, const WorkDir& dir)
{
    const std::string bin = executableDir();
    const std::string n = std::to_string(size);
    const std::string label = sizeLabel(size);
    const std::string input = dir.file("phrases-" + label + ".txt");
    if (!runChild({bin + "/bench_input", "phrases", input, n}).ok)
        return false;
    const std::string ours = dir.file("ours.txt"), whole = dir.file("whole.txt"),
                      core = dir.file("coreutils.txt"), cpp = dir.file("cpp.txt");

    std::vector<double> check, merge, sort, filter, mergeSort, cppMs, peak, inputMb, cppPeak,
        wholeMs, wholePeak, coreMs, corePeak, grid, scroll;
    double distinct = 0, kept = 0;
    int differ = 0;
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<std::function<void()>> steps{
            [&] {
                const ChildRun run =
                    runChild({bin + "/bench_results", "--merge", input, n, ours, "--grid"});
                check.push_back(run.value("check_ms"));
                merge.push_back(run.value("merge_ms"));
                sort.push_back(run.value("sort_ms"));
                filter.push_back(run.value("filter_ms"));
                mergeSort.push_back(merge.back() + sort.back());
                peak.push_back(run.value("peak_mb"));
                inputMb.push_back(run.value("input_mb"));
                grid.push_back(run.value("grid_ms"));
                scroll.push_back(run.value("scroll_ms"));
                distinct = run.value("distinct");
                kept = run.value("kept");
            },
            [&] {
                const ChildRun run = runBaseline({bin + "/bench_baseline", "merge", input, n, cpp});
                cppMs.push_back(run.value("ms"));
                cppPeak.push_back(run.value("peak_mb"));
            },
            [&] {
                const ChildRun run = runChild({bin + "/bench_merge_whole", input, n, whole});
                wholeMs.push_back(run.wallMs);
                wholePeak.push_back(run.peakMb);
            },
            [&] {
                const ChildRun run = runBaselineShell(coreutilsPipeline(input, core));
                coreMs.push_back(run.wallMs);
                corePeak.push_back(run.peakMb);
            },
        };
        inTurn(round, steps);
        if (!sameFile(ours, cpp) || !sameFile(ours, whole) || !sameFile(ours, core))
            ++differ;
        for (const std::string& file : {ours, whole, core, cpp})
            std::remove(file.c_str());
    }

    char title[160];
    std::snprintf(title, sizeof title, "merge + sort, %s phrases (%.0f distinct)", label.c_str(),
                  distinct);
    const bool million = label == "1m";
    report.heading(title);
    report.row("check all", check, "ms");
    report.row("merge into grid", merge, "ms");
    report.row("sort by weight", sort, "ms");
    char filterLabel[96];
    std::snprintf(filterLabel, sizeof filterLabel, "filter, threshold 1000 (%.0f kept)", kept);
    report.row(filterLabel, filter, "ms");
    report.row("in-process: merge + sort", mergeSort, "ms", "merge_sort_ms_" + label);
    report.row("in-process: C++ unordered_set + sort", cppMs, "ms", "merge_cpp_ms_" + label);
    report.row("merge + sort / C++, in-process", Report::ratios(mergeSort, cppMs), "x",
               "merge_sort_vs_cpp_" + label,
               million ? std::optional<Limit>(Limit{0.35}) : std::nullopt);
    report.row("whole process: start, read, merge, sort, write", wholeMs, "ms",
               "merge_whole_ms_" + label);
    report.row("whole process: awk | sort -s > file", coreMs, "ms", "merge_coreutils_ms_" + label);
    report.row("whole / coreutils, whole processes", Report::ratios(wholeMs, coreMs), "x",
               "merge_whole_vs_coreutils_" + label,
               million ? std::optional<Limit>(Limit{0.5}) : std::nullopt);
    const std::optional<Limit> peakLimit = million         ? std::optional<Limit>(Limit{100})
                                           : label == "4m" ? std::optional<Limit>(Limit{400})
                                                           : std::nullopt;
    report.row("peak memory, input and merge + sort", peak, "MB", "merge_peak_mb_" + label,
               peakLimit);
    report.row("  of it the phrase and weight lists + Qt", inputMb, "MB");
    report.row("peak memory, C++", cppPeak, "MB", "merge_cpp_peak_mb_" + label);
    report.row("peak memory, whole process", wholePeak, "MB");
    report.row("peak memory, coreutils", corePeak, "MB");
    report.row("grid reset + first paint", grid, "ms", "grid_reset_ms_" + label,
               million ? std::optional<Limit>(Limit{100}) : std::nullopt);
    report.row("grid scroll to bottom", scroll, "ms", "grid_scroll_ms_" + label);
    std::printf("same lines in the same order, all four, every round: %s\n", differ ? "NO" : "yes");
    if (differ)
        report.failure("merge_outputs_" + label + " rounds=" + std::to_string(differ) + "/" +
                       std::to_string(options.rounds));
    std::remove(input.c_str());
    return differ == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "--merge") == 0) {
        // Started as the program starts.
        QApplication app(argc, argv);
        return runMerge(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]),
                        QString::fromLocal8Bit(argv[4]),
                        argc > 5 && std::strcmp(argv[5], "--grid") == 0);
    }
    return runSizes(argc, argv, benchSize);
}
