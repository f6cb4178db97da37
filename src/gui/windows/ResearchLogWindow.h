#pragma once

#include <QDialog>

class QTableWidget;
class ResearchLog;

// The pages of the newest research, one row each: address, term, outcome, time,
// phrases read, retries. Rows can be selected and copied; "Copy All" copies
// the whole table as tab-separated lines.
class ResearchLogWindow : public QDialog
{
    Q_OBJECT
public:
    ResearchLogWindow(const ResearchLog& log, QWidget* parent);

    // Shows the log as it is now.
    void refresh();
    QTableWidget* table() const { return m_table; }
    // What a copy puts on the clipboard: the selected rows, or all without a selection.
    QString copiedText() const;
    void copy();

protected:
    void showEvent(QShowEvent* event) override;

private:
    const ResearchLog& m_log;
    QTableWidget* m_table;
};
