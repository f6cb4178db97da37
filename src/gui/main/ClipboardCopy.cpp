#include "gui/main/ClipboardCopy.h"

#include "core/session/ResultLists.h"
#include "gui/main/BusyIndicators.h"
#include "gui/seams/Modal.h"
#include "gui/windows/TextViewer.h"

void ClipboardCopy::copyResults()
{
    m_busy.setStripShown(true);
    m_viewer->setLines(m_lists.grid().lines());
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
