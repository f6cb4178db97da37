/*
 * Adds and removes schedules that run "research" on a calendar as a systemd user service and timer
 * pair in the user's systemd/user configuration folder. add builds the job from the options, has
 * systemd-analyze check both units in a temporary folder, writes the service and then the timer,
 * and restores the old state if the timer cannot be written; then it enables the timer through
 * systemctl --user, or prints what to run and a crontab line when no user manager answers. remove
 * disables the timer, then deletes the enabling link and both files. find reads the units already
 * there, and both actions leave alone any pair that Units::read does not accept. print writes
 * results to standard output and returns the exit status.
 */
#include "cli/CliSchedule.h"

#include "cli/CliScheduleSystemd.h"
#include "cli/ExitStatus.h"
#include "cli/Printing.h"
#include "cli/UsageError.h"
#include "core/files/LocalFile.h"
#include "core/files/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace
{

using Schedule = CliOptions::Schedule;
namespace Units = ScheduleUnits;
namespace Systemd = CliScheduleSystemd;

// A unit file is a few hundred bytes; anything far larger is not ours.
constexpr qint64 unitLimit = 1 << 20;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString readText(const QString& path, QString* problem)
{
    const LocalFile::Reading reading = LocalFile::read(path, unitLimit);
    // A missing file is no problem, and only the first problem is kept, so a failure to read the
    // service wins over the timer's; the text is then empty.
    if (!reading.ok() && problem->isEmpty() && reading.outcome != LocalFile::Outcome::Missing)
        *problem = QStringLiteral("Could not read \"%1\": %2").arg(shown(path), reading.reason);
    return QString::fromUtf8(reading.bytes);
}

WriteResult save(const QString& path, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // A short write counts as a failure, with the device's error as the reason.
    return SafeFile::save(path, [&](QIODevice& sink) {
        return sink.write(bytes) == bytes.size() ? WriteResult::done()
                                                 : WriteResult::failed(sink.errorString());
    });
}

// The variables the research reads its folders from, pinned as they are now:
// neither the user manager nor cron passes on this shell's environment.
QList<std::pair<QString, QString>> folders()
{
    QList<std::pair<QString, QString>> pinned;
    // Only variables that are set and not empty are pinned, made absolute and cleaned:
    // XDG_DATA_HOME=data/../d in /home/u becomes /home/u/d.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            pinned.append(
                {QString::fromLatin1(name), QDir::cleanPath(QFileInfo(value).absoluteFilePath())});
    }
    return pinned;
}

Units::Job jobOf(const Schedule& schedule)
{
    // everyNamed's answer is dereferenced unchecked, so schedule.every has to be a name it knows.
    // The job runs this executable with "research" followed by the research options.
    return Units::Job{schedule.name, *Units::everyNamed(schedule.every),
                      QCoreApplication::applicationFilePath(),
                      QStringList{QStringLiteral("research")} + schedule.research, folders()};
}

QString cronAdvice(const Units::Job& job)
{
    const std::optional<QString> line = Units::cronLine(job);
    if (!line)
        return QStringLiteral("No crontab line can run it: a path or option holds a line "
                              "break.\n");
    return QStringLiteral("To run it from cron instead, add this line with crontab -e:\n") + *line +
           u'\n';
}

// systemd's own check of both units, made in a folder of their own so a
// refused unit never reaches the user manager's folder.
int verified(const QString& name, const QString& service, const QString& timer)
{
    // The folder and both copies go when scratch goes out of scope.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        printProblem(QStringLiteral("Could not make a folder to check the units in: %1")
                         .arg(scratch.errorString()));
        return OutputNotWritten;
    }
    const QString servicePath = scratch.filePath(Units::serviceFile(name));
    const QString timerPath = scratch.filePath(Units::timerFile(name));
    for (const auto& [path, text] : {std::pair{servicePath, service}, {timerPath, timer}}) {
        const WriteResult written = save(path, text);
        if (!written) {
            printProblem(
                QStringLiteral("Could not write \"%1\": %2").arg(shown(path), written.reason()));
            return OutputNotWritten;
        }
    }
    // With no answer from systemd-analyze, the check is skipped and the units pass.
    const std::optional<Systemd::Answer> answer = Systemd::verify({timerPath, servicePath});
    if (answer && !answer->ok()) {
        printProblem(QStringLiteral("systemd-analyze refuses the schedule \"%1\", nothing is "
                                    "written:")
                         .arg(name));
        printTo(stderr, answer->words() + u'\n');
        return ScheduleRefused;
    }
    return AllLoaded;
}

