#include "cli/CliJournal.h"

#include "core/files/PieceWriter.h"
#include "core/files/SafeFile.h"
#include "core/results/FileErrors.h"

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

const QString recordSuffix = u".run"_s;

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
    if (!resumable())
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
    for (int n = 2;
         QFile::exists(path) || QFile::exists(lockPath(path)) || QFile::exists(path + recordSuffix);
         ++n)
        path = stem + u'-' + QString::number(n) + u".journal"_s;
    return std::unique_ptr<CliJournal>(new CliJournal(path, qMax(takeLock(path), -1)));
}

std::unique_ptr<CliJournal> CliJournal::newestLeft(const QString& folder, int* held)
{
    if (held)
        *held = 0;
    // research.journal, as earlier versions named the one journal, is among them;
    // a record counts for its journal, which it may outlive between two terms.
    const QFileInfoList found = QDir(folder).entryInfoList(
        {u"research*.journal"_s, u"research*.journal"_s + recordSuffix}, QDir::Files, QDir::Time);
    QStringList journals;
    for (const QFileInfo& info : found) {
        QString path = info.filePath();
        if (path.endsWith(recordSuffix))
            path.chop(recordSuffix.size());
        if (!journals.contains(path))
            journals.append(path);
    }
    for (const QString& path : std::as_const(journals)) {
        const int fd = takeLock(path);
        if (fd == heldElsewhere) {
            if (held)
                ++*held;
            continue;
        }
        // Its run may have ended, and removed it, since the folder was read.
        auto claimed = std::unique_ptr<CliJournal>(new CliJournal(path, fd));
        if (claimed->resumable())
            return claimed;
    }
    return nullptr;
}

QString CliJournal::recordPath() const
{
    return path() + recordSuffix;
}

bool CliJournal::resumable() const
{
    return QFile::exists(path()) || QFile::exists(recordPath());
}

bool CliJournal::saveRecord(const ResumeRecord& record, QString* error)
{
    const QByteArray bytes = ResumeRecord::encode(record);
    const WriteResult written = SafeFile::save(
        recordPath(), [&bytes](QIODevice& sink) { return PieceWriter::writeWhole(sink, bytes); });
    if (!written.ok())
        *error = FileErrors::cannotWrite(recordPath(), written.reason());
    return written.ok();
}

ResearchJournal::Found CliJournal::readRecord(ResumeRecord* record, QString* why) const
{
    QFile file(recordPath());
    if (!file.exists())
        return ResearchJournal::Found::Nothing;
    // A record is small; anything far larger is not one of ours.
    constexpr qint64 limit = 256 << 20;
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return ResearchJournal::Found::Unreadable;
    }
    if (file.size() > limit) {
        *why = u"the record is too large"_s;
        return ResearchJournal::Found::Unreadable;
    }
    std::optional<ResumeRecord> parsed = ResumeRecord::parse(file.readAll(), why);
    if (!parsed)
        return ResearchJournal::Found::Unreadable;
    *record = std::move(*parsed);
    return ResearchJournal::Found::Readable;
}

QString CliJournal::setRecordAside() const
{
    const QString aside = recordPath() + u".unreadable-"_s +
                          QDateTime::currentDateTimeUtc().toString(u"yyyyMMddTHHmmsszzz"_s);
    if (QFile::rename(recordPath(), aside))
        return aside;
    QFile::remove(recordPath());
    return {};
}

void CliJournal::removeRecord()
{
    QFile::remove(recordPath());
}
