#pragma once

#include "core/files/WriteResult.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

// A file replaced whole or not at all. The bytes go to a new file beside the
// target, every write checked; only when all of them, the sync to disk and the
// close went through does a rename put it in the target's place. Any failure
// removes the new file, leaves an existing one byte for byte as it was and
// keeps the system's reason. A symbolic link stays a link to the file it names;
// an existing file keeps its permissions.
class SafeFile : public QIODevice
{
public:
    // Writes the file's bytes into the sink, piece by piece; gives the first
    // failure of the sink (or its own).
    using Producer = std::function<WriteResult(QIODevice& sink)>;

    explicit SafeFile(QString path);
    ~SafeFile() override;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // begin(), produce, commit(); cancel() at the first failure. (Not "write",
    // which would hide QIODevice::write.)
    static WriteResult save(const QString& path, const Producer& produce);
    WriteResult save(const Producer& produce);

    // Creates the new file; the device is then open for writing.
    WriteResult begin();
    // Puts the new file in place, or, after any failed write, cancels and says why.
    WriteResult commit();
    // Drops the new file; the target stays as it was. close() does the same.
    void cancel();
    void close() override { cancel(); }

    bool isSequential() const override { return true; }

    // The file a save replaces: through a symbolic link, the file it names, so
    // the link stays a link.
    static QString finalPath(const QString& path);

protected:
    // The calls a full or failing disk answers, so a test can stand in for the
    // disk: ::write and ::fsync, -1 and errno on failure.
    virtual qint64 writeSome(int fd, const char* data, qint64 size);
    virtual int syncToDisk(int fd);

    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    WriteResult fail(int error);
    void syncFolder() const;

    QString m_path;
    QByteArray m_target;
    QByteArray m_temporary;
    int m_fd = -1;
    // Bytes written, and how many of them are already on their way to the disk.
    qint64 m_written = 0;
    qint64 m_started = 0;
    WriteResult m_failure = WriteResult::done();
};
