/*
 * Puts a find model between the results grid and its view, links the find bar's text to that
 * model, and shows the match count in the bar. Opening shows the bar with its text selected.
 * Closing clears the text, which lets every row through again, and hides the bar.
 */
#include "gui/main/GridFind.h"

#include "core/results/PhraseFindModel.h"
#include "gui/widgets/FindBar.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

GridFind::GridFind(QTableView& view, FindBar& bar, GridTable& grid)
    : m_view(view), m_bar(bar), m_model(new PhraseFindModel(grid, &view))
{
    // The grid shows its rows through the find model at all times; without
    // a text that passes every row.
    m_view.setModel(m_model);
    m_bar.hide();
    connect(&m_bar, &FindBar::textChanged, m_model, &PhraseFindModel::setText);
    connect(&m_bar, &FindBar::closeRequested, this, &GridFind::close);
    connect(m_model, &PhraseFindModel::matchesChanged, this, &GridFind::showCount);
}

GridFind::~GridFind() = default;

QString GridFind::countText(int matches)
{
    return matches == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(matches);
}

void GridFind::open()
{
    m_bar.show();
    QLineEdit* text = m_bar.textLine();
    text->setFocus(Qt::ShortcutFocusReason);
    text->selectAll();
    showCount();
}

void GridFind::close()
{
    // Focus is checked before the bar hides, because hiding a focused widget moves the focus
    // elsewhere. Focus goes back to the grid only if the bar had it.
    const bool hadFocus = m_bar.isAncestorOf(QApplication::focusWidget());
    m_bar.textLine()->clear();
    m_bar.hide();
    if (hadFocus)
        m_view.setFocus(Qt::OtherFocusReason);
}

void GridFind::showCount()
{
    // With no text the count is left blank rather than showing the number of all rows.
    m_bar.setCountText(m_model->text().isEmpty() ? QString() : countText(m_model->matchCount()));
}
