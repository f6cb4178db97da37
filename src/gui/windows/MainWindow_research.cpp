// The research on the main window: its handlers hand each command to the
// research engine, and what the engine shows lands on this window and the
// progress window.
#include "core/research/ResearchJournal.h"
#include "gui/seams/MessageBox.h"
#include "gui/widgets/FourDigitDisplay.h"
#include "gui/widgets/GradientProgress.h"
#include "gui/windows/ResearchLogWindow.h"
#include "gui/windows/MainWindow.h"
#include "gui/windows/MainWindow_parts.h"
#include "gui/windows/ProgressWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <cstdio>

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

void TForm1::ResearchLog1Click()
{
    if (!m_logWindow)
        m_logWindow = new ResearchLogWindow(m_research->log(), this);
    m_logWindow->show();
    m_logWindow->raise();
}

void TForm1::offerResume()
{
    JournalState state;
    QString why;
    switch (m_journal->read(&state, &why)) {
    case ResearchJournal::Found::Nothing:
        return;
    case ResearchJournal::Found::Unreadable: {
        const QString aside = m_journal->setAside();
        const QString where =
            aside.isEmpty() ? QStringLiteral("removed it") : QStringLiteral("moved it to ") + aside;
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("Cannot read the research journal %1 (%2); %3.")
                                    .arg(m_journal->path(), why, where)));
        return;
    }
    case ResearchJournal::Found::Readable:
        break;
    }
    const QString question =
        QStringLiteral(
            "A research did not end. Resume the research for \"%1\" (%2 of %3 sub-pages done)?")
            .arg(state.term)
            .arg(state.done.size())
            .arg(state.subPages.size());
    if (MessageBox::tell(this, QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::Yes) != QMessageBox::Yes) {
        m_journal->remove();
        return;
    }
    ComboBox1->setEditText(state.term);
    m_research->resume(state);
}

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
    return MessageBox::tell(&w, QMessageBox::Critical, question, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::Yes) != QMessageBox::No;
}

void TForm1::ResearchShown::showWaiting(const QString& line)
{
    w.m_form2->ServiceBusy->setText(line);
}

void TForm1::ResearchShown::logChanged()
{
    if (w.m_logWindow && w.m_logWindow->isVisible())
        w.m_logWindow->refresh();
}
