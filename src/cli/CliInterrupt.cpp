#include "cli/CliInterrupt.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

using namespace Qt::StringLiterals;

namespace CliInterrupt
{

namespace
{

// Written by the handler, read where the program acts.
int wakeFds[2] = {-1, -1};
volatile std::sig_atomic_t caught = 0;

std::function<QString()>& hintMaker()
{
    static std::function<QString()> maker;
    return maker;
}

extern "C" void noteSignal(int number)
{
    const int saved = errno;
    caught = number;
    const char byte = 1;
    // A full pipe already wakes the program.
    [[maybe_unused]] const ssize_t ignored = ::write(wakeFds[1], &byte, 1);
    errno = saved;
}

[[noreturn]] void leave(bool withHint)
{
    QString text;
    if (withHint && hintMaker())
        text = hintMaker()();
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    // No destructor runs: the journal and its record stay as they are on disk,
    // and the system lets go of the journal's lock.
    ::_exit(128 + int(caught));
}

timespec now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time;
}

} // namespace

void install()
{
    if (wakeFds[0] >= 0)
        return;
    if (::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
#ifdef __linux__
    // As the plain pause: the pause is the user's setting, not a hint.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
#endif
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    auto* watcher =
        new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(watcher, &QSocketNotifier::activated, [] { leave(true); });
}

void setHint(std::function<QString()> hint)
{
    hintMaker() = std::move(hint);
}

void pause(quint32 ms, qint64 fromNs)
{
    const qint64 until = fromNs + qint64(ms) * 1'000'000;
    const timespec deadline{time_t(until / 1'000'000'000), long(until % 1'000'000'000)};
    for (;;) {
        if (caught != 0)
            leave(true);
        const timespec at = now();
        timespec left{deadline.tv_sec - at.tv_sec, deadline.tv_nsec - at.tv_nsec};
        if (left.tv_nsec < 0) {
            left.tv_nsec += 1'000'000'000L;
            --left.tv_sec;
        }
        if (left.tv_sec < 0 || (left.tv_sec == 0 && left.tv_nsec == 0))
            return;
        // Without the pipe (never installed) this is a plain sleep.
        pollfd wake{wakeFds[0], POLLIN, 0};
        ::ppoll(&wake, 1, &left, nullptr);
    }
}

void leaveIfInterrupted()
{
    if (caught != 0)
        leave(false);
}

QString shellCommand(const QStringList& arguments)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9_./:@%+=,-]+$"_s);
    QStringList quoted;
    for (const QString& argument : arguments) {
        if (plain.match(argument).hasMatch())
            quoted.append(argument);
        else
            quoted.append(u'\'' + QString(argument).replace(u"'"_s, u"'\\''"_s) + u'\'');
    }
    return quoted.join(u' ');
}

} // namespace CliInterrupt
