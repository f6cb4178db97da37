#pragma once

// Where long list operations report how far they are.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressPosition(int position) = 0;
};

// Moves the bar only every eleventh step, so updating it never costs more than the work.
class ProgressRule
{
public:
    explicit ProgressRule(ProgressSink* sink) : m_sink(sink) {}

    void step(int position)
    {
        if (m_counter > 10) {
            if (m_sink)
                m_sink->setProgressPosition(position);
            m_counter = 0;
        }
        ++m_counter;
    }

private:
    ProgressSink* m_sink;
    int m_counter = 0;
};

// The bar that long result operations show while they work, in the window it
// belongs to. The work runs without the event loop, so the window is drawn on
// request.
class WorkBar : public ProgressSink
{
public:
    virtual void setBarShown(bool shown) = 0;
    virtual void redraw() = 0;
};
