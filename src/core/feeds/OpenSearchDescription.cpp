/*
 * Reads an OpenSearch description into its short name and the first usable suggestion feed
 * template. read() streams the XML once and tracks element depth by hand: the root must be
 * OpenSearchDescription in an OpenSearch namespace or in none, and only its direct children in the
 * root's namespace are looked at. The first ShortName sets the name, and each Url that announces
 * JSON suggestions is tried with FeedTemplate::parse until one succeeds. A document type
 * declaration stops the read; if no Url succeeds, the first such Url's reason is returned.
 */
#include "core/feeds/OpenSearchDescription.h"

#include "core/feeds/OpenSearchNamespace.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace
{

// The namespaces OpenSearch descriptions are written in; a document in none
// is read the same.
bool isOpenSearchNamespace(QStringView uri)
{
    return uri == QLatin1StringView(OpenSearchNamespace::current) ||
           uri == QLatin1StringView(OpenSearchNamespace::earlier);
}

// The media type without parameters or case.
QString mediaType(QStringView type)
{
    const qsizetype semicolon = type.indexOf(u';');
    // For example, " Application/JSON; charset=utf-8" gives "application/json".
    return (semicolon < 0 ? type : type.left(semicolon)).trimmed().toString().toLower();
}

bool hasToken(QStringView list, QStringView token)
{
    // Splits on spaces only; trimming each part then removes other whitespace at its ends.
    for (const QStringView part : list.split(u' ', Qt::SkipEmptyParts)) {
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isSuggestionUrl(const QXmlStreamAttributes& attributes)
{
    const QString type = mediaType(attributes.value(QLatin1StringView("type")));
    if (type == u"application/x-suggestions+json")
        return true;
    // Plain application/json counts only with a rel token "suggestions"; the x-suggestions type
    // counts on its own.
    return type == u"application/json" &&
           hasToken(attributes.value(QLatin1StringView("rel")), u"suggestions");
}

int offsetOf(const QXmlStreamAttributes& attributes, QLatin1StringView name)
{
    bool ok = false;
    const int offset = attributes.value(name).trimmed().toInt(&ok);
    // A missing or non-numeric attribute gives 1.
    return ok ? offset : 1;
}

} // namespace

std::optional<OpenSearchDescription>
OpenSearchDescription::read(const QByteArray& bytes, const QUrl& address, QString* whyNot)
{
    const auto refuse = [whyNot](const QString& reason) -> std::optional<OpenSearchDescription> {
        if (whyNot)
            *whyNot = reason;
        return std::nullopt;
    };
    // The size is checked before any parsing; maxBytes >> 10 reports the limit in KiB.
    if (bytes.size() > maxBytes)
        return refuse(u"the description is larger than %1 KiB"_s.arg(maxBytes >> 10));

    QXmlStreamReader xml(bytes);
    OpenSearchDescription description;
    bool found = false;
    QString firstFault;
    QString rootNamespace;
    QStringList openSearchPrefixes;
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // A DTD or entity reference anywhere refuses the whole document, even one that has already
        // yielded a feed.
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return refuse(u"the description carries a document type declaration, which is "
                          "not read"_s);
        if (token == QXmlStreamReader::EndElement) {
            // depth counts the elements now open: 1 is the root, 2 its children.
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (depth == 1) {
            if (xml.name() != u"OpenSearchDescription" ||
                !(xml.namespaceUri().isEmpty() || isOpenSearchNamespace(xml.namespaceUri())))
                return refuse(u"the document is not an OpenSearch description"_s);
            rootNamespace = xml.namespaceUri().toString();
            for (const QXmlStreamNamespaceDeclaration& declared : xml.namespaceDeclarations()) {
                // Only prefixed declarations are kept: they let a template write {os:count}, and a
                // default namespace gives no prefix.
                if (isOpenSearchNamespace(declared.namespaceUri()) && !declared.prefix().isEmpty())
                    openSearchPrefixes.append(declared.prefix().toString());
            }
            continue;
        }
        // Children in a namespace other than the root's, and anything nested deeper, are skipped.
        if (depth != 2 || xml.namespaceUri() != rootNamespace)
            continue;
        if (xml.name() == u"ShortName" && description.shortName.isEmpty()) {
            description.shortName =
                xml.readElementText(QXmlStreamReader::SkipChildElements).simplified();
            // readElementText() consumes the end element, so no EndElement token arrives to lower
            // depth; this does it instead.
            --depth;
        } else if (xml.name() == u"Url" && !found && isSuggestionUrl(xml.attributes())) {
            const QXmlStreamAttributes attributes = xml.attributes();
            QString fault;
            const QString method =
                attributes.value(QLatin1StringView("method")).trimmed().toString();
            // An absent method is taken as GET.
            if (!method.isEmpty() && method.compare(u"GET", Qt::CaseInsensitive) != 0) {
                fault = u"the suggestion feed is asked with %1, not GET"_s.arg(method);
            } else if (auto parsed =
                           FeedTemplate::parse(attributes.value(QLatin1StringView("template")),
                                               address, &fault, openSearchPrefixes)) {
                // The offsets are set only on a template that parsed.
                parsed->setOffsets(offsetOf(attributes, QLatin1StringView("indexOffset")),
                                   offsetOf(attributes, QLatin1StringView("pageOffset")));
                description.suggestions = std::move(*parsed);
                found = true;
            }
            // Only the first refused Url's reason is kept, and it matters only if no later Url
            // succeeds.
            if (!found && firstFault.isEmpty())
                firstFault = fault;
        }
    }
    // A read error refuses the description even when a feed was already found.
    if (xml.hasError())
        return refuse(u"the description is not well-formed XML: %1 (line %2, column %3)"_s
                          .arg(xml.errorString())
                          .arg(xml.lineNumber())
                          .arg(xml.columnNumber()));
    // Without a usable Url, the first refused Url's reason is given in preference to the general
    // one.
    if (!found) {
        if (!firstFault.isEmpty())
            return refuse(firstFault);
        return refuse(u"the description announces no suggestion feed"_s);
    }
    return description;
}
