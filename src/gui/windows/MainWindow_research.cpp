// The main window's handlers for the search box, the research commands and the
// preferences: each hands its command to the research engine or a part.
#include "core/research/SearchText.h"
#include "gui/main/BusyIndicators.h"
#include "gui/main/ResearchScreen.h"
#include "gui/main/UserSettings.h"
#include "gui/windows/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QToolTip>

QString TForm1::searchText() const
{
    return ComboBox1->currentText();
}

void TForm1::offerResume()
{
    m_screen->offerResume();
}

void TForm1::ComboBox1Change()
{
    m_research->setSearchTerm(ComboBox1->currentText());
    const bool usable = isSearchTextUsable(ComboBox1->currentText());
    BitBtn1->setEnabled(usable);
    Go1->setEnabled(usable);
}

void TForm1::ComboBox1KeyPress(QChar key)
{
    if (key == u'\r' && BitBtn1->isEnabled())
        BitBtn1Enter();
}

void TForm1::BitBtn1Enter()
{
    ComboBox1Change();
    m_research->start();
}

void TForm1::BitBtn1Click()
{
    m_research->requestResultPage();
}

void TForm1::BitBtn4Click()
{
    m_research->crawlStep();
}

void TForm1::BitBtn5Click()
{
    m_research->reset();
}

void TForm1::BitBtn6Click()
{
    close();
}

void TForm1::ClearSearchTermList1Click()
{
    ComboBox1->clear();
    ComboBox1->clearEditText();
}

void TForm1::ResearchLog1Click()
{
    m_screen->showLog();
}

void TForm1::Options1Click()
{
    m_settings->openOptions();
}

void TForm1::JvCheckBox1Click()
{
    m_settings->hintsSwitched();
}

void TForm1::AutoSkipClick()
{
    m_settings->autoSkipSwitched();
}

void TForm1::ApplicationEvents1Exception(const std::exception*)
{
    // No message and no log: the indicators must just not stay on screen.
    m_busy->hideAll();
}

void TForm1::ApplicationEvents1ShowHint()
{
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 0));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
}
