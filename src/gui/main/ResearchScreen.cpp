/*
 * Turns the research engine's ResearchView events into screen updates. These go to the progress
 * window's bar, through a ResearchBar, and its three number displays, the main window's counters,
 * the "Get Words!" button, the history box and message boxes. Sub-page and phrase events are only
 * recorded in m_due, and showDue paints them when the Throttle calls back. Every other event
 * flushes the throttle first, so pending numbers reach the screen before the state changes. Each
 * event is also passed to the ResearchRun set by followRuns, when there is one. setProgressWindow
 * must come before research events, because most handlers use m_progress and m_bar without
 * checking.
 */
#include "gui/main/ResearchScreen.h"

#include "core/history/ResearchRun.h"
#include "core/platform/Throttle.h"
#include "core/research/ResearchEngine.h"
#include "gui/main/ResearchBar.h"
#include "gui/seams/MessageBox.h"
#include "gui/widgets/FourDigitDisplay.h"
#include "gui/widgets/GradientProgress.h"
#include "gui/windows/ProgressWindow.h"
#include "gui/windows/ResearchLogWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

// 25 times a second: as often as a counter can be read.
ResearchScreen::ResearchScreen(const Controls& controls)
    : m_controls(controls), m_pace(std::make_unique<Throttle>(40, [this] { showDue(); }))
{
}

// Defined here, where ResearchBar and Throttle are complete types, as the unique_ptr members need.
ResearchScreen::~ResearchScreen() = default;

void ResearchScreen::setResearch(ResearchEngine* research, ResearchJournal* journal)
{
    m_research = research;
    m_journal = journal;
}

void ResearchScreen::setProgressWindow(TForm2* progress)
{
    m_progress = progress;
    // A new window gets a new ResearchBar over its own bar. Passing null clears both.
    m_bar = progress ? std::make_unique<ResearchBar>(*progress->JvSpecialProgress1) : nullptr;
}

void ResearchScreen::showLog()
{
    // Made once, parented to the main window, and reused after that. It needs setResearch to have
    // run first.
    if (!m_logWindow)
        m_logWindow = new ResearchLogWindow(m_research->log(), &m_controls.window);
    m_logWindow->show();
    m_logWindow->raise();
}

void ResearchScreen::closeProgress()
{
    // Without a progress window there is no bar either, so there is nothing to hide.
    if (!m_progress)
        return;
    m_bar->hide();
    m_progress->close();
}

void ResearchScreen::researchStarted(const QString& term)
{
    // Paints any numbers still pending from the previous research before the displays change for
    // this one.
    m_pace->flush();
    if (m_run)
        m_run->researchStarted();
    m_progress->show();
    // The history keeps every term started, repeats included.
    m_controls.history.addItem(term);
    // Stays hidden during the research. researchFinished, failureTold, researchStopped and
    // questionAsked show it again.
    m_controls.start.setVisible(false);
    m_bar->researchStarted();
}

void ResearchScreen::resultPageRequested()
{
    if (m_run)
        m_run->resultPageRequested();
    m_bar->resultPageRequested();
}

void ResearchScreen::resultPageRead(int phrases, int subPages)
{
    m_pace->flush();
    m_controls.phrasesFound.setText(QString::number(phrases));
    m_bar->resultPageRead(subPages);
    m_progress->VrNum2->setValue(subPages);
}

void ResearchScreen::researchResumed(int resultPhrases, int subPages, int phrases)
{
    m_pace->flush();
    if (m_run)
        m_run->researchResumed();
    // As the result page left the displays, then the sub-pages done.
    m_controls.phrasesFound.setText(QString::number(resultPhrases));
    m_bar->researchResumed(subPages);
    m_progress->VrNum2->setValue(subPages);
    showPhrases(phrases);
}

void ResearchScreen::subPageRequested(int index)
{
    // Only the latest request is kept, and an answer recorded before it is dropped. Requesting
    // sub-page 3 puts the bar at 1 + 3 = 4 when painted.
    m_due.requested = index;
    m_due.answered.reset();
    // Asks the throttle for a showDue call at its pace instead of painting now.
    m_pace->ask();
}

void ResearchScreen::subPageAnswered(int index)
{
    m_due.answered = index;
    m_pace->ask();
}

void ResearchScreen::phrasesGathered(int phrases)
{
    m_due.phrases = phrases;
    m_pace->ask();
}

void ResearchScreen::showDue()
{
    // Takes and clears the pending values, so each one is painted only once. The request is
    // painted before the answer, so the answer's position wins for the same sub-page: index 5 goes
    // to 6 and then to 7.
    const Due due = std::exchange(m_due, Due());
    if (due.requested) {
        m_controls.lastRequested.setText(QString::number(*due.requested));
        m_progress->VrNum1->setValue(*due.requested);
        m_bar->subPageRequested(*due.requested);
    }
    if (due.answered)
        m_bar->subPageAnswered(*due.answered);
    if (due.phrases)
        showPhrases(*due.phrases);
}

void ResearchScreen::showPhrases(int phrases)
{
    m_controls.phrasesFound.setText(QString::number(phrases));
    m_progress->VrNum3->setValue(phrases);
}

void ResearchScreen::loadingEnded(bool complete)
{
    m_pace->flush();
    if (m_run)
        m_run->loadingEnded(complete);
    m_bar->loadingEnded(complete);
    // The window closes whether or not loading completed. The bar fills only when it did.
    m_progress->close();
}

void ResearchScreen::researchFinished(const QString& summary)
{
    m_pace->flush();
    // Handed to the history before the summary box waits for the user.
    if (m_run)
        m_run->researchEnded();
    MessageBox::tell(&m_controls.window, QMessageBox::Information, summary);
    m_controls.start.setVisible(true);
}

void ResearchScreen::failureTold(const QString& error)
{
    m_pace->flush();
    if (m_run)
        m_run->resultPageFailed();
    MessageBox::tell(&m_controls.window, QMessageBox::Critical, error);
    m_controls.start.setVisible(true);
}

void ResearchScreen::researchStopped()
{
    m_pace->flush();
    if (m_run)
        m_run->researchEnded();
    m_controls.start.setVisible(true);
}

bool ResearchScreen::questionAsked(const QString& question)
{
    m_pace->flush();
    // Any answer other than No counts as going on.
    const bool goOn =
        MessageBox::tell(&m_controls.window, QMessageBox::Critical, question,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::No;
    // "Get Words!" comes back whatever the answer, as it always has.
    m_controls.start.setVisible(true);
    return goOn;
}

void ResearchScreen::serviceBusy(int secondsLeft)
{
    // Zero or less clears the notice. Twelve shows "Service busy, asking again in 12 s".
    m_progress->ServiceBusy->setText(
        secondsLeft > 0 ? QStringLiteral("Service busy, asking again in %1 s").arg(secondsLeft)
                        : QString());
}

void ResearchScreen::logChanged()
{
    // Changes that arrive while the window is hidden or not yet made are not refreshed here.
    if (m_logWindow && m_logWindow->isVisible())
        m_logWindow->refresh();
}
