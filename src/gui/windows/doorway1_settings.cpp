// The main window's preferences: the options dialog's OK, and the options and
// history files read at the first showing and written at close.
#include "core/settings/Settings.h"
#include "gui/seams/MessageBox.h"
#include "gui/seams/Modal.h"
#include "gui/windows/doorway6.h"
#include "gui/windows/doorway1.h"
#include "core/results/RawFile.h"
#include "gui/windows/doorway8.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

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
        pauseMs = *pause;
}

void TForm1::settingsLoad()
{
    firstShow = false;
    pauseMs = 1000;
    if (m_settingsFolder.isEmpty())
        m_settingsFolder =
            defaultFolder().isEmpty() ? QCoreApplication::applicationDirPath() : defaultFolder();
    const QDir folder(m_settingsFolder);

    m_form9->clearLines();
    QFile options(folder.filePath(QString::fromLatin1(Settings::optionsFileName)));
    if (options.open(QIODevice::ReadOnly))
        m_form9->setLines(Settings::splitOptionsText(options.readAll()));
    const Settings::Options read = Settings::readOptions(m_form9->lines());
    AutoSkip->setChecked(read.autoSkip);
    JvCheckBox1->setChecked(read.showHints);
    if (read.bandwidthIndex) {
        const int index = *read.bandwidthIndex;
        m_form7->ComboBox1->setCurrentIndex(index >= 0 && index <= 3 ? index : -1);
    }
    m_form9->clearLines();
    m_form7->AutoSkip->setChecked(AutoSkip->isChecked());
    m_form7->JvCheckBox1->setChecked(JvCheckBox1->isChecked());

    QString error;
    const auto history =
        RawFile::read(folder.filePath(QString::fromLatin1(Settings::historyFileName)), &error);
    ComboBox1->clear();
    if (history)
        ComboBox1->addItems(*history);
    // The history fills the list; the box itself starts empty.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->clearEditText();
}

void TForm1::settingsSave()
{
    if (m_settingsFolder.isEmpty())
        return;
    const QDir folder(m_settingsFolder);
    m_form9->clearLines();
    m_form9->setLines(Settings::optionLines(m_form7->AutoSkip->isChecked(),
                                            m_form7->JvCheckBox1->isChecked(),
                                            m_form7->ComboBox1->currentIndex()));
    QStringList history;
    for (int i = 0; i < ComboBox1->count(); ++i)
        history.append(ComboBox1->itemText(i));

    // Each file is written whole or not at all; one that fails does not stop the other.
    QStringList failures;
    const struct {
        const char* name;
        QStringList lines;
    } files[] = {{Settings::optionsFileName, m_form9->lines()},
                 {Settings::historyFileName, history}};
    for (const auto& file : files) {
        const QString path = folder.filePath(QString::fromLatin1(file.name));
        QString error;
        if (!RawFile::write(path, file.lines, &error))
            failures.append(QDir::toNativeSeparators(path) + QStringLiteral(": ") + error);
    }
    if (!failures.isEmpty()) {
        MessageBox::show(this, QMessageBox::Warning, QStringLiteral("Orvelle Keyword Pelikard"),
                         tr("Your settings could not be saved:\n%1").arg(failures.join(u'\n')));
    }
}
