/*
 * Loads the remembered start folder of the file dialogs from the settings folder. On save it
 * writes the dialogs' last folder back, but only when that folder differs from the one loaded.
 */
#include "gui/main/DialogFolders.h"

#include "core/settings/DialogFolderFile.h"
#include "gui/main/SettingsFolder.h"
#include "gui/seams/FileDialog.h"
#include "gui/seams/MessageBox.h"

void DialogFolders::load()
{
    m_loaded = DialogFolderFile::read(m_folder.path());
    FileDialog::setStartFolder(m_loaded);
}

void DialogFolders::save()
{
    const QString folder = FileDialog::rememberedFolder();
    // Nothing is written before the settings folder is decided, for an empty folder, or when the
    // folder has not moved. After a failed write m_loaded stays as it was, so the next save tries
    // again.
    if (!m_folder.isDecided() || folder.isEmpty() || folder == m_loaded)
        return;
    if (const auto failure = DialogFolderFile::write(m_folder.path(), folder)) {
        MessageBox::tell(
            &m_window, QMessageBox::Warning,
            QObject::tr("The folder of your last file could not be kept:\n%1").arg(*failure));
        return;
    }
    m_loaded = folder;
}
