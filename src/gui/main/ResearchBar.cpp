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

void ResearchBar::resultPageRead(int phrases)
{
    m_bar.setProgressMaximum(maximumFor(phrases));
    m_bar.show();
    m_bar.setProgressPosition(3);
}

void ResearchBar::researchResumed(int resultPhrases)
{
    m_bar.setProgressMaximum(maximumFor(resultPhrases));
    m_bar.show();
}

void ResearchBar::subPageAnswered(int index)
{
    m_bar.setProgressPosition(index);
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
