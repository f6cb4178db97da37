#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The texts of a scheduled research: a systemd user service and the timer that
// starts it, or the crontab line that does the same. Every value that comes
// from outside (paths, terms, options) is quoted so it stays one argument and
// means itself; none can add a word, a command, a variable or a specifier.
namespace ScheduleUnits
{

// How often the research runs; systemd's OnCalendar and cron's @ words agree.
enum class Every { Daily, Weekly, Monthly };

std::optional<Every> everyNamed(const QString& name);
QString everyName(Every every);

// Letters, digits, - and _ only, 64 at most: the name becomes part of file names.
inline constexpr int nameLimit = 64;
bool isName(const QString& name);

// "pelikard-NAME.service" and "pelikard-NAME.timer".
QString serviceFile(const QString& name);
QString timerFile(const QString& name);
// The schedule's name from a timer's file name; null when it is none of ours.
QString nameOfTimerFile(const QString& fileName);

// The first line of every unit written, by which list and remove know their own.
QString marker(const QString& name);

struct Job {
    QString name;
    Every every = Every::Daily;
    // An absolute path.
    QString program;
    QStringList arguments;
    // Variables the research must see as they are now (the user's folders).
    QList<std::pair<QString, QString>> environment;
};

// One word of ExecStart=: double-quoted, with \ and " escaped, control
// characters as \xNN, % as %% and $ as $$.
QString execWord(const QString& value);
// One assignment of Environment=: as execWord, but $ stays (no expansion there).
QString environmentWord(const QString& assignment);
// The words of an ExecStart= value as systemd reads them, for list; only the
// quoting execWord writes and plain words are understood.
QStringList execWords(const QString& line);

QString serviceText(const Job& job);
QString timerText(const Job& job);

// One word for /bin/sh in a crontab line: single-quoted, ' as '\'' and % as \%
// outside the quotes (cron turns a bare % into a line break). Null when the
// value holds a line break, which no crontab line can carry.
std::optional<QString> cronWord(const QString& value);
// "@daily VAR='...' '/path/pelikard-cli' 'research' ... >/dev/null", or null.
std::optional<QString> cronLine(const Job& job);

// What list shows of a schedule, read back from its unit files.
struct Listed {
    QString name;
    QString every;
    QString termsFile;
};
// Null when either text is not one this namespace wrote for that name.
std::optional<Listed> read(const QString& name, const QString& service, const QString& timer);

} // namespace ScheduleUnits
