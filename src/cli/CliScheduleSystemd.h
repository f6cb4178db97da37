#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The user's systemd as `schedule` asks it: systemctl --user and
// systemd-analyze, found on PATH, each run with a time limit.
namespace CliScheduleSystemd
{

struct Answer {
    bool ran = false;
    int status = -1;
    QString out;
    QString err;
    bool ok() const { return ran && status == 0; }
    // What the program said (its errors, else its output), or why it did not run.
    QString words() const;
};

// Whether a systemd user manager answers systemctl --user.
bool userManagerRuns();
// systemctl --user ARGUMENTS.
Answer systemctl(const QStringList& arguments);
// systemd-analyze --user verify FILES; null when systemd-analyze is not installed.
std::optional<Answer> verify(const QStringList& files);

} // namespace CliScheduleSystemd
