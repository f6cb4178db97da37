/*
 * Writes and reads a run's resume record as six newline-ended lines of tab-separated fields: a
 * head with a fixed mark and the format version, the terms, phrases and weights lists, a pages
 * line with the loaded count and a 0 or 1 flag, and the failed-pages list. encode() emits them in
 * that fixed order and parse() checks each line against the same order, so the two must change
 * together. List entries are percent-encoded, which keeps a tab or line break inside an entry from
 * splitting a field or a line.
 */
#include "cli/ResumeRecord.h"

#include <QList>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace
{

const QByteArray magic = QByteArrayLiteral("pelikard-cli-run");

// A list led by its count, each entry percent-encoded so no tab or line break is left.
QByteArray list(const QByteArray& name, const QStringList& entries)
{
    // For example, entries "a b" and "x<tab>y" under "terms" give "terms", "2", "a%20b" and
    // "x%09y", tab-separated and ended by a newline.
    QByteArray line = name + '\t' + QByteArray::number(entries.size());
    for (const QString& entry : entries)
        line += '\t' + QUrl::toPercentEncoding(entry);
    return line + '\n';
}

// The entries after the count, when the line is the named list and holds them all.
std::optional<QStringList> readList(const QByteArray& line, const QByteArray& name)
{
    constexpr qsizetype countAt = 1;
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() <= countAt || fields.at(0) != name)
        return std::nullopt;
    bool ok = false;
    const qsizetype count = fields.at(countAt).toLongLong(&ok);
    // The count must equal the number of fields after it, so a list line that lost or gained
    // fields is refused; an empty list is just the name and "0".
    if (!ok || count != fields.size() - countAt - 1)
        return std::nullopt;
    QStringList entries;
    for (qsizetype i = countAt + 1; i < fields.size(); ++i)
        entries.append(QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(i))));
    return entries;
}

std::optional<ResumeRecord> fail(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

} // namespace

QByteArray ResumeRecord::encode(const ResumeRecord& record)
{
    QByteArray out = magic + '\t' + QByteArray::number(version) + '\n';
    out += list("terms", record.terms);
    out += list("phrases", record.phrases);
    out += list("weights", record.weights);
    out += "pages\t" + QByteArray::number(record.pagesLoaded) + '\t' +
           (record.resultPageFailed ? "1" : "0") + '\n';
    out += list("failed", record.failedPages);
    return out;
}

std::optional<ResumeRecord> ResumeRecord::parse(const QByteArray& bytes, QString* why)
{
    // Every line encode() writes ends in a newline, so bytes without a final one were cut off
    // mid-line; empty input is refused here as well.
    if (!bytes.endsWith('\n'))
        return fail(why, u"the record is cut short"_s);
    QList<QByteArray> lines = bytes.split('\n');
    // split() leaves an empty element after the final newline; dropping it leaves exactly the
    // lines that were written.
    lines.removeLast();
    const QList<QByteArray> head = lines.value(0).split('\t');
    bool ok = false;
    // split() always yields at least one element, so head.at(0) below is in range even for a blank
    // first line.
    const int fileVersion = head.size() == 2 ? head.at(1).toInt(&ok) : 0;
    if (head.at(0) != magic || !ok || fileVersion < 1)
        return fail(why, u"this is not the record of a pelikard-cli run"_s);
    if (fileVersion > version)
        return fail(why, u"the record was written by a newer version (%1)"_s.arg(fileVersion));
    // The head plus five data lines; checking the count first keeps lines.at(1) to lines.at(5) in
    // range.
    if (lines.size() != 6)
        return fail(why, u"the record is cut short"_s);

    ResumeRecord record;
    const std::optional<QStringList> terms = readList(lines.at(1), "terms");
    const std::optional<QStringList> phrases = readList(lines.at(2), "phrases");
    const std::optional<QStringList> weights = readList(lines.at(3), "weights");
    const QList<QByteArray> pages = lines.at(4).split('\t');
    const std::optional<QStringList> failed = readList(lines.at(5), "failed");
    if (!terms || !phrases || !weights || !failed)
        return fail(why, u"a list in the record is damaged"_s);
    // With other than three fields, loaded is -1 and the check below stops at loaded < 0 before
    // pages.at(2) is reached; ok still holds the head's true in that case, which is why loaded is
    // tested as well.
    const int loaded = pages.size() == 3 ? pages.at(1).toInt(&ok) : -1;
    if (pages.at(0) != "pages" || !ok || loaded < 0 || (pages.at(2) != "0" && pages.at(2) != "1"))
        return fail(why, u"line 5 is no page count"_s);
    record.terms = *terms;
    record.phrases = *phrases;
    record.weights = *weights;
    record.pagesLoaded = loaded;
    record.resultPageFailed = pages.at(2) == "1";
    record.failedPages = *failed;
    return record;
}
