#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One entry of a help file's table of contents.
struct HelpTopic {
    QString title;
    // An archive path ("/index.html", "#fragment" kept), a web or mail
    // address, or empty for a heading without a page of its own.
    QString page;
    QList<HelpTopic> children;
};
bool operator==(const HelpTopic& a, const HelpTopic& b);

// Reads the sitemap (.hhc) a help file's contents come from: lists of items,
// each an <OBJECT type="text/sitemap"> with Name and Local parameters, nested
// lists holding the entries below an item.
namespace HelpContents
{

// Bounds that keep a hostile file from exhausting the program; entries past
// them are left out.
inline constexpr qsizetype maxTopics = 20'000;
inline constexpr int maxDepth = 32;

QList<HelpTopic> parse(const QByteArray& sitemap);

} // namespace HelpContents
