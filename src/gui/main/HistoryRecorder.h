#pragma once

#include "core/history/ResearchRun.h"
#include "core/history/RunRecorder.h"

#include <QObject>
#include <optional>

class QWidget;
class ResearchEngine;
class ResearchScreen;
class ResultLists;
class SettingsFolder;

// Every research of the window that ends goes into the history file the
// command line shares, stored on a thread of its own while the grid and the
// summary show as always. A run that cannot be stored loses nothing of the
// research: the user is told why once per program run, and a bad file set
// aside is told each time. The Remember choice is kept in the settings folder.
class HistoryRecorder : public QObject
{
    Q_OBJECT
public:
    HistoryRecorder(QWidget& window, const ResearchEngine& research, ResultLists& lists,
                    ResearchScreen& screen, SettingsFolder& folder);
    // Waits, with the busy cursor, for the stores handed over.
    ~HistoryRecorder() override;

    // "Remember every research": on unless the user turned it off.
    bool storing() const;
    void setStoring(bool on);
    const QString& path() const { return m_recorder.path(); }
    bool isBusy() const { return m_recorder.isBusy(); }

signals:
    void stored(qint64 runId, const QString& summaryLine);
    void notStored(const QString& reason);

private:
    void ended(const RunRecord& run);
    void tellNotStored(const QString& reason);
    void tellSetAside(const QString& what);

    QWidget& m_window;
    ResultLists& m_lists;
    ResearchScreen& m_screen;
    SettingsFolder& m_folder;
    ResearchRun m_run;
    RunRecorder m_recorder;
    // Read from the settings folder at the first need, when it is decided.
    mutable std::optional<bool> m_storing;
    bool m_toldNotStored = false;
};
