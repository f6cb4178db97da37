/*
 * Converts a page body to UTF-8, taking the encoding from the first source that gives a usable
 * one. The sources, in order, are a byte order mark, the Content-Type charset, a <meta> charset in
 * the first 1024 bytes, and the bytes as they are if already valid UTF-8. windows-1252 is the last
 * resort. Labels are mapped to canonical names before QStringDecoder sees them, and a label it
 * does not know falls through to the next source.
 */
#include "core/html/PageDecoding.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <optional>

namespace
{

// Example: ` "UTF-8"; x` trims to `"UTF-8"; x`, loses the leading quote, is cut at the next quote
// and lowercased to `utf-8`.
QByteArray trimmedToken(QByteArray value)
{
    value = value.trimmed();
    if (value.size() >= 1 && (value.front() == '"' || value.front() == '\''))
        value = value.mid(1);
    qsizetype end = 0;
    while (end < value.size() && value[end] != '"' && value[end] != '\'' && value[end] != ';' &&
           value[end] != ' ' && value[end] != '>' && value[end] != '/')
        ++end;
    return value.left(end).toLower();
}

// Labels browsers read as windows-1252 whatever they say.
QByteArray canonicalLabel(const QByteArray& label)
{
    static const QByteArray latin[] = {"iso-8859-1", "iso8859-1",    "latin1",     "l1",
                                       "ascii",      "us-ascii",     "iso_8859-1", "cp1252",
                                       "x-cp1252",   "windows-1252", "cp819",      "ibm819"};
    for (const QByteArray& name : latin) {
        if (label == name)
            return "windows-1252";
    }
    if (label == "utf8" || label == "unicode-1-1-utf-8")
        return "utf-8";
    return label;
}

// Empty when the label names no encoding we have.
std::optional<QByteArray> decodeAs(const QByteArray& label, QByteArrayView bytes)
{
    const QByteArray name = canonicalLabel(label);
    if (name == "utf-8")
        return QString::fromUtf8(bytes).toUtf8();
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    return text.toUtf8();
}

} // namespace

namespace PageDecoding
{

QByteArray charsetOf(const QByteArray& contentType)
{
    const QByteArray lower = contentType.toLower();
    const qsizetype at = lower.indexOf("charset");
    if (at < 0)
        return {};
    // 7 is the length of "charset". Only spaces may come before '='; otherwise there is no
    // charset, even if the word appears again later.
    qsizetype p = at + 7;
    while (p < lower.size() && lower[p] == ' ')
        ++p;
    if (p >= lower.size() || lower[p] != '=')
        return {};
    return trimmedToken(lower.mid(p + 1));
}

QByteArray metaCharset(const QByteArray& body)
{
    // A tag cut off at 1024 bytes is read up to the cut.
    const QByteArray head = body.left(1024).toLower();
    qsizetype from = 0;
    while (true) {
        const qsizetype meta = head.indexOf("<meta", from);
        if (meta < 0)
            return {};
        qsizetype end = head.indexOf('>', meta);
        if (end < 0)
            end = head.size();
        const QByteArray tag = head.mid(meta, end - meta);
        const QByteArray charset = charsetOf(tag);
        if (!charset.isEmpty()) {
            // A page cannot declare UTF-16 from inside itself: its bytes were read as ASCII.
            return charset.startsWith("utf-16") ? QByteArray("utf-8") : charset;
        }
        // When no '>' was found, end is the head's size and the next search fails, so the loop
        // returns empty.
        from = end;
    }
}

QByteArray toUtf8(const QByteArray& body, const QByteArray& contentType)
{
    // A byte order mark overrides any declared charset.
    if (body.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(body).sliced(3)).toUtf8();
    if (body.startsWith("\xFE\xFF"))
        return decodeAs("utf-16be", QByteArrayView(body).sliced(2)).value_or(QByteArray());
    if (body.startsWith("\xFF\xFE"))
        return decodeAs("utf-16le", QByteArrayView(body).sliced(2)).value_or(QByteArray());
    for (const QByteArray& label : {charsetOf(contentType), metaCharset(body)}) {
        if (label.isEmpty())
            continue;
        if (auto decoded = decodeAs(label, body))
            return *decoded;
    }
    if (QByteArrayView(body).isValidUtf8())
        return body;
    // The Latin-1 fallback is used only when no windows-1252 decoder is available.
    return decodeAs("windows-1252", body).value_or(QString::fromLatin1(body).toUtf8());
}

} // namespace PageDecoding
