#pragma once

#include "core/results/TextArena.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The weight=phrase lines bench_input writes, read into the weight and phrase
// lists as a research leaves them.
namespace PhraseInput
{

// Each line's weight (before its first "=") and phrase (after it; none without
// one) as bytes, line by line, so that no copy of the whole file is ever in memory.
template <typename Pair> bool forEachPair(const QString& input, Pair pair)
{
    std::FILE* file = std::fopen(QFile::encodeName(input).constData(), "rb");
    if (!file)
        return false;
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t length = 0;
    while ((length = getline(&line, &capacity, file)) > 0) {
        if (line[length - 1] == '\n')
            --length;
        const char* eq = static_cast<const char*>(std::memchr(line, '=', size_t(length)));
        const qsizetype split = eq ? eq - line : length;
        pair(QByteArrayView(line, split),
             eq ? QByteArrayView(eq + 1, length - split - 1) : QByteArrayView());
    }
    std::free(line);
    const bool read = !std::ferror(file);
    std::fclose(file);
    return read;
}

inline bool read(const QString& input, int count, QStringList& weights, QStringList& phrases)
{
    weights.reserve(count);
    phrases.reserve(count);
    return forEachPair(input, [&](QByteArrayView weight, QByteArrayView phrase) {
        weights.append(QString::fromUtf8(weight));
        phrases.append(phrase.isNull() ? QString() : QString::fromUtf8(phrase));
    });
}

// The same into arenas, as the lists hold them: no string per line.
inline bool read(const QString& input, int count, TextArena& weights, TextArena& phrases)
{
    weights.reserve(count);
    phrases.reserve(count);
    const auto add = [](TextArena& arena, QByteArrayView bytes) {
        if (isWellFormedUtf8(bytes))
            arena.appendUtf8(bytes);
        else
            arena.append(QString::fromUtf8(bytes));
    };
    return forEachPair(input, [&](QByteArrayView weight, QByteArrayView phrase) {
        add(weights, weight);
        add(phrases, phrase);
    });
}

} // namespace PhraseInput
