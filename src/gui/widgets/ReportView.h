#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <utility>

class QStackedLayout;
class QTableView;
class QTextBrowser;

// Shows an HTML report, given as one string. A report's long table of weights
// and phrases goes into a table view that draws only the rows in sight, so a
// hundred thousand rows open at once; the parts around it, and any document
// of another shape, are shown as HTML. Nothing runs and nothing is fetched.
class ReportView : public QWidget
{
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);

    void setDocument(const QString& html);
    // What the reader sees, as text: for tests.
    QString plainText() const;
    bool showsRowsAsTable() const { return m_split; }

    // The report's three parts, or nothing when the document is not a report.
    struct Parts {
        QString head;
        QList<std::pair<QString, QString>> rows;
        QString foot;
    };
    static std::optional<Parts> split(const QString& html);

private:
    QStackedLayout* m_stack;
    QTextBrowser* m_whole;
    QWidget* m_parts;
    QTextBrowser* m_head;
    QTableView* m_table;
    QTextBrowser* m_foot;
    bool m_split = false;
};
