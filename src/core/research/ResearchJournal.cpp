#include "core/research/ResearchJournal.h"

#include "core/files/BackgroundSync.h"
#include "core/files/LocalFile.h"
#include "core/files/PieceWriter.h"
#include "core/files/SafeFile.h"
#include "core/html/MarkupBudget.h"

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

QString unfield(QByteArrayView bytes)
{
    // Most fields hold no escape and need no copy in between.
    if (!bytes.contains('%'))
        return QString::fromUtf8(bytes);
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes.toByteArray()));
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

// The tab-separated fields of one line, read one at a time without copying.
class Fields
{
public:
    explicit Fields(QByteArrayView line) : m_rest(line), m_more(true) {}
    bool next(QByteArrayView* field)
    {
        if (!m_more)
            return false;
        const qsizetype tab = m_rest.indexOf('\t');
        m_more = tab >= 0;
        *field = m_more ? m_rest.first(tab) : m_rest;
        m_rest = m_more ? m_rest.sliced(tab + 1) : QByteArrayView();
        return true;
    }
    // How many fields are left.
    qsizetype left() const { return m_more ? m_rest.count('\t') + 1 : 0; }

private:
    QByteArrayView m_rest;
    bool m_more;
};

std::optional<qsizetype> number(QByteArrayView field)
{
    bool ok = false;
    const qsizetype value = field.toLongLong(&ok);
    return ok ? std::optional<qsizetype>(value) : std::nullopt;
}

// No page holds more of anything than the page loader lets it hold elements:
// every cell and every link is one. A journal claiming more is no journal of ours.
constexpr qsizetype mostPerPage = qsizetype(MarkupBudget::maxElements);
// Nor does a whole research hold more phrases and weights than a few full
// pages' worth: each entry costs memory even when empty, so a journal of
// millions of empty cells would take gigabytes to read.
constexpr qsizetype mostInAll = 16 * mostPerPage;

