/*
 * Turns a file's bytes into UTF-8 for parsing. UTF-16, found by a mark or a zero byte, is decoded
 * and re-encoded into `converted`. NULs become U+FFFD, and a UTF-8 mark is skipped. The returned
 * view points into `bytes` or `converted`, so both must outlive it.
 */
#include "core/results/FileText.h"

#include <QString>
#include <QStringDecoder>

#include <optional>

namespace FileText
{

namespace
{

std::optional<QStringConverter::Encoding> utf16Encoding(QByteArrayView bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    // For example, "w\0" reads as little-endian and "\0w" as big-endian. Two non-zero bytes that
    // are not a mark leave the text as UTF-8.
    if ((first == 0xff && second == 0xfe) || (first != 0 && second == 0))
        return QStringConverter::Utf16LE;
    if ((first == 0xfe && second == 0xff) || (first == 0 && second != 0))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

} // namespace

QByteArrayView utf8(const QByteArray& bytes, QByteArray* converted)
{
    // Without a mark, a zero among the first two bytes shows UTF-16: UTF-8
    // text holds no zero before its header.
    if (const auto encoding = utf16Encoding(bytes)) {
        QStringDecoder decoder(*encoding);
        QString text = decoder.decode(bytes);
        text.replace(QChar(0), QChar::ReplacementCharacter);
        *converted = text.toUtf8();
        return *converted;
    }
    QByteArrayView text(bytes);
    if (text.contains('\0')) {
        *converted = bytes;
        // Each NUL becomes three bytes, so the copy grows by two bytes for every zero.
        converted->replace(QByteArrayView("\0", 1), QByteArrayView("\xEF\xBF\xBD"));
        text = *converted;
    }
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    return text;
}

} // namespace FileText
