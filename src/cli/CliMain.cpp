/*
 * Entry point of pelikard-cli, dispatching on the kind of command the parsed arguments give. Info
 * text, refusals, convert, history and schedule return before any network setup. Only sources and
 * research get the system's proxy settings, and only a research applies --proxy and chooses a feed
 * source. For a built-in source served on this machine, the local service is then checked or
 * started before the research runs. Each path's exit status is returned from main.
 */
#include "cli/CliConvert.h"
#include "cli/CliHistory.h"
#include "cli/CliOptions.h"
#include "cli/CliResearch.h"
#include "cli/CliSchedule.h"
#include "cli/CliSources.h"
#include "cli/ExitStatus.h"
#include "cli/Printing.h"
#include "cli/UsageError.h"
#include "core/results/ResultFormat.h"
#include "net/LocalServiceStarter.h"
#include "net/ProxySetup.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    // A closed pipe is an output that cannot be written, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    // The application comes before parsing, since QCoreApplication::arguments needs it. The name
    // then sets the data folder CliJournal::folder uses for journals.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelikard-cli"));

    const CliOptions::Parsed parsed = CliOptions::parse(QCoreApplication::arguments());
    if (const auto* info = std::get_if<CliOptions::Info>(&parsed)) {
        const QByteArray bytes = info->text.toLocal8Bit();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        // The status depends on the flush, so a closed pipe or full disk gives OutputNotWritten.
        return std::fflush(stdout) == 0 ? AllLoaded : OutputNotWritten;
    }
    if (const auto* refused = std::get_if<CliOptions::Refused>(&parsed))
        return usageError(refused->message);
    if (const auto* convert = std::get_if<CliOptions::Convert>(&parsed))
        return runConvert(*convert);
    if (const auto* history = std::get_if<CliOptions::History>(&parsed))
        return runHistory(*history);
    if (const auto* schedule = std::get_if<CliOptions::Schedule>(&parsed))
        return runSchedule(*schedule);
    // The system's proxy settings, unless --proxy names one.
    ProxySetup::useSystemSettings();
    if (const auto* sources = std::get_if<CliOptions::Sources>(&parsed))
        return CliSources::run(*sources);
    // Every other kind has returned by now, so what is left is taken as a research.
    const auto& research = std::get<CliOptions::Research>(parsed);
    QString proxyError;
    if (!research.proxy.isEmpty() && !ProxySetup::useProxy(research.proxy, &proxyError))
        return usageError(proxyError);
    int status = AllLoaded;
    // On failure choose has already put the exit status in status.
    const std::optional<FeedSource> source = CliSources::choose(research, &status);
    if (!source)
        return status;
    // Declared after the application, so the server stops before it goes.
    LocalServiceStarter localServer(LocalServiceStarter::besideProgram());
    // Only a built-in source looks for a service on this machine; any other source leaves endpoint
    // empty and skips the checks.
    const auto endpoint =
        source->isBuiltIn() ? LocalService::onThisMachine(research.service) : std::nullopt;
    if (endpoint) {
        if (research.startServer) {
            QString problem;
            // A service that cannot be made to answer ends the run with ResultPageFailed before
            // any research starts.
            if (localServer.ensure(*endpoint, 5000, &problem) ==
                LocalServiceStarter::Outcome::Failed) {
                printTo(stderr, QStringLiteral("pelikard-cli: %1\n").arg(problem));
                return ResultPageFailed;
            }
        } else if (!LocalServiceStarter::answers(*endpoint)) {
            // Only a warning: the research still runs and its pages report what fails.
            printTo(stderr, QStringLiteral("pelikard-cli: nothing answers at %1; start "
                                           "pelikard-suggestd, or give --start-server to "
                                           "start it for this run.\n")
                                .arg(research.service));
        }
    }
    return runResearch(research, *source);
}
