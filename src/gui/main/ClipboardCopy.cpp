#include "gui/main/ClipboardCopy.h"

#include "core/results/ClipboardText.h"
#include "core/session/ResultLists.h"
#include "gui/main/BusyIndicators.h"
#include "gui/seams/Modal.h"
#include "gui/windows/TextViewer.h"

void ClipboardCopy::copyResults()
{
    m_busy.setStripShown(true);
    // One text from the rows' bytes; lines one by one only where those cannot make it.
    const GridRows& rows = m_lists.grid().rows();
    if (const std::optional<QString> text = ClipboardText::joinedRows(rows))
        m_viewer->setText(*text, rows.size());
    else
        m_viewer->setLines(rows.lines());
    m_viewer->copyAllToClipboard();
    m_busy.setStripShown(false);
    Modal::exec(*m_viewer);
}

void ClipboardCopy::copyWordsOnly()
{
    m_viewer->setLines(m_lists.gridPhrases());
    m_viewer->copyAllToClipboard();
    Modal::exec(*m_viewer);
}
