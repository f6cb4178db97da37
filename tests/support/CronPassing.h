#pragma once

#include <QString>

// What cron does to a command before /bin/sh gets it: \% becomes %, and the
// first bare % ends the command.
inline QString asCronPasses(const QString& command)
{
    QString out;
    bool escaped = false;
    for (const QChar c : command) {
        if (escaped) {
            if (c == u'%')
                out.chop(1);
            out += c;
            escaped = false;
            continue;
        }
        if (c == u'\\')
            escaped = true;
        if (c == u'%')
            break;
        out += c;
    }
    return out;
}
