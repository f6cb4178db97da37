/*
 * Parses driver command lines and turns each benchmark's rounds into min/median/max rows on
 * stdout. Figure and failure lines are held until the Report is destroyed, then printed after all
 * other output or appended to the figures file. A failed round is nan: row turns any nan into a
 * failure line, and ratios carries nan through. m_failed latches on the first failure, and each
 * printed line is flushed at once.
 */
#include "Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace
{
// Suffixes are lowercase only: "100k" gives 100000, "1.5m" gives 1500000, while "4M" or "10kb"
// give -1.
long parseSize(const std::string& text)
{
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    const std::string suffix = end;
    if (suffix == "k")
        return long(number * 1e3);
    if (suffix == "m")
        return long(number * 1e6);
    return suffix.empty() ? long(number) : -1;
}

std::string formatted(double value, const std::string& unit)
{
    char text[64];
    // Ratios get three decimals (1.23456 prints "1.235"), everything else one.
    std::snprintf(text, sizeof text, unit == "x" ? "%.3f" : "%.1f", value);
    return text;
}
} // namespace

DriverOptions parseDriverOptions(int argc, char** argv, std::vector<long> defaultSizes)
{
    DriverOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A --rounds value below 1 or not a number becomes 1; a final --rounds or --figures with
        // no value goes to rest.
        if (arg == "--rounds" && i + 1 < argc)
            options.rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--figures" && i + 1 < argc)
            options.figuresFile = argv[++i];
        else if (!arg.empty() && arg[0] >= '0' && arg[0] <= '9' && parseSize(arg) > 0)
            options.sizes.push_back(parseSize(arg));
        else
            options.rest.push_back(arg);
    }
    // Sizes given on the command line replace the defaults entirely.
    if (options.sizes.empty())
        options.sizes = std::move(defaultSizes);
    return options;
}

// 4000000 gives "4m", 250000 gives "250k", 1500000 gives "1500k" and 1234 gives "1234".
std::string sizeLabel(long size)
{
    if (size % 1000000 == 0)
        return std::to_string(size / 1000000) + "m";
    if (size % 1000 == 0)
        return std::to_string(size / 1000) + "k";
    return std::to_string(size);
}

// nan samples are dropped first, and an even count averages the middle two: {3,1,4,2} has median
// 2.5. With none left, all three are nan.
Summary summarize(std::vector<double> samples)
{
    std::erase_if(samples, [](double x) { return std::isnan(x); });
    if (samples.empty())
        return {std::nan(""), std::nan(""), std::nan("")};
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return {samples.front(), median, samples.back()};
}

Report::Report(const DriverOptions& options) : m_figuresFile(options.figuresFile) {}

Report::~Report()
{
    // Without a file to collect them, the figure lines end this program's output.
    if (m_figuresFile.empty()) {
        for (const std::string& line : m_figures)
            std::printf("%s\n", line.c_str());
        return;
    }
    // Appending lets several driver runs collect their lines in one file.
    std::ofstream file(m_figuresFile, std::ios::app);
    for (const std::string& line : m_figures)
        file << line << '\n';
}

void Report::heading(const std::string& title)
{
    std::printf("\n%-44s %10s %10s %10s\n", title.c_str(), "min", "median", "max");
    std::fflush(stdout);
}

void Report::row(const std::string& label, const std::vector<double>& samples,
                 const std::string& unit, const std::string& figure, std::optional<Limit> limit)
{
    const auto failedRounds =
        std::count_if(samples.begin(), samples.end(), [](double x) { return std::isnan(x); });
    // An empty sample list counts as one failed round of one, "1/1"; two nan out of five give
    // "2/5".
    if (failedRounds > 0 || samples.empty()) {
        const std::string rounds = std::to_string(samples.empty() ? 1 : failedRounds) + '/' +
                                   std::to_string(samples.empty() ? 1 : samples.size());
        std::printf("%-44s FAILED in %s rounds\n", label.c_str(), rounds.c_str());
        std::fflush(stdout);
        m_failed = true;
        if (!figure.empty())
            m_figures.push_back("failed " + figure + " rounds=" + rounds);
        return;
    }
    const Summary s = summarize(samples);
    // Only the median is held against the limit.
    const bool over = limit && s.median > limit->most;
    std::printf("%-44s %10s %10s %10s %s%s\n", label.c_str(), formatted(s.min, unit).c_str(),
                formatted(s.median, unit).c_str(), formatted(s.max, unit).c_str(), unit.c_str(),
                limit
                    ? ((over ? "  OVER limit " : "  limit ") + formatted(limit->most, unit)).c_str()
                    : "");
    std::fflush(stdout);
    if (figure.empty())
        return;
    std::string line = "figure " + figure + " min=" + formatted(s.min, unit) +
                       " median=" + formatted(s.median, unit) + " max=" + formatted(s.max, unit);
    if (limit)
        line += " limit=" + formatted(limit->most, unit) + (over ? " over=yes" : " over=no");
    m_figures.push_back(line);
}

void Report::failure(const std::string& what)
{
    std::printf("FAILED: %s\n", what.c_str());
    std::fflush(stdout);
    m_failed = true;
    m_figures.push_back("failed " + what);
}

// The result is as long as the longer input; a position past the shorter side, with a nan, or with
// b not above 0 gives nan: a={2,4} and b={1,0,3} give {2, nan, nan}.
std::vector<double> Report::ratios(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> result;
    for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
        const bool both = i < a.size() && i < b.size() && !std::isnan(a[i]) && !std::isnan(b[i]);
        result.push_back(both && b[i] > 0 ? a[i] / b[i] : std::nan(""));
    }
    return result;
}
