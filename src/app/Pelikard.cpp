#include "app/AppOptions.h"
#include "core/ProductName.h"
#include "gui/windows/PelikardApplication.h"
#include "gui/windows/Windows.h"
#include "net/LocalServiceStarter.h"
#include "net/ProxySetup.h"

#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace
{
void printTo(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}
} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const AppOptions::Parsed parsed = AppOptions::parse(arguments);
    if (const auto* info = std::get_if<AppOptions::Info>(&parsed)) {
        printTo(stdout, info->text);
        return std::fflush(stdout) == 0 ? 0 : 4;
    }
    if (const auto* refused = std::get_if<AppOptions::Refused>(&parsed)) {
        printTo(stderr, QStringLiteral("pelikard: %1\n").arg(refused->message));
        return 2;
    }

    PelikardApplication app(argc, argv);
    QApplication::setApplicationName(productName);
    QApplication::setApplicationDisplayName(productName);

    // The system's proxy settings, unless "--proxy URL" names one.
    ProxySetup::useSystemSettings();
    const QString proxy = std::get<AppOptions::Start>(parsed).proxy;
    QString proxyError;
    if (!proxy.isEmpty() && !ProxySetup::useProxy(proxy, &proxyError)) {
        std::fprintf(stderr, "%s\n", qPrintable(proxyError));
        return 2;
    }

    // The built-in service is the suggestion server of the same install: when
    // nobody runs it, the program does, and stops it again when it ends.
    const QString service = std::get<AppOptions::Start>(parsed).service;
    LocalServiceStarter localServer(LocalServiceStarter::besideProgram());
    if (LocalService::isBuiltIn(service)) {
        QString problem;
        if (localServer.ensure(*LocalService::onThisMachine(service), 5000, &problem) ==
            LocalServiceStarter::Outcome::Failed)
            printTo(stderr, QStringLiteral("pelikard: %1\n").arg(problem));
    }

    // Every window is made before the first is shown.
    Windows windows;
    windows.form1.setServiceHost(service);

    // Without a window manager there is nobody to maximize it: fill the screen anyway.
    windows.form1.setGeometry(windows.form1.screen()->availableGeometry());
    windows.form1.showMaximized();
    // Once the window is up: a research that never ended may be resumed.
    QTimer::singleShot(0, &windows.form1, [&windows] { windows.form1.offerResume(); });
    return app.exec();
}
