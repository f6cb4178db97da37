/*
 * Keeps the main window's hint and AutoSkip switches, the dialog given to setOptionsDialog and the
 * research engine in step, and reads and writes the options and history of the settings folder.
 * load, save and openOptions use the dialog without checking it, so setOptionsDialog must come
 * first; the two switch handlers also work without a dialog. save writes the dialog's states, not
 * the switches', so a switch change reaches the file only through the copy the handlers make into
 * the dialog.
 */
#include "gui/main/UserSettings.h"

#include "core/research/ResearchEngine.h"
#include "core/settings/Preferences.h"
#include "core/settings/SettingsFiles.h"
#include "gui/main/SettingsFolder.h"
#include "gui/seams/MessageBox.h"
#include "gui/seams/Modal.h"
#include "gui/windows/ApplicationEvents.h"
#include "gui/windows/OptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>

UserSettings::UserSettings(const Controls& controls, ResearchEngine& research,
                           SettingsFolder& folder)
    : m_controls(controls), m_research(research), m_folder(folder)
{
}

void UserSettings::openOptions()
{
    Modal::exec(*m_dialog);
}

void UserSettings::apply(const Preferences& chosen)
{
    m_controls.showHints.setChecked(chosen.showHints);
    // Applied again even when nothing changed.
    hintsSwitched();
    m_controls.autoSkip.setChecked(chosen.autoSkip);
    // A bandwidth index that gives no pause leaves the research's current pause as it was.
    if (const auto pause = Settings::pauseForBandwidth(chosen.bandwidthIndex))
        m_research.setPauseMs(*pause);
}

void UserSettings::hintsSwitched()
{
    const bool on = m_controls.showHints.isChecked();
    ApplicationEvents::setShowsHints(&m_controls.window, on);
    // Without a dialog only the window learns the new state.
    if (!m_dialog)
        return;
    // Only showHints is replaced; the dialog's other states go back unchanged, including any the
    // user left after a Cancel.
    Preferences shown = m_dialog->preferences();
    shown.showHints = on;
    m_dialog->setPreferences(shown);
}

void UserSettings::autoSkipSwitched()
{
    const bool on = m_controls.autoSkip.isChecked();
    m_research.setAutoSkip(on);
    if (!m_dialog)
        return;
    Preferences shown = m_dialog->preferences();
    shown.autoSkip = on;
    m_dialog->setPreferences(shown);
}

void UserSettings::load()
{
    // Every load resets the pause to 1000 ms; load itself does not derive a pause from the stored
    // bandwidth choice.
    m_research.setPauseMs(1000);
    const Settings::Stored stored = Settings::load(m_folder.path());
    // Read as missing, so without a message box; the log still says what was moved.
    for (const QString& line : stored.setAside)
        qWarning().noquote() << line;
    const Preferences chosen = Preferences::fromStored(stored.options);
    m_controls.autoSkip.setChecked(chosen.autoSkip);
    m_controls.showHints.setChecked(chosen.showHints);
    // The stored choices land in the dialog too, since save later writes them back from there.
    m_dialog->setPreferences(chosen);

    QComboBox& history = m_controls.history;
    history.clear();
    history.addItems(stored.history);
    // The history fills the list; the box itself starts empty.
    history.setCurrentIndex(-1);
    // Clears the edit text so an editable box does not keep any leftover text.
    history.clearEditText();
}

void UserSettings::save()
{
    // Until a folder is decided nothing is written, not even an empty file.
    if (!m_folder.isDecided())
        return;
    // The history is written in the box's list order, with any entries added since load.
    QStringList history;
    for (int i = 0; i < m_controls.history.count(); ++i)
        history.append(m_controls.history.itemText(i));
    const QStringList failures =
        Settings::save(m_folder.path(), m_dialog->preferences().lines(), history);
    // One warning box lists every failure, each on its own line.
    if (!failures.isEmpty()) {
        MessageBox::tell(
            &m_controls.window, QMessageBox::Warning,
            QObject::tr("Your settings could not be saved:\n%1").arg(failures.join(u'\n')));
    }
}
