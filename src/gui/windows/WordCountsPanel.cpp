/*
 * Shows word counts in a filter box over a sortable, read-only table backed by a WordCountsModel.
 * Typing in the box goes straight to the model's filter. Double-clicking a row emits wordChosen
 * and the context menu action emits leaveOutRequested, each only for a nonempty word. work splits
 * a refresh in two: a job that counts the grid rows, then a step that hands the counts to the
 * model.
 */
#include "gui/windows/WordCountsPanel.h"

#include "core/ErrorTrap.h"
#include "core/lists/WordCounts.h"
#include "core/lists/WordCountsModel.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

WordCountsPanel::WordCountsPanel(QWidget* parent)
    : ListPanel(u"WordCountsPanel"_s, u"Word Counts"_s, parent), m_model(new WordCountsModel(this))
{
    auto* body = new QWidget(this);
    // Wide enough for a phrase and its numbers beside the grid.
    body->setMinimumWidth(280);
    m_filter = new QLineEdit(body);
    m_filter->setObjectName(u"WordCountsFilter"_s);
    m_filter->setAccessibleName(u"Filter words"_s);
    m_filter->setPlaceholderText(u"Filter words"_s);
    m_filter->setClearButtonEnabled(true);
    connect(m_filter, &QLineEdit::textChanged, m_model, &WordCountsModel::setFilter);

    m_table = new QTableView(body);
    m_table->setObjectName(u"WordCountsTable"_s);
    m_table->setAccessibleName(u"Word counts"_s);
    m_table->setModel(m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Rows are one font line plus 6 pixels tall: a 16-pixel line gives 22-pixel rows.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    // Every column as wide as its widest cell: a long word is read whole,
    // scrolling sideways when the panel is narrower.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The counts come largest summed weight first: that is the sort shown.
    m_table->horizontalHeader()->setSortIndicator(WordCountsModel::WeightColumn,
                                                  Qt::DescendingOrder);
    m_table->setSortingEnabled(true);
    m_table->setToolTip(u"Double-click a word to show only the phrases holding it"_s);
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // The word is taken by the view's row number; an empty word emits nothing.
        const QString word = m_model->wordAt(index.row());
        if (!word.isEmpty())
            emit wordChosen(word);
    });

    m_leaveOut = new QAction(u"Add to Leave out phrases with"_s, m_table);
    m_leaveOut->setObjectName(u"AddToLeaveOut1"_s);
    m_table->addAction(m_leaveOut);
    // Right-clicking the table shows its own actions, here only the leave-out item.
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_leaveOut, &QAction::triggered, this, [this] {
        // This acts on the table's current row; with no current row the word is empty and nothing
        // is emitted.
        const QString word = currentWord();
        if (!word.isEmpty())
            emit leaveOutRequested(word);
    });

    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->addWidget(m_filter);
    rows->addWidget(m_table, 1);
    setWidget(body);
}

QString WordCountsPanel::currentWord() const
{
    const QModelIndex current = m_table->currentIndex();
    return current.isValid() ? m_model->wordAt(current.row()) : QString();
}

std::function<ListPanel::Show()> WordCountsPanel::work(const GridRows& rows)
{
    // The rows are captured by value, so the job reads its own copy when it runs.
    return [this, rows]() -> Show {
        // The counts sit behind a shared pointer, so the returned step captures only the pointer
        // and hands the list to the model with std::move.
        auto counts = std::make_shared<QList<WordCount>>(WordCounts::count(rows));
        return [this, counts] { m_model->setCounts(std::move(*counts)); };
    };
}
