#include "core/ProductName.h"
#include "gui/windows/PelikardApplication.h"
#include "gui/windows/Windows.h"

#include <QScreen>

int main(int argc, char** argv)
{
    PelikardApplication app(argc, argv);
    QApplication::setApplicationName(productName);
    QApplication::setApplicationDisplayName(productName);

    // Every window is made before the first is shown.
    Windows windows;

    // Without a window manager there is nobody to maximize it: fill the screen anyway.
    windows.form1.setGeometry(windows.form1.screen()->availableGeometry());
    windows.form1.showMaximized();
    return app.exec();
}
