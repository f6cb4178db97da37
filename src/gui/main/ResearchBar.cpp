#include "gui/main/ResearchBar.h"

#include "gui/widgets/GradientProgress.h"

void ResearchBar::researchStarted()
{
    m_bar.hide();
}

void ResearchBar::resultPageRequested()
{
    m_bar.show();
}

void ResearchBar::resultPageRead(int subPages)
{
    m_bar.setProgressMaximum(maximumFor(subPages));
    m_bar.show();
    m_bar.setProgressPosition(1);
}

void ResearchBar::researchResumed(int subPages)
{
    // The result page was read before; the first request shows the pages done.
    m_bar.setProgressMaximum(maximumFor(subPages));
    m_bar.show();
    m_bar.setProgressPosition(1);
}

void ResearchBar::subPageRequested(int index)
{
    // The result page and the sub-pages before this one are done.
    m_bar.setProgressPosition(1 + index);
}

void ResearchBar::subPageAnswered(int index)
{
    m_bar.setProgressPosition(2 + index);
}

void ResearchBar::loadingEnded(bool complete)
{
    if (complete)
        m_bar.setProgressPosition(m_bar.maximum());
}

void ResearchBar::hide()
{
    m_bar.hide();
}
