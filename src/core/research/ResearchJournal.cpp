#include "core/research/ResearchJournal.h"

#include "core/files/PieceWriter.h"
#include "core/files/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

const QByteArray magic = QByteArrayLiteral("pelikard-journal");

QByteArray field(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

QString unfield(const QByteArray& bytes)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

// Phrases then weights, led by the phrase count.
void appendPairs(QByteArray& line, const QStringList& phrases, const QStringList& weights)
{
    line += '\t' + QByteArray::number(phrases.size());
    for (const QString& phrase : phrases)
        line += '\t' + field(phrase);
    for (const QString& weight : weights)
        line += '\t' + field(weight);
}

bool readPairs(const QList<QByteArray>& fields, qsizetype from, QStringList* phrases,
               QStringList* weights)
{
    if (fields.size() <= from)
        return false;
    bool ok = false;
    const qsizetype count = fields.at(from).toLongLong(&ok);
    if (!ok || count < 0 || count > fields.size() - from - 1)
        return false;
    for (qsizetype i = from + 1; i < fields.size(); ++i)
        (i <= from + count ? phrases : weights)->append(unfield(fields.at(i)));
    return true;
}

std::optional<JournalState> fail(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

} // namespace

int JournalState::failedCount() const
{
    int failed = 0;
    for (const Page& page : done)
        failed += page.loaded ? 0 : 1;
    return failed;
}

ResearchJournal::ResearchJournal(QString path) : m_path(std::move(path)) {}

ResearchJournal::~ResearchJournal()
{
    closeAppending();
}

QString ResearchJournal::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           u"/research.journal"_s;
}

QByteArray ResearchJournal::encodePage(int index, const JournalState::Page& page)
{
    QByteArray line =
        "page\t" + QByteArray::number(index) + (page.loaded ? "\tloaded" : "\tfailed");
    appendPairs(line, page.phrases, page.weights);
    return line + '\n';
}

QByteArray ResearchJournal::encode(const JournalState& state)
{
    QByteArray out = magic + '\t' + QByteArray::number(version) + '\n';
    out += "term\t" + field(state.term) + '\n';
    QByteArray result = "result";
    appendPairs(result, state.resultPhrases, state.resultWeights);
    out += result + '\n';
    QByteArray subPages = "subpages\t" + QByteArray::number(state.subPages.size());
    for (const QString& address : state.subPages)
        subPages += '\t' + field(address);
    out += subPages + '\n';
    if (state.feed) {
        const FeedPlan& plan = *state.feed;
        QByteArray feed = "feed\t" + field(plan.templateText) + '\t' +
                          QByteArray::number(plan.options.depth) + '\t' +
                          QByteArray::number(plan.options.maxRequests);
        for (const QString& pattern : plan.patterns)
            feed += '\t' + field(pattern);
        out += feed + '\n';
    }
    for (int i = 0; i < state.done.size(); ++i)
        out += encodePage(i, state.done.at(i));
    return out;
}

