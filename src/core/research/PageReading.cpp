#include "core/research/PageReading.h"

#include "core/html/HtmlDocument.h"
#include "core/http/ShownAddress.h"
#include "core/results/PhraseList.h"
#include "core/results/TextList.h"

namespace PageReading
{

void appendPairs(const HtmlDocument& page, PhraseList& phrases, TextList& weights)
{
    const int cells = page.length(u"TD");
    QStringList newPhrases;
    QStringList newWeights;
    for (int i = 2; i < cells; i += 2) {
        newPhrases.append(page.item(u"TD", i).innerText);
        newWeights.append(page.item(u"TD", i - 1).innerText);
    }
    phrases.appendAll(newPhrases);
    weights.appendAll(newWeights);
}

QStringList linkAddresses(const HtmlDocument& page)
{
    QStringList addresses;
    const int links = page.length(u"A");
    addresses.reserve(links);
    // A link's user name and password stay behind: sub-pages are shown, logged
    // and kept in the journal, and may be on any server.
    for (int i = 0; i < links; ++i)
        addresses.append(withoutUserInfo(page.item(u"A", i).href));
    return addresses;
}

} // namespace PageReading
