#pragma once

#include <QStringList>

class HtmlDocument;
class PhraseList;
class TextList;

// How a research takes a page apart: cell 0 is a heading; from cell 1 on the
// cells come in pairs, weight then phrase, a lone last cell left unread. Texts
// are kept exactly as the page gives them.
namespace PageReading
{

// Appends phrase i to the phrase list and its weight to the weight list.
void appendPairs(const HtmlDocument& page, PhraseList& phrases, TextList& weights);
// Every link's address, in page order, repeats and empty ones included, each
// without a user name or password.
QStringList linkAddresses(const HtmlDocument& page);

} // namespace PageReading
