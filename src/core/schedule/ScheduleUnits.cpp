/*
 * Builds the texts that schedule a research, either a systemd service and timer pair or one
 * crontab line, and reads a pair back for listing. Every value from a Job passes through quoted()
 * for systemd or cronWord() for cron, so each stays one word. The marker line written first in
 * each unit is what read() checks before it takes OnCalendar and the --terms argument back out.
 * execWords() undoes quoted()'s escapes so that argument comes back as it was given.
 * nameOfTimerFile() only accepts names that isName() allows.
 */
#include "core/schedule/ScheduleUnits.h"

#include <array>

namespace ScheduleUnits
{

namespace
{

const QString prefix = QStringLiteral("pelikard-");
const QString timerSuffix = QStringLiteral(".timer");

// The one table behind both everyNamed() and everyName(), so the word a unit is written with
// parses back to the same value: Every::Weekly gives "weekly", written as "OnCalendar=weekly" and
// "@weekly".
const std::array<std::pair<Every, const char*>, 3> everyNames{{
    {Every::Daily, "daily"},
    {Every::Weekly, "weekly"},
    {Every::Monthly, "monthly"},
}};

// Covers the C0 controls and DEL; quoted() writes these as \xNN, so a raw line break can never end
// a unit's line early.
bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

QString hexEscape(QChar c)
{
    // Always two lowercase hex digits, zero-padded, which is enough because only code units below
    // 0x80 arrive here: a tab (0x09) becomes \x09.
    return QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QChar(u'0'));
}

// systemd's double-quoted word: C escapes, then % specifiers; $ is the
// caller's (expanded in ExecStart=, not in Environment=).
QString quoted(const QString& value, bool doubleDollar)
{
    // Each character is checked on its own, so escapes never interact: a%b"c becomes "a%%b\"c",
    // and with doubleDollar $HOME becomes "$$HOME".
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == u'\\' || c == u'"')
            out += u'\\' + QString(c);
        else if (c == u'%')
            out += QStringLiteral("%%");
        else if (c == u'$' && doubleDollar)
            out += QStringLiteral("$$");
        else if (isControl(c))
            out += hexEscape(c);
        else
            out += c;
    }
    return out + u'"';
}

// Values are not quoted here; callers pass words that are already quoted, or fixed text.
QString line(const QString& key, const QString& value)
{
    return key + u'=' + value + u'\n';
}

// The value of the first line "KEY=..." in a unit's text; null when none.
QString valueOf(const QString& text, const QString& key)
{
    // The "=" belongs to the prefix being matched, so looking up Environment never matches an
    // EnvironmentFile= line.
    const QString start = key + u'=';
    for (const QString& each : text.split(u'\n'))
        if (each.startsWith(start))
            return each.mid(start.size());
    return QString();
}

bool startsWithMarker(const QString& text, const QString& name)
{
    // The marker must be the very first line and end there: the marker for abc does not match a
    // unit written for abcd, because the next character would be d and not a newline.
    return text.startsWith(marker(name) + u'\n');
}

} // namespace

std::optional<Every> everyNamed(const QString& name)
{
    // The match is exact and case-sensitive, so "Daily" gives no value.
    for (const auto& [every, text] : everyNames)
        if (name == QLatin1String(text))
            return every;
    return std::nullopt;
}

QString everyName(Every every)
{
    for (const auto& [each, text] : everyNames)
        if (each == every)
            return QString::fromLatin1(text);
    return QString();
}

bool isName(const QString& name)
{
    // An empty name or one longer than nameLimit (64) is rejected before any character is checked.
    if (name.isEmpty() || name.size() > nameLimit)
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Only ASCII letters, digits, - and _ pass, so a name brings no dot, slash or space that
        // could change a file name's folder or suffix.
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                           (u >= u'0' && u <= u'9') || u == u'-' || u == u'_';
        if (!plain)
            return false;
    }
    return true;
}

QString serviceFile(const QString& name)
{
    return prefix + name + QStringLiteral(".service");
}

QString timerFile(const QString& name)
{
    return prefix + name + timerSuffix;
}

QString nameOfTimerFile(const QString& fileName)
{
    // The prefix followed by "news.timer" gives "news". The prefix followed directly by ".timer"
    // gives an empty name, which isName() rejects, so the result is null.
    if (!fileName.startsWith(prefix) || !fileName.endsWith(timerSuffix))
        return QString();
    const QString name =
        fileName.mid(prefix.size(), fileName.size() - prefix.size() - timerSuffix.size());
    return isName(name) ? name : QString();
}

QString marker(const QString& name)
{
    return QStringLiteral("# pelikard-cli schedule ") + name;
}

QString execWord(const QString& value)
{
    // doubleDollar is on because systemd expands $ in ExecStart=.
    return quoted(value, true);
}

QString environmentWord(const QString& assignment)
{
    // The whole VAR=value assignment becomes one quoted word, so a value with spaces stays part of
    // its variable. $ stays single because Environment= does not expand it.
    return quoted(assignment, false);
}

