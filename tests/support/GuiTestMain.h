#pragma once

#include "gui/seams/DesktopOpen.h"
#include "gui/seams/FileDialog.h"
#include "gui/seams/MessageBox.h"
#include "gui/seams/Modal.h"
#include "gui/windows/MainWindow.h"
#include "gui/windows/PelikardApplication.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Runs a window test under the program's own application object, so the error
// trap is in force, with every message box, file dialog and modal window answered at once,
// and the user's data folder (research journal, history file) in a folder of the test's own.
#define PELIKARD_GUI_TEST_MAIN(TestObject)                                                         \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        PelikardApplication app(argc, argv);                                                       \
        QTemporaryDir settings;                                                                    \
        TForm1::setDefaultSettingsFolder(settings.path());                                         \
        /* The research journal and the history file go there too, not to the user's. */           \
        QTemporaryDir data;                                                                        \
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));                                  \
        MessageBox::setAutomatic(true);                                                            \
        FileDialog::setAutomatic(true);                                                            \
        Modal::setAutomatic(true);                                                                 \
        DesktopOpen::setRecording(true);                                                           \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
