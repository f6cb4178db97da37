/*
 * Keeps the ordered list of suggestion sources, with the built-in service at index 0 and an index
 * for the chosen one. add and replace run each feed through check, which trims the name, rejects
 * blank or case-insensitively repeated names, parses the template and keeps its rendered text;
 * checkReach then bounds depth and limit. remove and choose keep m_chosen on the same source or
 * fall back to 0.
 */
#include "core/feeds/SourceList.h"

using namespace Qt::StringLiterals;

std::optional<FeedTemplate> FeedSource::feed() const
{
    // An empty template marks the built-in service, so it has no feed to parse.
    if (isBuiltIn())
        return std::nullopt;
    return FeedTemplate::parse(templateText);
}

QString SourceList::builtInName()
{
    return u"Built-in service"_s;
}

SourceList::SourceList()
{
    // The built-in entry has an empty template, which is what isBuiltIn tests. Feeds only enter
    // through check, which demands a non-blank template.
    m_sources.append(FeedSource{builtInName(), {}, {}});
}

int SourceList::indexOf(QStringView name) const
{
    // Only the asked name is trimmed here; stored names were already trimmed by check, so " Foo "
    // finds "foo".
    const QStringView trimmed = name.trimmed();
    for (int i = 0; i < count(); ++i) {
        if (m_sources.at(i).name.compare(trimmed, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool SourceList::check(FeedSource& source, int replacing, QString* whyNot) const
{
    const auto refuse = [whyNot](const QString& reason) {
        if (whyNot)
            *whyNot = reason;
        return false;
    };
    // The caller's copy is trimmed before the uniqueness test, so the stored name is the trimmed
    // one.
    source.name = source.name.trimmed();
    if (source.name.isEmpty())
        return refuse(u"a source needs a name"_s);
    // When replacing, the name may match its own index, so a feed can be renamed in case only.
    if (const int taken = indexOf(source.name); taken >= 0 && taken != replacing)
        return refuse(u"there is already a source named \"%1\""_s.arg(m_sources.at(taken).name));
    if (source.templateText.trimmed().isEmpty())
        return refuse(u"the source \"%1\" needs a template"_s.arg(source.name));
    QString problem;
    const auto parsed = FeedTemplate::parse(source.templateText, {}, &problem);
    if (!parsed)
        return refuse(u"the source \"%1\": %2"_s.arg(source.name, problem));
    // The template is stored as FeedTemplate renders it, not as typed.
    source.templateText = parsed->text();
    return checkReach(source.depth, source.requestLimit, whyNot);
}

bool SourceList::checkReach(int depth, int requestLimit, QString* whyNot)
{
    QString reason;
    if (depth < 1 || depth > FeedSource::maxDepth)
        reason = u"the depth must be 1 or %1, not %2"_s.arg(FeedSource::maxDepth).arg(depth);
    else if (requestLimit < 1 || requestLimit > FeedSource::maxRequestLimit)
        reason =
            u"the request limit must be from 1 to %1, not %2"_s.arg(FeedSource::maxRequestLimit)
                .arg(requestLimit);
    if (whyNot && !reason.isEmpty())
        *whyNot = reason;
    return reason.isEmpty();
}

bool SourceList::add(FeedSource source, QString* whyNot)
{
    if (!check(source, -1, whyNot))
        return false;
    m_sources.append(std::move(source));
    return true;
}

bool SourceList::replace(int i, FeedSource source, QString* whyNot)
{
    // Index 0 is the built-in service and is never replaced. The message tells that case apart
    // from an index out of range.
    if (i <= 0 || i >= count()) {
        if (whyNot)
            *whyNot = i == 0 ? u"the built-in service cannot be replaced"_s
                             : u"there is no source %1"_s.arg(i);
        return false;
    }
    if (!check(source, i, whyNot))
        return false;
    m_sources[i] = std::move(source);
    return true;
}

bool SourceList::remove(int i)
{
    if (i <= 0 || i >= count())
        return false;
    m_sources.removeAt(i);
    // Example: removing index 2 while 2 is chosen falls back to 0. While 3 is chosen, the index
    // becomes 2, so the same source stays chosen.
    if (m_chosen == i)
        m_chosen = 0;
    else if (m_chosen > i)
        --m_chosen;
    return true;
}

void SourceList::setBuiltInExpansions(const ExpansionChoice& expansions)
{
    // first() is the built-in entry the constructor put there; remove never takes index 0.
    m_sources.first().expansions = expansions;
}

bool SourceList::setReach(int i, const ExpansionChoice& expansions, int depth, int requestLimit,
                          QString* whyNot)
{
    if (i < 0 || i >= count()) {
        if (whyNot)
            *whyNot = u"there is no source %1"_s.arg(i);
        return false;
    }
    if (!checkReach(depth, requestLimit, whyNot))
        return false;
    FeedSource& source = m_sources[i];
    source.expansions = expansions;
    source.depth = depth;
    source.requestLimit = requestLimit;
    return true;
}

bool SourceList::choose(int i)
{
    if (i < 0 || i >= count())
        return false;
    m_chosen = i;
    return true;
}
