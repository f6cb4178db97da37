#pragma once

#include "gui/seams/FileDialog.h"

#include <QDialog>
#include <memory>

class ComparisonModel;
class QTabWidget;
class QTableView;
struct ListComparison;

// Compare With: the grid beside an earlier list in three tabs, their counts in
// their titles: new phrases, gone phrases and changed weights. Each sorts by a
// click on a column; "Export as CSV..." writes the tab shown, as sorted.
class ComparisonWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ComparisonWindow(QWidget* parent);

    // `earlierFile` names the file the earlier list came from.
    void setComparison(std::shared_ptr<const ListComparison> comparison,
                       const QString& earlierFile);
    QTabWidget* tabs() const { return m_tabs; }
    QTableView* table(int tab) const { return m_tables[tab]; }
    ComparisonModel* model(int tab) const;
    // Asks for a file and writes the tab shown; a failure names the file and the reason.
    void exportCsv();

private:
    QTabWidget* m_tabs;
    QTableView* m_tables[3];
    FileDialog::Options m_exportDialog;
};
