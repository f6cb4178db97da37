#pragma once

#include "gui/seams/FileDialog.h"
#include "gui/seams/MessageBox.h"
#include "gui/seams/Modal.h"
#include "gui/windows/Windows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

// Settings in a folder of their own and every dialog answered at once, so a
// picture is drawn without a person and leaves nothing behind.
inline void prepareShot(const QTemporaryDir& settings)
{
    TForm1::setDefaultSettingsFolder(settings.path());
    MessageBox::setAutomatic(true);
    FileDialog::setAutomatic(true);
    Modal::setAutomatic(true);
}

// Lets the windows lay themselves out and draw before the picture is taken.
inline void settle(qint64 ms)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms)
        QCoreApplication::processEvents();
}
