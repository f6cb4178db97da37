#pragma once

class BusyIndicators;
class ResultLists;
class TForm9;

// Edit > Copy ...: the grid's lines, or its phrases alone, onto the clipboard
// and into the text viewer, which then shows them.
class ClipboardCopy
{
public:
    ClipboardCopy(ResultLists& lists, BusyIndicators& busy) : m_lists(lists), m_busy(busy) {}

    void setTextViewer(TForm9* viewer) { m_viewer = viewer; }
    void copyResults();
    void copyWordsOnly();

private:
    ResultLists& m_lists;
    BusyIndicators& m_busy;
    TForm9* m_viewer = nullptr;
};
