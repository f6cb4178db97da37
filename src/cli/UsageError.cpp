#include "cli/UsageError.h"

#include "cli/CliOptions.h"
#include "cli/ExitStatus.h"

#include <cstdio>

int usageError(const QString& problem)
{
    // One line, whatever the problem's text holds.
    QString line = problem;
    line.replace(u'\n', u' ');
    const QByteArray bytes =
        (QStringLiteral("pelikard-cli: ") + line + u'\n' + CliOptions::tryHelp() + u'\n')
            .toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    return UsageError;
}
