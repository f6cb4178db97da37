#include "gui/seams/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QQueue>
#include <QStandardPaths>

namespace
{
struct SeamState {
    QQueue<QString> names;
    bool automatic = false;
    FileDialog::Options last;
    QString lastFolder;
    // The folder of the last choice, or the one remembered from an earlier run.
    QString folder;
};
SeamState& seam()
{
    static SeamState state;
    return state;
}

QString run(QWidget* parent, FileDialog::Options& options, QFileDialog::AcceptMode mode)
{
    seam().last = options;
    const QString folder = FileDialog::startFolder();
    seam().lastFolder = folder;
    QString chosen;
    if (!seam().names.isEmpty()) {
        chosen = seam().names.dequeue();
        if (!chosen.isEmpty() && !options.defaultSuffix.isEmpty() &&
            QFileInfo(chosen).suffix().isEmpty())
            chosen += u'.' + options.defaultSuffix;
    } else if (!seam().automatic) {
        // The name this dialog offers, in the folder all of them share.
        const QString name = QFileInfo(options.fileName).fileName();
        QFileDialog dialog(parent, options.title,
                           name.isEmpty() ? folder : QDir(folder).filePath(name), options.filters);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                           : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(options.defaultSuffix);
        dialog.setOption(QFileDialog::ReadOnly, false);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (!chosen.isEmpty()) {
        options.fileName = chosen;
        seam().folder = QFileInfo(chosen).absolutePath();
    }
    return chosen;
}
} // namespace

QString FileDialog::getSaveFileName(QWidget* parent, Options& options)
{
    return run(parent, options, QFileDialog::AcceptSave);
}

QString FileDialog::getOpenFileName(QWidget* parent, Options& options)
{
    return run(parent, options, QFileDialog::AcceptOpen);
}

void FileDialog::setNextFileName(const QString& fileName)
{
    seam().names.enqueue(fileName);
}

void FileDialog::setAutomatic(bool automatic)
{
    seam().automatic = automatic;
}

FileDialog::Options FileDialog::lastShown()
{
    return seam().last;
}

QString FileDialog::lastShownFolder()
{
    return seam().lastFolder;
}

QString FileDialog::startFolder()
{
    const QString& remembered = seam().folder;
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void FileDialog::setStartFolder(const QString& folder)
{
    seam().folder = folder;
}

QString FileDialog::rememberedFolder()
{
    return seam().folder;
}
