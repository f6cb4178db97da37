/*
 * Checks a suggestion feed's answer in order: size, UTF-8, JSON, array shape, then each element's
 * type. It returns the strings of the answer's second element. Each refusal names what was found
 * instead, and kindOf puts a JSON value's type into words for those messages.
 */
#include "core/feeds/SuggestionsReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace SuggestionsReader
{

namespace
{

QString kindOf(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return u"null"_s;
    case QJsonValue::Bool:
        return u"true or false"_s;
    case QJsonValue::Double:
        return u"a number"_s;
    case QJsonValue::String:
        return u"text"_s;
    case QJsonValue::Array:
        return u"an array"_s;
    case QJsonValue::Object:
        return u"an object"_s;
    case QJsonValue::Undefined:
        break;
    }
    // Undefined, and any type not listed, is reported as "nothing".
    return u"nothing"_s;
}

} // namespace

std::optional<QStringList> read(const QByteArray& body, QString* whyNot)
{
    const auto refuse = [whyNot](const QString& reason) -> std::optional<QStringList> {
        if (whyNot)
            *whyNot = reason;
        return std::nullopt;
    };
    if (body.size() > maxBytes)
        return refuse(u"the answer is larger than %1 MiB"_s.arg(maxBytes >> 20));

    QByteArrayView bytes(body);
    // Some servers start their JSON with a byte order mark, which JSON does not allow.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Stateless means the decoder keeps no partial sequence for a later call, so a multi-byte
    // sequence cut off at the end counts as an error in this single decode.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // Decoding is the check; JSON reads the bytes itself.
    if (const QString decoded = utf8.decode(bytes); utf8.hasError())
        return refuse(u"the answer is not valid UTF-8"_s);

    QJsonParseError error;
    // The possibly sliced view is copied for fromJson, so a skipped byte order mark never reaches
    // the parser.
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return refuse(
            u"the answer is not JSON: %1 at byte %2"_s.arg(error.errorString()).arg(error.offset));
    if (!document.isArray())
        return refuse(u"the answer is not a JSON array but %1"_s.arg(
            document.isObject() ? u"an object"_s : u"a single value"_s));
    const QJsonArray answer = document.array();
    // A one-element answer such as ["foo"] holds only the query, so it is refused rather than read
    // as no suggestions.
    if (answer.size() < 2)
        return refuse(u"the answer has no second element, the array of suggestions"_s);
    const QJsonValue second = answer.at(1);
    if (!second.isArray())
        return refuse(u"the answer's second element is not an array of suggestions but %1"_s.arg(
            kindOf(second)));

    const QJsonArray suggestions = second.toArray();
    QStringList phrases;
    phrases.reserve(suggestions.size());
    for (qsizetype i = 0; i < suggestions.size(); ++i) {
        const QJsonValue phrase = suggestions.at(i);
        // One non-string entry fails the whole answer. For example, ["q", ["a", 3]] is refused
        // because suggestion 2 is not text but a number.
        if (!phrase.isString())
            return refuse(u"suggestion %1 is not text but %2"_s.arg(i + 1).arg(kindOf(phrase)));
        QString text = phrase.toString();
        // Empty strings are dropped, so ["q", ["", "a"]] gives just "a". An empty second array
        // gives an empty list, which is not a failure.
        if (!text.isEmpty())
            phrases.append(std::move(text));
    }
    return phrases;
}

} // namespace SuggestionsReader
