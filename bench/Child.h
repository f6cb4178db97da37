#pragma once

#include <map>
#include <string>
#include <vector>

// One run of another process: its wall time from start to exit, the peak
// resident memory of it and of every process it waited for (so a shell
// pipeline counts its largest stage), and the key=value figures it printed.
// The kernel starts a spawned child's peak from this process's, so peakMb is
// an upper bound; our own children print theirs (peak_mb=) from zero.
struct ChildRun {
    bool ok = false;
    double wallMs = 0;
    double peakMb = 0;
    std::string output;
    std::map<std::string, double> values;

    // The figure the process printed as key=value; nan when it is missing or
    // the run failed (then wallMs and peakMb are nan too).
    double value(const std::string& key) const;
};

ChildRun runChild(const std::vector<std::string>& argv);
ChildRun runShell(const std::string& command);

// A baseline (coreutils, cp, the plain C++ version) started with the heap the
// program has: glibc's own, as the window program no longer starts itself
// again with the huge-page tunable (its arenas ask for huge pages themselves).
ChildRun runBaseline(const std::vector<std::string>& argv);
ChildRun runBaselineShell(const std::string& command);

// The benchmark executables lie side by side; this one's folder.
std::string executableDir();
// Single quotes around a path for sh.
std::string quoted(const std::string& path);
// Byte for byte, read a piece at a time.
bool sameFile(const std::string& a, const std::string& b);

// A fresh folder for a benchmark's files, removed with everything in it at the end.
class WorkDir
{
public:
    WorkDir();
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
    std::string file(const std::string& name) const { return m_path + '/' + name; }

private:
    std::string m_path;
};

// Runs the steps of one round in an order that turns with the round, so that no
// side always runs first (on a warm or a cold machine).
template <typename Step> void inTurn(int round, std::vector<Step>& steps)
{
    for (size_t i = 0; i < steps.size(); ++i)
        steps[(size_t(round) + i) % steps.size()]();
}
