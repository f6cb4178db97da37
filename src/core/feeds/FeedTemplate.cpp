/*
 * Parses an OpenSearch URL template into alternating literal pieces and parameters, and fills them
 * back into request addresses. parse() replaces each {parameter} with a unique lower-case marker,
 * lets QUrl read, resolve and encode the rest, then cuts the fully encoded address at the markers,
 * so each Piece's literal is already encoded and m_text shows the template with canonical
 * parameter names. fill() joins the literals and the encoded values in order, and address() checks
 * the result. The offsets set by setOffsets() affect only what later fills produce for
 * {startIndex} and {startPage}.
 */
#include "core/feeds/FeedTemplate.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

bool isNameCharacter(QChar c)
{
    // RFC 3986's unreserved characters, "%" of a percent-encoded one and ":"
    // between a namespace prefix and the name.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'.' || c == u'_' || c == u'~' || c == u'%' || c == u':';
}

bool isWebScheme(const QString& scheme)
{
    return scheme == u"http"_s || scheme == u"https"_s;
}

QString numberText(int n)
{
    return QString::number(n);
}

} // namespace

std::optional<FeedTemplate> FeedTemplate::parse(QStringView text, const QUrl& base, QString* whyNot,
                                                const QStringList& openSearchPrefixes)
{
    const auto refuse = [whyNot](const QString& reason) -> std::optional<FeedTemplate> {
        if (whyNot)
            *whyNot = reason;
        return std::nullopt;
    };
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty())
        return refuse(u"the template is empty"_s);

    // Each parameter stands in as a marker made of lower-case letters and
    // digits, which an address keeps as it is wherever it stands (a host is
    // lower-cased), while the rest is read, resolved and encoded as an address.
    QString markerStem = u"zpkparam"_s;
    // Lengthens the stem until the template does not contain it in any case, so no marker can
    // match text already there: a template holding "ZPKparam" gets the stem "zpkparamq".
    while (trimmed.contains(markerStem, Qt::CaseInsensitive))
        markerStem += u'q';
    const auto marker = [&markerStem](qsizetype i) {
        // The trailing z ends the number, so searching for marker 1 cannot match the start of
        // marker 10.
        return markerStem + QString::number(i) + u'z';
    };

    FeedTemplate result;
    QList<QString> written;
    QString marked;
    bool hasTerms = false;
    for (qsizetype i = 0; i < trimmed.size();) {
        const QChar c = trimmed.at(i);
        // A "}" reached here lies outside any parameter, because a matching one is skipped over by
        // i = close + 1.
        if (c == u'}')
            return refuse(u"the template has a \"}\" that closes no parameter"_s);
        if (c != u'{') {
            marked += c;
            ++i;
            continue;
        }
        const qsizetype close = trimmed.indexOf(u'}', i + 1);
        if (close < 0)
            return refuse(u"the template has a \"{\" that opens no parameter"_s);
        // inner is the text between the braces; a "{" inside it, as in "{a{b}", fails the
        // name-character check below.
        QStringView inner = QStringView(trimmed).mid(i + 1, close - i - 1);
        const QString asWritten = trimmed.mid(i, close - i + 1);
        Piece piece;
        if (inner.endsWith(u'?')) {
            piece.optional = true;
            inner.chop(1);
        }
        // At most one colon is allowed, and only with text on both sides: "os:count" passes, while
        // ":count", "os:" and "a:b:c" do not.
        if (inner.isEmpty() || !std::all_of(inner.begin(), inner.end(), isNameCharacter) ||
            inner.count(u':') > 1 || inner.startsWith(u':') || inner.endsWith(u':'))
            return refuse(u"the template's parameter %1 is not a parameter name"_s.arg(asWritten));
        QStringView local = inner;
        if (const qsizetype colon = inner.indexOf(u':'); colon >= 0) {
            const QString prefix = inner.left(colon).toString();
            // A prefix not bound to OpenSearch makes local empty, so the name matches nothing
            // known and the parameter counts as unknown.
            local = openSearchPrefixes.contains(prefix) ? inner.mid(colon + 1) : QStringView();
        }
        static const struct {
            QStringView name;
            Name id;
        } known[] = {
            {u"searchTerms", Name::SearchTerms},
            {u"count", Name::Count},
            {u"startIndex", Name::StartIndex},
            {u"startPage", Name::StartPage},
            {u"language", Name::Language},
            {u"inputEncoding", Name::InputEncoding},
            {u"outputEncoding", Name::OutputEncoding},
        };
        piece.parameter = Name::Unknown;
        // The text keeps a known parameter without its prefix, so that it
        // reads back alike without the description's namespaces.
        QString canonical = asWritten;
        for (const auto& k : known) {
            if (local == k.name) {
                piece.parameter = k.id;
                // For example, "{os:count?}" with os bound to OpenSearch is recorded as
                // "{count?}".
                canonical = u'{' + k.name.toString() + (piece.optional ? u"?}"_s : u"}"_s);
            }
        }
        if (piece.parameter == Name::Unknown && !piece.optional)
            return refuse(
                u"the template needs the parameter %1, which this program does not know"_s.arg(
                    asWritten));
        hasTerms = hasTerms || piece.parameter == Name::SearchTerms;
        // The marker's number is the piece's index, which is how the cutting loop below finds each
        // piece again.
        marked += marker(result.m_pieces.size());
        result.m_pieces.append(piece);
        written.append(canonical);
        i = close + 1;
    }
    if (!hasTerms)
        return refuse(u"the template has no {searchTerms}"_s);

    // Tolerant mode lets QUrl correct common mistakes in the literal text rather than reject it.
    QUrl url(marked, QUrl::TolerantMode);
    if (!url.isValid())
        return refuse(u"the template is not an address: %1"_s.arg(url.errorString()));
    if (url.isRelative()) {
        if (!base.isValid() || base.isRelative())
            return refuse(u"the template is a relative address with nothing to resolve it "
                          "against"_s);
        url = base.resolved(url);
    }
    // A marker in the scheme means a parameter stood there, so the message does not quote a scheme
    // that contains a marker.
    if (url.scheme().contains(markerStem))
        return refuse(u"the template's scheme is not http or https"_s);
    if (!isWebScheme(url.scheme()))
        return refuse(u"the template's scheme \"%1\" is not http or https"_s.arg(url.scheme()));
    if (url.host().isEmpty())
        return refuse(u"the template names no host"_s);

    // Cut the encoded address at the markers, which must all be there in order.
    const QString encoded = url.toString(QUrl::FullyEncoded);
    qsizetype from = 0;
    for (qsizetype p = 0; p < result.m_pieces.size(); ++p) {
        const QString m = marker(p);
        const qsizetype at = encoded.indexOf(m, from);
        // A marker can vanish during resolution, for instance when it sits in a path segment that
        // a following "/.." removes.
        if (at < 0)
            return refuse(u"the template's parameter %1 does not stay where it was put in the "
                          "address"_s.arg(written.at(p)));
        result.m_pieces[p].literal = encoded.mid(from, at - from);
        result.m_text += result.m_pieces[p].literal + written.at(p);
        // Each search starts past the previous marker, so markers that changed their order are
        // reported as missing.
        from = at + m.size();
    }
    Piece last;
    // The final piece holds the rest of the address and no parameter, so fill() appends it last.
    last.literal = encoded.mid(from);
    result.m_text += last.literal;
    result.m_pieces.append(last);
    return result;
}

