#pragma once

#include "core/results/GridRows.h"

#include <QDockWidget>
#include <functional>

class QTimer;

// A panel beside the grid that shows something made from the grid's rows.
// It is made again after the grid changes, once for a burst of changes, and
// only while the panel is shown: a hidden panel waits until it is shown. The
// making runs on a pool thread (a million lines take up to a second), the
// showing here; a newer making replaces one still under way. The rows share
// the grid's text, so handing them over copies no phrase.
class ListPanel : public QDockWidget
{
    Q_OBJECT
public:
    ListPanel(const QString& name, const QString& title, QWidget* parent);

    // Where the rows come from: the grid as it stands.
    void setSource(std::function<GridRows()> source) { m_source = std::move(source); }
    // The grid changed.
    void markStale();
    // Made again from the source's rows as they are now; shown once made.
    void refresh();
    // Whether a making is under way.
    bool busy() const { return m_busy; }

signals:
    // What the last refresh made is shown.
    void refreshed();

protected:
    // Shows what a making found, on the panel's thread.
    using Show = std::function<void()>;
    // Called here with the rows; the work it hands back runs on a pool thread
    // and must touch nothing of the panel but through the Show it returns.
    virtual std::function<Show()> work(const GridRows& rows) = 0;
    void showEvent(QShowEvent* event) override;

private:
    std::function<GridRows()> m_source;
    QTimer* m_timer;
    bool m_stale = true;
    bool m_busy = false;
    // Tells a making that finished whether a newer one replaced it.
    quint64 m_making = 0;
};