int add(const Schedule& schedule)
{
    const Units::Job job = jobOf(schedule);
    // --print-cron only prints the line; no file is written and systemd is not asked.
    if (schedule.printCron) {
        const std::optional<QString> line = Units::cronLine(job);
        if (!line)
            return usageError(QStringLiteral("No crontab line can carry a path or option that "
                                             "holds a line break."));
        return CliSchedule::print(*line + u'\n');
    }
    const CliSchedule::Found found = CliSchedule::find(schedule.name);
    const QString folder = CliSchedule::folder();
    const QString servicePath = folder + u'/' + Units::serviceFile(schedule.name);
    const QString timerPath = folder + u'/' + Units::timerFile(schedule.name);
    if (!found.missing && !schedule.replace)
        return usageError(QStringLiteral("The schedule \"%1\" exists (%2); give --replace to "
                                         "replace it.")
                              .arg(schedule.name, shown(timerPath)));
    // Even with --replace, a pair that find could not accept stays untouched.
    if (!found.missing && !found.listed)
        return usageError(found.problem);

    const QString service = Units::serviceText(job);
    const QString timer = Units::timerText(job);
    // Checked before the folder is made, so a refused schedule writes nothing at all.
    if (const int status = verified(schedule.name, service, timer); status != AllLoaded)
        return status;
    if (!QDir().mkpath(folder)) {
        printProblem(QStringLiteral("Could not make the folder \"%1\".").arg(shown(folder)));
        return OutputNotWritten;
    }
    // The service first: a timer is never there without the service it starts.
    WriteResult written = save(servicePath, service);
    if (written) {
        written = save(timerPath, timer);
        if (!written) {
            // A new service is removed and a replaced one gets its old text back; the result of
            // that restoring is not checked.
            if (found.missing)
                QFile::remove(servicePath);
            else
                (void)save(servicePath, found.serviceText);
            printProblem(QStringLiteral("Could not write \"%1\": %2")
                             .arg(shown(timerPath), written.reason()));
            return OutputNotWritten;
        }
    } else {
        printProblem(
            QStringLiteral("Could not write \"%1\": %2").arg(shown(servicePath), written.reason()));
        return OutputNotWritten;
    }

    const QString unit = Units::timerFile(schedule.name);
    // The units stay written, and the message names the command that enables them later.
    if (!Systemd::userManagerRuns())
        return CliSchedule::print(
            QStringLiteral("Wrote %1 and %2 in %3.\nNo systemd user manager answers, so the "
                           "timer is not enabled; once one runs:\n  systemctl --user enable "
                           "--now %2\n")
                .arg(Units::serviceFile(schedule.name), unit, shown(folder)) +
            cronAdvice(job));
    // daemon-reload comes first so the manager reads the new files before the timer is enabled.
    QList<QStringList> steps{{QStringLiteral("daemon-reload")},
                             {QStringLiteral("enable"), QStringLiteral("--now"), unit}};
    // A timer already running takes its new calendar when started again.
    if (!found.missing)
        steps.append({QStringLiteral("restart"), unit});
    // The first step that fails ends the run, with the units left written.
    for (const QStringList& step : std::as_const(steps)) {
        const Systemd::Answer answer = Systemd::systemctl(step);
        if (!answer.ok()) {
            printProblem(QStringLiteral("The units are written, but systemctl --user %1 failed:")
                             .arg(step.join(u' ')));
            printTo(stderr, answer.words() + u'\n');
            return ScheduleRefused;
        }
    }
    // true because the steps above went through the running manager; with no next run known, that
    // part is left out.
    const CliSchedule::TimerState state = CliSchedule::timerState(schedule.name, true);
    return CliSchedule::print(QStringLiteral("Scheduled \"%1\" %2: %3 is enabled%4.\n")
                                  .arg(schedule.name, schedule.every, unit,
                                       state.nextRun.isEmpty()
                                           ? QString()
                                           : QStringLiteral(", next run ") + state.nextRun));
}