void FeedTemplate::setOffsets(int indexOffset, int pageOffset)
{
    m_indexOffset = indexOffset;
    m_pageOffset = pageOffset;
}

QString FeedTemplate::value(const Piece& piece, QStringView terms, const Values& values) const
{
    // fill() passes only pieces that have a parameter, so dereferencing piece.parameter here is
    // sound.
    switch (*piece.parameter) {
    case Name::SearchTerms:
        // Every byte except the unreserved ones is encoded, so "café au" becomes "caf%C3%A9%20au".
        return QString::fromLatin1(QUrl::toPercentEncoding(terms.toString()));
    case Name::Count:
        if (values.count > 0)
            return numberText(values.count);
        // A count of 25 gives "25"; a count of 0 gives "" for {count?} and defaultCount, "10", for
        // {count}.
        return piece.optional ? QString() : numberText(defaultCount);
    case Name::StartIndex:
        // The offset itself is the first index or page, so with indexOffset 0, {startIndex} gives
        // "0".
        return numberText(m_indexOffset);
    case Name::StartPage:
        return numberText(m_pageOffset);
    case Name::Language:
        if (!values.language.isEmpty())
            return QString::fromLatin1(QUrl::toPercentEncoding(values.language));
        return piece.optional ? QString() : u"*"_s;
    case Name::InputEncoding:
    case Name::OutputEncoding:
        return u"UTF-8"_s;
    // Unknown parameters, which parse() lets through only when they are optional, fill in as empty
    // text.
    case Name::Unknown:
        break;
    }
    return {};
}

QString FeedTemplate::fill(QStringView terms, const Values& values) const
{
    QString address;
    for (const Piece& piece : m_pieces) {
        address += piece.literal;
        if (piece.parameter)
            address += value(piece, terms, values);
    }
    return address;
}

std::optional<QUrl> FeedTemplate::address(QStringView terms, const Values& values) const
{
    // Strict mode refuses a filled address that is malformed rather than correcting it.
    const QUrl url(fill(terms, values), QUrl::StrictMode);
    if (!url.isValid() || !isWebScheme(url.scheme()) || url.host().isEmpty())
        return std::nullopt;
    return url;
}
