// The main window's handlers that shape the phrase lists and the results grid:
// each is one of the result lists' operations.
#include "gui/windows/MainWindow.h"

#include <QListView>
#include <QSpinBox>

void TForm1::BitBtn2Click()
{
    m_lists->checkAll();
}

void TForm1::BitBtn3Click()
{
    m_lists->deselectAll();
}

void TForm1::ExportSelectedClick()
{
    m_lists->exportChecked();
}

void TForm1::synEdit2Click()
{
    const int row = synEdit2->currentIndex().row();
    synedit3->setCurrentIndex(m_lists->weights().index(row));
    m_lists->weights().setSelectedIndex(row);
}

void TForm1::synedit3Click()
{
    const int row = synedit3->currentIndex().row();
    synEdit2->setCurrentIndex(m_lists->phrases().index(row));
}

void TForm1::resort()
{
    m_lists->mergeIntoGrid();
}

bool TForm1::Refreshit()
{
    return m_lists->sortByWeight();
}

bool TForm1::finishingSequence()
{
    return m_lists->finish();
}

int TForm1::threshold() const
{
    // Text that is not a whole number counts as 1.
    return filter->hasAcceptableInput() ? filter->value() : 1;
}

void TForm1::BitBtn14Click()
{
    m_lists->filterByWeight(threshold());
}

void TForm1::BitBtn15Click()
{
    m_lists->restoreSorted();
}
