#pragma once

#include "core/help/HelpContents.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

struct chmFile;

// A compiled HTML Help file (.chm), read with chmlib: its title, its contents
// and the bytes of any page or picture in it. Everything in the file is
// outside input, so every size it reads is bounded.
class HelpArchive
{
public:
    // Far beyond any help file; a bigger file is refused before it is read.
    static constexpr qint64 maxFileSize = qint64(256) << 20;
    // The most one page, picture or contents file may take in memory.
    static constexpr qint64 maxObjectSize = qint64(16) << 20;

    HelpArchive();
    ~HelpArchive();
    HelpArchive(const HelpArchive&) = delete;
    HelpArchive& operator=(const HelpArchive&) = delete;

    // False, with errorString() naming the file and the reason, when the file
    // is missing, cannot be read, is not a help file or is damaged.
    bool open(const QString& fileName);
    bool isOpen() const { return m_file != nullptr; }
    QString fileName() const { return m_fileName; }
    QString errorString() const { return m_error; }

    // The file's own title; its file name when it has none.
    QString title() const { return m_title; }
    // The archive path of the page shown first; empty when there is none.
    QString defaultPage() const { return m_defaultPage; }
    const QList<HelpTopic>& contents() const { return m_contents; }

    // The bytes of a page or picture by archive path ("/index.html"; case
    // does not matter). Nothing when it is absent, too big or damaged.
    std::optional<QByteArray> read(const QString& path) const;

private:
    struct Closer {
        void operator()(chmFile* file) const;
    };
    bool fail(const QString& reason);
    void readSystemFile(QString* contentsFile);
    QString findContentsFile() const;

    std::unique_ptr<chmFile, Closer> m_file;
    QString m_fileName;
    QString m_error;
    QString m_title;
    QString m_defaultPage;
    QList<HelpTopic> m_contents;
};
