/*
 * Opens a compiled HTML Help file in two stages: first a QFile checks existence, size, the "ITSF"
 * signature and ChmDirectory::fault, and only then is the file closed and reopened by name through
 * chmlib. After that, the contents file, default page and title come from the #SYSTEM records;
 * when no contents file is named there, the archive is searched for an .hhc. The sitemap is parsed
 * by HelpContents::parse and a default page is chosen and checked. Each failure goes through
 * fail(), which drops the chmlib handle, so isOpen() is false after any failed open.
 */
#include "core/help/HelpArchive.h"

#include "core/help/ChmDirectory.h"
#include "core/help/HelpPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <chm_lib.h>

namespace
{

// #SYSTEM records the help compiler writes: the contents file, the page shown
// first and the title.
constexpr std::uint16_t contentsRecord = 0;
constexpr std::uint16_t defaultTopicRecord = 2;
constexpr std::uint16_t titleRecord = 3;
// Enough for any real help file's table of entries.
constexpr int maxListed = 200'000;

// #SYSTEM strings are in the compiler's code page; UTF-8 when they read as it.
QString systemString(QByteArrayView bytes)
{
    // Only the bytes before the first NUL count, so trailing padding or a terminator never reaches
    // the decoder.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes = bytes.first(nul);
    // The whole string is decoded in one call, and any invalid sequence sends all of it to Latin-1
    // instead, so a lone byte 0xE9 becomes "é" rather than a replacement character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text.trimmed();
}

// State passed to findContents through chm_enumerate's context pointer: the first match and how
// many entries have been seen so far.
struct ContentsSearch {
    QString found;
    int listed = 0;
};

// Returning CHM_ENUMERATOR_SUCCESS ends chmlib's walk and CONTINUE goes on, so the walk stops at
// the first absolute path ending in ".hhc", or after maxListed entries with `found` left empty.
int findContents(chmFile*, chmUnitInfo* unit, void* context)
{
    auto* search = static_cast<ContentsSearch*>(context);
    const QString path = QString::fromUtf8(unit->path);
    if (path.startsWith(u'/') && path.endsWith(u".hhc", Qt::CaseInsensitive)) {
        search->found = path;
        return CHM_ENUMERATOR_SUCCESS;
    }
    return ++search->listed < maxListed ? CHM_ENUMERATOR_CONTINUE : CHM_ENUMERATOR_SUCCESS;
}

// Depth-first in document order; it takes the first topic whose page is an archive path, so
// headings and web addresses are skipped, and the fragment is cut: "/a.html#b" gives "/a.html".
QString firstPage(const QList<HelpTopic>& topics)
{
    for (const HelpTopic& topic : topics) {
        if (topic.page.startsWith(u'/'))
            return topic.page.section(u'#', 0, 0);
        const QString below = firstPage(topic.children);
        if (!below.isEmpty())
            return below;
    }
    return {};
}

} // namespace

void HelpArchive::Closer::operator()(chmFile* file) const
{
    chm_close(file);
}

HelpArchive::HelpArchive() = default;
HelpArchive::~HelpArchive() = default;

// Always returns false so that callers can write `return fail(...)`.
bool HelpArchive::fail(const QString& reason)
{
    m_file.reset();
    m_error = QStringLiteral("Cannot open the help file \"%1\": %2.")
                  .arg(QDir::toNativeSeparators(m_fileName), reason);
    return false;
}

