/*
 * Lists the schedules kept in the user units folder. Each timer file matching pelikard-*.timer
 * whose name parses and whose units read back as this program's own becomes a row, joined with the
 * timer's enabled state and next run from the user manager. Rows print either as an indented JSON
 * array or through ListText, as a table, CSV or TSV under a five-column header.
 */
#include "cli/CliSchedule.h"

#include "cli/CliScheduleSystemd.h"
#include "cli/ExitStatus.h"
#include "cli/ListText.h"
#include "cli/Printing.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{

// One schedule as its units describe it, beside what the user manager reports for its timer.
struct Row {
    ScheduleUnits::Listed listed;
    CliSchedule::TimerState state;
};

QString yesNo(bool enabled)
{
    return enabled ? QStringLiteral("yes") : QStringLiteral("no");
}

QString json(const QList<Row>& rows)
{
    QJsonArray array;
    for (const Row& row : rows)
        array.append(QJsonObject{
            {QStringLiteral("name"), row.listed.name},
            {QStringLiteral("every"), row.listed.every},
            {QStringLiteral("terms"), row.listed.termsFile},
            {QStringLiteral("next"), row.state.nextRun},
            {QStringLiteral("enabled"), row.state.enabled},
        });
    // An empty list of rows prints as an empty JSON array.
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

} // namespace

int listSchedules(const CliOptions::Schedule& schedule)
{
    // QDir::Name sorts the files by name, so the rows come out in that order.
    const QStringList timers = QDir(CliSchedule::folder())
                                   .entryList({QStringLiteral("pelikard-*.timer")},
                                              QDir::Files | QDir::System, QDir::Name);
    // Asked once and handed to every timerState call, rather than asked again for each timer.
    const bool managerRuns = CliScheduleSystemd::userManagerRuns();
    QList<Row> rows;
    for (const QString& file : timers) {
        const QString name = ScheduleUnits::nameOfTimerFile(file);
        // A file matching the pattern whose middle is not a schedule name is skipped.
        if (name.isEmpty())
            continue;
        // Units of the same name someone else wrote are not schedules.
        const CliSchedule::Found found = CliSchedule::find(name);
        // listed is null for units that are missing, unreadable or not this program's, so those
        // never become rows.
        if (found.listed)
            rows.append({*found.listed, CliSchedule::timerState(name, managerRuns)});
    }
    if (schedule.format == CliOptions::ListFormat::Json)
        return CliSchedule::print(json(rows));
    // A cell of "-" would be guarded as a formula in CSV and TSV; there it stays empty.
    const bool table = schedule.format == CliOptions::ListFormat::Table;
    QList<QStringList> lines;
    for (const Row& row : std::as_const(rows))
        lines.append(
            {row.listed.name, row.listed.every, row.listed.termsFile,
             row.state.nextRun.isEmpty() && table ? QStringLiteral("-") : row.state.nextRun,
             yesNo(row.state.enabled)});
    // The header order here must match the order of the cells built for each row above.
    return CliSchedule::print(
        ListText::format({QStringLiteral("name"), QStringLiteral("every"), QStringLiteral("terms"),
                          QStringLiteral("next"), QStringLiteral("enabled")},
                         lines, schedule.format));
}
