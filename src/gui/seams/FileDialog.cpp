#include "gui/seams/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QQueue>

namespace
{
struct SeamState {
    QQueue<QString> names;
    bool automatic = false;
    FileDialog::Options last;
};
SeamState& seam()
{
    static SeamState state;
    return state;
}

QString run(QWidget* parent, FileDialog::Options& options, QFileDialog::AcceptMode mode)
{
    seam().last = options;
    QString chosen;
    if (!seam().names.isEmpty()) {
        chosen = seam().names.dequeue();
        if (!chosen.isEmpty() && !options.defaultSuffix.isEmpty() &&
            QFileInfo(chosen).suffix().isEmpty())
            chosen += u'.' + options.defaultSuffix;
    } else if (!seam().automatic) {
        QFileDialog dialog(parent, options.title, options.fileName, options.filters);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                           : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(options.defaultSuffix);
        dialog.setOption(QFileDialog::ReadOnly, false);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (!chosen.isEmpty())
        options.fileName = chosen;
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
