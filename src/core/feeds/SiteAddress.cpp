/*
 * Turns what a user typed into an absolute http or https page address. It refuses blank text, text
 * QUrl cannot parse in strict mode, other schemes and addresses without a host.
 */
#include "core/feeds/SiteAddress.h"

using namespace Qt::StringLiterals;

namespace SiteAddress
{

std::optional<QUrl> fromTyped(QStringView typed, QString* whyNot)
{
    const auto refuse = [whyNot](const QString& reason) -> std::optional<QUrl> {
        if (whyNot)
            *whyNot = reason;
        return std::nullopt;
    };
    const QString text = typed.trimmed().toString();
    if (text.isEmpty())
        return refuse(u"no address was given"_s);
    // A scheme is only taken as written; anything else is a host and perhaps a path.
    const bool hasScheme = text.contains(u"://"_s);
    QUrl url(hasScheme ? text : u"http://"_s + text, QUrl::StrictMode);
    if (!url.isValid())
        return refuse(u"\"%1\" is not a web address: %2"_s.arg(text, url.errorString()));
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return refuse(u"\"%1\" is not an http or https address"_s.arg(text));
    if (url.host().isEmpty())
        return refuse(u"\"%1\" names no host"_s.arg(text));
    if (url.path().isEmpty())
        url.setPath(u"/"_s);
    return url;
}

} // namespace SiteAddress
