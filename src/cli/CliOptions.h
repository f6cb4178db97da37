#pragma once

#include "core/feeds/Expansions.h"
#include "core/research/FeedWalk.h"
#include "core/results/ResultOutput.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// The command line of pelikard-cli, read and checked before anything runs.
namespace CliOptions
{

struct Research {
    QStringList terms;
    QString service;
    quint32 pauseMs = 1000;
    ResultOutput::Format format = ResultOutput::Format::Raw;
    // Null for standard output.
    QString out;
    // A CSV output starts with UTF-8's byte-order mark (--csv-bom).
    CsvFile::Bom bom = CsvFile::Bom::Without;
    bool quiet = false;
    bool gathered = false;
    bool stopOnError = false;
    // Go on with the research the journal recorded instead of starting one.
    bool resume = false;
    // "http://..." or "socks5://..."; empty for the system's proxy settings.
    QString proxy;
    // Start pelikard-suggestd on the service's address when nothing answers there.
    bool startServer = false;
    // A source's name, a feed's template or a site's address; empty for the built-in service.
    QString source;
    // The expansion sets asked of a feed; none for the source's own.
    std::optional<QList<Expansions::Set>> expand;
    FeedOptions feed;
    // The folder of the options and sources files; empty for the program's own.
    QString settings;
    // Store the finished research in the history file (--no-history turns it off).
    bool history = true;
};

// pelikard-cli source add|list|remove.
struct Sources {
    enum class Action { Add, List, Remove };
    Action action = Action::List;
    // The site's address (add) or the source's name (remove).
    QString argument;
    QString settings;
};

// How history list and schedule list print their rows.
enum class ListFormat { Table, Csv, Tsv, Json };
// table, csv, tsv or json; null for any other name.
std::optional<ListFormat> listFormatNamed(const QString& name);

// pelikard-cli history list|show|changes|trend|delete|prune.
struct History {
    enum class Action { List, Show, Changes, Trend, Delete, Prune };
    using Format = ListFormat;
    Action action = Action::List;
    Format format = Format::Table;
    // The run (show, delete; changes: the newer run), 0 when not given.
    qint64 run = 0;
    // changes --since: the older run, 0 for the previous run of the same terms.
    qint64 since = 0;
    // The phrase of trend.
    QString phrase;
    // list and trend --terms: the terms as stored; null for every run (list)
    // or the newest run's terms (trend).
    QString terms;
    // prune: how many of the newest runs stay, or the age in days past which
    // runs go; -1 where not given.
    qint64 keep = -1;
    int olderThanDays = -1;
};

// pelikard-cli schedule add|list|remove.
struct Schedule {
    enum class Action { Add, List, Remove };
    Action action = Action::List;
    // add, remove: the schedule's name, checked.
    QString name;
    // add: daily, weekly or monthly.
    QString every;
    // add: what follows "research" on the scheduled command line: the options
    // given, checked as research checks them, with every path made absolute.
    QStringList research;
    bool replace = false;
    // add: print the crontab line only, write nothing.
    bool printCron = false;
    ListFormat format = ListFormat::Table;
};

struct Convert {
    QString in;
    // "-" for standard output.
    QString out;
    // As --format names it; else by the output's name, raw for standard output.
    std::optional<ResultOutput::Format> format;
    // A CSV output starts with UTF-8's byte-order mark (--csv-bom).
    CsvFile::Bom bom = CsvFile::Bom::Without;
};

// Text for standard output (help, version), then exit 0.
struct Info {
    QString text;
};

// What is wrong, one line for standard error, then where the usage is; exit 2.
struct Refused {
    QString message;
};

using Parsed = std::variant<Research, Convert, Sources, History, Schedule, Info, Refused>;

Parsed parse(const QStringList& arguments);
QString usage();
// The line after a usage error.
QString tryHelp();

} // namespace CliOptions