// The reverse of quoted() for read(). A double quote toggles quoting and is dropped, a backslash
// takes the next character literally, \xNN is decoded, and %% or $$ shrink to one character.
// Whitespace outside quotes ends a word.
QStringList execWords(const QString& line)
{
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        // Whitespace between words is skipped, and trailing whitespace ends the loop without
        // adding an empty word.
        while (i < n && line.at(i).isSpace())
            ++i;
        if (i == n)
            break;
        QString word;
        bool inQuotes = false;
        for (; i < n; ++i) {
            const QChar c = line.at(i);
            if (!inQuotes && c.isSpace())
                break;
            // Quote marks are never kept, so "a b" reads as one word a b, and quoted pieces that
            // touch join into a single word.
            if (c == u'"') {
                inQuotes = !inQuotes;
            } else if (c == u'\\' && i + 1 < n) {
                const QChar next = line.at(++i);
                // \x needs two characters after it. If they do not parse as hex, for example \xzz,
                // only the x is added and the two characters are read as ordinary text. With \x09
                // a tab is added and i moves past both digits.
                if (next == u'x' && i + 2 < n) {
                    bool ok = false;
                    const uint code = line.mid(i + 1, 2).toUInt(&ok, 16);
                    word += ok ? QChar(char16_t(code)) : next;
                    if (ok)
                        i += 2;
                } else {
                    word += next;
                }
            } else if ((c == u'%' || c == u'$') && i + 1 < n && line.at(i + 1) == c) {
                word += c;
                ++i;
            } else {
                word += c;
            }
        }
        words.append(word);
    }
    return words;
}

// Each environment pair gets its own Environment= line. The program and each argument are quoted
// separately and joined by spaces, so "/bin/x" "--terms" "my terms.txt" keeps the space-containing
// path as one word.
QString serviceText(const Job& job)
{
    QString text = marker(job.name) + u'\n';
    text += QStringLiteral("[Unit]\n");
    text += line(QStringLiteral("Description"),
                 QStringLiteral("Pelikard keyword research ") + job.name);
    text += QStringLiteral("\n[Service]\n");
    text += line(QStringLiteral("Type"), QStringLiteral("oneshot"));
    for (const auto& [variable, value] : job.environment)
        text += line(QStringLiteral("Environment"), environmentWord(variable + u'=' + value));
    QStringList words{execWord(job.program)};
    for (const QString& argument : job.arguments)
        words.append(execWord(argument));
    text += line(QStringLiteral("ExecStart"), words.join(u' '));
    // The phrases are kept in the history; progress and summary go to the journal.
    text += line(QStringLiteral("StandardOutput"), QStringLiteral("null"));
    return text;
}

QString timerText(const Job& job)
{
    QString text = marker(job.name) + u'\n';
    text += QStringLiteral("[Unit]\n");
    text += line(QStringLiteral("Description"), QStringLiteral("Pelikard keyword research ") +
                                                    job.name + QStringLiteral(", ") +
                                                    everyName(job.every));
    text += QStringLiteral("\n[Timer]\n");
    // OnCalendar= uses the same word that cronLine() puts after @, so both schedules run equally
    // often.
    text += line(QStringLiteral("OnCalendar"), everyName(job.every));
    // A run missed while the machine was off is made up at the next start.
    text += line(QStringLiteral("Persistent"), QStringLiteral("true"));
    text += QStringLiteral("\n[Install]\n");
    // Enabling the timer hooks it to timers.target.
    text += line(QStringLiteral("WantedBy"), QStringLiteral("timers.target"));
    return text;
}

std::optional<QString> cronWord(const QString& value)
{
    // A crontab entry is a single line, so any value containing CR or LF makes the whole job
    // impossible to express.
    if (value.contains(u'\n') || value.contains(u'\r'))
        return std::nullopt;
    QStringList pieces;
    // Each piece between % signs is single-quoted on its own. Embedded quotes become '\'': 50%off
    // gives '50'\%'off', it's gives 'it'\''s', and an empty value gives ''.
    for (QString piece : value.split(u'%')) {
        piece.replace(u'\'', QStringLiteral("'\\''"));
        pieces.append(u'\'' + piece + u'\'');
    }
    // Each \% follows a closing quote, never a backslash cron could pair it with.
    return pieces.join(QStringLiteral("\\%"));
}

// Assignments come before the command, so /bin/sh sets them for that command only. The variable
// name itself goes in unquoted.
std::optional<QString> cronLine(const Job& job)
{
    QStringList words{u'@' + everyName(job.every)};
    for (const auto& [variable, value] : job.environment) {
        const std::optional<QString> word = cronWord(value);
        // A single value with a line break makes the whole line null, not just that word.
        if (!word)
            return std::nullopt;
        words.append(variable + u'=' + *word);
    }
    QStringList command{job.program};
    command += job.arguments;
    for (const QString& each : command) {
        const std::optional<QString> word = cronWord(each);
        if (!word)
            return std::nullopt;
        words.append(*word);
    }
    // Output is discarded here, as StandardOutput=null does for the service.
    words.append(QStringLiteral(">/dev/null"));
    return words.join(u' ');
}

std::optional<Listed> read(const QString& name, const QString& service, const QString& timer)
{
    // Both texts must begin with the marker for this very name; otherwise the pair is not treated
    // as one of these schedules.
    if (!startsWithMarker(service, name) || !startsWithMarker(timer, name))
        return std::nullopt;
    // every is the raw OnCalendar value, not checked against everyNamed(). It is empty when the
    // timer has no OnCalendar line.
    Listed listed{name, valueOf(timer, QStringLiteral("OnCalendar")), QString()};
    const QStringList words = execWords(valueOf(service, QStringLiteral("ExecStart")));
    // Only the first --terms counts. termsFile stays empty when that flag is missing or is the
    // last word.
    const qsizetype terms = words.indexOf(QStringLiteral("--terms"));
    if (terms >= 0 && terms + 1 < words.size())
        listed.termsFile = words.at(terms + 1);
    return listed;
}

} // namespace ScheduleUnits
