/*
 * Shows a ResearchLog, held by reference, in a read-only table with one column per heading,
 * refilled from the log each time the window is shown. A copy puts copiedText() on the clipboard.
 * With rows selected, that is a heading line followed by one tab-joined line per selected row in
 * table order; with none, it is the log's own text. Copy All clears the selection first and so
 * copies the whole log, while the copy key on the table copies the selection.
 */
#include "gui/windows/ResearchLogWindow.h"

#include "core/ErrorTrap.h"
#include "core/research/ResearchLog.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

using namespace Qt::StringLiterals;

ResearchLogWindow::ResearchLogWindow(const ResearchLog& log, QWidget* parent)
    : QDialog(parent), m_log(log), m_table(new QTableWidget(this))
{
    setObjectName(u"ResearchLog"_s);
    setWindowTitle(u"Research Log"_s);
    resize(760, 360);
    m_table->setObjectName(u"ResearchLogTable"_s);
    m_table->setAccessibleName(u"Research Log"_s);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setColumnCount(int(ResearchLog::headings().size()));
    m_table->setHorizontalHeaderLabels(ResearchLog::headings());
    // Column 0 stretches to fill the remaining width; the other columns keep their default size.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();

    auto* copyAll = new QPushButton(u"Copy All"_s, this);
    copyAll->setObjectName(u"CopyLog"_s);
    auto* close = new QPushButton(u"Close"_s, this);
    close->setObjectName(u"CloseLog"_s);
    connect(copyAll, &QPushButton::clicked, this, [this] {
        ErrorTrap::guard([this] {
            // With the selection cleared, copiedText() falls back to the whole log.
            m_table->clearSelection();
            copy();
        });
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* copyKey = new QShortcut(QKeySequence::Copy, m_table);
    // The copy key works only while the table or a child of it has focus.
    copyKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copyKey, &QShortcut::activated, this, [this] { ErrorTrap::guard([this] { copy(); }); });

    auto* rows = new QVBoxLayout(this);
    rows->addWidget(m_table, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copyAll);
    buttons->addStretch(1);
    buttons->addWidget(close);
    rows->addLayout(buttons);
}

void ResearchLogWindow::showEvent(QShowEvent* event)
{
    // Refilled before the base show, so the table is current when it appears.
    refresh();
    QDialog::showEvent(event);
}

void ResearchLogWindow::refresh()
{
    const QList<ResearchLog::Entry>& entries = m_log.entries();
    // Setting the row count drops rows beyond the log's length; setItem then replaces every cell's
    // item, and the table owns the new items.
    m_table->setRowCount(int(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        const QStringList cells = ResearchLog::cells(entries.at(row));
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            if (ResearchLog::isNumberColumn(column))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column, item);
        }
    }
}

QString ResearchLogWindow::copiedText() const
{
    // The set keeps the row numbers ascending, so copied lines follow the table's order whatever
    // order the rows were selected in.
    std::set<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.insert(index.row());
    if (rows.empty())
        return m_log.text();
    QString out = ResearchLog::headings().join(u'\t') + u'\n';
    for (int row : rows) {
        // A selected row the log no longer has is skipped.
        if (row < m_log.entries().size())
            out += ResearchLog::cells(m_log.entries().at(row)).join(u'\t') + u'\n';
    }
    return out;
}

void ResearchLogWindow::copy()
{
    QApplication::clipboard()->setText(copiedText());
}