// Phrases then weights, led by the phrase count; neither list longer than a
// page allows, and all lists together within what is left of the research's.
bool readPairs(Fields& fields, QStringList* phrases, QStringList* weights, qsizetype* budget)
{
    QByteArrayView field;
    if (!fields.next(&field))
        return false;
    const std::optional<qsizetype> count = number(field);
    const qsizetype left = fields.left();
    if (!count || *count < 0 || *count > left || *count > mostPerPage ||
        left - *count > mostPerPage || left > *budget)
        return false;
    *budget -= left;
    phrases->reserve(*count);
    weights->reserve(left - *count);
    for (qsizetype i = 0; fields.next(&field); ++i)
        (i < *count ? phrases : weights)->append(unfield(field));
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
    // Line by line over the bytes as they are: a copy of every line and field
    // at once took sixty times the file in memory.
    if (!bytes.endsWith('\n'))
        return fail(why, u"the journal is cut short"_s);
    const QByteArrayView all(bytes);
    qsizetype at = 0;
    const auto nextLine = [&](QByteArrayView* line) {
        if (at >= all.size())
            return false;
        const qsizetype end = all.indexOf('\n', at);
        *line = all.sliced(at, end - at);
        at = end + 1;
        return true;
    };
    QByteArrayView lines[4];
    for (QByteArrayView& line : lines) {
        if (!nextLine(&line))
            return fail(why, u"the journal is cut short"_s);
    }
    Fields head(lines[0]);
    QByteArrayView name;
    QByteArrayView field;
    head.next(&name);
    const std::optional<qsizetype> fileVersion =
        head.left() == 1 && head.next(&field) ? number(field) : std::nullopt;
    if (name != magic || !fileVersion || *fileVersion < 1)
        return fail(why, u"this is not a research journal"_s);
    if (*fileVersion > version)
        return fail(why, u"the journal was written by a newer version (%1)"_s.arg(*fileVersion));

    JournalState state;
    qsizetype budget = mostInAll;
    Fields term(lines[1]);
    if (!term.next(&name) || name != "term" || term.left() != 1 || !term.next(&field))
        return fail(why, u"line 2 is no search term"_s);
    state.term = unfield(field);
    Fields result(lines[2]);
    if (!result.next(&name) || name != "result" ||
        !readPairs(result, &state.resultPhrases, &state.resultWeights, &budget))
        return fail(why, u"line 3 is no result page"_s);
    Fields subPages(lines[3]);
    subPages.next(&name);
    const std::optional<qsizetype> count = subPages.next(&field) ? number(field) : std::nullopt;
    if (name != "subpages" || !count || *count != subPages.left() || *count > mostPerPage)
        return fail(why, u"line 4 is no sub-page list"_s);
    state.subPages.reserve(*count);
    while (subPages.next(&field))
        state.subPages.append(unfield(field));

    QByteArrayView line;
    qsizetype n = 4;
    bool more = nextLine(&line);
    if (more && line.startsWith("feed\t")) {
        Fields feed(line);
        feed.next(&name);
        QByteArrayView templateField;
        QByteArrayView depthField;
        QByteArrayView limitField;
        const bool named =
            feed.next(&templateField) && feed.next(&depthField) && feed.next(&limitField);
        const std::optional<qsizetype> depth = named ? number(depthField) : std::nullopt;
        const std::optional<qsizetype> limit = named ? number(limitField) : std::nullopt;
        // A feed research asks at most as many times as a page may link.
        if (!depth || !limit || *depth < 1 || *depth > 2 || *limit < 1 || *limit > mostPerPage ||
            feed.left() > mostPerPage)
            return fail(why, u"line 5 is no feed"_s);
        FeedPlan plan;
        plan.templateText = unfield(templateField);
        plan.options.depth = int(*depth);
        plan.options.maxRequests = int(*limit);
        while (feed.next(&field))
            plan.patterns.append(unfield(field));
        state.feed = std::move(plan);
        ++n;
        more = nextLine(&line);
    }
    const qsizetype mostDone = state.feed ? state.feed->options.maxRequests : state.subPages.size();
    for (; more; more = nextLine(&line), ++n) {
        Fields page(line);
        QByteArrayView index;
        QByteArrayView outcome;
        const bool named =
            page.next(&name) && name == "page" && page.next(&index) && page.next(&outcome);
        const std::optional<qsizetype> done = named ? number(index) : std::nullopt;
        JournalState::Page finished;
        finished.loaded = outcome == "loaded";
        if (!done || *done != state.done.size() || *done >= mostDone ||
            (!finished.loaded && outcome != "failed") ||
            !readPairs(page, &finished.phrases, &finished.weights, &budget))
            return fail(why, u"line %1 is no finished sub-page"_s.arg(n + 1));
        state.done.append(std::move(finished));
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
    // A failed sync is told with the next page.
    int failure = m_sync ? m_sync->takeError() : 0;
    if (m_fd < 0) {
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (m_fd < 0)
            failure = errno;
        else
            m_sync = std::make_unique<BackgroundSync>(m_fd);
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
    if (m_sync)
        m_sync->dirty();
    if (failure != 0 && error)
        *error = QString::fromLocal8Bit(std::strerror(failure));
    return failure == 0;
}

void ResearchJournal::closeAppending()
{
    if (m_sync)
        (void)m_sync->finish();
    m_sync.reset();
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
    // A journal is small; anything far larger is not one of ours, and a named
    // pipe or a link to a device there is not read at all.
    constexpr qint64 limit = 256 << 20;
    const LocalFile::Reading reading = LocalFile::read(m_path, limit);
    if (reading.outcome == LocalFile::Outcome::Missing)
        return Found::Nothing;
    if (!reading.ok()) {
        if (why)
            *why = reading.reason;
        return Found::Unreadable;
    }
    std::optional<JournalState> parsed = parse(reading.bytes, why);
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
