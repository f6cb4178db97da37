/*
 * Finds the help file beside the program or in its shared folder and opens it. It opens through
 * the desktop's handler for the file type when there is one, else in a help window that is a
 * direct child of the parent and is reused while it shows the same file.
 */
#include "gui/windows/HelpOpening.h"

#include "core/help/HelpArchive.h"
#include "gui/seams/DesktopOpen.h"
#include "gui/seams/MessageBox.h"
#include "gui/widgets/HelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString HelpOpening::helpFile(const QString& programFolder)
{
    const QDir folder(programFolder);
    const QString beside = folder.filePath(QStringLiteral("help.chm"));
    // cleanPath resolves the "..": for a program in /opt/x/bin this gives /opt/x/share/pelikard.
    const QString shared = QDir::cleanPath(folder.filePath(QStringLiteral("../share/pelikard")));
    const QString installed = QDir(shared).filePath(QStringLiteral("help.chm"));
    if (QFileInfo::exists(beside))
        return beside;
    // When neither is there, the one a message should name is where this
    // copy of the program keeps its shared files.
    if (QFileInfo::exists(installed) || QFileInfo(shared).isDir())
        return installed;
    return beside;
}

HelpWindow* HelpOpening::open(QWidget* parent)
{
    return open(parent, helpFile(QCoreApplication::applicationDirPath()));
}

HelpWindow* HelpOpening::open(QWidget* parent, const QString& fileName)
{
    auto archive = std::make_unique<HelpArchive>();
    // The archive is opened even when the desktop will show the file, so an unreadable file is
    // reported here in every case.
    if (!archive->open(fileName)) {
        MessageBox::show(parent, QMessageBox::Warning, QStringLiteral("Orvelle Keyword Pelikard"),
                         archive->errorString());
        return nullptr;
    }
    if (DesktopOpen::hasHandlerFor(fileName)) {
        DesktopOpen::open(QUrl::fromLocalFile(fileName));
        return nullptr;
    }
    HelpWindow* window =
        parent ? parent->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    // A window showing a different file is deleted and replaced, not reused.
    if (window && window->fileName() != fileName) {
        delete window;
        window = nullptr;
    }
    if (!window)
        window = new HelpWindow(std::move(archive), parent);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
