#pragma once

#include <QString>

// Which proxy every page load goes through: the system's settings, unless the
// user names one ("--proxy http://[user:password@]host:port" or socks5://).
namespace ProxySetup
{

void useSystemSettings();
// Sets the named proxy for the whole program; false with the reason for an address it cannot use.
bool useProxy(const QString& url, QString* error);
// The value of "--proxy URL" or "--proxy=URL" in the arguments; empty without one.
QString proxyArgument(const QStringList& arguments);

} // namespace ProxySetup
