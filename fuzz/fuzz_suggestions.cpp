// A suggestion feed's answer: any bytes in. A read gives phrases or a refusal
// with a reason, never both or neither; the weights made of the phrases (added
// twice) hold each phrase at most once, none empty, each weighing at least 2.
#include "core/feeds/FeedWeights.h"
#include "core/feeds/SuggestionsReader.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString why;
    const auto phrases = SuggestionsReader::read(bytes, &why);
    if (!phrases) {
        if (why.isEmpty())
            std::abort();
        return 0;
    }
    FeedWeights weights;
    weights.add(*phrases);
    weights.add(*phrases);
    if (weights.count() > phrases->size() || weights.weights().size() != weights.count())
        std::abort();
    const QSet<QString> distinct(weights.phrases().cbegin(), weights.phrases().cend());
    if (distinct.size() != weights.count())
        std::abort();
    for (int i = 0; i < weights.count(); ++i) {
        if (weights.phrases().at(i).isEmpty() || weights.weight(i) < 2)
            std::abort();
    }
    return 0;
}
