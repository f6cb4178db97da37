#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <string>
#include <vector>

// pelikard-suggestd as the benchmarks start it, and what they give it to serve.
namespace Suggestd
{

// The rest of a research benchmark's command line: [--pause=MS] SUGGESTD.
struct ResearchArguments {
    quint32 pauseMs = 1;
    // Empty when none was given.
    QString program;
};

inline ResearchArguments researchArguments(const std::vector<std::string>& rest)
{
    ResearchArguments arguments;
    for (const std::string& arg : rest) {
        if (arg.rfind("--pause=", 0) == 0)
            arguments.pauseMs = quint32(std::atoi(arg.c_str() + 8));
        else
            arguments.program = QString::fromStdString(arg);
    }
    return arguments;
}

// A term and 300 related phrases of it, for --data.
inline bool writeKeywords(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("widget\t100000\n");
    for (int i = 0; i < 300; ++i)
        file.write("widget model " + QByteArray::number(i) + '\t' + QByteArray::number(5000 - i) +
                   '\n');
    return file.flush();
}

// Starts it on a port of its own choosing; its address ("http://127.0.0.1:PORT"),
// empty when it did not come up.
inline QString start(QProcess& server, const QString& program, const QStringList& more = {})
{
    server.start(program, QStringList{QStringLiteral("--port"), QStringLiteral("0")} + more);
    if (!server.waitForStarted() || !server.waitForReadyRead(10000))
        return {};
    // "listening on http://127.0.0.1:PORT/"
    QString base = QString::fromUtf8(server.readLine()).trimmed().mid(13);
    base.chop(1);
    return base;
}

} // namespace Suggestd
