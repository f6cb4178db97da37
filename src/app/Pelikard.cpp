#include "PelikardApplication.h"
#include "Windows.h"

int main(int argc, char** argv)
{
    PelikardApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvelle Keyword Pelikard"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvelle Keyword Pelikard"));

    // Every window is made before the first is shown.
    Windows windows;

    windows.form1.showMaximized();
    return app.exec();
}
