// The research history's speed and size, every round in fresh processes and
// in turn, every round's output checked:
//  - storing a run of 1M phrases (a process reading a raw results file and
//    storing it into a new history file) beside the sqlite3 shell's .import of
//    the same phrases as TSV into a table of the same shape (a phrase table
//    keyed by its text in either a-z case, with the weight), same pragmas;
//  - What Changed between two stored runs of 1M phrases beside the merge +
//    sort of 1M phrases (as bench_results), each timed inside its process;
//  - one phrase's trend over 100 weekly runs of 100,000 phrases, and the size
//    of the history file holding those runs beside their raw results files.
//   bench_history [--rounds N] [--figures FILE] [store | weeks]   (one part alone)
//   bench_history --store DB RAW | --check DB | --build DB DIR RUNS | --changes DB
//               | --trend DB PHRASE | --expect DIR RUNS [PHRASE]
//               | --merge FILE N OUT                   one fresh process's part
#include "Child.h"
#include "HistoryRun.h"
#include "MergeRun.h"
#include "Report.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace
{

// Phrases in each of the two runs that the store and What Changed parts build, and for the trend
// part the phrases a week and the number of weekly runs.
constexpr long storeSize = 1000000;
constexpr long weekSize = 100000;
constexpr int weeks = 100;

// The history file's own settings (HistoryDatabase::open), given to the shell.
const char* const shellPragmas = "PRAGMA journal_mode=WAL;\n"
                                 "PRAGMA synchronous=NORMAL;\n"
                                 "PRAGMA foreign_keys=ON;\n"
                                 "PRAGMA cache_size=-32768;\n";

// Gives the size in bytes, or 0 when the file is missing or unreadable, so an absent -wal file
// adds nothing to a sum; callers divide by 1 << 20 for megabytes.
double fileBytes(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : double(size);
}

// A WAL-mode database leaves -wal and -shm files beside the main one; all three go, so each round
// starts with no database at all. A file that is not there is simply skipped.
void removeDatabase(const std::string& path)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((path + suffix).c_str());
}

// Compares each key's value in two children's key=value outputs and prints both outputs at the
// first mismatch. Either run having failed counts as a mismatch, but only once a key is checked:
// an empty key list returns true.
bool sameValues(const ChildRun& a, const ChildRun& b, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (!a.ok || !b.ok || a.value(key) != b.value(key)) {
            std::fprintf(stderr, "%s differs: %s / %s\n", key, a.output.c_str(), b.output.c_str());
            return false;
        }
    }
    return true;
}

