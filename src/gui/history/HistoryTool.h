#pragma once

#include <QObject>
#include <QStringList>

class HistoryWindow;
class QWidget;
class HistoryRecorder;

// Tools > History: the History window (made at its first opening) and the
// "Remember every research" switch, which is the recorder's own. After a
// research is stored, its summary line comes to researchEnded.
class HistoryTool : public QObject
{
    Q_OBJECT
public:
    HistoryTool(QWidget& mainWindow, HistoryRecorder& recorder);
    ~HistoryTool() override;

    // Shows the window, its runs read anew.
    void openWindow();
    // Null before the first opening.
    HistoryWindow* window() const { return m_window; }

    // On unless the user turned it off.
    bool storing() const;
    // The recorder keeps it at once and tells a failure to keep it.
    void setStoring(bool on);

public slots:
    // The line on the research just stored, shown in the window; its runs are read again.
    void researchEnded(const QString& line);

signals:
    void storingChanged(bool on);
    // The History window's Open: grid lines ("weight=phrase") for the results grid.
    void openLines(const QStringList& lines);

private:
    HistoryWindow& ensureWindow();

    QWidget& m_mainWindow;
    HistoryRecorder& m_recorder;
    HistoryWindow* m_window = nullptr;
    QString m_lastLine;
};
