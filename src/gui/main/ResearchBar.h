#pragma once

class GradientProgress;

// The progress window's bar through a research, from the research's events.
// Its range is the phrases of the result page and three more; it stands at 3
// once that page is read, at each sub-page's list index as its answer comes,
// and full when every sub-page was asked for. It keeps range and position
// from one research to the next.
class ResearchBar
{
public:
    explicit ResearchBar(GradientProgress& bar) : m_bar(bar) {}

    void researchStarted();
    void resultPageRequested();
    void resultPageRead(int phrases);
    void researchResumed(int resultPhrases);
    void subPageAnswered(int index);
    void loadingEnded(bool complete);
    void hide();

private:
    static int maximumFor(int resultPhrases) { return resultPhrases + 3; }

    GradientProgress& m_bar;
};
