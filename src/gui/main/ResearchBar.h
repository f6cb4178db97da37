#pragma once

class GradientProgress;

// The progress window's bar through a research, from the research's events.
// Its range counts the steps of the whole research: the result page, each of
// its sub-pages and the three finishing steps (check all, merge, sort). It
// stands at 1 once the result page is read, moves one step as each sub-page is
// answered, and is full when every sub-page was asked for and the lists are
// finished. It keeps range and position from one research to the next until
// the next result page is read.
class ResearchBar
{
public:
    static constexpr int finishingSteps = 3;

    explicit ResearchBar(GradientProgress& bar) : m_bar(bar) {}

    void researchStarted();
    void resultPageRequested();
    void resultPageRead(int subPages);
    void researchResumed(int subPages);
    void subPageRequested(int index);
    void subPageAnswered(int index);
    void loadingEnded(bool complete);
    void hide();

    // The result page, the sub-pages and the finishing steps.
    static int maximumFor(int subPages) { return 1 + subPages + finishingSteps; }

private:
    GradientProgress& m_bar;
};
