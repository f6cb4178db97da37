/*
 * Turns the words after `schedule` into a Schedule or a Refused message. scheduleCommand first
 * refuses any option of another command, then takes the action from the first positional. add
 * checks the name, --every and the research options, and rebuilds those options as an argument
 * list. That list is then run through parse as a `research` command, so the scheduled run is
 * refused now rather than later. list accepts only --format, and remove takes exactly one valid
 * name.
 */
#include "cli/CliScheduleOptions.h"

#include "core/research/ServiceChoice.h"
#include "core/schedule/ScheduleUnits.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace CliOptions
{

namespace
{

using Action = Schedule::Action;

// Wraps a message so that each check can return it directly as a Parsed.
Refused refuse(const QString& message)
{
    return Refused{message};
}

// The last of the option's names; the checks below compare it with long names such as "terms",
// "resume" and "format".
QString longName(const QCommandLineOption& option)
{
    return option.names().constLast();
}

// The research runs from the user manager's or cron's folder, not this one.
QString absolute(const QString& name, const QString& value)
{
    // Only terms, settings and out hold paths, and an out of "-" means standard output, so it
    // stays as given. Example: "terms.txt" given from /home/u becomes "/home/u/terms.txt"; an
    // empty value is left empty.
    const bool path = name == QStringLiteral("terms") || name == QStringLiteral("settings") ||
                      (name == QStringLiteral("out") && value != QStringLiteral("-"));
    return path && !value.isEmpty() ? QDir::cleanPath(QFileInfo(value).absoluteFilePath()) : value;
}

std::optional<Refused> checkName(const QString& name)
{
    if (ScheduleUnits::isName(name))
        return std::nullopt;
    // The message gives the rule ScheduleUnits::isName checks, with nameLimit filled in.
    return refuse(QStringLiteral("A schedule's name is letters, digits, - and _, %1 at most, "
                                 "not \"%2\".")
                      .arg(ScheduleUnits::nameLimit)
                      .arg(name));
}

Parsed add(const QStringList& positional, const QCommandLineParser& parser,
           const ScheduleOptions& options)
{
    // "schedule add" with no name, or with two words, is refused here.
    if (positional.size() != 1)
        return refuse(QStringLiteral("schedule add takes a name; the terms come from --terms "
                                     "FILE."));
    Schedule schedule;
    schedule.action = Action::Add;
    schedule.name = positional.constFirst();
    if (const auto refused = checkName(schedule.name))
        return *refused;
    if (!parser.isSet(options.every))
        return refuse(QStringLiteral("schedule add needs --every daily, weekly or monthly."));
    // The value is kept as typed once everyNamed accepts it.
    schedule.every = parser.value(options.every);
    if (!ScheduleUnits::everyNamed(schedule.every))
        return refuse(QStringLiteral("--every takes daily, weekly or monthly, not \"%1\".")
                          .arg(schedule.every));
    schedule.replace = parser.isSet(options.replace);
    schedule.printCron = parser.isSet(options.printCron);

    bool termsGiven = false;
    // Each research option that is set is copied into schedule.research as "--name", followed by
    // its value when it takes one. The copies follow the order of options.research, not the order
    // of the command line.
    for (const QCommandLineOption& option : options.research) {
        if (!parser.isSet(option))
            continue;
        const QString name = longName(option);
        if (name == QStringLiteral("resume"))
            return refuse(QStringLiteral("schedule add takes no option --resume."));
        if (name == QStringLiteral("terms")) {
            termsGiven = true;
            // The scheduled run has no standard input to read the terms from, so the terms must
            // come from a file.
            if (parser.value(option) == QStringLiteral("-"))
                return refuse(QStringLiteral("schedule add needs the terms in a file, not on "
                                             "standard input."));
        }
        // A password on the command line would be kept in clear in the unit file.
        if (name == QStringLiteral("proxy") && !QUrl(parser.value(option)).password().isEmpty())
            return refuse(QStringLiteral("schedule add takes no proxy with a password: it would "
                                         "be kept in clear in the schedule's files."));
        schedule.research.append(QStringLiteral("--") + name);
        // Options without a value name are flags, so only "--name" is appended for them.
        if (!option.valueName().isEmpty())
            schedule.research.append(absolute(name, parser.value(option)));
    }
    if (!termsGiven)
        return refuse(QStringLiteral("schedule add needs --terms FILE: the terms, one a line."));

    // Checked now as the research will check them, terms file included.
    const Parsed checked =
        parse(QStringList{QStringLiteral("pelikard-cli"), QStringLiteral("research")} +
              schedule.research);
    // A refusal from that parse is passed on unchanged as the refusal of schedule add.
    if (const auto* refused = std::get_if<Refused>(&checked))
        return *refused;
    const auto& research = std::get<Research>(checked);
    // The service PELIKARD_SERVICE names now, not whatever the timer's environment holds.
    if (!schedule.research.contains(QStringLiteral("--service")) &&
        qEnvironmentVariableIsSet(ServiceChoice::environmentVariable))
        schedule.research << QStringLiteral("--service") << research.service;
    return schedule;
}

} // namespace

Parsed scheduleCommand(QStringList positional, const QCommandLineParser& parser,
                       const ScheduleOptions& options)
{
    for (const QCommandLineOption& option : options.others)
        if (parser.isSet(option))
            return refuse(QStringLiteral("schedule takes no option --%1.").arg(longName(option)));
    // takeFirst leaves only the action's own arguments in positional. With no positional at all,
    // the action is empty and is refused below.
    const QString action = positional.isEmpty() ? QString() : positional.takeFirst();
    if (action == QStringLiteral("add"))
        return add(positional, parser, options);
    if (action != QStringLiteral("list") && action != QStringLiteral("remove"))
        return refuse(QStringLiteral("schedule takes add, list or remove."));
    Schedule schedule;
    schedule.action = action == QStringLiteral("list") ? Action::List : Action::Remove;
    // For list and remove, every research option and --every, --replace and --print-cron is
    // refused. An option named format is let through for list only.
    for (const QCommandLineOption& option :
         options.research + QList{options.every, options.replace, options.printCron})
        if (parser.isSet(option) &&
            (schedule.action == Action::Remove || longName(option) != QStringLiteral("format")))
            return refuse(
                QStringLiteral("schedule %1 takes no option --%2.").arg(action, longName(option)));
    if (schedule.action == Action::List) {
        if (!positional.isEmpty())
            return refuse(QStringLiteral("schedule list takes no argument."));
        if (parser.isSet(options.format)) {
            // An unknown format name is refused, quoting the text given.
            const std::optional<ListFormat> named = listFormatNamed(parser.value(options.format));
            if (!named)
                return refuse(QStringLiteral("schedule list --format takes table, csv, tsv or "
                                             "json, not \"%1\".")
                                  .arg(parser.value(options.format)));
            // Without --format, schedule.format keeps the default set in Schedule.
            schedule.format = *named;
        }
        return schedule;
    }
    // Remove takes exactly one schedule name; none or several are refused.
    if (positional.size() != 1)
        return refuse(QStringLiteral("schedule remove needs a schedule's name."));
    schedule.name = positional.constFirst();
    if (const auto refused = checkName(schedule.name))
        return *refused;
    return schedule;
}

} // namespace CliOptions
