#include "app/AppOptions.h"

#include "core/ProductName.h"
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
        "Usage: pelikard [--service HOST[:PORT]]\n"
        "       pelikard --help | --version\n"
        "\n"
        "  --service HOST[:PORT]  the keyword-suggestion service the research asks\n"
        "                         (else PELIKARD_SERVICE, else the built-in one)\n"
        "  -h, --help             this text\n"
        "  --version              the version\n");
}
} // namespace

Parsed parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption service(QStringLiteral("service"), QString(),
                                     QStringLiteral("HOST[:PORT]"));
    parser.addOptions({help, version, service});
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
    return Start{*host};
}

} // namespace AppOptions
