/*
 * Runs every open and save dialog through run, over one state shared by the whole process: a queue
 * of scripted answers, an automatic flag, the last options and folder shown, and the remembered
 * folder. A queued answer wins over showing anything. With none queued, automatic mode cancels,
 * and otherwise a Qt dialog is shown. Any non-empty choice rewrites options.fileName and the
 * remembered folder, which startFolder then offers to the next dialog of either kind.
 */
#include "gui/seams/FileDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QQueue>
#include <QRegularExpression>
#include <QStandardPaths>
#include <optional>

namespace
{
// An empty checked leaves the options' box state as offered.
struct Choice {
    QString name;
    std::optional<bool> checked;
};

struct SeamState {
    QQueue<Choice> names;
    bool automatic = false;
    FileDialog::Options last;
    QString lastFolder;
    // The folder of the last choice, or the one remembered from an earlier run.
    QString folder;
};
// Function-local static, built on first use and shared by all dialogs.
SeamState& seam()
{
    static SeamState state;
    return state;
}

// "Excel Workbook (*.xlsx)" gives "xlsx"; an entry of several patterns or of
// "*.*" gives nothing.
QString onlySuffixOf(const QString& filter)
{
    // Matches only when the trimmed entry ends in a parenthesis holding a single "*.word"; "*" is
    // not a word character, so "*.*" fails.
    static const QRegularExpression one(QStringLiteral(R"(\(\*\.(\w+)\)$)"));
    const QRegularExpressionMatch match = one.match(filter.trimmed());
    return match.hasMatch() ? match.captured(1) : QString();
}

// The box goes below Qt's own dialog; a desktop's native one takes no widget.
QCheckBox* addCheckBox(QFileDialog& dialog, const FileDialog::Options& options)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Without a grid layout no box is added, and options.checked keeps its offered value.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return nullptr;
    auto* box = new QCheckBox(options.checkBox, &dialog);
    box->setObjectName(QStringLiteral("FileDialogOption"));
    box->setAccessibleName(options.checkBox);
    box->setChecked(options.checked);
    // A new row under the existing ones, spanning every column.
    grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

QString run(QWidget* parent, FileDialog::Options& options, QFileDialog::AcceptMode mode)
{
    // Recorded before any choice rewrites fileName or checked.
    seam().last = options;
    const QString folder = FileDialog::startFolder();
    seam().lastFolder = folder;
    QString chosen;
    if (!seam().names.isEmpty()) {
        const Choice next = seam().names.dequeue();
        chosen = next.name;
        // Scripted names get the default suffix the way the real dialog adds it: "report" with
        // "csv" becomes "report.csv", while "report.txt" stays as it is.
        if (!chosen.isEmpty() && !options.defaultSuffix.isEmpty() &&
            QFileInfo(chosen).suffix().isEmpty())
            chosen += u'.' + options.defaultSuffix;
        // An empty scripted name counts as a cancel, so it changes no box state.
        if (!chosen.isEmpty() && next.checked)
            options.checked = *next.checked;
    } else if (!seam().automatic) {
        // The name this dialog offers, in the folder all of them share.
        const QString name = QFileInfo(options.fileName).fileName();
        // Only the name part of the offered file is kept, so "/old/a.csv" with start folder
        // "/home/u/Documents" is offered as "/home/u/Documents/a.csv".
        QFileDialog dialog(parent, options.title,
                           name.isEmpty() ? folder : QDir(folder).filePath(name), options.filters);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                           : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(options.defaultSuffix);
        dialog.setOption(QFileDialog::ReadOnly, false);
        // Connected only when a default suffix exists, so a dialog without one never gains one
        // from a filter.
        if (!options.defaultSuffix.isEmpty())
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                             [&dialog](const QString& filter) {
                                 // An entry of several patterns keeps the suffix already set.
                                 if (const QString suffix = onlySuffixOf(filter); !suffix.isEmpty())
                                     dialog.setDefaultSuffix(suffix);
                             });
        QCheckBox* box = options.checkBox.isEmpty() ? nullptr : addCheckBox(dialog, options);
        // A cancel, or an accept with nothing selected, leaves chosen empty and the options
        // untouched.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = dialog.selectedFiles().constFirst();
            if (box)
                options.checked = box->isChecked();
        }
    }
    if (!chosen.isEmpty()) {
        options.fileName = chosen;
        // Scripted names update the remembered folder as well; a relative one resolves against the
        // working directory.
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
    seam().names.enqueue({fileName, std::nullopt});
}

void FileDialog::setNextChoice(const QString& fileName, bool checked)
{
    seam().names.enqueue({fileName, checked});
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
    // A remembered folder is used only while it still exists as a directory.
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
