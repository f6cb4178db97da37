#include "gui/main/GridCopy.h"

#include "core/ErrorTrap.h"
#include "core/results/GridTable.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QShortcut>
#include <QTableView>
#include <set>

GridCopy::GridCopy(QTableView& view) : m_view(view)
{
    auto* key = new QShortcut(QKeySequence::Copy, &view);
    // Only while the grid itself has the focus: an open editor copies its own text.
    key->setContext(Qt::WidgetShortcut);
    connect(key, &QShortcut::activated, this, [this] { ErrorTrap::guard([this] { copy(); }); });
}

QString GridCopy::selectedText() const
{
    const QAbstractItemModel* model = m_view.model();
    std::set<int> rows;
    for (const QModelIndex& index : m_view.selectionModel()->selectedIndexes())
        rows.insert(index.row());
    QStringList lines;
    for (int row : rows) {
        const QString phrase = model->index(row, GridTable::PhraseColumn).data().toString();
        const QString weight = model->index(row, GridTable::WeightColumn).data().toString();
        // The blank row of an empty grid holds nothing to copy.
        if (!phrase.isEmpty() || !weight.isEmpty())
            lines.append(phrase + u'\t' + weight);
    }
    return lines.join(QStringLiteral("\r\n"));
}

void GridCopy::copy()
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}