int remove(const Schedule& schedule)
{
    const CliSchedule::Found found = CliSchedule::find(schedule.name);
    const QString unit = Units::timerFile(schedule.name);
    if (found.missing)
        return usageError(QStringLiteral("There is no schedule \"%1\" (no %2 in %3).")
                              .arg(schedule.name, unit, shown(CliSchedule::folder())));
    // A pair that is not ours is refused and left as it is.
    if (!found.listed)
        return usageError(found.problem);
    const bool managerRuns = Systemd::userManagerRuns();
    // disable --now stops the timer and takes away the enabling link; if it fails, nothing is
    // removed.
    if (managerRuns) {
        const Systemd::Answer answer =
            Systemd::systemctl({QStringLiteral("disable"), QStringLiteral("--now"), unit});
        if (!answer.ok()) {
            printProblem(QStringLiteral("systemctl --user disable --now %1 failed:").arg(unit));
            printTo(stderr, answer.words() + u'\n');
            return ScheduleRefused;
        }
    }
    const QString folder = CliSchedule::folder();
    // Without a manager, enabling's link is this program's to take away.
    const QString wanted = folder + QStringLiteral("/timers.target.wants/") + unit;
    QStringList paths{folder + u'/' + unit, folder + u'/' + Units::serviceFile(schedule.name)};
    // isSymLink because a link whose timer is gone reports false from exists(); the link goes
    // first, before the file it names.
    if (QFileInfo(wanted).isSymLink())
        paths.prepend(wanted);
    for (const QString& path : std::as_const(paths)) {
        QFile file(path);
        // QFile::exists follows links, so a dangling link is caught by isSymLink.
        if ((file.exists() || QFileInfo(path).isSymLink()) && !file.remove()) {
            printProblem(
                QStringLiteral("Could not remove \"%1\": %2").arg(shown(path), file.errorString()));
            return OutputNotWritten;
        }
    }
    // The files are gone already, so a failed reload changes nothing in the outcome.
    if (managerRuns)
        (void)Systemd::systemctl({QStringLiteral("daemon-reload")});
    return CliSchedule::print(QStringLiteral("Removed the schedule \"%1\".\n").arg(schedule.name));
}

} // namespace

namespace CliSchedule
{

QString folder()
{
    // On Linux GenericConfigLocation is usually ~/.config, which gives ~/.config/systemd/user.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/systemd/user");
}

Found find(const QString& name)
{
    Found found;
    const QString service = folder() + u'/' + Units::serviceFile(name);
    const QString timer = folder() + u'/' + Units::timerFile(name);
    // Missing only when neither file nor a link by either name is there; one of them alone counts
    // as found, and Units::read decides about it.
    found.missing = !QFileInfo::exists(service) && !QFileInfo::exists(timer) &&
                    !QFileInfo(service).isSymLink() && !QFileInfo(timer).isSymLink();
    if (found.missing)
        return found;
    found.serviceText = readText(service, &found.problem);
    found.timerText = readText(timer, &found.problem);
    found.listed = Units::read(name, found.serviceText, found.timerText);
    // A reading problem is kept over this more general reason.
    if (!found.listed && found.problem.isEmpty())
        found.problem = QStringLiteral("%1 and %2 in %3 are not a schedule pelikard-cli wrote; "
                                       "they stay as they are.")
                            .arg(Units::serviceFile(name), Units::timerFile(name), shown(folder()));
    return found;
}

int print(const QString& text)
{
    printTo(stdout, text);
    // A failing flush, such as on a closed pipe or a full disk, gives OutputNotWritten.
    if (std::fflush(stdout) != 0) {
        printProblem(QStringLiteral("Could not write to standard output."));
        return OutputNotWritten;
    }
    return AllLoaded;
}

TimerState timerState(const QString& name, bool managerRuns)
{
    TimerState state;
    const QString unit = Units::timerFile(name);
    // Without a manager, nextRun stays empty.
    if (!managerRuns) {
        // Enabling links the timer into timers.target's wants.
        state.enabled =
            QFileInfo(folder() + QStringLiteral("/timers.target.wants/") + unit).isSymLink();
        return state;
    }
    // "--" keeps the unit name from being read as an option.
    const Systemd::Answer answer = Systemd::systemctl(
        {QStringLiteral("show"), QStringLiteral("--property=UnitFileState"),
         QStringLiteral("--property=NextElapseUSecRealtime"), QStringLiteral("--"), unit});
    // section(u'=', 1) takes everything after the first '=', so a value that holds '=' stays
    // whole.
    for (const QString& line : answer.out.split(u'\n')) {
        if (line == QStringLiteral("UnitFileState=enabled"))
            state.enabled = true;
        else if (line.startsWith(QStringLiteral("NextElapseUSecRealtime=")))
            state.nextRun = line.section(u'=', 1).trimmed();
    }
    return state;
}

} // namespace CliSchedule

int runSchedule(const CliOptions::Schedule& schedule)
{
    switch (schedule.action) {
    case Schedule::Action::Add:
        return add(schedule);
    case Schedule::Action::List:
        return listSchedules(schedule);
    case Schedule::Action::Remove:
        return remove(schedule);
    }
    // Reached only by an action value outside the enumerators.
    return UsageError;
}
