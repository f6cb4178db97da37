#pragma once

#include "core/research/ResearchView.h"

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class ResearchBar;
class ResearchEngine;
class ResearchJournal;
class ResearchLogWindow;
class ResearchRun;
class Throttle;
class TForm2;

// The research on screen: its events become the progress window's bar and
// displays, the main window's counters, "Get Words!" and the search history,
// and the message boxes. It also offers an unfinished research for resuming
// and shows the research log.
class ResearchScreen : public ResearchView
{
public:
    // The main window's controls the research shows on.
    struct Controls {
        QWidget& window;
        QComboBox& history;
        QPushButton& start;
        QLabel& phrasesFound;
        QLabel& lastRequested;
    };
    explicit ResearchScreen(const Controls& controls);
    ~ResearchScreen() override;

    // The engine is made with this screen as its view, so it comes afterwards.
    void setResearch(ResearchEngine* research, ResearchJournal* journal);
    void setProgressWindow(TForm2* progress);
    void followRuns(ResearchRun* run) { m_run = run; }

    // Tools > Research Log.
    void showLog();
    ResearchLogWindow* logWindow() const { return m_logWindow; }
    // At start: a journal of a research that never ended is offered for
    // resuming, once; an unreadable one is set aside.
    void offerResume();
    // The research page is entered: the progress window goes, its bar hidden.
    void closeProgress();

    void researchStarted(const QString& term) override;
    void resultPageRequested() override;
    void resultPageRead(int phrases, int subPages) override;
    void researchResumed(int resultPhrases, int subPages, int phrases) override;
    void subPageRequested(int index) override;
    void subPageAnswered(int index) override;
    void phrasesGathered(int phrases) override;
    void loadingEnded(bool complete) override;
    void researchFinished(const QString& summary) override;
    void failureTold(const QString& error) override;
    void researchStopped() override;
    bool questionAsked(const QString& question) override;
    void serviceBusy(int secondsLeft) override;
    void logChanged() override;

private:
    void showPhrases(int phrases);
    // Each page moves the counters and the bar; they are shown at a reading
    // pace (painting every change took a third of the time between pages),
    // and as they are whenever anything else happens.
    void showDue();

    Controls m_controls;
    ResearchEngine* m_research = nullptr;
    ResearchJournal* m_journal = nullptr;
    TForm2* m_progress = nullptr;
    std::unique_ptr<ResearchBar> m_bar;
    struct Due {
        std::optional<int> requested;
        std::optional<int> answered;
        std::optional<int> phrases;
    };
    Due m_due;
    std::unique_ptr<Throttle> m_pace;
    ResearchLogWindow* m_logWindow = nullptr;
    ResearchRun* m_run = nullptr;
};
