// A server's answer to a GET: any bytes in, read whole and again cut in two,
// then the connection ends. However the bytes were cut they read alike, and
// the body never holds more than was given.
#include "core/http/ResponseReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace
{

using Step = ResponseReader::Step;

struct Reading {
    Step step = Step::NeedMore;
    int status = 0;
    QByteArray body;
    bool keepAlive = false;
    // Input not taken once the answer was done.
    qsizetype left = 0;
};

bool operator==(const Reading& a, const Reading& b)
{
    // Where a refusal was noticed may depend on the cut; nothing else may.
    return a.step == b.step && a.status == b.status && a.body == b.body &&
           a.keepAlive == b.keepAlive && (a.step == Step::Failed || a.left == b.left);
}

Reading read(std::initializer_list<QByteArrayView> pieces)
{
    ResponseReader reader;
    Reading r;
    int heads = 0;
    for (QByteArrayView piece : pieces) {
        while (r.step != Step::Done && r.step != Step::Failed) {
            r.step = reader.feed(piece, r.body);
            if (r.step == Step::HeadDone) {
                if (++heads > 1 || !r.body.isEmpty())
                    std::abort();
                continue;
            }
            // Everything given is used before more is asked for.
            if (r.step == Step::NeedMore && !piece.isEmpty())
                std::abort();
            break;
        }
        r.left += piece.size();
    }
    const Step atEnd = reader.endOfStream();
    if (r.step == Step::Done ? atEnd != Step::Done : atEnd == Step::NeedMore)
        std::abort();
    if (r.step != Step::Failed)
        r.step = atEnd;
    if (r.step == Step::Failed && reader.whyNot().isEmpty())
        std::abort();
    if (r.step == Step::Done && heads != 1)
        std::abort();
    if (reader.bodyBytes() != r.body.size())
        std::abort();
    r.status = reader.status();
    r.keepAlive = reader.keepAlive();
    return r;
}

} // namespace

// The first two bytes pick where to cut; the rest is the answer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
    const qsizetype cut = (data[0] | data[1] << 8) % (bytes.size() + 1);

    const Reading whole = read({bytes});
    const Reading cutInTwo = read({bytes.first(cut), bytes.sliced(cut)});
    if (whole != cutInTwo)
        std::abort();
    if (whole.body.size() > bytes.size())
        std::abort();
    return 0;
}
