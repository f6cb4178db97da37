#include "cli/CliJournal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

QString lockPath(const QString& journal)
{
    return journal + u".lock"_s;
}

constexpr int heldElsewhere = -2;

// The lock beside a journal, taken without waiting: its descriptor,
// heldElsewhere, or -1 when there can be none (a folder that cannot be written,
// where no other run can write the journal either).
int takeLock(const QString& journal)
{
    const int fd = ::open(QFile::encodeName(lockPath(journal)).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0)
        return fd;
    const int why = errno;
    ::close(fd);
    return why == EWOULDBLOCK ? heldElsewhere : -1;
}

} // namespace

CliJournal::CliJournal(const QString& path, int lockFd) : m_journal(path), m_lockFd(lockFd) {}

CliJournal::~CliJournal()
{
    if (m_lockFd < 0)
        return;
    // The lock goes with its journal; one left behind stays for the next run to take.
    if (!QFile::exists(m_journal.path()))
        QFile::remove(lockPath(m_journal.path()));
    ::close(m_lockFd);
}

QString CliJournal::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

std::unique_ptr<CliJournal> CliJournal::fresh(const QString& folder)
{
    // Without the folder there is no journal either: the research goes on and says so then.
    QDir().mkpath(folder);
    const QString stem = folder + u"/research-"_s +
                         QDateTime::currentDateTimeUtc().toString(u"yyyyMMddTHHmmsszzz"_s) + u'-' +
                         QString::number(QCoreApplication::applicationPid());
    QString path = stem + u".journal"_s;
    for (int n = 2; QFile::exists(path) || QFile::exists(lockPath(path)); ++n)
        path = stem + u'-' + QString::number(n) + u".journal"_s;
    return std::unique_ptr<CliJournal>(new CliJournal(path, qMax(takeLock(path), -1)));
}

std::unique_ptr<CliJournal> CliJournal::newestLeft(const QString& folder, int* held)
{
    if (held)
        *held = 0;
    // research.journal, as earlier versions named the one journal, is among them.
    const QFileInfoList journals =
        QDir(folder).entryInfoList({u"research*.journal"_s}, QDir::Files, QDir::Time);
    for (const QFileInfo& info : journals) {
        const QString path = info.filePath();
        const int fd = takeLock(path);
        if (fd == heldElsewhere) {
            if (held)
                ++*held;
            continue;
        }
        // Its run may have ended, and removed it, since the folder was read.
        auto claimed = std::unique_ptr<CliJournal>(new CliJournal(path, fd));
        if (QFile::exists(path))
            return claimed;
    }
    return nullptr;
}
