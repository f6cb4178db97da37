// An OpenSearch description, and the page that links to it: any bytes in,
// read as both. A description read has a template whose text reads back as
// the same template and that fills into an http or https address holding the
// terms; a refusal has a reason. A link found on the page is http or https.
#include "core/feeds/DescriptionLink.h"
#include "core/feeds/OpenSearchDescription.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QUrl address(u"https://www.example.org/os/description.xml"_s);

    QString why;
    if (const auto description = OpenSearchDescription::read(bytes, address, &why)) {
        const FeedTemplate& feed = description->suggestions;
        auto again = FeedTemplate::parse(feed.text());
        if (!again || again->text() != feed.text())
            std::abort();
        again->setOffsets(feed.indexOffset(), feed.pageOffset());
        const QString filled = feed.fill(u"zq x");
        if (!(filled.startsWith(u"http://"_s) || filled.startsWith(u"https://"_s)) ||
            !filled.contains(u"zq%20x"_s) || again->fill(u"zq x") != filled)
            std::abort();
    } else if (why.isEmpty()) {
        std::abort();
    }

    why.clear();
    if (const auto link = DescriptionLink::find(bytes, address, &why)) {
        if (link->scheme() != u"http"_s && link->scheme() != u"https"_s)
            std::abort();
    } else if (why.isEmpty()) {
        std::abort();
    }
    return 0;
}
