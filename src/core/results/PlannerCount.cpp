#include "core/results/PlannerCount.h"

#include <limits>

namespace PlannerCount
{

namespace
{

constexpr qint64 largest = std::numeric_limits<qint32>::max();

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isDash(QChar c)
{
    // Hyphen-minus, the Unicode hyphens and dashes, and the minus sign.
    const char16_t u = c.unicode();
    return u == u'-' || (u >= 0x2010 && u <= 0x2015) || u == 0x2212;
}

bool isGroupSeparator(QChar c)
{
    return c == u',' || c == u'.' || c == u'\'' || c.isSpace();
}

// Digits, perhaps in groups of three after the first one to three, with one
// kind of separator between the groups.
std::optional<qint64> wholeNumber(QStringView text)
{
    qint64 value = 0;
    int run = 0;
    int groups = 0;
    QChar separator;
    for (const QChar c : text) {
        if (isDigit(c)) {
            ++run;
            value = value * 10 + (c.unicode() - u'0');
            if (value > largest)
                return std::nullopt;
            continue;
        }
        if (!isGroupSeparator(c) || (groups > 0 && c != separator) || run == 0 ||
            (groups == 0 ? run > 3 : run != 3))
            return std::nullopt;
        separator = c;
        ++groups;
        run = 0;
    }
    if (run == 0 || (groups > 0 && run != 3))
        return std::nullopt;
    return value;
}

// Digits with a decimal fraction after "." or ",", times the suffix: "2.5K".
std::optional<qint64> scaled(QStringView text, qint64 scale)
{
    qsizetype point = text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'.' || text[i] == u',') {
            point = i;
            break;
        }
    }
    const QStringView whole = text.first(point);
    const QStringView fraction = point < text.size() ? text.sliced(point + 1) : QStringView();
    if (whole.isEmpty() || (point < text.size() && fraction.isEmpty()))
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : whole) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value * scale > largest)
            return std::nullopt;
    }
    value *= scale;
    qint64 unit = scale;
    for (const QChar c : fraction) {
        if (!isDigit(c))
            return std::nullopt;
        unit /= 10;
        value += unit * (c.unicode() - u'0');
    }
    return value <= largest ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<qint64> amount(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const char16_t suffix = text.back().toLower().unicode();
    const qint64 scale = suffix == u'k'   ? 1000
                         : suffix == u'm' ? 1000000
                         : suffix == u'b' ? 1000000000
                                          : 1;
    if (scale == 1)
        return wholeNumber(text);
    return scaled(text.chopped(1).trimmed(), scale);
}

} // namespace

std::optional<qint32> read(QStringView text)
{
    text = text.trimmed();
    // A range reads as its lower bound; a dash in front would be a sign, which no count has.
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (isDash(text[i])) {
            if (!amount(text.sliced(i + 1)))
                return std::nullopt;
            text = text.first(i);
            break;
        }
    }
    const auto value = amount(text);
    if (!value)
        return std::nullopt;
    return qint32(*value);
}

} // namespace PlannerCount
