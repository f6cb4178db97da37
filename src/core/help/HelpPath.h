#pragma once

#include <QString>
#include <QStringView>

// Paths of pages and pictures inside a help file, as the archive names them:
// from its root, "/" between folders, no "." or ".." steps.
namespace HelpPath
{

// The archive path of a path written in a page or the contents: relative to
// the root or to `from` (an archive path), Windows back-slashes allowed.
// Empty when it leaves the root, holds a NUL or is longer than an archive allows.
QString normalized(QStringView path, QStringView from = u"/");

// A contents entry's page: an archive path with any "#fragment" kept, for
// entries inside the file, including "ms-its:file.chm::/page.html"; the
// address itself for web and mail addresses; empty for anything else.
QString ofLocal(QStringView local);

// True for an address that leads out of the help file (http, https, mailto).
bool isExternal(QStringView address);

} // namespace HelpPath
