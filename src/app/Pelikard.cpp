#include "PelikardApplication.h"
#include "doorway1.h"

int main(int argc, char** argv)
{
    PelikardApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvelle Keyword Pelikard"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvelle Keyword Pelikard"));

    // Every window is made once, in this order, before the first is shown.
    TForm1 form1;

    form1.showMaximized();
    return app.exec();
}
