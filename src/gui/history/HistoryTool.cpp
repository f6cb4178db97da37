#include "gui/history/HistoryTool.h"

#include "core/history/HistoryFile.h"
#include "core/settings/HistorySwitchFile.h"
#include "gui/history/HistoryWindow.h"
#include "gui/main/SettingsFolder.h"
#include "gui/seams/MessageBox.h"

HistoryTool::HistoryTool(QWidget& mainWindow, SettingsFolder& folder)
    : m_mainWindow(mainWindow), m_folder(folder)
{
}

HistoryTool::~HistoryTool() = default;

HistoryWindow& HistoryTool::ensureWindow()
{
    if (!m_window) {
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
    if (!m_storing)
        m_storing = HistorySwitchFile::read(m_folder.path());
    return *m_storing;
}

void HistoryTool::setStoring(bool on)
{
    if (storing() == on)
        return;
    m_storing = on;
    if (m_window)
        m_window->setRemember(on);
    if (const auto failure = HistorySwitchFile::write(m_folder.path(), on))
        MessageBox::tell(
            m_window ? static_cast<QWidget*>(m_window) : &m_mainWindow, QMessageBox::Warning,
            tr("Whether to remember every research could not be kept:\n%1").arg(*failure));
    emit storingChanged(on);
}

void HistoryTool::researchEnded(const QString& line)
{
    // A window not made yet gets the line when it is.
    m_lastLine = line;
    if (!m_window)
        return;
    m_window->setSummary(line);
    if (m_window->isVisible())
        m_window->refresh();
}
