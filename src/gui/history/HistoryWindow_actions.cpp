// The history window's buttons: Open, What Changed with its export, Delete.
#include "gui/history/HistoryWindow.h"

#include "core/history/ChangesExport.h"
#include "core/history/ChangesModel.h"
#include "core/history/HistorySummary.h"
#include "core/history/RunsModel.h"
#include "core/results/FileErrors.h"
#include "gui/seams/MessageBox.h"

#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace
{

// Wraps a job on the store so the session is opened first. An open that fails yields an empty
// value with the open's error, and the job never runs.
template <typename T>
std::function<HistoryResult<T>(HistoryAccess::Session&)>
opened(std::function<HistoryResult<T>(HistoryStore&)> job)
{
    return [job](HistoryAccess::Session& session) -> HistoryResult<T> {
        QString error;
        if (!session.ensureOpen(&error))
            return {{}, error};
        return job(session.store);
    };
}

} // namespace

void HistoryWindow::openRun()
{
    const RunRecord* run = chosenRun();
    if (!run)
        return;
    const qint64 id = run->id;
    // The run's id is captured by value, so the job holds no pointer into the runs model.
    whenDone(m_access->run(opened<QList<StoredPhrase>>(
                 [id](HistoryStore& store) { return store.phrasesOf(id); })),
             [this](const HistoryResult<QList<StoredPhrase>>& got) {
                 // told returns false after telling a failure, so nothing is emitted for a run
                 // whose phrases could not be read.
                 if (!told(got.error))
                     return;
                 // The lines a results file holds, so the grid takes them as Load Results does.
                 QStringList lines;
                 lines.reserve(got.value.size());
                 for (const StoredPhrase& phrase : got.value)
                     lines.append(QString::number(phrase.weight) + u'=' + phrase.shown);
                 emit openRequested(lines);
             });
}

void HistoryWindow::whatChanged()
{
    const RunRecord* run = chosenRun();
    if (!run)
        return;
    // Only an earlier complete run is compared. Without one the user is told, and no read starts.
    const RunRecord* before = m_runs->previousComplete(run->id);
    if (!before) {
        MessageBox::tell(
            this, QMessageBox::Information,
            u"The history holds no earlier complete run of \"%1\" to compare the "
            "run of %2 with."_s.arg(run->terms, HistorySummary::shownTime(run->started)));
        return;
    }
    // The earlier record is copied so the finishing lambda holds its own copy for the caption
    // rather than a pointer into the model.
    const RunRecord earlier = *before;
    const qint64 after = run->id;
    whenDone(m_access->run(opened<RunChanges>([earlier, after](HistoryStore& store) {
        return store.changes(earlier.id, after);
    })),
             [this, earlier](const HistoryResult<RunChanges>& got) {
                 if (!told(got.error))
                     return;
                 m_changes->setChanges(ChangeRows::flatten(got.value));
                 // Section -1 clears the header's sort mark left from an earlier comparison.
                 m_changeTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
                 m_changesCaption->setText(HistorySummary::line(earlier, got.value));
                 // Tab 1 carries the row count in its title; for example, seven rows give "What
                 // Changed (7)".
                 m_tabs->setTabText(1, u"What Changed (%1)"_s.arg(m_changes->rowCount()));
                 m_tabs->setCurrentIndex(1);
                 updateButtons();
             });
}

void HistoryWindow::exportChanges()
{
    // Nothing is exported while the comparison is empty, and an empty path means the dialog was
    // cancelled.
    if (m_changes->rowCount() == 0)
        return;
    const QString path = FileDialog::getSaveFileName(this, m_exportDialog);
    if (path.isEmpty())
        return;
    const WriteResult written = ChangesExport::save(path, m_changes->shownRows());
    // A failed write is told with the path and the reason; a successful one says nothing.
    if (!written)
        MessageBox::tell(this, QMessageBox::Critical,
                         FileErrors::cannotWrite(path, written.reason()));
}

void HistoryWindow::deleteRun()
{
    const RunRecord* run = chosenRun();
    if (!run)
        return;
    const qint64 id = run->id;
    // The phrase count goes into the question, in the singular for exactly one.
    const qint64 count = m_runs->phraseCount(id);
    const QString asked =
        u"Delete the run of \"%1\" started %2, with its %3, from the history?"_s.arg(
            run->terms, HistorySummary::shownTime(run->started),
            count == 1 ? u"1 phrase"_s : u"%1 phrases"_s.arg(count));
    // Anything but Yes, including closing the box, keeps the run; No is the default button.
    if (MessageBox::tell(this, QMessageBox::Question, asked, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) != QMessageBox::Yes)
        return;
    whenDone(
        m_access->run(opened<qint64>([id](HistoryStore& store) { return store.deleteRun(id); })),
        [this](const HistoryResult<qint64>& got) {
            // The result of told is ignored, and the list is read again whether the delete
            // succeeded or not.
            told(got.error);
            refresh();
        });
}
