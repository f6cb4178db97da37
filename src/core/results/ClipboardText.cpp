/*
 * Builds clipboard text from lines or grid rows, joined by CR LF. Returns nothing when there is no
 * text, so the clipboard is left alone. joinedRows sizes and assembles the UTF-8 bytes of all
 * rows, then decodes them in one pass.
 */
#include "core/results/ClipboardText.h"

#include <QStringDecoder>

namespace ClipboardText
{

std::optional<QString> of(const QStringList& lines)
{
    if (lines.isEmpty() || (lines.size() == 1 && lines.first().isEmpty()))
        return std::nullopt;
    return lines.join(QStringLiteral("\r\n"));
}

std::optional<QString> of(const QString& joined, qsizetype lines)
{
    // Zero lines, or one empty line, give nothing. Two empty lines, already joined as "\r\n", are
    // still copied.
    if (lines == 0 || (lines == 1 && joined.isEmpty()))
        return std::nullopt;
    return joined;
}

std::optional<QString> joinedRows(const GridRows& rows)
{
    const auto breaks = [](QByteArrayView bytes) {
        return bytes.contains('\r') || bytes.contains('\n');
    };
    // Sized first, so the bytes are put together in one allocation.
    qsizetype size = 0;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const GridRows::Parts parts = rows.parts(row);
        // Any unfit row aborts before anything is allocated, and the caller then falls back to
        // taking the lines one by one.
        if (!parts.phrase.isUtf8() || breaks(parts.phrase.utf8()))
            return std::nullopt;
        if (parts.separated) {
            if (!parts.weight.isUtf8() || breaks(parts.weight.utf8()))
                return std::nullopt;
            // A separated row is written as weight, "=", phrase, so the one extra byte here is for
            // the "=".
            size += parts.weight.utf8().size() + 1;
        }
        // The two bytes are for CR LF. The last row has none, so the reservation is two bytes
        // over, never under.
        size += parts.phrase.utf8().size() + 2;
    }
    QByteArray bytes;
    bytes.reserve(size);
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const GridRows::Parts parts = rows.parts(row);
        if (row > 0)
            bytes.append("\r\n", 2);
        if (parts.separated) {
            bytes.append(parts.weight.utf8());
            bytes.append('=');
        }
        bytes.append(parts.phrase.utf8());
    }
    // As each entry's text is read: a leading byte order mark is a character.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    return QString(decoder.decode(bytes));
}

} // namespace ClipboardText
