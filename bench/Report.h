#pragma once

#include <optional>
#include <string>
#include <vector>

// What every benchmark driver takes on its command line:
//   [--rounds N] [--figures FILE] [SIZE...] [anything else, kept in order]
// Sizes are counts of phrases or lines, written 100000, 100k, 1m or 4m.
struct DriverOptions {
    int rounds = 5;
    std::string figuresFile;
    std::vector<long> sizes;
    std::vector<std::string> rest;
};
DriverOptions parseDriverOptions(int argc, char** argv, std::vector<long> defaultSizes);

// 100k, 1m, 4m: the suffix of a figure's name.
std::string sizeLabel(long size);

struct Summary {
    double min = 0, median = 0, max = 0;
};
Summary summarize(std::vector<double> samples);

// The most a figure's median should be, when the project sets one: printed
// beside the figure, never a reason for a benchmark to fail.
struct Limit {
    double most;
};

// The rounds of one benchmark side by side, printed as rows of min / median /
// max; the named ones are also kept as figure lines for scripts:
//   figure NAME min=X median=Y max=Z [limit=L over=yes|no]
// A round that failed leaves nan (a ratio with a failed side too): its row and
// figure become a failure line instead, never a figure:
//   failed NAME rounds=K/N
class Report
{
public:
    explicit Report(const DriverOptions& options);
    ~Report();

    void heading(const std::string& title);
    // unit "x" marks a ratio (three decimals); anything else one decimal.
    void row(const std::string& label, const std::vector<double>& samples, const std::string& unit,
             const std::string& figure = {}, std::optional<Limit> limit = {});
    // Something that is no figure failed (outputs that differ, a side that did
    // not run): printed, kept as a failure line, and failed() is true.
    void failure(const std::string& what);
    bool failed() const { return m_failed; }
    // Rows that compare two sides round by round: a[i] / b[i], nan where either
    // side failed that round.
    static std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b);

private:
    std::string m_figuresFile;
    std::vector<std::string> m_figures;
    bool m_failed = false;
};
