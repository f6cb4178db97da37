/*
 * Turns the program's argument list into one alternative of Parsed: a Research, Convert, Sources,
 * History or Schedule request, an Info text, or a Refused message. parse declares every option of
 * every command on one QCommandLineParser and lets Qt read the line. It answers --help and
 * --version first, then takes the first positional argument as the command. Each command refuses
 * the options that are not its own and then checks its values. history goes through historyCommand
 * and schedule through scheduleCommand. Nothing runs here, except that --terms reads its file or
 * standard input while parsing.
 */
#include "cli/CliOptions.h"
#include "cli/CliScheduleOptions.h"

#include "core/ProductVersion.h"
#include "core/files/LocalFile.h"
#include "core/research/LocalService.h"
#include "core/research/SearchText.h"
#include "core/research/ServiceChoice.h"

#include <QCommandLineParser>
#include <algorithm>
#include <unistd.h>

namespace CliOptions
{

namespace
{

// The name printed on the version line; the usage text spells the same name out in its own words.
const QString program = QStringLiteral("pelikard-cli");

// The full help text, returned both for --help and by usage().
QString usageText()
{
    return QStringLiteral(
        "Usage: pelikard-cli research [options] TERM...\n"
        "       pelikard-cli research --resume [options]\n"
        "       pelikard-cli convert [--format FORMAT] IN OUT\n"
        "       pelikard-cli source add SITE-ADDRESS | list | remove NAME\n"
        "       pelikard-cli history list | show RUN | changes [RUN] | trend PHRASE\n"
        "                            | delete RUN | prune --keep N | --older-than DAYS\n"
        "       pelikard-cli schedule add NAME --every PERIOD --terms FILE [options]\n"
        "                             | list [--format FORMAT] | remove NAME\n"
        "       pelikard-cli --help | --version\n"
        "\n"
        "research  runs the research for each term in turn, merges the phrases of\n"
        "          all terms (each once) and writes them sorted by weight. While it\n"
        "          runs, a journal in the user's data folder records each sub-page\n"
        "          done and the terms still to do, for --resume.\n"
        "convert   converts a results file by the endings of the names:\n"
        "          .okr or .txt (raw), .csv, .tsv, and .json and .xlsx (Excel)\n"
        "          for the output; OUT - is standard output (raw unless --format\n"
        "          says otherwise; never xlsx).\n"
        "          --format FORMAT writes that format whatever OUT's name.\n"
        "source    the suggestion feeds a research can ask (okw_sources.json beside\n"
        "          the options file): add finds the feed a site announces on its\n"
        "          page (<link rel=\"search\">) and adds it under its short name;\n"
        "          list prints each source's name and template; remove drops one.\n"
        "history   the researches kept in history.sqlite in the folder pelikard in\n"
        "          the user's data folder; each research that ends stores a run\n"
        "          there unless --no-history.\n"
        "          list [--terms TEXT] [--format table|csv|tsv|json]: the runs,\n"
        "            newest first: id, started, terms, source, phrases, pages,\n"
        "            outcome; --terms TEXT only those of the terms as stored.\n"
        "          show RUN: the run, then its phrases, weight TAB phrase.\n"
        "          changes [RUN] [--since RUN]: what changed from the run --since\n"
        "            names (else the previous run of the same terms) to RUN (else\n"
        "            the newest run), a line each: kind TAB old TAB new TAB\n"
        "            difference TAB phrase; kind is new, gone, risen or fallen.\n"
        "          trend PHRASE [--terms TEXT]: the phrase's weight in each run of\n"
        "            the terms (else the newest run's), oldest first: run TAB\n"
        "            started TAB weight, - where the run did not find it.\n"
        "          delete RUN: removes the run.\n"
        "          prune --keep N | --older-than DAYS: removes all runs but the N\n"
        "            newest, or those started more than DAYS days ago.\n"
        "schedule  researches run by a systemd user timer, each storing its run in\n"
        "          the history.\n"
        "          add NAME --every daily|weekly|monthly --terms FILE [options]:\n"
        "            writes pelikard-NAME.service and pelikard-NAME.timer in\n"
        "            systemd/user of the user's configuration folder; the service\n"
        "            runs this program's research with the terms of FILE (read\n"
        "            at each run) and the options of research given; standard\n"
        "            output is discarded, standard error goes to the journal.\n"
        "            systemd-analyze checks the units first, when installed; then\n"
        "            systemctl --user enables the timer, or, with no user manager\n"
        "            running, add says so and prints the crontab line that does\n"
        "            the same. NAME is letters, digits, - and _, 64 at most.\n"
        "            --replace  replaces the schedule NAME if it exists\n"
        "            --print-cron  prints the crontab line only, writes nothing\n"
        "          list [--format table|csv|tsv|json]: name, every, terms file,\n"
        "            next run (when systemctl answers) and enabled.\n"
        "          remove NAME: disables the timer and removes both files.\n"
        "\n"
        "Options of research:\n"
        "  --terms FILE          the terms one a line, - for standard input; blank\n"
        "                        lines and lines starting with # are skipped\n"
        "  --service HOST[:PORT] the keyword-suggestion service (else PELIKARD_SERVICE,\n"
        "                        else the built-in one)\n"
        "  --pause MS            the pause after each sub-page, 1 at least (1000)\n"
        "  --format FORMAT       raw, csv, tsv, json or xlsx (raw); xlsx needs --out\n"
        "  -o, --out FILE        the output file (standard output, as with -),\n"
        "                        checked before the research starts and written\n"
        "                        whole at its end\n"
        "  --gathered            every phrase as read, repeats included, unsorted\n"
        "  --stop-on-error       stop at the first sub-page that fails\n"
        "  --resume              finish the research of a run that was interrupted,\n"
        "                        killed or crashed: every term it had not done, from\n"
        "                        the first sub-page not done, in the latest journal\n"
        "                        no running research holds; takes no terms, the\n"
        "                        other options as for a new research\n"
        "  --proxy URL           http://[USER:PASSWORD@]HOST:PORT or socks5://...\n"
        "                        (else the system's proxy settings)\n"
        "  --start-server        when nothing answers at the service, which must be on\n"
        "                        this machine, start pelikard-suggestd from this\n"
        "                        program's folder for the run and stop it after\n"
        "  --settings DIR        the folder of the options and sources files (else\n"
        "                        the program's own); also for source\n"
        "  --source SOURCE       ask a suggestion feed instead of the service: a\n"
        "                        source's name (see source list), a feed template\n"
        "                        with {searchTerms}, or a site's address whose page\n"
        "                        announces its feed\n"
        "  --expand SETS         the expansions asked of a feed besides the term,\n"
        "                        comma-separated: az, 09, questions, prepositions\n"
        "                        (the source's own, else az)\n"
        "  --depth 1|2           2 also asks the feed for each suggestion found (1)\n"
        "  --max-requests N      the most requests to a feed per term (200)\n"
        "  -q, --quiet           no progress and no summary on standard error\n"
        "  --no-history          store no run of this research in the history\n"
        "\n"
        "Option of research (--format csv) and convert (to .csv):\n"
        "  --csv-bom             start the CSV with a UTF-8 byte-order mark, by which\n"
        "                        spreadsheets such as Excel read its letters right\n"
        "\n"
        "The summary names each failed page with its reason, then each failed\n"
        "request with its outcome and retries. The progress line rewrites itself\n"
        "only on a terminal, and not with TERM=dumb or NO_COLOR set. On standard\n"
        "output TSV and JSON lines end in LF, CSV and raw lines in CR LF.\n"
        "Interrupted (Ctrl-C, SIGTERM), research prints the command that finishes\n"
        "it and keeps its journal.\n"
        "\n"
        "Exit status: 0 every page loaded, 1 some sub-pages failed (convert: some\n"
        "rows of the input refused, the rest written), 2 usage error or a run the\n"
        "history does not hold, 3 a result page failed or the service cannot be\n"
        "reached, 4 the output cannot be written, 5 --resume found no research to\n"
        "go on with, 6 history: the history file cannot be used (a research stores\n"
        "its run or says why, its status unchanged), 130 interrupted (SIGINT),\n"
        "143 terminated (SIGTERM). With a feed, the term's request is the\n"
        "result page and each later request a sub-page; source add exits 3 when\n"
        "the site announces no feed or it cannot be read. schedule exits 1 when\n"
        "systemd refuses the units (nothing is written) or will not enable or\n"
        "disable the timer.\n");
}

// Wraps a message as a Refused, which converts into Parsed on return and into the
// optional<Refused> of runArgument.
Refused refuse(const QString& message)
{
    return Refused{message};
}

// Terms one a line; lines of blanks only are no terms, and a line whose
// first character that is not a blank is # is a comment. A file of terms far
// larger than any list of them, or no regular file, is refused.
bool readTerms(const QString& path, QStringList& terms, QString* problem)
{
    // The cap handed to both reads: 64 << 20 is 67,108,864 bytes, 64 MiB.
    constexpr qint64 limit = 64 << 20;
    // "-" reads the terms from standard input through its file descriptor instead of opening a
    // file of that name.
    const bool stdinput = path == QStringLiteral("-");
    const LocalFile::Reading reading =
        stdinput ? LocalFile::readStream(STDIN_FILENO, limit) : LocalFile::read(path, limit);
    // problem must point somewhere, but it is written only on failure, and then terms is left as
    // it was. The message names "standard input" rather than "-".
    if (!reading.ok()) {
        *problem = QStringLiteral("Could not read \"%1\": %2")
                       .arg(stdinput ? QStringLiteral("standard input") : path, reading.reason);
        return false;
    }
    const QByteArray& bytes = reading.bytes;
    // The text is split on LF only; the CR of a CR LF line is chopped below. For "a\r\n#
    // x\r\n\r\nb" this gives "a", "# x", "", "b". Only a and b are kept, if isSearchTextUsable
    // refuses the blank line as the comment above says. Kept terms are appended after any already
    // in the list.
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The # test looks at the trimmed text, so "  # note" is a comment. A kept term is stored
        // as read, without trimming.
        if (isSearchTextUsable(line) && !trimSearchText(line).startsWith(u'#'))
            terms.append(line);
    }
    return true;
}

// Shared by research and convert, whose --format both go through ResultOutput::formatNamed.
QString badFormat(const QString& name)
{
    return QStringLiteral("--format takes raw, csv, tsv, json or xlsx, not \"%1\".").arg(name);
}

// A run's number as the history gives it: a whole number, 1 at least.
bool readRun(const QString& text, qint64* run)
{
    // toLongLong fails on text, blanks or overflow. "0" and "-3" parse, but the check below turns
    // them down. *run is written even when the text is refused, so callers must go by the returned
    // bool.
    bool ok = false;
    *run = text.toLongLong(&ok);
    return ok && *run >= 1;
}

// positional arrives without the word "history" and is taken by value because the action name is
// popped off it. The option objects are parse's locals, passed in so isSet and value can be asked
// of them.
Parsed historyCommand(QStringList positional, const QCommandLineParser& parser,
                      const QCommandLineOption& terms, const QCommandLineOption& format,
                      const QCommandLineOption& since, const QCommandLineOption& keep,
                      const QCommandLineOption& olderThan)
{
    using Action = History::Action;
    // A missing action leaves name null, which matches no entry, so "history" alone gets the same
    // refusal as an unknown action.
    static const QList<std::pair<QString, Action>> actions{
        {QStringLiteral("list"), Action::List},       {QStringLiteral("show"), Action::Show},
        {QStringLiteral("changes"), Action::Changes}, {QStringLiteral("trend"), Action::Trend},
        {QStringLiteral("delete"), Action::Delete},   {QStringLiteral("prune"), Action::Prune},
    };
    const QString name = positional.isEmpty() ? QString() : positional.takeFirst();
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [&](const auto& action) { return action.first == name; });
    if (found == actions.end())
        return refuse(QStringLiteral("history takes list, show, changes, trend, delete or "
                                     "prune."));
    History history;
    history.action = found->second;
    // Which actions take each option of history's own.
    const QList<std::pair<const QCommandLineOption*, QList<Action>>> takenBy{
        {&terms, {Action::List, Action::Trend}},
        {&format, {Action::List}},
        {&since, {Action::Changes}},
        {&keep, {Action::Prune}},
        {&olderThan, {Action::Prune}},
    };
    // Options are checked before arguments, so "history show 3 --format csv" is refused as
    // "history show takes no option --format." The last name of each option is its long one.
    for (const auto& [option, actionsTaking] : takenBy)
        if (parser.isSet(*option) && !actionsTaking.contains(history.action))
            return refuse(QStringLiteral("history %1 takes no option --%2.")
                              .arg(name, option->names().constLast()));
    // An empty optional means the text was a valid run, now stored in *run. Otherwise the Refused
    // quotes the text as given.
    const auto runArgument = [&](const QString& text, qint64* run) {
        return readRun(text, run)
                   ? std::optional<Refused>()
                   : std::optional<Refused>(refuse(
                         QStringLiteral("A run is given by its number, not \"%1\".").arg(text)));
    };
    // Each action checks how many positional arguments it may have. The list is empty, one long or
    // more, and is never read past what was checked.
    switch (history.action) {
    case Action::List:
    case Action::Prune:
        if (!positional.isEmpty())
            return refuse(QStringLiteral("history %1 takes no argument.").arg(name));
        break;
    case Action::Show:
    case Action::Delete:
        if (positional.size() != 1)
            return refuse(QStringLiteral("history %1 needs a run.").arg(name));
        if (const auto refused = runArgument(positional.constFirst(), &history.run))
            return *refused;
        break;
    // With no RUN, run stays 0, meaning the newest run. Without --since, since stays 0, meaning
    // the previous run of the same terms.
    case Action::Changes:
        if (positional.size() > 1)
            return refuse(QStringLiteral("history changes takes one run at most."));
        if (!positional.isEmpty())
            if (const auto refused = runArgument(positional.constFirst(), &history.run))
                return *refused;
        if (parser.isSet(since))
            if (const auto refused = runArgument(parser.value(since), &history.since))
                return *refused;
        break;
    case Action::Trend:
        // A phrase of blanks only is refused, but the phrase stored is the argument untrimmed.
        if (positional.size() != 1 || positional.constFirst().trimmed().isEmpty())
            return refuse(QStringLiteral("history trend needs a phrase."));
        history.phrase = positional.constFirst();
        break;
    }
    // By the takenBy check, --terms can only be set here for list or trend.
    if (parser.isSet(terms))
        history.terms = parser.value(terms);
    // Only list can reach this with --format set. The names are history's own list formats, not
    // the result formats of research.
    if (parser.isSet(format)) {
        const std::optional<ListFormat> named = listFormatNamed(parser.value(format));
        if (!named)
            return refuse(QStringLiteral("history list --format takes table, csv, tsv or json, "
                                         "not \"%1\".")
                              .arg(parser.value(format)));
        history.format = *named;
    }
    if (history.action == Action::Prune) {
        // Exactly one of the two is needed: both or neither is refused.
        if (parser.isSet(keep) == parser.isSet(olderThan))
            return refuse(QStringLiteral("history prune takes --keep N or --older-than DAYS."));
        bool ok = false;
        if (parser.isSet(keep)) {
            // 0 is accepted, and by the usage it keeps none of the runs. Negative numbers and text
            // are refused.
            history.keep = parser.value(keep).toLongLong(&ok);
            if (!ok || history.keep < 0)
                return refuse(QStringLiteral("--keep takes a whole number, not \"%1\".")
                                  .arg(parser.value(keep)));
        } else {
            // toInt refuses text and values past int. 0 days is accepted.
            history.olderThanDays = parser.value(olderThan).toInt(&ok);
            if (!ok || history.olderThanDays < 0)
                return refuse(QStringLiteral("--older-than takes a whole number of days, not "
                                             "\"%1\".")
                                  .arg(parser.value(olderThan)));
        }
    }
    return history;
}

} // namespace

