#pragma once

#include <QString>

struct GumboInternalNode;

// The text a browser shows for an element: entities decoded, white space
// collapsed, <br> and blocks as line breaks, table cells apart by tabs, nothing
// of scripts, styles or hidden parts.
namespace InnerText
{

// At most about maxBytes of UTF-8 are gathered; the walk stops there.
QString of(const GumboInternalNode* element, qsizetype maxBytes);

} // namespace InnerText
