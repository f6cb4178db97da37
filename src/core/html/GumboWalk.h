#pragma once

#include <gumbo.h>
#include <vector>

// Gumbo's tree read without recursion, so that a deeply nested page cannot
// exhaust the stack.
namespace GumboWalk
{

inline bool isHtml(const GumboElement& element, GumboTag tag)
{
    return element.tag == tag && element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

// Calls visit(node, element) for every element under root in document order;
// the walk ends early when visit returns false.
template <typename Visit> void elements(const GumboNode* root, Visit&& visit)
{
    std::vector<const GumboNode*> pending{root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
            continue;
        if (node->type == GUMBO_NODE_ELEMENT && !visit(node, node->v.element))
            return;
        const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                                                        : node->v.element.children;
        for (unsigned i = children.length; i-- > 0;)
            pending.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
}

} // namespace GumboWalk
