#include "core/ProductName.h"
#include "gui/windows/PelikardApplication.h"
#include "gui/windows/Windows.h"
#include "net/ProxySetup.h"

#include <QScreen>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    PelikardApplication app(argc, argv);
    QApplication::setApplicationName(productName);
    QApplication::setApplicationDisplayName(productName);

    // The system's proxy settings, unless "--proxy URL" names one.
    ProxySetup::useSystemSettings();
    const QString proxy = ProxySetup::proxyArgument(QApplication::arguments());
    QString proxyError;
    if (!proxy.isEmpty() && !ProxySetup::useProxy(proxy, &proxyError)) {
        std::fprintf(stderr, "%s\n", qPrintable(proxyError));
        return 2;
    }

    // Every window is made before the first is shown.
    Windows windows;

    // Without a window manager there is nobody to maximize it: fill the screen anyway.
    windows.form1.setGeometry(windows.form1.screen()->availableGeometry());
    windows.form1.showMaximized();
    // Once the window is up: a research that never ended may be resumed.
    QTimer::singleShot(0, &windows.form1, [&windows] { windows.form1.offerResume(); });
    return app.exec();
}
