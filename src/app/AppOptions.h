#pragma once

#include <QString>
#include <QStringList>
#include <variant>

// The window program's own command line, read before any window (or the
// display) is needed, so --help works anywhere. Options it does not know are
// left to Qt.
namespace AppOptions
{

struct Start {
    QString service;
    // Empty for the system's proxy settings.
    QString proxy;
};
// For standard output, then exit 0.
struct Info {
    QString text;
};
// For standard error, then exit 2.
struct Refused {
    QString message;
};

using Parsed = std::variant<Start, Info, Refused>;

Parsed parse(const QStringList& arguments);

} // namespace AppOptions
