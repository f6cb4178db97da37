// Merge + sort of a research's phrases at each size (100k, 1m and 4m by default):
// the phrases come from a file that bench_input writes, and every round runs, each
// in a fresh process and in turn,
//  - the program's check all, merge into grid, sort by weight and filter, then the
//    main window's grid taking the sorted rows (reset + first paint, scroll);
//  - the coreutils pipeline computing the same list: awk keeping the first of
//    each a-z-folded phrase, then sort -s -t= -k1,1nr;
//  - the same in plain C++ (std::unordered_set + std::stable_sort);
// and checks that all three give the same lines in the same order.
//   bench_results [--rounds N] [--figures FILE] [SIZE...]
//   bench_results --merge FILE N OUT [--grid]     one fresh process's merge
#include "Child.h"
#include "MergeRun.h"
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
    const std::string ours = dir.file("ours.txt"), core = dir.file("coreutils.txt"),
                      cpp = dir.file("cpp.txt");

    std::vector<double> check, merge, sort, filter, mergeSort, coreMs, cppMs, peak, inputMb,
        corePeak, cppPeak, grid, scroll;
    double distinct = 0, kept = 0;
    bool same = true;
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<std::function<void()>> steps{
            [&] {
                const ChildRun run =
                    runChild({bin + "/bench_results", "--merge", input, n, ours, "--grid"});
                same = same && run.ok;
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
                const ChildRun run = runShell(coreutilsPipeline(input, core));
                same = same && run.ok;
                coreMs.push_back(run.wallMs);
                corePeak.push_back(run.peakMb);
            },
            [&] {
                const ChildRun run = runChild({bin + "/bench_baseline", "merge", input, n, cpp});
                same = same && run.ok;
                cppMs.push_back(run.value("ms"));
                cppPeak.push_back(run.value("peak_mb"));
            },
        };
        inTurn(round, steps);
        same = same && sameFile(ours, core) && sameFile(ours, cpp);
    }

    char title[160];
    std::snprintf(title, sizeof title, "merge + sort, %s phrases (%.0f distinct)", label.c_str(),
                  distinct);
    report.heading(title);
    report.row("check all", check, "ms");
    report.row("merge into grid", merge, "ms");
    report.row("sort by weight", sort, "ms");
    char filterLabel[96];
    std::snprintf(filterLabel, sizeof filterLabel, "filter, threshold 1000 (%.0f kept)", kept);
    report.row(filterLabel, filter, "ms");
    report.row("merge + sort", mergeSort, "ms", "merge_sort_ms_" + label);
    report.row("baseline: awk | sort -s (coreutils)", coreMs, "ms", "merge_coreutils_ms_" + label);
    report.row("baseline: unordered_set + stable_sort", cppMs, "ms", "merge_cpp_ms_" + label);
    report.row("merge + sort / coreutils", Report::ratios(mergeSort, coreMs), "x",
               "merge_sort_vs_coreutils_" + label);
    report.row("merge + sort / C++", Report::ratios(mergeSort, cppMs), "x",
               "merge_sort_vs_cpp_" + label);
    report.row("peak memory, input and merge + sort", peak, "MB", "merge_peak_mb_" + label);
    report.row("  of it the phrase and weight lists + Qt", inputMb, "MB");
    report.row("peak memory, coreutils", corePeak, "MB");
    report.row("peak memory, C++", cppPeak, "MB", "merge_cpp_peak_mb_" + label);
    report.row("grid reset + first paint", grid, "ms", "grid_reset_ms_" + label);
    report.row("grid scroll to bottom", scroll, "ms", "grid_scroll_ms_" + label);
    std::printf("same lines in the same order, all three: %s\n", same ? "yes" : "NO");
    for (const std::string& file : {input, ours, core, cpp})
        std::remove(file.c_str());
    return same;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "--merge") == 0) {
        // Started as the program starts.
        HugePages::useForHeap(argv);
        QApplication app(argc, argv);
        return runMerge(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]),
                        QString::fromLocal8Bit(argv[4]),
                        argc > 5 && std::strcmp(argv[5], "--grid") == 0);
    }
    return runSizes(argc, argv, benchSize);
}
