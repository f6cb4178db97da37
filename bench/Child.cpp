/*
 * Starts other processes and measures them: spawn runs an argv with its standard output piped
 * back, drains that pipe, reaps the child with wait4 and fills a ChildRun with wall time, peak
 * resident memory, success and the key=value figures parsed from the output. runChild and
 * runBaseline both hand this process's environment to spawn, and the shell variants wrap a command
 * in sh -c. The rest are helpers: the executable's folder, sh quoting, a byte comparison of two
 * files and a temporary folder that lives as long as its WorkDir.
 */
#include "Child.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

double ChildRun::value(const std::string& key) const
{
    // A failed run has already printed its command and output from spawn, so nan comes back here
    // without a second message.
    if (!ok)
        return std::nan("");
    const auto found = values.find(key);
    if (found != values.end())
        return found->second;
    // The run failed and said so (ok is false); its rows show nan.
    std::fprintf(stderr, "no %s in the output of a child:\n%s\n", key.c_str(), output.c_str());
    return std::nan("");
}

namespace
{
// Splits the output on whitespace and keeps each word of the form key=number; a later word with
// the same key replaces an earlier one. For example "load_ms=12.5 peak_mb=40" gives two entries,
// while "a=1x", "=3" and "outcome:" are skipped.
std::map<std::string, double> parseValues(const std::string& output)
{
    std::map<std::string, double> values;
    std::istringstream words(output);
    std::string word;
    while (words >> word) {
        const auto eq = word.find('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        char* end = nullptr;
        const std::string number = word.substr(eq + 1);
        const double value = std::strtod(number.c_str(), &end);
        // strtod on an empty string leaves end at its terminator, so the empty check keeps "key="
        // from being stored as 0.
        if (!number.empty() && *end == '\0')
            values[word.substr(0, eq)] = value;
    }
    return values;
}

ChildRun spawn(const std::vector<std::string>& argv, char** environment);

} // namespace

ChildRun runChild(const std::vector<std::string>& argv)
{
    return spawn(argv, environ);
}

ChildRun runBaseline(const std::vector<std::string>& argv)
{
    return spawn(argv, environ);
}

ChildRun runBaselineShell(const std::string& command)
{
    return runBaseline({"sh", "-c", command});
}

namespace
{
ChildRun spawn(const std::vector<std::string>& argv, char** environment)
{
    ChildRun run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the pipe's write end and both original ends are
    // closed; standard error stays this process's.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or read below would never see end of file after
    // the child exits.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        std::fprintf(stderr, "could not start %s\n", args[0]);
        return run;
    }
    // The parent sleeps in read() and wait4() while the child works.
    char buffer[4096];
    ssize_t got = 0;
    // Output is drained before waiting, so a child that fills the pipe cannot block on it while
    // the parent sits in wait4.
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, size_t(got));
    close(out[0]);
    int status = 0;
    rusage usage{};
    // If wait4 fails the run keeps ok false, with its output but no parsed values.
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    const auto end = std::chrono::steady_clock::now();
    run.wallMs = std::chrono::duration<double, std::milli>(end - start).count();
    // ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MiB.
    run.peakMb = double(usage.ru_maxrss) / 1024;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.values = parseValues(run.output);
    if (!run.ok) {
        std::string command;
        for (const std::string& arg : argv)
            command += arg + ' ';
        std::fprintf(stderr, "failed: %s\n%s\n", command.c_str(), run.output.c_str());
        run.wallMs = run.peakMb = std::nan("");
    }
    return run;
}
} // namespace

ChildRun runShell(const std::string& command)
{
    return runChild({"sh", "-c", command});
}

std::string executableDir()
{
    char path[4096];
    // readlink adds no terminator, so the returned length marks the end; the folder is everything
    // before the last slash, so /opt/b/bench gives /opt/b.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string self(path, size_t(length));
    return self.substr(0, self.rfind('/'));
}

std::string quoted(const std::string& path)
{
    std::string text = "'";
    for (char c : path)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

bool sameFile(const std::string& a, const std::string& b)
{
    std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
    if (!left || !right)
        return false;
    std::vector<char> x(1 << 20), y(1 << 20);
    while (left && right) {
        left.read(x.data(), std::streamsize(x.size()));
        right.read(y.data(), std::streamsize(y.size()));
        if (left.gcount() != right.gcount() ||
            !std::equal(x.begin(), x.begin() + left.gcount(), y.begin()))
            return false;
    }
    // True only when both files reach their end in the same step with equal bytes throughout; two
    // empty files compare equal, and a file that cannot be opened gives false.
    return left.eof() && right.eof();
}

WorkDir::WorkDir()
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pelikard-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, hence the string's writable buffer; failing to make the
    // folder ends the whole process with status 2.
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    m_path = pattern;
}

WorkDir::~WorkDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}
