#include "gui/widgets/HelpPageView.h"

#include "core/help/HelpArchive.h"
#include "core/help/HelpPath.h"
#include "gui/seams/DesktopOpen.h"
#include "gui/widgets/HelpPageAccessible.h"

#include <QTextDocument>

namespace
{
// Pages of the help file have addresses of their own, never taken for a file or a web page.
const QString helpScheme = QStringLiteral("chm");
} // namespace

HelpPageView::HelpPageView(const HelpArchive& archive, QWidget* parent)
    : QTextBrowser(parent), m_archive(archive)
{
    // A screen reader reads the page as a document with its text.
    HelpPageAccessible::install();
    setObjectName(QStringLiteral("helpPage"));
    setAccessibleName(QStringLiteral("Help page"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpPageView::followLink);
}

QUrl HelpPageView::addressOf(const QString& page)
{
    const qsizetype hash = page.indexOf(u'#');
    QUrl address;
    address.setScheme(helpScheme);
    address.setPath(hash < 0 ? page : page.left(hash));
    if (hash >= 0)
        address.setFragment(page.mid(hash + 1));
    return address;
}

QString HelpPageView::pageOf(const QUrl& address)
{
    return address.scheme() == helpScheme ? HelpPath::normalized(address.path()) : QString();
}

void HelpPageView::followLink(const QUrl& address)
{
    if (address.scheme() == helpScheme)
        setSource(address);
    else if (HelpPath::isExternal(address.toString()))
        DesktopOpen::open(address);
}

QVariant HelpPageView::loadResource(int type, const QUrl& name)
{
    const QUrl address = name.isRelative() ? source().resolved(name) : name;
    if (address.scheme() == helpScheme) {
        if (std::optional<QByteArray> bytes = m_archive.read(address.path()))
            return *bytes;
        if (type == QTextDocument::HtmlResource)
            return QStringLiteral("<p>This help file has no page \"%1\".</p>")
                .arg(address.path().toHtmlEscaped());
    }
    // Not part of the help. An answer that is empty but not null keeps the
    // document from reading a local file in its place.
    return QByteArray();
}
