#include "core/files/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SafeFile::SafeFile(QString path) : m_path(std::move(path)) {}

QString SafeFile::finalPath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

SafeFile::~SafeFile()
{
    cancel();
}

WriteResult SafeFile::save(const QString& path, const Producer& produce)
{
    SafeFile file(path);
    return file.save(produce);
}

WriteResult SafeFile::save(const Producer& produce)
{
    if (WriteResult begun = begin(); !begun)
        return begun;
    if (WriteResult produced = produce(*this); !produced) {
        cancel();
        return produced;
    }
    return commit();
}

WriteResult SafeFile::begin()
{
    cancel();
    m_failure = WriteResult::done();
    const QByteArray target = QFile::encodeName(finalPath(m_path));
    struct stat existing = {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return fail(errno);
    // Found now rather than by the rename after every byte is written.
    if (exists && S_ISDIR(existing.st_mode))
        return fail(EISDIR);
    // A file made read-only is not replaced behind its owner's back.
    if (exists && ::access(target.constData(), W_OK) != 0)
        return fail(errno);

    m_written = m_started = 0;
    for (int attempt = 0; m_fd < 0; ++attempt) {
        const QByteArray name =
            target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
        m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_temporary = name;
        else if (errno != EEXIST || attempt == 100)
            return fail(errno);
    }
    m_target = target;
    if (exists) {
        // Best effort: a file we may write but not change the mode of keeps the default one.
        (void)::fchmod(m_fd, existing.st_mode & 07777);
    }
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return WriteResult::done();
}

qint64 SafeFile::writeData(const char* data, qint64 size)
{
    if (m_fd < 0 || !m_failure)
        return -1;
    qint64 written = 0;
    while (written < size) {
        // A short write is no failure by itself: the next call says whether the disk is full.
        const qint64 n = writeSome(m_fd, data + written, size - written);
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A disk that takes nothing more and gives no reason is full.
        (void)fail(n == 0 ? ENOSPC : errno);
        return -1;
    }
    m_written += written;
#ifdef __linux__
    // What is written goes to the disk while the rest is still being made, so
    // the sync at the end waits for the last megabyte or two only; the disk
    // starts a megabyte in (measured: a millisecond or more sooner done for
    // 30 MB than when it starts at four). A failure here is the sync's to report.
    constexpr qint64 stride = 1 << 20;
    if (m_written - m_started >= stride) {
        (void)::sync_file_range(m_fd, m_started, m_written - m_started, SYNC_FILE_RANGE_WRITE);
        m_started = m_written;
    }
#endif
    return written;
}

qint64 SafeFile::readData(char*, qint64)
{
    return -1;
}

WriteResult SafeFile::commit()
{
    if (m_fd < 0)
        return m_failure ? fail(EBADF) : m_failure;
    if (!m_failure) {
        const WriteResult failure = m_failure;
        cancel();
        return failure;
    }
    if (syncToDisk(m_fd) != 0) {
        const WriteResult failure = fail(errno);
        cancel();
        return failure;
    }
    // Linux closes the descriptor even when close() is interrupted, and the
    // data is already on disk, so EINTR is no failure here.
    const int closed = ::close(std::exchange(m_fd, -1));
    if (closed != 0 && errno != EINTR) {
        const WriteResult failure = fail(errno);
        cancel();
        return failure;
    }
    if (::rename(m_temporary.constData(), m_target.constData()) != 0) {
        const WriteResult failure = fail(errno);
        cancel();
        return failure;
    }
    m_temporary.clear();
    syncFolder();
    QIODevice::close();
    return WriteResult::done();
}

void SafeFile::cancel()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
    if (isOpen())
        QIODevice::close();
}

qint64 SafeFile::writeSome(int fd, const char* data, qint64 size)
{
    return ::write(fd, data, size_t(std::min<qint64>(size, 1 << 30)));
}

int SafeFile::syncToDisk(int fd)
{
    return ::fsync(fd);
}

WriteResult SafeFile::fail(int error)
{
    // The first failure is the one that explains the rest.
    if (m_failure)
        m_failure = WriteResult::fromErrno(error);
    setErrorString(m_failure.reason());
    return m_failure;
}

void SafeFile::syncFolder() const
{
    // Makes the rename itself last through a power cut. The new file is in
    // place whatever this gives, so a folder that cannot be synced (some
    // filesystems refuse) is no failure of the save.
    const QByteArray folder =
        QFile::encodeName(QFileInfo(QFile::decodeName(m_target)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}
