#pragma once

#include "cli/CliOptions.h"

#include <QCommandLineParser>

// The command line of `pelikard-cli schedule`, read from the parser of all
// commands' options.
namespace CliOptions
{

struct ScheduleOptions {
    const QCommandLineOption& every;
    const QCommandLineOption& replace;
    const QCommandLineOption& printCron;
    const QCommandLineOption& format;
    // Every option research takes, passed on to the scheduled research.
    QList<QCommandLineOption> research;
    // The options of other commands only.
    QList<QCommandLineOption> others;
};

Parsed scheduleCommand(QStringList positional, const QCommandLineParser& parser,
                       const ScheduleOptions& options);

} // namespace CliOptions
