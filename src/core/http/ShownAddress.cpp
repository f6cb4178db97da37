#include "core/http/ShownAddress.h"

namespace
{

bool isSchemeChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'+' || c == u'-' || c == u'.';
}

} // namespace

QString withoutUserInfo(const QString& address)
{
    // Read as text, not as a QUrl: an address QUrl refuses is shown all the same.
    const qsizetype scheme = address.indexOf(u"://");
    if (scheme < 1 || !address.front().isLetter())
        return address;
    for (qsizetype i = 0; i < scheme; ++i) {
        if (!isSchemeChar(address.at(i)))
            return address;
    }
    const qsizetype from = scheme + 3;
    qsizetype end = from;
    while (end < address.size() && address.at(end) != u'/' && address.at(end) != u'?' &&
           address.at(end) != u'#')
        ++end;
    // The host follows the last '@' of the authority.
    const qsizetype at = address.lastIndexOf(u'@', end - 1);
    if (at < from)
        return address;
    return address.left(from) + address.sliced(at + 1);
}
