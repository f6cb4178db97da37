// Research journal reading: any bytes in, a journal or a reason out, never a
// crash; a journal written again reads back to the same journal.
#include "core/research/ResearchJournal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString why;
    const std::optional<JournalState> state = ResearchJournal::parse(bytes, &why);
    if (!state) {
        if (why.isEmpty())
            std::abort();
        return 0;
    }
    if (state->done.size() > state->subPages.size())
        std::abort();
    // Reading is not exact about spellings (percent-encoding, number forms),
    // but what it writes reads back to the same journal.
    if (ResearchJournal::parse(ResearchJournal::encode(*state)) != state)
        std::abort();
    return 0;
}
