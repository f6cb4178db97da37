/*
 * Turns the options file's bytes into lines and the lines into Options, writes Options back as
 * lines, and maps a bandwidth entry to its pause. splitOptionsText feeds readOptions, whose third
 * line goes through decimalInteger; optionLines writes the same three lines in the same order, so
 * a file it wrote reads back to the values given.
 */
#include "core/settings/Settings.h"

namespace Settings
{

namespace
{
// A decimal integer with an optional sign and nothing else, in 32 bits.
std::optional<int> decimalInteger(const QString& text)
{
    bool ok = false;
    // Only digits and a leading sign may reach toInt: empty text, " 5", "5 ", "1.0" and "0x1" all
    // give none.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool sign = i == 0 && (c == u'+' || c == u'-');
        if (!sign && (c < u'0' || c > u'9'))
            return std::nullopt;
    }
    // A lone "+" or "-" passes the loop but fails here, and so does a value beyond 32 bits such as
    // "3000000000", which gives none.
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}
} // namespace

QStringList splitOptionsText(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        const bool last = end < 0;
        if (last)
            end = bytes.size();
        qsizetype cut = end;
        // The CR is cut only before an LF: "a\r\nb" gives "a" and "b", while "a\rb" and a last
        // line ending in CR keep it. A final LF adds no empty line, and no bytes give no lines.
        if (!last && cut > from && bytes[cut - 1] == '\r')
            --cut;
        lines.append(QString::fromUtf8(bytes.constData() + from, cut - from));
        from = end + 1;
    }
    return lines;
}

Options readOptions(const QStringList& lines)
{
    Options options;
    // A missing line reads as empty, so a short or absent file keeps AutoSkip and hints on and
    // gives no bandwidth number.
    options.autoSkip = lines.value(0) != QLatin1String("manuSkip");
    options.showHints = lines.value(1) != QLatin1String("false");
    options.bandwidthIndex = decimalInteger(lines.value(2));
    return options;
}

QStringList optionLines(bool autoSkip, bool showHints, int bandwidthIndex)
{
    return {autoSkip ? QStringLiteral("autoSkip") : QStringLiteral("manuSkip"),
            showHints ? QStringLiteral("true") : QStringLiteral("false"),
            QString::number(bandwidthIndex)};
}

std::optional<quint32> pauseForBandwidth(int index)
{
    static constexpr quint32 pauses[] = {1000, 5000, 3000, 1};
    // Only entries 0 to 3 have a pause; -1 and any stored number outside the list give none.
    if (index < 0 || index > 3)
        return std::nullopt;
    return pauses[index];
}

} // namespace Settings
