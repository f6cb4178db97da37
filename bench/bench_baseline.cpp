// The practical limits the program's figures are set beside: the same work in a
// few lines of plain C++ with the standard library, no Qt.
//   bench_baseline merge FILE N OUT   weight=phrase lines: keep the first of each
//                                     a-z-folded phrase (std::unordered_set), then
//                                     std::sort by weight, largest first, and by
//                                     first occurrence
//   bench_baseline load FILE OUT      read a raw results file, split its lines,
//                                     stable-sort them by weight
//   bench_baseline save FILE OUT      from the file's weights and phrases, rebuild
//                                     the lines, write them, fsync, rename
//   bench_baseline copy FILE OUT [sync]   cp in this process: read the file and
//                                     write it to OUT, then with sync fsync it
// Each prints ms= (the work above, timed inside the process; reading the input
// for merge and save and writing OUT for merge and load are not timed) and
// peak_mb=.
#include "PeakMemory.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{

struct Row {
    long long weight;
    std::string line;
};

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long long weightOf(const std::string& text)
{
    long long weight = 0;
    std::from_chars(text.data(), text.data() + text.size(), weight);
    return weight;
}

void sortByWeight(std::vector<Row>& rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.weight > b.weight; });
}

bool writeRows(const char* path, const std::vector<Row>& rows, const char* end)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    for (const Row& row : rows) {
        std::fputs(row.line.c_str(), file);
        std::fputs(end, file);
    }
    return std::fclose(file) == 0;
}

std::string readAll(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Weights and phrases of weight=phrase lines ending in LF or CR LF.
void readPairs(const char* path, size_t count, std::vector<std::string>& weights,
               std::vector<std::string>& phrases)
{
    weights.reserve(count);
    phrases.reserve(count);
    std::ifstream file(path, std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t eq = line.find('=');
        weights.push_back(line.substr(0, eq));
        phrases.push_back(eq == std::string::npos ? std::string() : line.substr(eq + 1));
    }
}

int merge(const char* path, size_t count, const char* out)
{
    std::vector<std::string> weights, phrases;
    readPairs(path, count, weights, phrases);
    const double inputMb = currentRssMb();

    // The first of each a-z-folded phrase, then largest weight first and, among
    // equal weights, the earlier phrase first: a plain std::sort on indices.
    const auto start = Clock::now();
    std::unordered_set<std::string> seen;
    seen.reserve(phrases.size());
    struct Kept {
        long long weight;
        size_t index;
    };
    std::vector<Kept> kept;
    kept.reserve(phrases.size());
    std::string key;
    for (size_t i = 0; i < phrases.size(); ++i) {
        key = phrases[i];
        for (char& c : key)
            c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        if (seen.insert(key).second)
            kept.push_back({weightOf(weights[i]), i});
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        return a.weight != b.weight ? a.weight > b.weight : a.index < b.index;
    });
    const double ms = msSince(start);

    std::printf("ms=%.3f input_mb=%.1f peak_mb=%.1f\n", ms, inputMb, peakRssMb());
    std::vector<Row> rows;
    rows.reserve(kept.size());
    for (const Kept& k : kept)
        rows.push_back({k.weight, weights[k.index] + '=' + phrases[k.index]});
    return writeRows(out, rows, "\n") ? 0 : 1;
}

int load(const char* path, const char* out)
{
    const auto start = Clock::now();
    const std::string bytes = readAll(path);
    std::vector<Row> rows;
    size_t from = 0;
    while (from < bytes.size()) {
        size_t end = bytes.find("\r\n", from);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(from, end - from);
        rows.push_back({weightOf(line), std::move(line)});
        from = end + 2;
    }
    sortByWeight(rows);
    const double ms = msSince(start);

    std::printf("ms=%.3f peak_mb=%.1f\n", ms, peakRssMb());
    return writeRows(out, rows, "\r\n") ? 0 : 1;
}

int save(const char* path, const char* out)
{
    std::vector<std::string> weights, phrases;
    readPairs(path, 0, weights, phrases);

    const auto start = Clock::now();
    std::vector<std::string> lines;
    lines.reserve(phrases.size());
    for (size_t i = 0; i < phrases.size(); ++i)
        lines.push_back(weights[i] + '=' + phrases[i]);
    const std::string temporary = std::string(out) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return 1;
    std::string piece;
    piece.reserve(1 << 20);
    bool written = true;
    const auto flush = [&] {
        written = written && ::write(fd, piece.data(), piece.size()) == ssize_t(piece.size());
        piece.clear();
    };
    for (const std::string& line : lines) {
        if (piece.size() + line.size() + 2 > piece.capacity())
            flush();
        piece += line;
        piece += "\r\n";
    }
    flush();
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    written = written && std::rename(temporary.c_str(), out) == 0;
    const double ms = msSince(start);

    std::printf("ms=%.3f peak_mb=%.1f\n", ms, peakRssMb());
    return written ? 0 : 1;
}

int copy(const char* path, const char* out, bool sync)
{
    const auto start = Clock::now();
    const int from = ::open(path, O_RDONLY);
    const int to = ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool copied = from >= 0 && to >= 0;
    std::vector<char> piece(1 << 17);
    while (copied) {
        const ssize_t got = ::read(from, piece.data(), piece.size());
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        copied = ::write(to, piece.data(), size_t(got)) == got;
    }
    if (sync)
        copied = copied && ::fsync(to) == 0;
    copied = (to < 0 || ::close(to) == 0) && copied;
    if (from >= 0)
        ::close(from);
    const double ms = msSince(start);

    std::printf("ms=%.3f peak_mb=%.1f\n", ms, peakRssMb());
    return copied ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "merge" && argc == 5)
        return merge(argv[2], size_t(std::atol(argv[3])), argv[4]);
    if (mode == "load" && argc == 4)
        return load(argv[2], argv[3]);
    if (mode == "save" && argc == 4)
        return save(argv[2], argv[3]);
    if (mode == "copy" && (argc == 4 || (argc == 5 && std::strcmp(argv[4], "sync") == 0)))
        return copy(argv[2], argv[3], argc == 5);
    std::fprintf(stderr, "usage: bench_baseline merge FILE N OUT | load FILE OUT | save FILE OUT | "
                         "copy FILE OUT [sync]\n");
    return 2;
}
