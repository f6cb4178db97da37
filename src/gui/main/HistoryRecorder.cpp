/*
 * Links the research's run tracker to a recorder that stores each ended run, with the grid's rows,
 * in the history file. It also turns the recorder's outcomes into signals and warning boxes. The
 * Remember choice is read from the settings folder at its first use and written back when it
 * changes. On destruction the screen stops following runs; if stores are still pending, the
 * recorder is then closed under a wait cursor.
 */
#include "gui/main/HistoryRecorder.h"

#include "core/history/HistoryFile.h"
#include "core/session/ResultLists.h"
#include "core/settings/RememberFile.h"
#include "gui/main/ResearchScreen.h"
#include "gui/main/SettingsFolder.h"
#include "gui/seams/MessageBox.h"

#include <QApplication>
#include <QDebug>

HistoryRecorder::HistoryRecorder(QWidget& window, const ResearchEngine& research,
                                 ResultLists& lists, ResearchScreen& screen, SettingsFolder& folder)
    : m_window(window), m_lists(lists), m_screen(screen), m_folder(folder), m_run(research),
      m_recorder(HistoryFile::path())
{
    m_run.setOnEnded([this](const RunRecord& run) { ended(run); });
    // The screen follows the same run tracker; the destructor detaches it before anything else.
    screen.followRuns(&m_run);
    connect(&m_recorder, &RunRecorder::stored, this, &HistoryRecorder::stored);
    connect(&m_recorder, &RunRecorder::notStored, this, &HistoryRecorder::tellNotStored);
    connect(&m_recorder, &RunRecorder::setAside, this, &HistoryRecorder::tellSetAside);
}

HistoryRecorder::~HistoryRecorder()
{
    m_screen.followRuns(nullptr);
    if (!m_recorder.isBusy())
        return;
    // The window is gone by now; whatever shows meanwhile shows it is busy.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_recorder.close();
    QApplication::restoreOverrideCursor();
}

bool HistoryRecorder::storing() const
{
    // The choice is read only at the first call. Later calls use the cached value, including one
    // set by setStoring.
    if (!m_storing)
        m_storing = RememberFile::read(m_folder.path());
    return *m_storing;
}

void HistoryRecorder::setStoring(bool on)
{
    if (storing() == on)
        return;
    // The new value is kept even when writing it fails, so it holds for the rest of this program
    // run.
    m_storing = on;
    if (const auto failure = RememberFile::write(m_folder.path(), on))
        MessageBox::tell(
            &m_window, QMessageBox::Warning,
            tr("The choice to remember every research could not be kept:\n%1").arg(*failure));
}

void HistoryRecorder::ended(const RunRecord& run)
{
    if (!storing())
        return;
    // The rows are shared with the grid, not copied: the store reads them on its thread.
    m_recorder.store(run, m_lists.grid().rows());
}

void HistoryRecorder::tellNotStored(const QString& reason)
{
    emit notStored(reason);
    // notStored is emitted for every failure, but only the first one shows a message box; later
    // ones go to the warning log.
    if (m_toldNotStored) {
        qWarning().noquote() << reason;
        return;
    }
    m_toldNotStored = true;
    MessageBox::tell(&m_window, QMessageBox::Warning,
                     tr("%1\nThe research is not kept in the history; its results are all there "
                        "and can be saved as always. Other researches that cannot be kept are "
                        "not reported again until the program is started anew.")
                         .arg(reason));
}

void HistoryRecorder::tellSetAside(const QString& what)
{
    // A file set aside is told each time, with no once-only flag.
    MessageBox::tell(&m_window, QMessageBox::Warning, what);
}
