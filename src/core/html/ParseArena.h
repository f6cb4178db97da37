#pragma once

#include <csetjmp>
#include <cstddef>
#include <vector>

struct GumboInternalOutput;

// The memory of one HTML parse, within a budget. Gumbo's many small pieces
// are cut from large blocks and go back all at once when the arena ends; the
// few large ones (long texts, growing buffers) come and go one by one. A parse
// that would pass the budget stops there and then, so no page, however shaped,
// costs more than the budget.
class ParseArena
{
public:
    explicit ParseArena(std::size_t budget);
    ~ParseArena();
    ParseArena(const ParseArena&) = delete;
    ParseArena& operator=(const ParseArena&) = delete;

    // Parses with the program's gumbo options. Null when the budget ran out;
    // the tree, when there is one, lives as long as the arena.
    const GumboInternalOutput* parse(const char* data, std::size_t size);

    std::size_t used() const { return m_used; }

private:
    static void* allocate(void* arena, std::size_t size);
    static void deallocate(void* arena, void* pointer);
    void* take(std::size_t size);
    void giveBack(void* pointer);
    void* newBlock(std::size_t bytes);
    // Returns to parse() with the budget spent; gumbo holds nothing but memory
    // from here, so leaving its frames behind loses nothing.
    [[noreturn]] void escape();

    struct Block;
    Block* m_blocks = nullptr;
    char* m_next = nullptr;
    char* m_end = nullptr;
    // The large pieces, in address order.
    std::vector<char*> m_large;
    std::size_t m_used = 0;
    std::size_t m_blockBytes;
    std::size_t m_budget;
    std::jmp_buf m_escape;
};
