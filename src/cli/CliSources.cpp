/*
 * Carries out source add, list and remove on the sources file in the settings folder, and picks
 * the feed source a research uses. Add and remove read the file through readSources, change the
 * SourceList and write it back. Failures map to exit statuses: usage errors, failed discovery and
 * failed writes each get their own. choose tries --source first as a source's name, then as a
 * template holding {searchTerms}, then as a site whose feed is discovered.
 */
#include "cli/CliSources.h"
#include "cli/Printing.h"

#include "cli/ExitStatus.h"
#include "core/feeds/SourcesFile.h"
#include "core/settings/SettingsFolder.h"
#include "net/FeedDiscovery.h"

#include <cstdio>

namespace CliSources
{

namespace
{

// An empty --settings means the program's own settings folder.
QString folderOf(const QString& given)
{
    return given.isEmpty() ? Settings::folderForThisProgram() : given;
}

// The file's sources; an unreadable file is set aside and told, as the window does.
SourceList readSources(const QString& folder)
{
    // After a failed read the warning is printed, but the sources the read returned are still
    // handed back and used.
    SourcesFile::ReadResult read = SourcesFile::read(folder);
    if (read.failure)
        printProblem(SourcesFile::warning(read));
    return read.sources;
}

bool isSiteAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") &&
           !url.host().isEmpty();
}

QString setNames(const QList<Expansions::Set>& sets)
{
    QStringList names;
    for (const Expansions::Set set : sets)
        names.append(Expansions::nameOf(set));
    // Set names are joined with commas; a source without sets gives an empty field.
    return names.join(u',');
}

int add(const QString& folder, const QString& site)
{
    if (!isSiteAddress(site)) {
        printProblem(QStringLiteral("source add needs a site's http or https address, not \"%1\".")
                         .arg(site));
        return UsageError;
    }
    QString whyNot;
    // Discovery happens before the file is read, so a site that yields no feed leaves the file
    // untouched.
    const std::optional<FeedSource> found = FeedDiscovery::discover(site, &whyNot);
    if (!found) {
        printProblem(whyNot);
        return ResultPageFailed;
    }
    SourceList sources = readSources(folder);
    // SourceList::add may refuse the found source, giving its reason in whyNot.
    if (!sources.add(*found, &whyNot)) {
        printProblem(whyNot);
        return UsageError;
    }
    if (const auto failure = SourcesFile::write(folder, sources)) {
        printProblem(
            QStringLiteral("Could not write \"%1\": %2").arg(failure->path, failure->reason));
        return OutputNotWritten;
    }
    // The new source is taken as the last one in the list and printed as its name and template,
    // separated by a tab.
    const FeedSource& added = sources.sources().constLast();
    printTo(stdout, QStringLiteral("%1\t%2\n").arg(added.name, added.templateText));
    return AllLoaded;
}

int remove(const QString& folder, const QString& name)
{
    SourceList sources = readSources(folder);
    const int i = sources.indexOf(name);
    if (i < 0) {
        printProblem(QStringLiteral("There is no source named \"%1\".").arg(name));
        return UsageError;
    }
    // Index 0 holds the built-in service, which always stays.
    if (i == 0) {
        printProblem(QStringLiteral("The built-in service cannot be removed."));
        return UsageError;
    }
    sources.remove(i);
    if (const auto failure = SourcesFile::write(folder, sources)) {
        printProblem(
            QStringLiteral("Could not write \"%1\": %2").arg(failure->path, failure->reason));
        return OutputNotWritten;
    }
    return AllLoaded;
}

} // namespace

int run(const CliOptions::Sources& options)
{
    const QString folder = folderOf(options.settings);
    switch (options.action) {
    case CliOptions::Sources::Action::Add:
        // The address is trimmed for add; remove looks up the name exactly as given.
        return add(folder, options.argument.trimmed());
    case CliOptions::Sources::Action::Remove:
        return remove(folder, options.argument);
    case CliOptions::Sources::Action::List:
        break;
    }
    // Name, template (none for the built-in service), expansion sets: one source a line.
    QString text;
    const SourceList sources = readSources(folder);
    for (const FeedSource& source : sources.sources())
        text += QStringLiteral("%1\t%2\t%3\n")
                    .arg(source.name, source.templateText, setNames(source.expansions.sets));
    printTo(stdout, text);
    // The flush result decides the status, so a failed write to standard output gives
    // OutputNotWritten.
    return std::fflush(stdout) == 0 ? AllLoaded : OutputNotWritten;
}

std::optional<FeedSource> choose(const CliOptions::Research& options, int* status)
{
    // The file is read only when --source is given; otherwise the built-in service comes from an
    // empty SourceList.
    const SourceList sources =
        options.source.isEmpty() ? SourceList() : readSources(folderOf(options.settings));
    std::optional<FeedSource> chosen;
    const QString& text = options.source;
    if (text.isEmpty()) {
        chosen = sources.builtIn();
    } else if (const int i = sources.indexOf(text); i >= 0) {
        chosen = sources.at(i);
    } else if (text.contains(u"{searchTerms}")) {
        QString whyNot;
        const std::optional<FeedTemplate> feed = FeedTemplate::parse(text, {}, &whyNot);
        if (!feed) {
            printProblem(QStringLiteral("--source: %1").arg(whyNot));
            *status = UsageError;
            return std::nullopt;
        }
        chosen = FeedSource{QUrl(feed->text()).host(), feed->text(), {}};
    } else if (isSiteAddress(text)) {
        QString whyNot;
        chosen = FeedDiscovery::discover(text, &whyNot);
        if (!chosen) {
            printProblem(whyNot);
            *status = ResultPageFailed;
            return std::nullopt;
        }
    } else {
        printProblem(
            QStringLiteral("There is no source named \"%1\" (see pelikard-cli source list).\n\n%2")
                .arg(text, CliOptions::usage()));
        *status = UsageError;
        return std::nullopt;
    }
    // --expand replaces the chosen source's sets. Every branch that reaches this point has set
    // chosen.
    if (options.expand)
        chosen->expansions.sets = *options.expand;
    return chosen;
}

} // namespace CliSources
