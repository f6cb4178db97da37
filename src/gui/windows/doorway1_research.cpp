// The research on the main window: its handlers hand each command to the
// research engine, and what the engine shows lands on this window and the
// progress window.
#include "gui/seams/MessageBox.h"
#include "gui/widgets/FourDigitDisplay.h"
#include "gui/widgets/GradientProgress.h"
#include "gui/windows/doorway1.h"
#include "gui/windows/doorway1_parts.h"
#include "gui/windows/doorway2.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

// ComboBox1Change runs before the engine starts, so it acts on the text now in the search box.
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

// Moving to the results tab closes the progress window if there is one and enables the save-all
// and report-all actions.
void TForm1::TabSheet2Enter()
{
    if (m_form2) {
        m_form2->JvSpecialProgress1->hide();
        m_form2->close();
    }
    SaveAll1->setEnabled(true);
    extReportAll1->setEnabled(true);
    HTMLReportAll1->setEnabled(true);
}

// ResearchShown is what the research engine calls to show its state. Each method maps one event
// onto a widget of w or of its progress window m_form2.
void TForm1::ResearchShown::setProgressOpen(bool open)
{
    if (open)
        w.m_form2->show();
    else
        w.m_form2->close();
}

void TForm1::ResearchShown::researchStarted(const QString& term)
{
    // The history keeps every term started, repeats included.
    w.ComboBox1->addItem(term);
}

void TForm1::ResearchShown::setStartShown(bool shown)
{
    w.BitBtn1->setVisible(shown);
}

void TForm1::ResearchShown::setBarShown(bool shown)
{
    w.m_form2->JvSpecialProgress1->setVisible(shown);
}

void TForm1::ResearchShown::setBarMaximum(int maximum)
{
    w.m_form2->JvSpecialProgress1->setProgressMaximum(maximum);
}

void TForm1::ResearchShown::setBarPosition(int position)
{
    w.m_form2->JvSpecialProgress1->setProgressPosition(position);
}

void TForm1::ResearchShown::fillBar()
{
    GradientProgress* bar = w.m_form2->JvSpecialProgress1;
    // Sets the bar to its own maximum: with a maximum of 40, the position becomes 40.
    bar->setProgressPosition(bar->maximum());
}

void TForm1::ResearchShown::showSubPageIndex(int index)
{
    w.m_form2->VrNum1->setValue(index);
}

void TForm1::ResearchShown::showSubPageCount(int count)
{
    w.m_form2->VrNum2->setValue(count);
}

void TForm1::ResearchShown::showPhraseCount(int count)
{
    w.m_form2->VrNum3->setValue(count);
}

void TForm1::ResearchShown::showCounter(const QString& text)
{
    w.counter->setText(text);
}

void TForm1::ResearchShown::showLastRequested(const QString& text)
{
    w.L1->setText(text);
}

void TForm1::ResearchShown::tell(const QString& summary)
{
    MessageBox::tell(&w, QMessageBox::Information, summary);
}

void TForm1::ResearchShown::warn(const QString& error)
{
    MessageBox::tell(&w, QMessageBox::Critical, error);
}

bool TForm1::ResearchShown::goOnAfterFailure(const QString& question)
{
    // Only an explicit No stops the research; any other answer counts as going on.
    return MessageBox::tell(&w, QMessageBox::Critical, question, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::Yes) != QMessageBox::No;
}
