#pragma once

#include <QString>
#include <QStringList>

// A short list of words that carry no meaning of their own in a search
// phrase ("the", "for", "with"), per stemmer language. Languages without a
// list have none: every word of theirs counts.
namespace StopWords
{

QStringList forLanguage(const QString& language);

} // namespace StopWords
