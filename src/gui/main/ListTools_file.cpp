// The word lists file of the settings folder.
#include "core/lists/WordListFile.h"
#include "core/session/ResultLists.h"
#include "gui/main/ListTools.h"
#include "gui/main/SettingsFolder.h"
#include "gui/seams/MessageBox.h"

#include <QDir>
#include <QMainWindow>

using namespace Qt::StringLiterals;

// The lists returned by read are applied even when a failure is reported, so the warning comes
// after those lists are already in place.
void ListTools::loadWordLists()
{
    const QString path =
        QDir(m_folder.path()).filePath(QString::fromLatin1(WordListFile::fileName));
    const WordListFile::ReadResult read = WordListFile::read(path);
    m_lists.setWordLists(read.lists);
    if (read.failure) {
        MessageBox::tell(
            &m_window, QMessageBox::Warning,
            QObject::tr("Your word lists could not be read:\n%1: %2")
                .arg(QDir::toNativeSeparators(read.failure->path), read.failure->reason));
    }
}

// Creates the folder first when it is missing. If the folder cannot be made, the save stops with a
// warning that names the folder. A failed write names the path and reason that write gives back.
void ListTools::saveWordLists()
{
    const QString folder = m_folder.path();
    // The user's configuration folder may not exist before the first close.
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        MessageBox::tell(
            &m_window, QMessageBox::Warning,
            QObject::tr("Your word lists could not be saved:\n%1: %2")
                .arg(QDir::toNativeSeparators(folder), u"the folder could not be created"_s));
        return;
    }
    const QString path = QDir(folder).filePath(QString::fromLatin1(WordListFile::fileName));
    // A result that tests true is the failure and carries the path and reason to show.
    if (const auto failure = WordListFile::write(path, m_lists.wordLists())) {
        MessageBox::tell(&m_window, QMessageBox::Warning,
                         QObject::tr("Your word lists could not be saved:\n%1: %2")
                             .arg(QDir::toNativeSeparators(failure->path), failure->reason));
    }
}
