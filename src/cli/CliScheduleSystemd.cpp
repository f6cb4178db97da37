/*
 * Runs systemctl --user and systemd-analyze as child processes found on PATH. Each run is waited
 * for within a time limit: 5 seconds for questions and 30 for changes and verification. The exit
 * state and the trimmed output are gathered into an Answer. verify gives its child a temporary
 * XDG_RUNTIME_DIR when the inherited one is not a directory.
 */
#include "cli/CliScheduleSystemd.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace CliScheduleSystemd
{

namespace
{

constexpr int askLimitMs = 5'000;
constexpr int changeLimitMs = 30'000;

// Every early return leaves ran false and err set, so words() can say why the program did not run.
Answer run(const QString& name, const QStringList& arguments, int limitMs,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    Answer answer;
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        answer.err = QStringLiteral("%1 is not installed.").arg(name);
        return answer;
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted(limitMs)) {
        answer.err = QStringLiteral("%1 did not start: %2").arg(name, process.errorString());
        return answer;
    }
    // With standard input closed, a child that reads it gets end of input instead of waiting out
    // the limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(limitMs)) {
        // A child past the limit is killed and waited for before returning. The message counts
        // whole seconds, e.g. 30000 ms reads "30 seconds".
        process.kill();
        process.waitForFinished();
        answer.err =
            QStringLiteral("%1 gave no answer within %2 seconds.").arg(name).arg(limitMs / 1000);
        return answer;
    }
    // After a crash, ran is false and status stays -1, and any error text the child wrote is still
    // kept.
    answer.ran = process.exitStatus() == QProcess::NormalExit;
    answer.status = answer.ran ? process.exitCode() : -1;
    answer.out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    answer.err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (!answer.ran && answer.err.isEmpty())
        answer.err = QStringLiteral("%1 crashed.").arg(name);
    return answer;
}

} // namespace

QString Answer::words() const
{
    if (!err.isEmpty())
        return err;
    if (!out.isEmpty())
        return out;
    // Reached only when both outputs are empty, e.g. "it ended with status 3."
    return QStringLiteral("it ended with status %1.").arg(status);
}

bool userManagerRuns()
{
    const Answer answer =
        run(QStringLiteral("systemctl"),
            {QStringLiteral("--user"), QStringLiteral("is-system-running")}, askLimitMs);
    // "degraded" is a manager that runs with a failed unit; "offline" is none.
    static const QStringList running{QStringLiteral("initializing"), QStringLiteral("starting"),
                                     QStringLiteral("running"), QStringLiteral("degraded")};
    // out is trimmed, so it is compared whole; a state not in the list, or a systemctl that did
    // not run, gives false.
    return answer.ran && running.contains(answer.out);
}

Answer systemctl(const QStringList& arguments)
{
    return run(QStringLiteral("systemctl"), QStringList{QStringLiteral("--user")} + arguments,
               changeLimitMs);
}

std::optional<Answer> verify(const QStringList& files)
{
    if (QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty())
        return std::nullopt;
    // Checking files needs no running manager, but a runtime folder to look in.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The temporary folder is deleted when runtime goes out of scope, which is after run has
    // waited for the child. It is used only when the inherited folder is not a directory and the
    // temporary folder was made.
    QTemporaryDir runtime;
    if (!QFileInfo(environment.value(QStringLiteral("XDG_RUNTIME_DIR"))).isDir() &&
        runtime.isValid())
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    return run(QStringLiteral("systemd-analyze"),
               QStringList{QStringLiteral("--user"), QStringLiteral("verify")} + files,
               changeLimitMs, environment);
}

} // namespace CliScheduleSystemd
