#pragma once

#include "core/results/ResultOutput.h"

#include <QString>
#include <QStringList>
#include <variant>

// The command line of pelikard-cli, read and checked before anything runs.
namespace CliOptions
{

struct Research {
    QStringList terms;
    QString service;
    quint32 pauseMs = 1000;
    ResultOutput::Format format = ResultOutput::Format::Raw;
    // Null for standard output.
    QString out;
    bool quiet = false;
    bool gathered = false;
    bool stopOnError = false;
    // Go on with the research the journal recorded instead of starting one.
    bool resume = false;
    // "http://..." or "socks5://..."; empty for the system's proxy settings.
    QString proxy;
    // Start pelikard-suggestd on the service's address when nothing answers there.
    bool startServer = false;
};

struct Convert {
    QString in;
    QString out;
};

// Text for standard output (help, version), then exit 0.
struct Info {
    QString text;
};

// What is wrong, for standard error with the usage; exit 2.
struct Refused {
    QString message;
};

using Parsed = std::variant<Research, Convert, Info, Refused>;

Parsed parse(const QStringList& arguments);
QString usage();

} // namespace CliOptions
