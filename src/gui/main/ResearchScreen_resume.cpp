// The offer at start to go on with a research that never ended.
#include "core/history/ResearchRun.h"
#include "core/research/ResearchEngine.h"
#include "core/research/ResearchJournal.h"
#include "gui/main/ResearchScreen.h"
#include "gui/seams/MessageBox.h"

#include <QComboBox>
#include <cstdio>

// The journal is read once. An unreadable journal is set aside and reported only on standard
// error. A declined offer removes the journal. An accepted offer puts the term in the search box,
// then hands the state to the run record (if any) and then to the engine.
void ResearchScreen::offerResume()
{
    JournalState state;
    QString why;
    switch (m_journal->read(&state, &why)) {
    case ResearchJournal::Found::Nothing:
        return;
    case ResearchJournal::Found::Unreadable: {
        const QString aside = m_journal->setAside();
        // An empty path from setAside is reported as the journal having been removed.
        const QString where =
            aside.isEmpty() ? QStringLiteral("removed it") : QStringLiteral("moved it to ") + aside;
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("Cannot read the research journal %1 (%2); %3.")
                                    .arg(m_journal->path(), why, where)));
        return;
    }
    case ResearchJournal::Found::Readable:
        break;
    }
    const QString question =
        QStringLiteral(
            "A research did not end. Resume the research for \"%1\" (%2 of %3 sub-pages done)?")
            .arg(state.term)
            .arg(state.done.size())
            .arg(state.subPages.size());
    if (MessageBox::tell(&m_controls.window, QMessageBox::Question, question,
                         QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::Yes) != QMessageBox::Yes) {
        m_journal->remove();
        return;
    }
    m_controls.history.setEditText(state.term);
    if (m_run)
        m_run->resuming(state);
    m_research->resume(state);
}
