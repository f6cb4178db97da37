#pragma once

#include "core/ErrorTrap.h"
#include "gui/history/HistoryAccess.h"
#include "gui/seams/FileDialog.h"

#include <QFutureWatcher>
#include <QWidget>
#include <memory>

class ChangesModel;
class HistoryCharts;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class RunPhrasesModel;
class RunsModel;
struct RunRecord;

// Tools > History: the runs of the history file, newest first, with the
// phrases of the one chosen, what changed since the run of its terms before,
// and charts of a phrase's weight over the runs and of the run's heaviest
// phrases. Reading happens away from the window; every failure is told,
// naming the file and the reason.
class HistoryWindow : public QWidget
{
    Q_OBJECT
public:
    HistoryWindow(QWidget* parent, const QString& historyFile);
    ~HistoryWindow() override;

    // Reads the runs again, keeping the chosen one where it is still there.
    void refresh();
    void setSummary(const QString& line);
    // The check box, without telling anyone.
    void setRemember(bool on);
    // Whether a read or change of the file is still under way.
    bool busy() const { return m_pending > 0; }

    // The buttons' commands, for the run chosen.
    void openRun();
    void whatChanged();
    void deleteRun();
    void exportChanges();

    QTableView* runTable() const { return m_runTable; }
    QTableView* phraseTable() const { return m_phraseTable; }
    QTableView* changeTable() const { return m_changeTable; }
    QTabWidget* tabs() const { return m_tabs; }
    RunsModel* runs() const { return m_runs; }
    RunPhrasesModel* phrases() const { return m_phrases; }
    ChangesModel* changes() const { return m_changes; }
    HistoryCharts* charts() const { return m_charts; }
    QLabel* summary() const { return m_summary; }
    QCheckBox* rememberBox() const { return m_remember; }

signals:
    // Open: the run's phrases as grid lines ("weight=phrase"), heaviest first.
    void openRequested(const QStringList& lines);
    void rememberToggled(bool on);

private:
    QWidget* buildLists();
    QWidget* buildButtons();
    const RunRecord* chosenRun() const;
    void runChosen();
    void phraseChosen(const QString& phrase);
    void updateButtons();
    // Tells a failure; false when there was one.
    bool told(const QString& error);

    // `done` gets the job's result on the window's thread; a window closed
    // meanwhile gets nothing.
    template <typename T, typename Done> void whenDone(QFuture<T> future, Done done)
    {
        ++m_pending;
        auto* watcher = new QFutureWatcher<T>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done] {
            --m_pending;
            watcher->deleteLater();
            ErrorTrap::guard([&] { done(watcher->result()); });
        });
        watcher->setFuture(future);
    }

    std::unique_ptr<HistoryAccess> m_access;
    RunsModel* m_runs;
    RunPhrasesModel* m_phrases;
    ChangesModel* m_changes;
    QTableView* m_runTable = nullptr;
    QTableView* m_phraseTable = nullptr;
    QTableView* m_changeTable = nullptr;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_changesCaption = nullptr;
    QLabel* m_summary = nullptr;
    QCheckBox* m_remember = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_whatChanged = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_export = nullptr;
    HistoryCharts* m_charts = nullptr;
    FileDialog::Options m_exportDialog;
    int m_pending = 0;
    // Each kind of read counts up; an answer to an older one is dropped.
    quint64 m_runRead = 0;
    quint64 m_trendRead = 0;
    // The run whose phrases are shown or on their way.
    qint64 m_phrasesWanted = 0;
};
