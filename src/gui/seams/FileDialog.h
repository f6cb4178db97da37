#pragma once

#include <QString>

class QWidget;

// Every file dialog of the program goes through here, so that tests can answer
// them without a modal loop. Every dialog starts in one folder: the user's
// documents the first time, then the folder of the file last chosen in any of
// them; each offers its own file name there.
class FileDialog
{
public:
    struct Options {
        QString title;
        // The name offered; after a choice, the name chosen.
        QString fileName;
        // Added to a name typed without an extension; empty for none.
        QString defaultSuffix;
        // Qt filter list, first entry selected. Choosing an entry of one
        // extension makes it the default suffix.
        QString filters;
        // A check box under the file list, such as "Excel-friendly CSV"; empty for none.
        QString checkBox = {};
        // The box's state offered; after a choice, the state chosen.
        bool checked = false;
    };

    // Empty when the user cancels. A save asks before replacing a file.
    static QString getSaveFileName(QWidget* parent, Options& options);
    static QString getOpenFileName(QWidget* parent, Options& options);

    // The name the next dialog returns without being shown; empty for cancel.
    static void setNextFileName(const QString& fileName);
    // The same, with its check box left checked or not.
    static void setNextChoice(const QString& fileName, bool checked);
    // With no name queued a dialog then cancels at once.
    static void setAutomatic(bool automatic);
    // What the last dialog was asked to show, before the user chose.
    static Options lastShown();
    // The folder the last dialog started in.
    static QString lastShownFolder();

    // The folder the next dialog starts in. A remembered folder that no longer
    // exists is passed over for the documents folder (or home, without one).
    static QString startFolder();
    // The folder remembered from an earlier run; empty forgets it.
    static void setStartFolder(const QString& folder);
    // The folder a choice or setStartFolder left; empty before either.
    static QString rememberedFolder();
};
