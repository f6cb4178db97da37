/*
 * Shows a comparison in three read-only tabs, one per part in the order of the parts array, and
 * exports the tab shown. setComparison builds a fresh ComparisonModel per tab over the shared
 * comparison and frees the replaced model and selection model. exportCsv takes the shown model's
 * comparison, part and order and writes a workbook or CSV according to the chosen file name,
 * reporting a failed write in a message box.
 */
#include "gui/windows/ComparisonWindow.h"

#include "core/ErrorTrap.h"
#include "core/lists/ComparisonModel.h"
#include "core/lists/ListWorkbooks.h"
#include "core/results/FileErrors.h"
#include "gui/seams/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Part = ComparisonExport::Part;

namespace
{
// Maps a tab index to its part: tab 0 is Added, 1 is Gone and 2 is Changed; the names and captions
// in the constructor and setComparison follow the same order.
constexpr Part parts[3] = {Part::Added, Part::Gone, Part::Changed};
} // namespace

ComparisonWindow::ComparisonWindow(QWidget* parent)
    : QDialog(parent), m_tabs(new QTabWidget(this)),
      m_exportDialog{u"Export Comparison as CSV"_s, u"comparison"_s, u"csv"_s,
                     u"CSV Files (*.csv);;Excel Workbook (*.xlsx);;All Files (*.*)"_s}
{
    setObjectName(u"CompareWindow"_s);
    setWindowTitle(u"Compare With"_s);
    resize(720, 440);
    m_tabs->setObjectName(u"CompareTabs"_s);
    m_tabs->setAccessibleName(u"Comparison"_s);
    const QString names[3] = {u"NewPhrasesTable"_s, u"GonePhrasesTable"_s,
                              u"ChangedWeightsTable"_s};
    const QString captions[3] = {u"New phrases"_s, u"Gone phrases"_s, u"Changed weights"_s};
    for (int tab = 0; tab < 3; ++tab) {
        auto* table = new QTableView(m_tabs);
        table->setObjectName(names[tab]);
        table->setAccessibleName(captions[tab]);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setWordWrap(false);
        table->verticalHeader()->hide();
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
        table->horizontalHeader()->setStretchLastSection(true);
        m_tables[tab] = table;
        m_tabs->addTab(table, captions[tab]);
    }

    auto* exportButton = new QPushButton(u"Export as CSV..."_s, this);
    exportButton->setObjectName(u"ExportComparison"_s);
    exportButton->setAccessibleName(u"Export the tab shown as CSV"_s);
    // Under the error trap, an exception thrown while exporting goes to the trap's handler instead
    // of out of the click.
    connect(exportButton, &QPushButton::clicked, this,
            [this] { ErrorTrap::guard([this] { exportCsv(); }); });
    auto* close = new QPushButton(u"Close"_s, this);
    close->setObjectName(u"CloseComparison"_s);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* rows = new QVBoxLayout(this);
    rows->addWidget(m_tabs, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportButton);
    buttons->addStretch(1);
    buttons->addWidget(close);
    rows->addLayout(buttons);
}

void ComparisonWindow::setComparison(std::shared_ptr<const ListComparison> comparison,
                                     const QString& earlierFile)
{
    setWindowTitle(u"Compare With %1"_s.arg(QFileInfo(earlierFile).fileName()));
    const QString captions[3] = {u"New phrases (%1)"_s, u"Gone phrases (%1)"_s,
                                 u"Changed weights (%1)"_s};
    for (int tab = 0; tab < 3; ++tab) {
        QTableView* table = m_tables[tab];
        QAbstractItemModel* old = table->model();
        QItemSelectionModel* oldSelection = table->selectionModel();
        auto* model = new ComparisonModel(comparison, parts[tab], table);
        // Sorting is off during the swap and turned back on only after the indicator is cleared,
        // so re-enabling it sorts by column -1 and keeps the model's own row order.
        table->setSortingEnabled(false);
        table->setModel(model);
        // setModel leaves the previous model and selection model alive, so both are freed here,
        // the selection model before the model it was made for.
        delete oldSelection;
        delete old;
        // The part's own order first (the grid's, or the file's); a click sorts.
        table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        table->setSortingEnabled(true);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        // The count comes from the new model: 12 rows in the Gone part gives the caption "Gone
        // phrases (12)".
        m_tabs->setTabText(tab, captions[tab].arg(model->rowCount()));
    }
}

ComparisonModel* ComparisonWindow::model(int tab) const
{
    return qobject_cast<ComparisonModel*>(m_tables[tab]->model());
}

void ComparisonWindow::exportCsv()
{
    // Before any comparison is set the tables have no model, so the cast yields null and no dialog
    // is shown.
    const ComparisonModel* shown = model(m_tabs->currentIndex());
    if (!shown)
        return;
    const QString path = FileDialog::getSaveFileName(this, m_exportDialog);
    if (path.isEmpty())
        return;
    // The writer is chosen by the file name, workbook or else CSV; both take the model's current
    // order, so the file follows the tab's sorting.
    const WriteResult written =
        ListWorkbooks::isWorkbookName(path)
            ? ListWorkbooks::saveComparison(path, shown->comparison(), shown->part(),
                                            shown->order())
            : ComparisonExport::save(path, shown->comparison(), shown->part(), shown->order());
    if (!written)
        MessageBox::tell(this, QMessageBox::Critical,
                         FileErrors::cannotWrite(path, written.reason()));
}
