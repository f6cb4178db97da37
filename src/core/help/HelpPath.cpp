/*
 * Maps path strings to canonical absolute archive paths. normalized turns backslashes into
 * slashes, resolves a relative path against the folder of `from`, and folds ".", ".." and empty
 * steps; it returns empty for a NUL, an over-long path or ".." above the root. ofLocal applies
 * this to sitemap and #SYSTEM values, keeping web and mail addresses, taking the part after "::"
 * of an in-archive link, and refusing other schemes.
 */
#include "core/help/HelpPath.h"

#include <QStringList>

namespace
{
// The longest path the archive format stores.
constexpr qsizetype maxPathLength = 512;

// The scheme is the text before the first colon when it is at least two characters of letters,
// digits, '+', '-' or '.': "C:/x" gives none, "ms-its:x" gives "ms-its".
QStringView schemeOf(QStringView address)
{
    const qsizetype colon = address.indexOf(u':');
    if (colon <= 1)
        return {}; // none, or a drive letter
    for (QChar c : address.first(colon)) {
        if (!c.isLetterOrNumber() && c != u'+' && c != u'-' && c != u'.')
            return {};
    }
    return address.first(colon);
}
} // namespace

QString HelpPath::normalized(QStringView path, QStringView from)
{
    if (path.contains(QChar(0)) || path.size() > maxPathLength)
        return {};
    QString joined = path.toString();
    joined.replace(u'\\', u'/');
    // With `from` = "/a/c.html", "b.html" becomes "/a/b.html"; if `from` has no slash, the root is
    // used.
    if (!joined.startsWith(u'/')) {
        // Relative to the folder of `from`.
        const qsizetype slash = from.lastIndexOf(u'/');
        joined.prepend(slash < 0 ? QStringLiteral("/") : from.first(slash + 1).toString());
    }
    QStringList steps;
    const QStringList parts = joined.split(u'/');
    // "/a/./b//../c" splits into "", "a", ".", "b", "", "..", "c": the empty steps and "." are
    // skipped, ".." drops "b", giving "/a/c".
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const bool last = i == parts.size() - 1;
        if (part == u"..") {
            if (steps.isEmpty())
                return {};
            steps.removeLast();
            if (last)
                steps.append(QString()); // a folder: "a/.." is "/", not "/a"
        } else if (part == u"." || (part.isEmpty() && !last)) {
            // A trailing "." or empty step keeps the trailing slash: "/a/" gives "/a/".
            if (last)
                steps.append(QString());
        } else {
            steps.append(part);
        }
    }
    QString result = u'/' + steps.join(u'/');
    // Checked again, since prepending the folder of `from` can make a short path too long.
    if (result.size() > maxPathLength)
        return {};
    return result;
}

QString HelpPath::ofLocal(QStringView local)
{
    local = local.trimmed();
    if (local.isEmpty())
        return {};
    if (isExternal(local))
        return local.toString();
    // "ms-its:other.chm::/page.html" and "mk:@MSITStore:other.chm::/page.html":
    // the page inside is all that counts, since the contents only ever name this file.
    const qsizetype inside = local.indexOf(u"::");
    if (inside >= 0)
        local = local.sliced(inside + 2);
    else if (!schemeOf(local).isEmpty())
        return {};
    // The fragment is split off before normalizing and appended unchanged: "sub\p.htm#x" gives
    // "/sub/p.htm#x".
    const qsizetype hash = local.indexOf(u'#');
    const QString path = normalized(hash < 0 ? local : local.first(hash));
    // The root alone is refused, so "ms-its:x.chm::/" names no page.
    if (path.isEmpty() || path == u"/")
        return {};
    return hash < 0 ? path : path + local.sliced(hash).toString();
}

bool HelpPath::isExternal(QStringView address)
{
    const QStringView scheme = schemeOf(address);
    return scheme.compare(u"http", Qt::CaseInsensitive) == 0 ||
           scheme.compare(u"https", Qt::CaseInsensitive) == 0 ||
           scheme.compare(u"mailto", Qt::CaseInsensitive) == 0;
}
