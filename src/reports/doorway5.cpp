#include "doorway5.h"

#include <QBoxLayout>
#include <QTextBrowser>

namespace
{
// Shows the page and nothing from outside it: no links followed, no resources loaded.
class OfflineBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return {}; }
};
} // namespace

TForm5::TForm5() : ReportWindow("Form5", QStringLiteral("HTML Report..."), Qt::Window)
{
    DHTMLSafe1 = new OfflineBrowser(this);
    DHTMLSafe1->setObjectName(QStringLiteral("DHTMLSafe1"));
    DHTMLSafe1->setAccessibleName(QStringLiteral("HTML Report"));
    DHTMLSafe1->setOpenLinks(false);
    DHTMLSafe1->setOpenExternalLinks(false);
    contentLayout()->addWidget(DHTMLSafe1, 1);
    addButtons("dxButton2", QStringLiteral("Cancel"), QStringLiteral("Cancel"), "dxButton1",
               QStringLiteral("Save"), QStringLiteral("Save..."));
    resize(544, 375);
}

void TForm5::showDocument()
{
    DHTMLSafe1->setHtml(buffer.join(QStringLiteral("\r\n")));
}
