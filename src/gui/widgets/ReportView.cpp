/*
 * Shows report HTML on one of two pages of a stacked layout. split looks for a fixed line layout:
 * a heading row, then table rows of four lines each, then the table's end. When it finds that
 * layout, the head and the foot become small HTML documents around a two-column table model;
 * otherwise the whole HTML goes into one browser. The browsers here load no resources and follow
 * no links. plainText rebuilds the visible text from whichever page is in use.
 */
#include "gui/widgets/ReportView.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStackedLayout>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <optional>

namespace
{

// split compares whole lines, separated by CRLF, exactly against these strings; any other spelling
// makes the document fall back to plain HTML.
const QString headingRow = QStringLiteral(
    "<TD bgColor=#ffff00><STRONG>Keyword</STRONG> (<STRONG>phrase</STRONG>):</TD></TR>");
const QString tableEnd = QStringLiteral("</TBODY></TABLE>");
const QString weightStart = QStringLiteral("<P align=right><FONT color=#7f007f>&nbsp;");
const QString weightEnd = QStringLiteral("</font></P></TD>");
const QString phraseStart = QStringLiteral("<TD bgColor=#e8e8e8>");
const QString phraseEnd = QStringLiteral("</TD></TR>");

// Undoes only these three entities, with "&amp;" last, so "&amp;lt;" becomes "&lt;" and not "<".
QString unescaped(QStringView text)
{
    QString out = text.toString();
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

// Never shows anything from outside the document.
class OfflineBrowser : public QTextBrowser
{
public:
    explicit OfflineBrowser(QWidget* parent) : QTextBrowser(parent)
    {
        setOpenLinks(false);
        setOpenExternalLinks(false);
    }
    // Every image, style sheet or other resource comes back empty, so the documents show nothing
    // from outside.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

class RowsModel : public QAbstractTableModel
{
public:
    // Pairs of weight text and phrase text in report order; plainText reads them directly.
    QList<std::pair<QString, QString>> rows;
    void setRows(QList<std::pair<QString, QString>> newRows)
    {
        beginResetModel();
        rows = std::move(newRows);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const auto& row = rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            // The weight gets a leading no-break space, in place of the "&nbsp;" that split cut
            // off with weightStart.
            return index.column() == 0 ? QString(QChar(0xa0)) + row.first : row.second;
        case Qt::TextAlignmentRole:
            return index.column() == 0 ? int(Qt::AlignRight | Qt::AlignVCenter)
                                       : int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            return index.column() == 0 ? QColor(0x7f, 0x00, 0x7f) : QColor(Qt::black);
        case Qt::BackgroundRole:
            return QColor(0xe8, 0xe8, 0xe8);
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("Weight:") : QStringLiteral("Keyword (phrase):");
    }
};

void fitHeight(QTextBrowser* browser)
{
    // Lays the document out at the viewport's width, then fixes the height to the document's
    // height plus both frame edges and 4 pixels. For example, a 120-pixel document with a 1-pixel
    // frame gives 126, so the part shows whole without scrolling.
    browser->document()->setTextWidth(browser->viewport()->width());
    browser->setFixedHeight(int(browser->document()->size().height()) + 2 * browser->frameWidth() +
                            4);
}

} // namespace

ReportView::ReportView(QWidget* parent) : QWidget(parent), m_stack(new QStackedLayout(this))
{
    m_whole = new OfflineBrowser(this);
    m_parts = new QWidget(this);
    auto* rows = new QVBoxLayout(m_parts);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_head = new OfflineBrowser(m_parts);
    m_foot = new OfflineBrowser(m_parts);
    m_table = new QTableView(m_parts);
    m_table->setModel(new RowsModel);
    // The model is created without a parent; reparenting it to the table ties its lifetime to the
    // table.
    m_table->model()->setParent(m_table);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows get one fixed height: the font's height plus 6 pixels.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: #ffff00; font-weight: bold; }"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Head and foot never scroll; fitHeight sizes them to their content instead.
    for (QTextBrowser* part : {m_head, m_foot})
        part->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows->addWidget(m_head);
    rows->addWidget(m_table, 1);
    rows->addWidget(m_foot);
    m_stack->addWidget(m_whole);
    m_stack->addWidget(m_parts);
}

std::optional<ReportView::Parts> ReportView::split(const QString& html)
{
    const QStringList lines = html.split(QStringLiteral("\r\n"));
    const qsizetype heading = lines.indexOf(headingRow);
    // At least four lines must come before the heading row, since those four are dropped from the
    // head below; a missing heading (-1) also fails here.
    if (heading < 4)
        return std::nullopt;
    Parts parts;
    qsizetype i = heading + 1;
    for (; i + 3 < lines.size() && lines.at(i) == QLatin1String("<TR>"); i += 4) {
        const QString& weight = lines.at(i + 2);
        const QString& phrase = lines.at(i + 3);
        if (!weight.startsWith(weightStart) || !weight.endsWith(weightEnd) ||
            !phrase.startsWith(phraseStart) || !phrase.endsWith(phraseEnd))
            return std::nullopt;
        // The text between the fixed start and end is kept: weightStart + "12" + weightEnd gives
        // "12".
        parts.rows.append(
            {unescaped(QStringView(weight).sliced(
                 weightStart.size(), weight.size() - weightStart.size() - weightEnd.size())),
             unescaped(QStringView(phrase).sliced(
                 phraseStart.size(), phrase.size() - phraseStart.size() - phraseEnd.size()))});
    }
    // The line right after the last row must close the table, or the document is not taken as a
    // report.
    if (i >= lines.size() || lines.at(i) != tableEnd)
        return std::nullopt;
    // The column captions are the table view's own header.
    parts.head =
        lines.mid(0, heading - 4).join(QStringLiteral("\r\n")) + QStringLiteral("</body></html>");
    parts.foot = QStringLiteral("<html><body>") + lines.mid(i + 1).join(QStringLiteral("\r\n"));
    return parts;
}

void ReportView::setDocument(const QString& html)
{
    std::optional<Parts> parts = split(html);
    m_split = parts.has_value();
    auto* model = static_cast<RowsModel*>(m_table->model());
    if (!m_split) {
        m_whole->setHtml(html);
        // Emptying the model drops the rows of an earlier report.
        model->setRows({});
        m_stack->setCurrentWidget(m_whole);
        return;
    }
    // Clearing the hidden browser drops any earlier whole document.
    m_whole->clear();
    m_head->setHtml(parts->head);
    m_foot->setHtml(parts->foot);
    model->setRows(std::move(parts->rows));
    m_stack->setCurrentWidget(m_parts);
    fitHeight(m_head);
    fitHeight(m_foot);
}

QString ReportView::plainText() const
{
    if (!m_split)
        return m_whole->toPlainText();
    // Rows come out one per line as weight, tab, phrase, between the head and foot texts; the
    // weight has no leading space, since the model stores it bare.
    QString text = m_head->toPlainText() + u'\n';
    const auto* model = static_cast<const RowsModel*>(m_table->model());
    for (const auto& [weight, phrase] : model->rows)
        text += weight + u'\t' + phrase + u'\n';
    return text + m_foot->toPlainText();
}
