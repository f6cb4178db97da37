#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// An answer of an OpenSearch suggestion feed (application/x-suggestions+json):
// a JSON array whose first element is the query and whose second is the array
// of suggested phrases. Elements after those (descriptions, addresses) are
// ignored.
namespace SuggestionsReader
{

// A feed answers a few kilobytes; anything far larger is not a feed's answer.
inline constexpr qsizetype maxBytes = 1 << 20;

// The suggested phrases in the feed's order, empty ones left out. Empty, with
// the reason in whyNot, when the answer is too large, not UTF-8, not JSON, not
// shaped as above or holds a phrase that is not text.
std::optional<QStringList> read(const QByteArray& body, QString* whyNot = nullptr);

} // namespace SuggestionsReader
