// The main window's preferences: the options dialog's OK, and the options and
// history files read at the first showing and written at close.
#include "core/settings/SettingsFiles.h"
#include "gui/seams/MessageBox.h"
#include "gui/seams/Modal.h"
#include "gui/windows/doorway1.h"
#include "gui/windows/doorway6.h"
#include "gui/windows/doorway8.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>

namespace
{
QString& defaultFolder()
{
    static QString folder;
    return folder;
}
} // namespace

void TForm1::setDefaultSettingsFolder(const QString& folder)
{
    defaultFolder() = folder;
}

void TForm1::Options1Click()
{
    Modal::exec(*m_form7);
}

void TForm1::applyOptions(bool showHints, bool autoSkip, int bandwidthIndex)
{
    JvCheckBox1->setChecked(showHints);
    // Applied again even when nothing changed.
    JvCheckBox1Click();
    AutoSkip->setChecked(autoSkip);
    if (const auto pause = Settings::pauseForBandwidth(bandwidthIndex))
        m_research->setPauseMs(*pause);
}

const QString& TForm1::settingsFolder()
{
    if (m_settingsFolder.isEmpty())
        m_settingsFolder = defaultFolder().isEmpty()
                               ? Settings::folderFor(QCoreApplication::applicationDirPath())
                               : defaultFolder();
    return m_settingsFolder;
}

void TForm1::settingsLoad()
{
    firstShow = false;
    m_research->setPauseMs(1000);
    const Settings::Stored stored = Settings::load(settingsFolder());
    // Read as missing, so without a message box; the log still says what was moved.
    for (const QString& line : stored.setAside)
        qWarning().noquote() << line;
    // The text viewer's lines were the options file's buffer: they are left empty.
    m_form9->clearLines();
    AutoSkip->setChecked(stored.options.autoSkip);
    JvCheckBox1->setChecked(stored.options.showHints);
    if (stored.options.bandwidthIndex) {
        const int index = *stored.options.bandwidthIndex;
        m_form7->ComboBox1->setCurrentIndex(index >= 0 && index <= 3 ? index : -1);
    }
    m_form7->AutoSkip->setChecked(AutoSkip->isChecked());
    m_form7->JvCheckBox1->setChecked(JvCheckBox1->isChecked());

    ComboBox1->clear();
    ComboBox1->addItems(stored.history);
    // The history fills the list; the box itself starts empty.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->clearEditText();
    wordListsLoad();
}

void TForm1::settingsSave()
{
    if (m_settingsFolder.isEmpty())
        return;
    const QStringList options =
        Settings::optionLines(m_form7->AutoSkip->isChecked(), m_form7->JvCheckBox1->isChecked(),
                              m_form7->ComboBox1->currentIndex());
    // The text viewer's lines hold what the options file gets, as they always have.
    m_form9->setLines(options);
    QStringList history;
    for (int i = 0; i < ComboBox1->count(); ++i)
        history.append(ComboBox1->itemText(i));

    const QStringList failures = Settings::save(m_settingsFolder, options, history);
    if (!failures.isEmpty()) {
        MessageBox::tell(this, QMessageBox::Warning,
                         tr("Your settings could not be saved:\n%1").arg(failures.join(u'\n')));
    }
}
