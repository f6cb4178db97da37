#pragma once

#include <QTextBrowser>

class HelpArchive;

// A page of a help file, with its pictures and style sheets, read from that
// file alone: nothing comes from the network or the disk, and HTML here runs
// no scripts. Pages of the file open in place; web and mail links go to the
// desktop, since the user asked for them; anything else is refused.
class HelpPageView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit HelpPageView(const HelpArchive& archive, QWidget* parent = nullptr);

    // The address a page of the help file has here ("/index.html#part").
    static QUrl addressOf(const QString& page);
    // The archive path of the page at an address, without its fragment.
    static QString pageOf(const QUrl& address);
    // The archive path of the page shown, without its fragment.
    QString currentPage() const { return pageOf(source()); }

    void followLink(const QUrl& address);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    const HelpArchive& m_archive;
};