// The match is exact and case-sensitive, so "CSV" gives nullopt.
std::optional<ListFormat> listFormatNamed(const QString& name)
{
    static const QList<std::pair<QString, ListFormat>> formats{
        {QStringLiteral("table"), ListFormat::Table},
        {QStringLiteral("csv"), ListFormat::Csv},
        {QStringLiteral("tsv"), ListFormat::Tsv},
        {QStringLiteral("json"), ListFormat::Json},
    };
    for (const auto& [text, format] : formats)
        if (text == name)
            return format;
    return std::nullopt;
}

QString usage()
{
    return usageText();
}

QString tryHelp()
{
    return QStringLiteral("Try 'pelikard-cli --help' for more information.");
}

Parsed parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Options may follow the positional arguments, as in "research cat --format csv". They are not
    // all taken as terms after the first one.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption terms(QStringLiteral("terms"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption service(QStringLiteral("service"), QString(),
                                     QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption pause(QStringLiteral("pause"), QString(), QStringLiteral("MS"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption out(QStringList{QStringLiteral("o"), QStringLiteral("out")}, QString(),
                                 QStringLiteral("FILE"));
    const QCommandLineOption quiet(QStringList{QStringLiteral("q"), QStringLiteral("quiet")});
    const QCommandLineOption gathered(QStringLiteral("gathered"));
    const QCommandLineOption stopOnError(QStringLiteral("stop-on-error"));
    const QCommandLineOption resume(QStringLiteral("resume"));
    const QCommandLineOption proxy(QStringLiteral("proxy"), QString(), QStringLiteral("URL"));
    const QCommandLineOption startServer(QStringLiteral("start-server"));
    const QCommandLineOption source(QStringLiteral("source"), QString(), QStringLiteral("SOURCE"));
    const QCommandLineOption expand(QStringLiteral("expand"), QString(), QStringLiteral("SETS"));
    const QCommandLineOption depth(QStringLiteral("depth"), QString(), QStringLiteral("DEPTH"));
    const QCommandLineOption maxRequests(QStringLiteral("max-requests"), QString(),
                                         QStringLiteral("N"));
    const QCommandLineOption settings(QStringLiteral("settings"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption csvBom(QStringLiteral("csv-bom"));
    const QCommandLineOption noHistory(QStringLiteral("no-history"));
    const QCommandLineOption since(QStringLiteral("since"), QString(), QStringLiteral("RUN"));
    const QCommandLineOption keep(QStringLiteral("keep"), QString(), QStringLiteral("N"));
    const QCommandLineOption olderThan(QStringLiteral("older-than"), QString(),
                                       QStringLiteral("DAYS"));
    const QCommandLineOption every(QStringLiteral("every"), QString(), QStringLiteral("PERIOD"));
    const QCommandLineOption replace(QStringLiteral("replace"));
    const QCommandLineOption printCron(QStringLiteral("print-cron"));
    // Every command's options are declared together, so Qt never fails on an option that belongs
    // to another command. Each command below refuses the ones it does not take, with its own
    // message.
    parser.addOptions({help,   version,   terms,       service,  pause,    format,      out,
                       quiet,  gathered,  stopOnError, resume,   proxy,    startServer, source,
                       expand, depth,     maxRequests, settings, csvBom,   noHistory,   since,
                       keep,   olderThan, every,       replace,  printCron});
    // Unknown options and options missing their value end here with Qt's own error text.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    // Checked before the command is read, so --help works with any command or none, once the line
    // has parsed.
    if (parser.isSet(help))
        return Info{usageText()};
    if (parser.isSet(version))
        return Info{program + u' ' + QString::fromLatin1(productVersion) + u'\n'};

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return refuse(QStringLiteral("No command given."));
    const QString command = positional.takeFirst();
    // The options only research takes. format, settings and csvBom are left out, since convert or
    // source may use them.
    const QList<QCommandLineOption> researchOnly{
        terms, service,     pause,  out,    quiet, gathered,    stopOnError, resume,
        proxy, startServer, source, expand, depth, maxRequests, noHistory};
    if (command == QStringLiteral("history")) {
        // history's own options (terms, format, since, keep, older-than) are not in this list.
        // historyCommand checks them per action.
        for (const QCommandLineOption& option :
             {service, pause, out, quiet, gathered, stopOnError, resume, proxy, startServer, source,
              expand, depth, maxRequests, noHistory, settings, csvBom, every, replace, printCron})
            if (parser.isSet(option))
                return refuse(QStringLiteral("history takes no option --%1.")
                                  .arg(option.names().constLast()));
        return historyCommand(positional, parser, terms, format, since, keep, olderThan);
    }
    // schedule gets its own options, format, the research options it carries into the scheduled
    // command, and history's three options. It makes every check of its own there.
    if (command == QStringLiteral("schedule"))
        return scheduleCommand(
            positional, parser,
            {every,
             replace,
             printCron,
             format,
             {terms, service, pause, format, out, quiet, gathered, stopOnError, resume, proxy,
              startServer, source, expand, depth, maxRequests, settings, csvBom, noHistory},
             {since, keep, olderThan}});
    // The options of history only; an unknown command is said as such below.
    const bool known = command == QStringLiteral("convert") ||
                       command == QStringLiteral("source") || command == QStringLiteral("research");
    // known keeps an unknown command such as "foo --keep 3" from being refused for its option, so
    // it reaches the "Unknown command" refusal instead.
    for (const QCommandLineOption& option : {since, keep, olderThan, every, replace, printCron})
        if (known && parser.isSet(option))
            return refuse(QStringLiteral("%1 takes no option --%2.")
                              .arg(command, option.names().constLast()));
    if (command == QStringLiteral("convert")) {
        for (const QCommandLineOption& option : researchOnly)
            if (parser.isSet(option))
                return refuse(QStringLiteral("convert takes no option --%1.")
                                  .arg(option.names().constLast()));
        // Arity is checked before --settings, so a call with both faults reports the missing file
        // first.
        if (positional.size() != 2)
            return refuse(QStringLiteral("convert needs an input and an output file."));
        if (parser.isSet(settings))
            return refuse(QStringLiteral("convert takes no option --settings."));
        // format stays nullopt unless --format is given; the converter then goes by the output's
        // name.
        Convert convert{positional.at(0), positional.at(1), std::nullopt};
        if (parser.isSet(format)) {
            convert.format = ResultOutput::formatNamed(parser.value(format));
            if (!convert.format)
                return refuse(badFormat(parser.value(format)));
        }
        // Whether the output is CSV is the converter's to tell, by name or --format.
        if (parser.isSet(csvBom))
            convert.bom = CsvFile::Bom::With;
        return convert;
    }
    // Only --settings of the research options' neighbours matters to source; each research-only
    // option is refused.
    if (command == QStringLiteral("source")) {
        for (const QCommandLineOption& option : researchOnly)
            if (parser.isSet(option))
                return refuse(
                    QStringLiteral("source takes no option --%1.").arg(option.names().constLast()));
        Sources sources;
        sources.settings = parser.value(settings);
        const QString action = positional.value(0);
        // Action and argument count are matched together, so "source add" with no address, or
        // "source list x", gets the one refusal below.
        if (action == QStringLiteral("list") && positional.size() == 1)
            sources.action = Sources::Action::List;
        else if (action == QStringLiteral("add") && positional.size() == 2)
            sources.action = Sources::Action::Add;
        else if (action == QStringLiteral("remove") && positional.size() == 2)
            sources.action = Sources::Action::Remove;
        else
            return refuse(QStringLiteral("source takes add SITE-ADDRESS, list or remove NAME."));
        // value(1) gives a null string for list, which has no argument.
        sources.argument = positional.value(1);
        return sources;
    }
    if (command != QStringLiteral("research"))
        return refuse(QStringLiteral("Unknown command \"%1\".").arg(command));

    // Command-line terms come first, each kept only if usable; unusable ones are dropped without a
    // message. Terms from --terms are then appended after them.
    Research research;
    for (const QString& term : std::as_const(positional))
        if (isSearchTextUsable(term))
            research.terms.append(term);
    if (parser.isSet(terms)) {
        QString problem;
        if (!readTerms(parser.value(terms), research.terms, &problem))
            return refuse(problem);
    }
    research.resume = parser.isSet(resume);
    // The journal holds the term; another would be a different research.
    if (research.resume && !research.terms.isEmpty())
        return refuse(QStringLiteral("--resume takes no search terms: it goes on with the "
                                     "research that was cut short."));
    // A terms file of comments and blank lines only ends here too, with "No search term given."
    if (research.terms.isEmpty() && !research.resume)
        return refuse(QStringLiteral("No search term given."));

    QString problem;
    // When --service is absent, choose gets a null string. problem carries its reason when it
    // returns nothing.
    const std::optional<QString> host =
        ServiceChoice::choose(parser.isSet(service) ? parser.value(service) : QString(), &problem);
    if (!host)
        return refuse(problem);
    research.service = *host;
    research.startServer = parser.isSet(startServer);
    // Checked against the chosen host, so it also holds when the host came from somewhere other
    // than --service.
    if (research.startServer && !LocalService::onThisMachine(research.service))
        return refuse(QStringLiteral("--start-server starts a server on this machine only, "
                                     "not for the service %1.")
                          .arg(research.service));

    if (parser.isSet(pause)) {
        bool ok = false;
        // toUInt refuses signs and text; 0 is refused by the check that follows, leaving 1 as the
        // least pause.
        const uint ms = parser.value(pause).toUInt(&ok);
        if (!ok || ms < 1)
            return refuse(QStringLiteral("--pause takes a whole number of milliseconds, 1 at "
                                         "least, not \"%1\".")
                              .arg(parser.value(pause)));
        research.pauseMs = ms;
    }
    if (parser.isSet(format)) {
        const std::optional<ResultOutput::Format> named =
            ResultOutput::formatNamed(parser.value(format));
        if (!named)
            return refuse(badFormat(parser.value(format)));
        research.format = *named;
    }
    // "--out=" is refused. Without --out, out stays null, and both null and "-" mean standard
    // output.
    if (parser.isSet(out)) {
        research.out = parser.value(out);
        if (research.out.isEmpty())
            return refuse(QStringLiteral("--out needs a file name."));
    }
    // A workbook is no text for a terminal or a pipe.
    if (research.format == ResultOutput::Format::Xlsx &&
        (research.out.isNull() || research.out == QStringLiteral("-")))
        return refuse(QStringLiteral("--format xlsx needs --out FILE."));
    // The format is Raw unless --format csv was given, so --csv-bom with only "--out x.csv" is
    // still refused.
    if (parser.isSet(csvBom)) {
        if (research.format != ResultOutput::Format::Csv)
            return refuse(QStringLiteral("--csv-bom goes with --format csv."));
        research.bom = CsvFile::Bom::With;
    }
    // An empty proxy is refused rather than read as "use the system's settings", which the empty
    // field means in Research.
    if (parser.isSet(proxy)) {
        research.proxy = parser.value(proxy);
        if (research.proxy.isEmpty())
            return refuse(QStringLiteral("--proxy needs an address."));
    }
    research.settings = parser.value(settings);
    // The source is trimmed before the check, so "--source '  '" is refused like an empty one.
    research.source = parser.value(source).trimmed();
    if (parser.isSet(source) && research.source.isEmpty())
        return refuse(QStringLiteral("--source needs a name, a template or an address."));
    if (parser.isSet(expand)) {
        QList<Expansions::Set> sets;
        // Empty parts are skipped and each name is trimmed. "09, az,,09" gives [09, az]: the
        // first-seen order is kept, each set once. An empty value such as "," still sets expand,
        // to an empty list.
        for (const QString& name : parser.value(expand).split(u',', Qt::SkipEmptyParts)) {
            const std::optional<Expansions::Set> set = Expansions::named(name.trimmed());
            if (!set)
                return refuse(QStringLiteral("--expand takes az, 09, questions and "
                                             "prepositions, not \"%1\".")
                                  .arg(name));
            if (!sets.contains(*set))
                sets.append(*set);
        }
        research.expand = sets;
    }
    if (parser.isSet(depth)) {
        bool ok = false;
        // Only 1 and 2 pass. depth is written before the check, but a refusal discards the whole
        // Research.
        research.feed.depth = parser.value(depth).toInt(&ok);
        if (!ok || research.feed.depth < 1 || research.feed.depth > 2)
            return refuse(
                QStringLiteral("--depth takes 1 or 2, not \"%1\".").arg(parser.value(depth)));
    }
    if (parser.isSet(maxRequests)) {
        bool ok = false;
        // toInt refuses text and values past int; 0 and negatives are refused by the check.
        research.feed.maxRequests = parser.value(maxRequests).toInt(&ok);
        if (!ok || research.feed.maxRequests < 1)
            return refuse(QStringLiteral("--max-requests takes a whole number, 1 at least, "
                                         "not \"%1\".")
                              .arg(parser.value(maxRequests)));
    }
    // The values are checked first, so a bad --depth is reported even when --source is also
    // missing.
    const bool feedOnly = parser.isSet(expand) || parser.isSet(depth) || parser.isSet(maxRequests);
    if (feedOnly && research.source.isEmpty())
        return refuse(QStringLiteral("--expand, --depth and --max-requests are for a feed: "
                                     "give --source."));
    research.quiet = parser.isSet(quiet);
    research.gathered = parser.isSet(gathered);
    research.stopOnError = parser.isSet(stopOnError);
    // The history flag is inverted: runs are stored unless --no-history is given.
    research.history = !parser.isSet(noHistory);
    return research;
}

} // namespace CliOptions
