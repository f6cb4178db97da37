#pragma once

#include <QDockWidget>
#include <QStringList>
#include <functional>

class QTimer;

// A panel beside the grid that shows something made from the grid's lines.
// It is made again after the grid changes, once for a burst of changes, and
// only while the panel is shown: a hidden panel waits until it is shown.
class ListPanel : public QDockWidget
{
    Q_OBJECT
public:
    ListPanel(const QString& name, const QString& title, QWidget* parent);

    // Where the lines come from: the grid as it stands.
    void setSource(std::function<QStringList()> source) { m_source = std::move(source); }
    // The grid changed.
    void markStale();
    // Made again now from the source's lines.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    virtual void rebuild(const QStringList& lines) = 0;

private:
    std::function<QStringList()> m_source;
    QTimer* m_timer;
    bool m_stale = true;
};