std::optional<JournalState> ResearchJournal::parse(const QByteArray& bytes, QString* why)
{
    if (!bytes.endsWith('\n'))
        return fail(why, u"the journal is cut short"_s);
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    if (lines.size() < 4)
        return fail(why, u"the journal is cut short"_s);
    const QList<QByteArray> head = lines.at(0).split('\t');
    bool ok = false;
    const int fileVersion = head.size() == 2 ? head.at(1).toInt(&ok) : 0;
    if (head.at(0) != magic || !ok || fileVersion < 1)
        return fail(why, u"this is not a research journal"_s);
    if (fileVersion > version)
        return fail(why, u"the journal was written by a newer version (%1)"_s.arg(fileVersion));

    JournalState state;
    const QList<QByteArray> term = lines.at(1).split('\t');
    if (term.size() != 2 || term.at(0) != "term")
        return fail(why, u"line 2 is no search term"_s);
    state.term = unfield(term.at(1));
    const QList<QByteArray> result = lines.at(2).split('\t');
    if (result.at(0) != "result" ||
        !readPairs(result, 1, &state.resultPhrases, &state.resultWeights))
        return fail(why, u"line 3 is no result page"_s);
    const QList<QByteArray> subPages = lines.at(3).split('\t');
    const qsizetype count = subPages.size() >= 2 ? subPages.at(1).toLongLong(&ok) : -1;
    if (subPages.at(0) != "subpages" || !ok || count != subPages.size() - 2)
        return fail(why, u"line 4 is no sub-page list"_s);
    for (qsizetype i = 2; i < subPages.size(); ++i)
        state.subPages.append(unfield(subPages.at(i)));

    qsizetype first = 4;
    if (lines.size() > 4 && lines.at(4).startsWith("feed\t")) {
        const QList<QByteArray> feed = lines.at(4).split('\t');
        FeedPlan plan;
        bool depthOk = false;
        bool limitOk = false;
        if (feed.size() >= 4) {
            plan.templateText = unfield(feed.at(1));
            plan.options.depth = feed.at(2).toInt(&depthOk);
            plan.options.maxRequests = feed.at(3).toInt(&limitOk);
            for (qsizetype i = 4; i < feed.size(); ++i)
                plan.patterns.append(unfield(feed.at(i)));
        }
        if (!depthOk || !limitOk || plan.options.depth < 1 || plan.options.depth > 2 ||
            plan.options.maxRequests < 1)
            return fail(why, u"line 5 is no feed"_s);
        state.feed = std::move(plan);
        first = 5;
    }
    for (qsizetype n = first; n < lines.size(); ++n) {
        const QList<QByteArray> page = lines.at(n).split('\t');
        const qsizetype index = page.size() >= 3 ? page.at(1).toLongLong(&ok) : -1;
        JournalState::Page done;
        done.loaded = page.size() >= 3 && page.at(2) == "loaded";
        if (page.at(0) != "page" || !ok || index != state.done.size() ||
            index >= (state.feed ? state.feed->options.maxRequests : state.subPages.size()) ||
            (!done.loaded && page.at(2) != "failed") ||
            !readPairs(page, 3, &done.phrases, &done.weights))
            return fail(why, u"line %1 is no finished sub-page"_s.arg(n + 1));
        state.done.append(std::move(done));
    }
    return state;
}

bool ResearchJournal::begin(const JournalState& state, QString* error)
{
    // The new journal replaces the file; lines go to the new one.
    closeAppending();
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = u"cannot make the folder %1"_s.arg(info.absolutePath());
        return false;
    }
    const QByteArray bytes = encode(state);
    const WriteResult written = SafeFile::save(
        m_path, [&bytes](QIODevice& sink) { return PieceWriter::writeWhole(sink, bytes); });
    if (!written.ok() && error)
        *error = written.reason();
    return written.ok();
}

bool ResearchJournal::pageDone(int index, const JournalState::Page& page, QString* error)
{
    int failure = 0;
    // One sync in flight at most; a failed one is told with the next page.
    if (m_sync.valid())
        failure = m_sync.get();
    if (m_fd < 0) {
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (m_fd < 0)
            failure = errno;
    }
    // One line in one write where the system allows: after a crash the line is
    // there or it is cut short, and a cut-short journal is set aside, never half-read.
    const QByteArray line = encodePage(index, page);
    for (qsizetype written = 0; m_fd >= 0 && written < line.size();) {
        const ssize_t n = ::write(m_fd, line.constData() + written, size_t(line.size() - written));
        if (n > 0) {
            written += n;
        } else if (n < 0 && errno != EINTR) {
            failure = errno;
            break;
        }
    }
    if (m_fd >= 0) {
        const int fd = m_fd;
        m_sync = std::async(std::launch::async, [fd] { return ::fdatasync(fd) == 0 ? 0 : errno; });
    }
    if (failure != 0 && error)
        *error = QString::fromLocal8Bit(std::strerror(failure));
    return failure == 0;
}

void ResearchJournal::closeAppending()
{
    if (m_sync.valid())
        (void)m_sync.get();
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

void ResearchJournal::remove()
{
    closeAppending();
    QFile::remove(m_path);
}

ResearchJournal::Found ResearchJournal::read(JournalState* state, QString* why) const
{
    QFile file(m_path);
    if (!file.exists())
        return Found::Nothing;
    // A journal is small; anything far larger is not one of ours.
    constexpr qint64 limit = 256 << 20;
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = file.errorString();
        return Found::Unreadable;
    }
    if (file.size() > limit) {
        if (why)
            *why = u"the journal is too large"_s;
        return Found::Unreadable;
    }
    std::optional<JournalState> parsed = parse(file.readAll(), why);
    if (!parsed)
        return Found::Unreadable;
    *state = std::move(*parsed);
    return Found::Readable;
}

QString ResearchJournal::setAside() const
{
    const QString aside = m_path + u".unreadable-"_s +
                          QDateTime::currentDateTimeUtc().toString(u"yyyyMMddTHHmmsszzz"_s);
    if (QFile::rename(m_path, aside))
        return aside;
    // A journal that cannot be moved must not come back at every start.
    QFile::remove(m_path);
    return {};
}
