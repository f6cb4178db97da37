/*
 * Saves and loads the list of suggestion sources as one JSON file. encode writes each source
 * through encodeSource, plus the chosen source's name. parse rebuilds a SourceList through
 * setReach and add, so a file meets the same checks as the user's edits. read wraps parse with
 * file access and moves an unreadable file aside, warning turns that outcome into a message, and
 * write creates the folder and saves through SafeFile.
 */
#include "core/feeds/SourcesFile.h"

#include "core/files/PieceWriter.h"
#include "core/files/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <limits>

using namespace Qt::StringLiterals;

namespace SourcesFile
{

namespace
{

// parse refuses a file whose "format" is present and differs from this. A file without "format" is
// read as this format.
constexpr int formatVersion = 1;

QJsonObject encodeSource(const FeedSource& source)
{
    QJsonObject object;
    object.insert(u"name"_s, source.name);
    // The built-in service is marked by "builtIn" instead of a template, matching isBuiltIn's
    // empty template.
    if (source.isBuiltIn())
        object.insert(u"builtIn"_s, true);
    else
        object.insert(u"template"_s, source.templateText);
    QJsonArray sets;
    // Sets are written by name, and parseExpansions maps them back through Expansions::named.
    for (const Expansions::Set set : source.expansions.sets)
        sets.append(Expansions::nameOf(set));
    object.insert(u"expansions"_s, sets);
    object.insert(u"patterns"_s, QJsonArray::fromStringList(source.expansions.userPatterns));
    object.insert(u"depth"_s, source.depth);
    object.insert(u"requestLimit"_s, source.requestLimit);
    return object;
}

std::optional<ExpansionChoice> parseExpansions(const QJsonObject& object, QString* whyNot)
{
    ExpansionChoice choice;
    // A missing key keeps the default choice's sets. A present array replaces them entirely, even
    // when the array is empty, and a repeated name is kept once.
    if (object.contains(u"expansions"_s)) {
        if (!object.value(u"expansions"_s).isArray()) {
            *whyNot = u"\"expansions\" is not an array"_s;
            return std::nullopt;
        }
        choice.sets.clear();
        for (const QJsonValue name : object.value(u"expansions"_s).toArray()) {
            const auto set = Expansions::named(name.toString());
            if (!name.isString() || !set) {
                *whyNot = u"\"%1\" is not a set of expansions"_s.arg(name.toString());
                return std::nullopt;
            }
            if (!choice.sets.contains(*set))
                choice.sets.append(*set);
        }
    }
    if (object.contains(u"patterns"_s)) {
        if (!object.value(u"patterns"_s).isArray()) {
            *whyNot = u"\"patterns\" is not an array"_s;
            return std::nullopt;
        }
        for (const QJsonValue pattern : object.value(u"patterns"_s).toArray()) {
            // Each user pattern must be text that Expansions::isPattern accepts. Patterns are
            // appended in file order, repeats included.
            if (!pattern.isString() || !Expansions::isPattern(pattern.toString())) {
                *whyNot = u"\"%1\" is not a pattern with {term}"_s.arg(pattern.toString());
                return std::nullopt;
            }
            choice.userPatterns.append(pattern.toString());
        }
    }
    return choice;
}

// A whole number kept as it is; anything else (a fraction, text) becomes 0,
// which the list refuses with its reason.
int wholeNumber(const QJsonObject& object, const QString& key, int missing)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return missing;
    // Example: 2.5 fails the whole-number test and 3e9 exceeds int; both become 0. checkReach then
    // refuses 0, since depth and limit must be at least 1.
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number != double(qint64(number)) || number < 0 ||
        number > double(std::numeric_limits<int>::max()))
        return 0;
    return int(number);
}

QString asideName(const QString& path)
{
    // The UTC time down to milliseconds gives repeated failures different aside names.
    return path + u".unreadable-"_s +
           QDateTime::currentDateTimeUtc().toString(u"yyyyMMddTHHmmsszzz"_s);
}

} // namespace