// Two parts on the same two stored runs: storing one run against the sqlite3 shell's import, then
// What Changed against merge + sort. `same` carries over both, so a mismatch in either part makes
// the result false.
bool benchStore(const DriverOptions& options, Report& report, const WorkDir& dir)
{
    const std::string bin = executableDir(), self = bin + "/bench_history";
    const std::string weeksDir = dir.file("store");
    std::filesystem::create_directory(weeksDir);
    // Writes week-1 and week-2 of storeSize phrases each; week-1 is also written as TSV for the
    // shell.
    if (!runChild({bin + "/bench_input", "weeks", weeksDir, std::to_string(storeSize), "2"}).ok)
        return false;
    const std::string raw = weeksDir + "/week-1.okr", tsv = weeksDir + "/week-1.tsv";
    // Reads the raw files themselves and prints the counts, sums and changes that every round's
    // output is held to.
    const ChildRun expected = runChild({self, "--expect", weeksDir, "2"});
    if (!expected.ok)
        return false;

    const std::string ours = dir.file("ours.sqlite"), shell = dir.file("shell.sqlite");
    const std::string script = dir.file("import.sql");
    // The table copies the history's phrase table: text unique regardless of case, plus a weight.
    // `.mode tabs` makes `.import` split each line at the tab into those two columns.
    std::ofstream(script) << shellPragmas
                          << "CREATE TABLE phrase(shown TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                             " weight INTEGER NOT NULL);\n"
                             ".mode tabs\n"
                             ".import "
                          << quoted(tsv) << " phrase\n";
    std::vector<double> storeMs, importMs, storePeak, importPeak, storeBytes, importBytes;
    bool same = true;
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<std::function<void()>> steps{
            [&] {
                removeDatabase(ours);
                const ChildRun run = runChild({self, "--store", ours, raw});
                const ChildRun check = runChild({self, "--check", ours});
                // The stored file is read back by a separate child. A failed store records NaN
                // instead of a time, so the round shows as a failure rather than a figure.
                same = same && run.ok && sameValues(check, expected, {"count", "sum", "first"});
                storeMs.push_back(run.ok ? run.wallMs : std::nan(""));
                storePeak.push_back(run.peakMb);
                storeBytes.push_back(fileBytes(ours) / (1 << 20));
            },
            [&] {
                removeDatabase(shell);
                // The check query prints lines such as "count=1000000 sum=…" in the key=value form
                // that value() reads, with `first` being the weight of the first row imported.
                const ChildRun run = runChild({"sqlite3", "-batch", shell, ".read " + script});
                const ChildRun check =
                    runShell("sqlite3 -batch " + quoted(shell) +
                             " \"SELECT 'count=' || count(*) || ' sum=' || sum(weight) FROM phrase;"
                             " SELECT 'first=' || weight FROM phrase WHERE rowid = 1;\"");
                // The shell says nothing when all went in.
                same = same && run.ok && run.output.find("wal") != std::string::npos &&
                       sameValues(check, expected, {"count", "sum", "first"});
                importMs.push_back(run.ok ? run.wallMs : std::nan(""));
                importPeak.push_back(run.peakMb);
                importBytes.push_back(fileBytes(shell) / (1 << 20));
            },
        };
        inTurn(round, steps);
    }
    report.heading("storing a run of 1M phrases, whole processes");
    report.row("storeRun into a new history file", storeMs, "ms", "history_store_ms_1m");
    report.row("baseline: sqlite3 .import of the same TSV", importMs, "ms",
               "history_sqlite_import_ms_1m");
    // Limit 1.0: storing must be no slower than the shell's bare import.
    report.row("store / sqlite3 .import", Report::ratios(storeMs, importMs), "x",
               "history_store_1m_vs_sqlite_import", Limit{1.0});
    report.row("peak memory, store", storePeak, "MB");
    report.row("peak memory, sqlite3", importPeak, "MB");
    report.row("file size, history", storeBytes, "MB");
    report.row("file size, sqlite3", importBytes, "MB");
    std::printf("both hold every phrase with its weight: %s\n", same ? "yes" : "NO");
    removeDatabase(ours);
    removeDatabase(shell);

    // What Changed between the two weeks, beside the merge + sort of 1M phrases.
    const std::string two = dir.file("two.sqlite");
    const std::string phrases = dir.file("phrases-1m.txt"), merged = dir.file("merged.txt"),
                      first = dir.file("merged-first.txt");
    // Both weeks are stored once, outside the rounds; each --changes child only reads this file.
    if (!runChild({self, "--build", two, weeksDir, "2"}).ok ||
        !runChild({bin + "/bench_input", "phrases", phrases, std::to_string(storeSize)}).ok)
        return false;
    std::vector<double> changesMs, openMs, mergeSortMs, changesPeak, mergePeak;
    double distinct = -1;
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<std::function<void()>> steps{
            [&] {
                const ChildRun run = runChild({self, "--changes", two});
                // The child must report a sorted result, and all eight added, gone, risen and
                // fallen counts and weight sums must match what the raw files give.
                same = same && run.value("sorted") == 1 &&
                       sameValues(run, expected,
                                  {"added", "added_sum", "gone", "gone_sum", "risen", "risen_sum",
                                   "fallen", "fallen_sum"});
                changesMs.push_back(run.value("changes_ms"));
                openMs.push_back(run.value("open_ms"));
                changesPeak.push_back(run.peakMb);
            },
            [&] {
                const ChildRun run =
                    runChild({self, "--merge", phrases, std::to_string(storeSize), merged});
                // The baseline is measured inside its process as merge plus sort, to match
                // changes_ms, which also excludes start-up.
                mergeSortMs.push_back(run.value("merge_ms") + run.value("sort_ms"));
                mergePeak.push_back(run.value("peak_mb"));
                // distinct starts at -1, so the first round's merge becomes the reference; every
                // later round must give the same distinct count and a byte-identical merged file.
                if (distinct < 0) {
                    distinct = run.value("distinct");
                    std::filesystem::copy_file(merged, first);
                }
                same =
                    same && run.ok && run.value("distinct") == distinct && sameFile(merged, first);
            },
        };
        inTurn(round, steps);
    }
    char title[160];
    std::snprintf(title, sizeof title,
                  "What Changed, 1M phrases a run (%.0f added, %.0f gone, %.0f risen, %.0f fallen)",
                  expected.value("added"), expected.value("gone"), expected.value("risen"),
                  expected.value("fallen"));
    report.heading(title);
    report.row("changes between the two runs", changesMs, "ms", "history_changes_ms_1m");
    report.row("  opening the file before it", openMs, "ms");
    report.row("baseline: merge + sort of 1M phrases", mergeSortMs, "ms");
    // Limit 1.0: What Changed must be no slower than merging and sorting one run.
    report.row("changes / merge + sort", Report::ratios(changesMs, mergeSortMs), "x",
               "history_changes_1m_vs_merge_sort", Limit{1.0});
    report.row("peak memory, changes", changesPeak, "MB");
    report.row("peak memory, merge + sort", mergePeak, "MB");
    std::printf("changes as the raw files tell them, merges alike: %s\n", same ? "yes" : "NO");
    removeDatabase(two);
    std::filesystem::remove_all(weeksDir);
    return same;
}

