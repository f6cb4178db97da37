// Help file reading: any bytes as a help file. Opening refuses it or reads it,
// never crashes or hangs, and every page it lists reads whole or not at all.
#include "core/help/HelpArchive.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace
{
// chmlib reads files by name, so each input goes to the same temporary file.
QString inputFile()
{
    static const QString name = [] {
        char pattern[] = "/tmp/fuzz_help_XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0)
            std::abort();
        close(fd);
        return QString::fromLocal8Bit(pattern);
    }();
    return name;
}

void readAll(const HelpArchive& archive, const QList<HelpTopic>& topics, int& budget)
{
    for (const HelpTopic& topic : topics) {
        if (--budget < 0)
            return;
        if (topic.page.startsWith(u'/')) {
            const std::optional<QByteArray> page = archive.read(topic.page.section(u'#', 0, 0));
            if (page && page->size() > HelpArchive::maxObjectSize)
                std::abort();
        }
        readAll(archive, topic.children, budget);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QFile file(inputFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
    file.close();
    HelpArchive archive;
    if (!archive.open(file.fileName())) {
        if (archive.isOpen() || archive.errorString().isEmpty())
            std::abort();
        return 0;
    }
    if (!archive.defaultPage().isEmpty() && !archive.read(archive.defaultPage()))
        std::abort();
    int budget = 200;
    readAll(archive, archive.contents(), budget);
    return 0;
}
