#include "core/html/ParseArena.h"

#include <gumbo.h>

#include <algorithm>
#include <cstdlib>

namespace
{

// Small pieces are cut from blocks that grow from the first size to the
// largest, so a small page touches little memory; pieces from a quarter of
// the largest up get blocks of their own.
constexpr std::size_t firstBlockBytes = 64 << 10;
constexpr std::size_t blockBytes = 1 << 20;
constexpr std::size_t largeFrom = blockBytes / 4;
constexpr std::size_t alignment = alignof(std::max_align_t);

} // namespace

struct ParseArena::Block {
    Block* previous;
    Block* next;
    std::size_t bytes;
    std::size_t unused;
};

ParseArena::ParseArena(std::size_t budget) : m_blockBytes(firstBlockBytes), m_budget(budget)
{
    // Every large piece costs at least largeFrom, so this many never move.
    m_large.reserve(budget / largeFrom + 1);
}

ParseArena::~ParseArena()
{
    while (m_blocks) {
        Block* previous = m_blocks->previous;
        std::free(m_blocks);
        m_blocks = previous;
    }
}

const GumboOutput* ParseArena::parse(const char* data, std::size_t size)
{
    GumboOptions options = kGumboDefaultOptions;
    // No error list: recording errors is what makes some broken pages take minutes.
    options.max_errors = 0;
    options.allocator = &ParseArena::allocate;
    options.deallocator = &ParseArena::deallocate;
    options.userdata = this;
    if (setjmp(m_escape) != 0)
        return nullptr;
    return gumbo_parse_with_options(&options, data, size);
}

void* ParseArena::allocate(void* arena, std::size_t size)
{
    return static_cast<ParseArena*>(arena)->take(size);
}

void ParseArena::deallocate(void* arena, void* pointer)
{
    static_cast<ParseArena*>(arena)->giveBack(pointer);
}

void* ParseArena::newBlock(std::size_t bytes)
{
    static_assert(sizeof(Block) % alignment == 0);
    if (sizeof(Block) + bytes > m_budget - m_used)
        escape();
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + bytes));
    if (!block)
        escape();
    *block = {m_blocks, nullptr, sizeof(Block) + bytes, 0};
    if (m_blocks)
        m_blocks->next = block;
    m_blocks = block;
    m_used += block->bytes;
    return block + 1;
}

void* ParseArena::take(std::size_t size)
{
    if (size > m_budget)
        escape();
    size = std::max<std::size_t>((size + alignment - 1) & ~(alignment - 1), alignment);
    if (size >= largeFrom) {
        if (m_large.size() == m_large.capacity())
            escape();
        char* piece = static_cast<char*>(newBlock(size));
        m_large.insert(std::upper_bound(m_large.begin(), m_large.end(), piece), piece);
        return piece;
    }
    if (std::size_t(m_end - m_next) < size) {
        const std::size_t bytes = std::max(m_blockBytes, size);
        m_next = static_cast<char*>(newBlock(bytes));
        m_end = m_next + bytes;
        m_blockBytes = std::min(m_blockBytes * 2, blockBytes);
    }
    char* piece = m_next;
    m_next += size;
    return piece;
}

void ParseArena::giveBack(void* pointer)
{
    // Small pieces stay until the end; a large one goes back now.
    const auto at = std::lower_bound(m_large.begin(), m_large.end(), pointer);
    if (at == m_large.end() || *at != pointer)
        return;
    m_large.erase(at);
    Block* block = static_cast<Block*>(pointer) - 1;
    if (block->next)
        block->next->previous = block->previous;
    else
        m_blocks = block->previous;
    if (block->previous)
        block->previous->next = block->next;
    m_used -= block->bytes;
    std::free(block);
}

void ParseArena::escape()
{
    std::longjmp(m_escape, 1);
}
