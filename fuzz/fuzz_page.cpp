// Page reading: any bytes, as any server might send them, in; cell texts and
// link addresses out. Nothing may crash, hang or grow without bound.
#include "core/html/HtmlDocument.h"
#include "core/html/PageDecoding.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first line, when short, stands for the Content-Type header.
    const qsizetype newline = bytes.indexOf('\n');
    const QByteArray contentType =
        newline >= 0 && newline < 64 ? bytes.left(newline) : QByteArray();
    const auto document = HtmlDocument::parse(PageDecoding::toUtf8(bytes, contentType),
                                              QUrl(QStringLiteral("http://fuzz.test/a/b?c=d")));
    if (!document)
        return 0;
    qsizetype total = 0;
    for (int i = 0; i < document->length(u"TD"); ++i)
        total += document->item(u"TD", i).innerText.size();
    for (int i = 0; i < document->length(u"A"); ++i)
        total += document->item(u"A", i).href.size();
    return total < 0;
}
