/*
 * Makes sure a suggestion server answers at an endpoint. ensure() first probes with a TCP
 * connection, and only if nothing answers does it start the program in m_process. It then polls
 * until the server answers, the process ends, or the time runs out. stop() ends only the process
 * this object started, first with terminate and then with kill, and the destructor calls it.
 */
#include "net/LocalServiceStarter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QTcpSocket>

#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace
{
// How long stop() waits after terminate, and again after kill, in milliseconds.
constexpr int stopWaitMs = 3000;
// The length of each connection probe while polling, and of each wait for the process to end
// between probes.
constexpr int pollMs = 50;
} // namespace

LocalServiceStarter::LocalServiceStarter(QString program) : m_program(std::move(program))
{
    // The server goes with the program even when the program dies without
    // running its destructors.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Merged channels let a failed start report whatever the server printed on either stream; its
    // input is the null device.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
}

LocalServiceStarter::~LocalServiceStarter()
{
    stop();
}

QString LocalServiceStarter::besideProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"pelikard-suggestd"_s);
}

bool LocalServiceStarter::answers(const LocalService::Endpoint& endpoint, int waitMs)
{
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(endpoint.host, endpoint.port);
    // The probe only needs the connection to open, so the socket is dropped right after.
    const bool connected = socket.waitForConnected(waitMs);
    socket.abort();
    return connected;
}

LocalServiceStarter::Outcome LocalServiceStarter::ensure(const LocalService::Endpoint& endpoint,
                                                         int waitMs, QString* problem)
{
    // An IPv6 host is bracketed; for example, ::1 on port 8080 reads [::1]:8080.
    const QString address = endpoint.host.contains(u':')
                                ? u"[%1]:%2"_s.arg(endpoint.host).arg(endpoint.port)
                                : u"%1:%2"_s.arg(endpoint.host).arg(endpoint.port);
    if (answers(endpoint))
        return Outcome::Answering;
    const auto fail = [&](const QString& why) {
        if (problem)
            *problem = u"Could not start the suggestion server %1 on %2: %3"_s.arg(
                QDir::toNativeSeparators(m_program), address, why);
        return Outcome::Failed;
    };
    if (!QFileInfo(m_program).isExecutable())
        return fail(u"there is no such program."_s);

    m_process.setProgram(m_program);
    m_process.setArguments(
        {u"--host"_s, endpoint.host, u"--port"_s, QString::number(endpoint.port)});
    m_process.start();
    if (!m_process.waitForStarted(waitMs))
        return fail(m_process.errorString() + u'.');

    const QDeadlineTimer deadline(waitMs);
    // Each turn can take a probe and a wait of pollMs each, and the deadline is checked only
    // between turns, so it may be overrun by about that much.
    while (!answers(endpoint, pollMs)) {
        // Waiting for its end doubles as the pause between tries.
        if (m_process.state() == QProcess::NotRunning || m_process.waitForFinished(pollMs)) {
            // Someone else's server may have taken the port in the meantime.
            if (answers(endpoint))
                return Outcome::Answering;
            const QString said = QString::fromLocal8Bit(m_process.readAll()).trimmed();
            // When the server printed nothing, only its exit status is reported.
            return fail(said.isEmpty() ? u"it ended with status %1."_s.arg(m_process.exitCode())
                                       : said);
        }
        if (deadline.hasExpired()) {
            stop();
            // For example, a waitMs of 1500 is reported as 1.5 s; the process started here is
            // stopped before the failure is returned.
            return fail(u"it did not answer within %1 s."_s.arg(waitMs / 1000.0));
        }
    }
    return Outcome::Started;
}

void LocalServiceStarter::stop()
{
    // Nothing is done when no process was started here or it has already ended.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(stopWaitMs)) {
        m_process.kill();
        m_process.waitForFinished(stopWaitMs);
    }
}
