#pragma once

#include <string_view>

// The hostile pages and bodies whose peak memory the README's table gives, each
// measured in a fresh process: read straight with HtmlDocument::parse, or
// served on loopback and loaded through the page loader.
namespace HostileCases
{

enum class Way {
    // The page file, decoded and parsed in the process.
    Read,
    // The page file with its length, through the loader.
    Load,
    // The file as a deflate-encoded body with its (small) length.
    LoadDeflated,
    // A chunked body of <td> tags that never ends.
    LoadEndlessChunked,
};

struct Case {
    // Names the figure: hostile_<id>_peak_mb.
    const char* id;
    const char* label;
    // The HostilePages kind the parent writes for it; null for the bodies made otherwise.
    const char* page;
    Way way;
    // Whether the page should be read; the others must be refused.
    bool read;
};

inline constexpr Case all[] = {
    {"endless_chunked", "endless chunked body, loader", nullptr, Way::LoadEndlessChunked, false},
    {"deflate_bomb", "256 MiB of spaces deflated, loader", nullptr, Way::LoadDeflated, false},
    {"td_tags", "16 MiB of <td> tags", "<td> tags at the cap", Way::Read, false},
    {"cells_1m", "1M cells", "1M cells", Way::Read, false},
    {"suggestion_table", "16 MiB suggestion table", "suggestion table at the cap", Way::Read,
     false},
    {"text_cells", "240,000 cells of text, loader", "240,000 cells of text", Way::Load, true},
    {"links", "links at the cap, loader", "links at the cap", Way::Load, true},
    {"attributes", "2,000 attributes an element", "2,000 attributes an element", Way::Read, false},
    {"formatting", "formatting elements rebuilt", "formatting rebuilt", Way::Read, false},
    {"stray_end_tags", "10,000 spans, 200,000 stray end tags", "stray end tags under deep nesting",
     Way::Read, false},
};

inline const Case* find(std::string_view id)
{
    for (const Case& c : all)
        if (id == c.id)
            return &c;
    return nullptr;
}

} // namespace HostileCases
