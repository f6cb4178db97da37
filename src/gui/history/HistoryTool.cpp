/*
 * Owns the History window's life and passes the Remember switch between the window and the
 * recorder. The window is made when first needed and seeded with the switch and the last summary
 * line. Its toggles come back through setStoring.
 */
#include "gui/history/HistoryTool.h"

#include "core/history/HistoryFile.h"
#include "gui/history/HistoryWindow.h"
#include "gui/main/HistoryRecorder.h"

HistoryTool::HistoryTool(QWidget& mainWindow, HistoryRecorder& recorder)
    : m_mainWindow(mainWindow), m_recorder(recorder)
{
}

HistoryTool::~HistoryTool() = default;

HistoryWindow& HistoryTool::ensureWindow()
{
    if (!m_window) {
        // Parented to the main window, so it goes when the main window goes.
        m_window = new HistoryWindow(&m_mainWindow, HistoryFile::path());
        m_window->setRemember(storing());
        m_window->setSummary(m_lastLine);
        connect(m_window, &HistoryWindow::rememberToggled, this, &HistoryTool::setStoring);
        connect(m_window, &HistoryWindow::openRequested, this, &HistoryTool::openLines);
    }
    return *m_window;
}

void HistoryTool::openWindow()
{
    HistoryWindow& window = ensureWindow();
    window.show();
    window.raise();
    window.activateWindow();
    window.refresh();
}

bool HistoryTool::storing() const
{
    return m_recorder.storing();
}

void HistoryTool::setStoring(bool on)
{
    // An unchanged value does nothing, so storingChanged fires only on a real change.
    if (storing() == on)
        return;
    m_recorder.setStoring(on);
    if (m_window)
        m_window->setRemember(on);
    emit storingChanged(on);
}

void HistoryTool::researchEnded(const QString& line)
{
    // A window not made yet gets the line when it is.
    m_lastLine = line;
    if (!m_window)
        return;
    m_window->setSummary(line);
    // A hidden window is not read now; openWindow reads it anew when it is shown.
    if (m_window->isVisible())
        m_window->refresh();
}