QByteArray encode(const SourceList& sources)
{
    QJsonArray list;
    for (const FeedSource& source : sources.sources())
        list.append(encodeSource(source));
    QJsonObject root;
    root.insert(u"format"_s, formatVersion);
    root.insert(u"sources"_s, list);
    // Only the chosen source's name is stored, not its index; parse looks it up by name.
    root.insert(u"chosen"_s, sources.chosen().name);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<SourceList> parse(const QByteArray& bytes, QString* whyNot)
{
    QString reason;
    const auto refuse = [whyNot, &reason](const QString& why) -> std::optional<SourceList> {
        if (whyNot)
            *whyNot = why.isEmpty() ? reason : why;
        return std::nullopt;
    };
    // The size is checked before any JSON work; read also checks the file's size before reading.
    if (bytes.size() > maxBytes)
        return refuse(u"the file is larger than %1 MiB"_s.arg(maxBytes >> 20));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return refuse(
            u"the file is not JSON: %1 at byte %2"_s.arg(error.errorString()).arg(error.offset));
    if (!document.isObject() || !document.object().value(u"sources"_s).isArray())
        return refuse(u"the file has no \"sources\" array"_s);
    const QJsonObject root = document.object();
    // toInt(-1) turns a non-integer "format" into -1, which never equals the version.
    if (root.contains(u"format"_s) && root.value(u"format"_s).toInt(-1) != formatVersion)
        return refuse(u"the file is of another format than %1"_s.arg(formatVersion));

    // A fresh SourceList already holds the built-in service at index 0. A file without a builtIn
    // entry therefore still gets one, and a builtIn entry only sets its reach.
    SourceList sources;
    bool builtInSeen = false;
    const QJsonArray list = root.value(u"sources"_s).toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString where = u"source %1: "_s.arg(i + 1);
        if (!list.at(i).isObject())
            return refuse(where + u"not an object"_s);
        const QJsonObject object = list.at(i).toObject();
        // Helpers write their reason into the shared variable, and each refusal below prefixes it
        // with the source's 1-based position.
        const auto expansions = parseExpansions(object, &reason);
        if (!expansions)
            return refuse(where + reason);
        // A missing depth becomes 1 and a missing limit becomes QueryPlanner::defaultLimit. Bad
        // values arrive as 0 and are refused by setReach or add.
        const int depth = wholeNumber(object, u"depth"_s, 1);
        const int requestLimit = wholeNumber(object, u"requestLimit"_s, QueryPlanner::defaultLimit);
        // Any entry with builtIn true is taken as the built-in service; its name and template are
        // not read.
        if (object.value(u"builtIn"_s).toBool(false)) {
            if (builtInSeen)
                return refuse(where + u"a second built-in service"_s);
            builtInSeen = true;
            if (!sources.setReach(0, *expansions, depth, requestLimit, &reason))
                return refuse(where + reason);
            continue;
        }
        if (!object.value(u"name"_s).isString() || !object.value(u"template"_s).isString())
            return refuse(where + u"no \"name\" or no \"template\" text"_s);
        FeedSource source{object.value(u"name"_s).toString(),
                          object.value(u"template"_s).toString(), *expansions, depth, requestLimit};
        // add applies the user's checks, so one repeated name or unusable template makes the whole
        // file fail.
        if (!sources.add(std::move(source), &reason))
            return refuse(where + reason);
    }
    // A chosen name the list no longer holds leaves the built-in service chosen.
    if (root.value(u"chosen"_s).isString()) {
        const QString chosen = root.value(u"chosen"_s).toString();
        // indexOf gives -1 for a name the list lacks, and choose refuses -1, leaving index 0
        // chosen.
        if (!chosen.isEmpty())
            sources.choose(sources.indexOf(chosen));
    }
    return sources;
}

ReadResult read(const QString& folder)
{
    ReadResult result;
    const QString path = QDir(folder).filePath(QString::fromLatin1(fileName));
    QFile file(path);
    // A missing file is not a failure: the result holds just the built-in service and no failure.
    if (!file.exists())
        return result;
    QString reason;
    std::optional<SourceList> parsed;
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else if (file.size() > maxBytes) {
        reason = u"the file is larger than %1 MiB"_s.arg(maxBytes >> 20);
    } else {
        const QByteArray bytes = file.readAll();
        // The device error is checked after readAll, so a read that failed midway is not parsed.
        if (file.error() != QFileDevice::NoError)
            reason = file.errorString();
        else
            parsed = parse(bytes, &reason);
    }
    // The file is closed before the rename below, so it is not held open while it is moved.
    file.close();
    if (parsed) {
        result.sources = std::move(*parsed);
        return result;
    }
    result.failure = Failure{path, reason};
    const QString aside = asideName(path);
    // If the rename fails, setAsideTo stays empty, and warning says the file will be replaced at
    // the next save.
    if (QFile::rename(path, aside))
        result.setAsideTo = aside;
    return result;
}

QString warning(const ReadResult& result)
{
    if (!result.failure)
        return {};
    const QString file = QDir::toNativeSeparators(result.failure->path);
    const QString where =
        result.setAsideTo.isEmpty()
            ? u"it could not be moved aside and will be replaced at the next save"_s
            : u"it was moved to "_s + QDir::toNativeSeparators(result.setAsideTo);
    return u"The sources file %1 could not be read (%2); %3. Only the built-in service is "
           "offered."_s.arg(file, result.failure->reason, where);
}

std::optional<Failure> write(const QString& folder, const SourceList& sources)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(fileName));
    // The user's configuration folder may not exist before the first save.
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        return Failure{folder, u"the folder could not be created"_s};
    const QByteArray bytes = encode(sources);
    // SafeFile::save is handed a callback that writes the encoded bytes to the sink it provides.
    const WriteResult written = SafeFile::save(
        path, [&bytes](QIODevice& sink) { return PieceWriter::writeWhole(sink, bytes); });
    if (written)
        return std::nullopt;
    // The reason comes from the WriteResult, and the reported path is the file rather than the
    // folder.
    return Failure{path, written.reason()};
}

} // namespace SourcesFile
