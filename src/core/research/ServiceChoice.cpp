/*
 * Chooses the service address from the command-line value, else the environment variable, else the
 * built-in host. Only the first two sources go through ServiceAddress::check; the built-in host is
 * returned without a check.
 */
#include "core/research/ServiceChoice.h"

#include "core/ProductSettings.h"
#include "core/research/ServiceAddress.h"

#include <QtGlobal>

std::optional<QString> ServiceChoice::choose(const QString& fromCommandLine, QString* problem)
{
    QString value;
    QString origin;
    // A null string means the option was absent. An empty but non-null value is still chosen, and
    // the check then refuses it.
    if (!fromCommandLine.isNull()) {
        value = fromCommandLine;
        origin = QStringLiteral("--service");
    } else if (qEnvironmentVariableIsSet(environmentVariable)) {
        value = qEnvironmentVariable(environmentVariable);
        origin = QString::fromLatin1(environmentVariable);
    } else {
        return QString::fromUtf8(ProductSettings::serviceHost);
    }
    QString why;
    if (ServiceAddress::check(value, &why))
        return value;
    if (problem)
        *problem = QStringLiteral("%1: %2").arg(origin, why);
    return std::nullopt;
}
