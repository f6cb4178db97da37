#pragma once

#include "core/files/WriteResult.h"

#include <QIODevice>
#include <functional>

// A file made in chunks on two threads, for bytes whose making takes far
// longer than their writing (rows read in an order of their own from all
// over memory): this thread makes the even chunks and writes every chunk to
// the sink in order, a thread of its own makes the odd ones meanwhile, at most
// two ahead, so memory holds a few chunks, never the file.
namespace ChunkWriter
{

// Makes chunk c's bytes into `into`, a buffer of its own; gives its failure.
// Called on both threads at once, for different chunks.
using Maker = std::function<WriteResult(qsizetype chunk, QIODevice& into)>;

// The first failure, of a maker or of the sink, stops both threads and is
// given back; chunks after it are neither made nor written.
WriteResult write(QIODevice& sink, qsizetype chunks, const Maker& make);

} // namespace ChunkWriter
