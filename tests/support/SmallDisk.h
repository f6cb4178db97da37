#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <sys/mount.h>

// A small tmpfs mounted over a folder for as long as it lives: a real full
// disk. Only root may mount one; elsewhere mounted() is false and the test skips.
class SmallDisk
{
public:
    SmallDisk(const QString& folder, const char* size) : m_folder(QFile::encodeName(folder))
    {
        const QByteArray options = "size=" + QByteArray(size) + ",mode=0700";
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            options.constData()) == 0;
        m_error = errno;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return m_mounted; }
    int error() const { return m_error; }
    // For QSKIP when not mounted.
    QByteArray whyNot() const
    {
        return "a tmpfs cannot be mounted here: " + qt_error_string(m_error).toUtf8();
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    int m_error = 0;
};

// Result lines ("weight=keyword phrase"), as many as asked: enough of them fill
// a small disk, or span the writer's pieces so a failure comes in the middle.
inline QStringList manyLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(QString::number(count - i) + QStringLiteral("=keyword phrase ") +
                     QString::number(i));
    return lines;
}
