#pragma once

#include "core/results/Progress.h"

class GradientProgress;
class QFrame;
class QWidget;

// The main window's busy signs: the bar the results operations move
// (JvSpecialProgress2) and the "Please, wait..." strip (VrBlotter1). The work
// runs without the event loop, so the window is redrawn on request.
class BusyIndicators : public WorkBar
{
public:
    BusyIndicators(QWidget& window, GradientProgress& bar, QFrame& strip);

    void setProgressMaximum(int maximum) override;
    void setProgressPosition(int position) override;
    void setBarShown(bool shown) override;
    void redraw() override;

    void setStripShown(bool shown);
    // After a failure neither may stay on screen.
    void hideAll();

private:
    QWidget& m_window;
    GradientProgress& m_bar;
    QFrame& m_strip;
};