bool benchWeeks(const DriverOptions& options, Report& report, const WorkDir& dir)
{
    const std::string bin = executableDir(), self = bin + "/bench_history";
    const std::string weeksDir = dir.file("weeks");
    std::filesystem::create_directory(weeksDir);
    if (!runChild({bin + "/bench_input", "weeks", weeksDir, std::to_string(weekSize),
                   std::to_string(weeks)})
             .ok)
        return false;
    // The phrase: the heaviest of the last week.
    std::ifstream last(weeksDir + "/week-" + std::to_string(weeks) + ".okr");
    std::string line;
    std::getline(last, line);
    // Raw lines are weight=phrase ending in \r, so "1234=car wash\r" gives "car wash". On a line
    // with no \r, substr runs to the end of the line.
    const std::string phrase =
        line.substr(line.find('=') + 1, line.find('\r') - line.find('=') - 1);
    // The expected values for this phrase, present and trend_sum, come from the 100 raw files
    // directly.
    const ChildRun expected = runChild({self, "--expect", weeksDir, std::to_string(weeks), phrase});
    const std::string db = dir.file("weeks.sqlite");
    if (!expected.ok || !runChild({self, "--build", db, weeksDir, std::to_string(weeks)}).ok)
        return false;

    double rawBytes = 0;
    for (int week = 1; week <= weeks; ++week)
        rawBytes += fileBytes(weeksDir + "/week-" + std::to_string(week) + ".okr");
    // In WAL mode, written pages may still be in the -wal file rather than the main one, so both
    // are counted as the history's size.
    const double dbBytes = fileBytes(db) + fileBytes(db + "-wal");

    std::vector<double> trendMs;
    bool same = true;
    for (int round = 0; round < options.rounds; ++round) {
        const ChildRun run = runChild({self, "--trend", db, phrase});
        // A trend must have one point per weekly run. The runs where the phrase is present, and
        // the sum of its weights, must match the raw files.
        same = same && run.ok && run.value("points") == weeks &&
               run.value("present") == expected.value("present") &&
               run.value("sum") == expected.value("trend_sum");
        trendMs.push_back(run.value("trend_ms"));
    }
    report.heading("100 weekly runs of 100,000 phrases (10% new each week)");
    report.row("one phrase's trend over the 100 runs", trendMs, "ms", "history_trend_ms_100_runs",
               Limit{20});
    report.row("history file", {dbBytes / (1 << 20)}, "MB");
    report.row("the 100 raw results files", {rawBytes / (1 << 20)}, "MB");
    // Limit 0.5: the history must take at most half the bytes of the raw files it holds.
    report.row("history file / raw files", {dbBytes / rawBytes}, "x",
               "history_bytes_per_raw_byte_100_runs", Limit{0.5});
    std::printf("trend as the raw files tell it (%.0f of %d runs): %s\n", expected.value("present"),
                weeks, same ? "yes" : "NO");
    removeDatabase(db);
    std::filesystem::remove_all(weeksDir);
    return same;
}

// Each mode needs an exact argument count. Any other form returns 2, which the parent sees as a
// failed child.
int child(int argc, char** argv)
{
    const auto arg = [&](int i) { return QString::fromLocal8Bit(argv[i]); };
    const std::string mode = argv[1];
    if (mode == "--store" && argc == 4)
        return HistoryRun::store(arg(2), arg(3), 1);
    if (mode == "--check" && argc == 3)
        return HistoryRun::check(arg(2));
    if (mode == "--build" && argc == 5)
        return HistoryRun::build(arg(2), arg(3), std::atoi(argv[4]));
    if (mode == "--changes" && argc == 3)
        return HistoryRun::changes(arg(2));
    if (mode == "--trend" && argc == 4)
        return HistoryRun::trend(arg(2), arg(3));
    if (mode == "--expect" && (argc == 4 || argc == 5))
        return HistoryRun::expect(arg(2), std::atoi(argv[3]), argc == 5 ? arg(4) : QString());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // --merge is checked first because it alone needs a QApplication, as the main program has.
    if (argc >= 5 && std::strcmp(argv[1], "--merge") == 0) {
        // Started as the program starts, as in bench_results.
        QApplication app(argc, argv);
        return runMerge(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]),
                        QString::fromLocal8Bit(argv[4]), false);
    }
    // Any other option of at least three arguments is a child's part, except the driver's own
    // --rounds and --figures, which also take a value.
    if (argc >= 3 && std::strncmp(argv[1], "--", 2) == 0 && std::strcmp(argv[1], "--rounds") != 0 &&
        std::strcmp(argv[1], "--figures") != 0) {
        // Started as pelikard-cli starts.
        QCoreApplication app(argc, argv);
        return child(argc, argv);
    }
    const DriverOptions options = parseDriverOptions(argc, argv, {});
    // With overwrite 0 this only sets the offscreen platform when the variable is unset. Children
    // inherit it, so their QApplication starts without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Report report(options);
    const WorkDir dir;
    // With no part named, both parts run; otherwise only the parts whose names are given.
    const auto part = [&](const char* name) {
        return options.rest.empty() ||
               std::find(options.rest.begin(), options.rest.end(), name) != options.rest.end();
    };
    bool ok = true;
    if (part("store"))
        ok = benchStore(options, report, dir);
    if (part("weeks"))
        ok = benchWeeks(options, report, dir) && ok;
    return ok ? 0 : 1;
}
