#include "net/ProxySetup.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QStringList>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace ProxySetup
{

void useSystemSettings()
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

bool useProxy(const QString& url, QString* error)
{
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    QNetworkProxy::ProxyType type = QNetworkProxy::NoProxy;
    if (scheme == u"http")
        type = QNetworkProxy::HttpProxy;
    else if (scheme == u"socks5")
        type = QNetworkProxy::Socks5Proxy;
    if (!address.isValid() || type == QNetworkProxy::NoProxy || address.host().isEmpty() ||
        (!address.path().isEmpty() && address.path() != u"/")) {
        if (error)
            *error =
                u"The proxy address %1 is not http://HOST:PORT or socks5://HOST:PORT."_s.arg(url);
        return false;
    }
    const int defaultPort = type == QNetworkProxy::HttpProxy ? 8080 : 1080;
    QNetworkProxy proxy(type, address.host(), quint16(address.port(defaultPort)),
                        address.userName(QUrl::FullyDecoded), address.password(QUrl::FullyDecoded));
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    QNetworkProxy::setApplicationProxy(proxy);
    return true;
}

QString proxyArgument(const QStringList& arguments)
{
    const QString option = u"--proxy"_s;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == option && i + 1 < arguments.size())
            return arguments.at(i + 1);
        if (argument.startsWith(option + u'='))
            return argument.mid(option.size() + 1);
    }
    return {};
}

} // namespace ProxySetup
