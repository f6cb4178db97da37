#pragma once

#include "gui/windows/Windows.h"

#include <QString>
#include <QTest>
#include <memory>

// A window test's windows, built anew over a settings folder of its own with
// the main window shown; what the last ones wrote there is read again.
namespace WindowStart
{

// Nothing listens there: a research asked of it fails at once.
inline const QString nowhere = QStringLiteral("127.0.0.1:9");

// False when the main window never showed. A serviceHost, when given, is
// where a research asks.
[[nodiscard]] inline bool open(std::unique_ptr<Windows>& windows, TForm1*& form,
                               const QString& settingsFolder, const QString& serviceHost = {})
{
    windows = std::make_unique<Windows>();
    form = &windows->form1;
    form->setSettingsFolder(settingsFolder);
    if (!serviceHost.isEmpty())
        form->setServiceHost(serviceHost);
    form->show();
    return QTest::qWaitForWindowExposed(form);
}

} // namespace WindowStart
