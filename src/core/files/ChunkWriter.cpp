/*
 * Writes a chunked file to the sink in order while two threads make the chunks: this thread makes
 * the even ones, a second thread makes the odd ones into a queue of at most two, and this thread
 * takes them in turn. A guard sets stop on every way out, so the second thread never waits for
 * room when it is joined.
 */
#include "core/files/ChunkWriter.h"

#include "core/files/PieceWriter.h"

#include <QBuffer>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ChunkWriter
{

namespace
{
struct Made {
    QByteArray bytes;
    WriteResult result = WriteResult::done();
};

Made makeChunk(const Maker& make, qsizetype chunk)
{
    Made made;
    QBuffer buffer(&made.bytes);
    buffer.open(QIODevice::WriteOnly);
    made.result = make(chunk, buffer);
    return made;
}
} // namespace

WriteResult write(QIODevice& sink, qsizetype chunks, const Maker& make)
{
    constexpr size_t ahead = 2;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Made> ready;
    bool stop = false;
    // Declared after what it shares, so it is joined before any of that goes.
    const std::jthread other([&] {
        // Chunks 1, 3, 5 and so on; with five chunks, only 1 and 3.
        for (qsizetype c = 1; c < chunks; c += 2) {
            Made made = makeChunk(make, c);
            const bool failed = !made.result;
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return stop || ready.size() < ahead; });
            if (stop)
                return;
            ready.push_back(std::move(made));
            changed.notify_all();
            // A failed chunk is queued before this thread quits, so the writer meets the failure
            // in its place; no later chunk is made.
            if (failed)
                return;
        }
    });

    // However this thread leaves (an exception too), the other stops
    // waiting for room before it is joined.
    struct Stopping {
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& stop;
        ~Stopping()
        {
            {
                const std::lock_guard lock(mutex);
                stop = true;
            }
            changed.notify_all();
        }
    } stopping{mutex, changed, stop};

    WriteResult result = WriteResult::done();
    for (qsizetype c = 0; c < chunks && result; ++c) {
        Made made;
        if (c % 2 == 0) {
            made = makeChunk(make, c);
        } else {
            std::unique_lock lock(mutex);
            // The front is always chunk c: odd chunks are pushed in rising order and popped in the
            // same order.
            changed.wait(lock, [&] { return !ready.empty(); });
            made = std::move(ready.front());
            ready.pop_front();
            changed.notify_all();
        }
        result = made.result ? PieceWriter::writeWhole(sink, made.bytes) : made.result;
    }
    return result;
}

} // namespace ChunkWriter