bool HelpArchive::open(const QString& fileName)
{
    // Every field is reset first, so a failed open never leaves the previous file's title, page or
    // contents behind.
    m_file.reset();
    m_fileName = fileName;
    m_error.clear();
    m_title.clear();
    m_defaultPage.clear();
    m_contents.clear();

    const QFileInfo info(fileName);
    if (!info.exists())
        return fail(QStringLiteral("it does not exist"));
    if (info.isDir())
        return fail(QStringLiteral("it is a folder"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    if (file.size() > maxFileSize)
        return fail(QStringLiteral("it is larger than %1 MB").arg(maxFileSize >> 20));
    if (file.peek(4) != QByteArrayLiteral("ITSF"))
        return fail(QStringLiteral("it is not a compiled HTML Help file"));
    // chm_open is reached only for a file that passed ChmDirectory's check.
    if (const QString fault = ChmDirectory::fault(file); !fault.isEmpty())
        return fail(QStringLiteral("it is damaged (%1)").arg(fault));
    file.close();

    m_file.reset(chm_open(QFile::encodeName(fileName).constData()));
    if (!m_file)
        return fail(QStringLiteral("it is damaged (its headers cannot be read)"));

    QString contentsFile;
    // Besides the contents file, this may also set m_title and m_defaultPage.
    readSystemFile(&contentsFile);
    if (contentsFile.isEmpty())
        contentsFile = findContentsFile();
    if (!contentsFile.isEmpty()) {
        const std::optional<QByteArray> sitemap = read(contentsFile);
        // A contents file that is named but cannot be read fails the open, while having no
        // contents file at all does not.
        if (!sitemap)
            return fail(
                QStringLiteral("it is damaged (its contents %1 cannot be read)").arg(contentsFile));
        m_contents = HelpContents::parse(*sitemap);
    }
    if (m_title.isEmpty())
        m_title = info.completeBaseName();
    // A default page that is absent, or named but unreadable, is replaced by the first archive
    // page in the contents.
    if (m_defaultPage.isEmpty() || !read(m_defaultPage))
        m_defaultPage = firstPage(m_contents);
    // The open fails only with neither a page nor any contents; contents made only of headings or
    // web addresses still open, with an empty default page.
    if (m_defaultPage.isEmpty() && m_contents.isEmpty())
        return fail(QStringLiteral("it is damaged or holds no pages"));
    if (!m_defaultPage.isEmpty() && !read(m_defaultPage))
        return fail(
            QStringLiteral("it is damaged (its page %1 cannot be read)").arg(m_defaultPage));
    return true;
}

void HelpArchive::readSystemFile(QString* contentsFile)
{
    const std::optional<QByteArray> system = read(QStringLiteral("/#SYSTEM"));
    if (!system)
        return;
    // A version, then records of a 16-bit code, a 16-bit length and that many bytes.
    const QByteArray& bytes = *system;
    // Skips the 4-byte version.
    qsizetype at = 4;
    while (at + 4 <= bytes.size()) {
        const auto code = qFromLittleEndian<std::uint16_t>(bytes.constData() + at);
        const auto length = qFromLittleEndian<std::uint16_t>(bytes.constData() + at + 2);
        at += 4;
        // A record running past the end stops the parse, keeping the records before it: at 100 in
        // 110 bytes with length 8, `at` becomes 104 and 8 > 6 breaks.
        if (length > bytes.size() - at)
            break;
        const QByteArrayView value(bytes.constData() + at, length);
        at += length;
        // A later record with the same code overwrites an earlier one.
        if (code == contentsRecord)
            *contentsFile = HelpPath::normalized(systemString(value));
        else if (code == defaultTopicRecord)
            m_defaultPage = HelpPath::ofLocal(systemString(value)).section(u'#', 0, 0);
        else if (code == titleRecord)
            m_title = systemString(value);
    }
    // Only a path naming an .hhc is kept; an empty result from HelpPath::normalized also leaves
    // the search to findContentsFile.
    if (!contentsFile->isEmpty() && !contentsFile->endsWith(u".hhc", Qt::CaseInsensitive))
        contentsFile->clear();
    // External addresses and empty results from ofLocal are dropped, since only an absolute
    // archive path can be read.
    if (!m_defaultPage.startsWith(u'/'))
        m_defaultPage.clear();
}

QString HelpArchive::findContentsFile() const
{
    ContentsSearch search;
    chm_enumerate(m_file.get(), CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, findContents, &search);
    return search.found;
}

std::optional<QByteArray> HelpArchive::read(const QString& path) const
{
    if (!m_file)
        return std::nullopt;
    const QByteArray name = HelpPath::normalized(path).toUtf8();
    // The limit is in UTF-8 bytes, not characters.
    if (name.isEmpty() || name.size() > CHM_MAX_PATHLEN)
        return std::nullopt;
    chmUnitInfo unit;
    // The length is checked before the buffer is allocated, so no directory entry can make it take
    // more than maxObjectSize.
    if (chm_resolve_object(m_file.get(), name.constData(), &unit) != CHM_RESOLVE_SUCCESS ||
        unit.length > quint64(maxObjectSize))
        return std::nullopt;
    QByteArray bytes(qsizetype(unit.length), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A call may return fewer bytes than asked, so the loop goes on from offset `done`; zero
        // or a negative value fails the whole read instead of returning part of the object.
        const LONGINT64 got = chm_retrieve_object(
            m_file.get(), &unit, reinterpret_cast<unsigned char*>(bytes.data()) + done,
            LONGUINT64(done), LONGINT64(bytes.size() - done));
        if (got <= 0)
            return std::nullopt;
        done += qsizetype(got);
    }
    return bytes;
}
