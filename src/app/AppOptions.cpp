/*
 * Reads the window program's command line into one of three outcomes: text to print, a refusal
 * with its message, or the service host and proxy to start with. parse runs a QCommandLineParser
 * over the four known options, lets help win over version, and only then asks ServiceChoice to
 * pick the service from --service or its fallbacks. usage fills in the built-in service host.
 */
#include "app/AppOptions.h"

#include "core/ProductName.h"
#include "core/ProductSettings.h"
#include "core/ProductVersion.h"
#include "core/research/ServiceChoice.h"

#include <QCommandLineParser>

namespace AppOptions
{

namespace
{
QString usage()
{
    return QStringLiteral(
               "Usage: pelikard [--service HOST[:PORT]] [--proxy URL]\n"
               "       pelikard --help | --version\n"
               "\n"
               "  --service HOST[:PORT]  the keyword-suggestion service the research asks\n"
               "                         (else PELIKARD_SERVICE, else the built-in one, %1)\n"
               "  --proxy URL            http://[USER:PASSWORD@]HOST:PORT or socks5://...\n"
               "                         (else the system's proxy settings)\n"
               "  -h, --help             this text\n"
               "  --version              the version\n"
               "\n"
               "When the service is the built-in one on this machine and nothing answers\n"
               "there, pelikard starts pelikard-suggestd from its own folder and stops it\n"
               "when it ends. Qt's own options (-platform NAME, -style NAME, ...) are\n"
               "passed on to Qt.\n")
        .arg(QString::fromUtf8(ProductSettings::serviceHost));
}
} // namespace

Parsed parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption service(QStringLiteral("service"), QString(),
                                     QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption proxy(QStringLiteral("proxy"), QString(), QStringLiteral("URL"));
    parser.addOptions({help, version, service, proxy});
    // Qt's own options (-platform, -style ...) are not ours to refuse.
    if (!parser.parse(arguments) && parser.unknownOptionNames().isEmpty())
        return Refused{parser.errorText() + QStringLiteral("\n\n") + usage()};
    if (parser.isSet(help))
        return Info{usage()};
    if (parser.isSet(version))
        return Info{productName + u' ' + QString::fromLatin1(productVersion) + u'\n'};
    QString problem;
    const std::optional<QString> host =
        ServiceChoice::choose(parser.isSet(service) ? parser.value(service) : QString(), &problem);
    if (!host)
        return Refused{problem};
    // "--proxy=" with nothing after it is refused, because an empty proxy in Start means the
    // system's settings.
    if (parser.isSet(proxy) && parser.value(proxy).isEmpty())
        return Refused{QStringLiteral("--proxy needs an address.\n\n") + usage()};
    return Start{*host, parser.value(proxy)};
}

} // namespace AppOptions
