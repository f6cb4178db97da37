/*
 * Declares two adapters nested in TForm1 that pass the logic's calls on to the window's controls.
 * ResearchShown implements ResearchView for what a running research displays, asks and reports.
 * BusyBar implements WorkBar for the progress bar of the results operations. Each holds a
 * reference to the window, so the window must outlive both.
 */
#pragma once

// The main window's parts that the logic talks to: what a research shows and
// the bar of the results operations. Both work on the window's controls.
#include "core/research/ResearchView.h"
#include "core/results/Progress.h"
#include "gui/windows/MainWindow.h"

class TForm1::ResearchShown : public ResearchView
{
public:
    explicit ResearchShown(TForm1& window) : w(window) {}

    void setProgressOpen(bool open) override;
    void researchStarted(const QString& term) override;
    void setStartShown(bool shown) override;
    void setBarShown(bool shown) override;
    void setBarMaximum(int maximum) override;
    void setBarPosition(int position) override;
    void fillBar() override;
    void showSubPageIndex(int index) override;
    void showSubPageCount(int count) override;
    void showPhraseCount(int count) override;
    void showCounter(const QString& text) override;
    void showLastRequested(const QString& text) override;
    void tell(const QString& summary) override;
    void warn(const QString& error) override;
    // Returns whether the research should carry on after a failure, given the question shown to
    // the user.
    bool goOnAfterFailure(const QString& question) override;
    void showWaiting(const QString& line) override;
    void logChanged() override;

private:
    // A reference, so the adapter is bound to one window for its whole life.
    TForm1& w;
};

class TForm1::BusyBar : public WorkBar
{
public:
    explicit BusyBar(TForm1& window) : w(window) {}

    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
    void setBarShown(bool shown) override;
    void redraw() override;

private:
    TForm1& w;
};
