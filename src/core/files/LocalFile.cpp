#include "core/files/LocalFile.h"

#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace LocalFile
{

namespace
{

Reading result(Outcome outcome, QString reason)
{
    Reading reading;
    reading.outcome = outcome;
    reading.reason = std::move(reason);
    return reading;
}

Reading failed(int error)
{
    return result(error == ENOENT ? Outcome::Missing : Outcome::Failed,
                  qt_error_string(error != 0 ? error : EIO));
}

// What a file that is no regular file is instead.
QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return u"it is a named pipe, not a regular file"_s;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return u"it is a device, not a regular file"_s;
    if (S_ISSOCK(mode))
        return u"it is a socket, not a regular file"_s;
    return u"it is not a regular file"_s;
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Opened without waiting, then checked: a regular file of at most `limit`
// bytes, or the reading that says why not.
Reading openChecked(const QString& path, qint64 limit, int* fd, qint64* size = nullptr)
{
    const QByteArray name = QFile::encodeName(path);
    do
        *fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (*fd < 0 && errno == EINTR);
    struct stat status = {};
    if (*fd < 0) {
        const int error = errno;
        // A socket cannot be opened at all; say what it is rather than ENXIO.
        if (error != ENOENT && ::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode))
            return result(Outcome::Refused, kindOf(status.st_mode));
        return failed(error);
    }
    if (::fstat(*fd, &status) != 0)
        return failed(errno);
    // A folder cannot hang a reader or fill the memory: it is no file to read,
    // in the system's words, and stays where it is.
    if (S_ISDIR(status.st_mode))
        return failed(EISDIR);
    if (!S_ISREG(status.st_mode))
        return result(Outcome::Refused, kindOf(status.st_mode));
    if (status.st_size > limit)
        return result(Outcome::Refused, tooLarge(limit));
    if (size)
        *size = status.st_size;
    return result(Outcome::Read, QString());
}

} // namespace

QString tooLarge(qint64 limit)
{
    if (limit >= (1 << 20) && limit % (1 << 20) == 0)
        return u"it is larger than %1 MB"_s.arg(limit >> 20);
    return u"it is larger than %1 bytes"_s.arg(limit);
}

namespace
{

// `expected`: the size a regular file had when opened, read in one go.
Reading readUpTo(int fd, qint64 limit, qint64 expected)
{
    Reading reading = result(Outcome::Read, QString());
    QByteArray& bytes = reading.bytes;
    // One byte past the limit shows a file that grew, or a stream that has more.
    qint64 room = std::min<qint64>(limit + 1, std::max<qint64>(expected + 1, 1 << 16));
    for (;;) {
        const qsizetype used = bytes.size();
        // Room a short read left is used first: a file of the size it had when
        // opened is then known to end without growing a buffer of tens of
        // megabytes, which may move it (a second copy, for a moment).
        const qint64 spare = bytes.capacity() - used;
        qint64 take = spare > 0 ? spare : room;
        if (used + take > limit + 1)
            take = limit + 1 - used;
        bytes.resize(used + take);
        const ssize_t n = ::read(fd, bytes.data() + used, size_t(take));
        if (n < 0) {
            bytes.truncate(used);
            if (errno == EINTR)
                continue;
            return failed(errno);
        }
        bytes.truncate(used + n);
        if (n == 0)
            break;
        if (bytes.size() > limit)
            return result(Outcome::Refused, tooLarge(limit));
        // Larger reads as the file proves larger, up to a few megabytes at a time.
        if (spare <= 0)
            room = std::min<qint64>(room * 2, 4 << 20);
    }
    bytes.squeeze();
    return reading;
}

} // namespace

Reading readStream(int fd, qint64 limit)
{
    return readUpTo(fd, limit, 0);
}

Reading read(const QString& path, qint64 limit)
{
    int fd = -1;
    qint64 size = 0;
    Reading checked = openChecked(path, limit, &fd, &size);
    const Descriptor open(fd);
    if (!checked.ok())
        return checked;
    return readUpTo(open.get(), limit, size);
}

Outcome open(const QString& path, qint64 limit, QFile& file, QString* reason)
{
    int fd = -1;
    Reading checked = openChecked(path, limit, &fd);
    Descriptor open(fd);
    if (!checked.ok()) {
        *reason = checked.reason;
        return checked.outcome;
    }
    if (!file.open(open.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *reason = file.errorString();
        return Outcome::Failed;
    }
    open.release();
    return Outcome::Read;
}

QString setAside(const QString& path)
{
    const QString aside = path + u".unreadable-"_s +
                          QDateTime::currentDateTimeUtc().toString(u"yyyyMMddTHHmmsszzz"_s);
    // The name itself moves: a link stays a link, a pipe a pipe.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0)
        return aside;
    QFile::remove(path);
    return {};
}

} // namespace LocalFile
