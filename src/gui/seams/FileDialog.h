#pragma once

#include <QString>

class QWidget;

// Every file dialog of the program goes through here, so that tests can answer
// them without a modal loop.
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
};
