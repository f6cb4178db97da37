#include "cli/CliHistoryList.h"

#include "core/results/CellGuard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace CliHistoryList
{

namespace
{

const QStringList header{QStringLiteral("id"),      QStringLiteral("started"),
                         QStringLiteral("terms"),   QStringLiteral("source"),
                         QStringLiteral("phrases"), QStringLiteral("pages"),
                         QStringLiteral("outcome")};

QString localTime(const QDateTime& time)
{
    return time.toLocalTime().toString(Qt::ISODate);
}

QStringList cells(const Row& row)
{
    return {QString::number(row.run.id),
            localTime(row.run.started),
            row.run.terms,
            row.run.source,
            QString::number(row.phrases),
            QString::number(row.run.pagesLoaded),
            row.run.outcome};
}

// Terms and sources come from outside: a spreadsheet must not take one for a formula.
QString guarded(const QString& cell, bool withBreaks)
{
    return CellGuard::needed(cell, withBreaks) ? u'\'' + cell : cell;
}

QString csvCell(const QString& text)
{
    const QString cell = guarded(text, true);
    if (!cell.contains(u',') && !cell.contains(u'"') && !cell.contains(u'\n') &&
        !cell.contains(u'\r'))
        return cell;
    QString quoted = cell;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// A tab or line break inside a cell would make another column or row.
QString tsvCell(QString cell)
{
    for (QChar& c : cell)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return cell;
}

QString table(const QList<QStringList>& lines)
{
    QList<qsizetype> widths(header.size(), 0);
    for (const QStringList& line : lines)
        for (qsizetype i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line.at(i).size());
    QString text;
    for (const QStringList& line : lines) {
        QString row;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QString cell = tsvCell(line.at(i));
            row += i + 1 < line.size() ? cell.leftJustified(widths.at(i) + 2) : cell;
        }
        text += row + u'\n';
    }
    return text;
}

QString json(const QList<Row>& rows)
{
    QJsonArray array;
    for (const Row& row : rows)
        array.append(QJsonObject{
            {QStringLiteral("id"), row.run.id},
            {QStringLiteral("started"), localTime(row.run.started)},
            {QStringLiteral("ended"), localTime(row.run.ended)},
            {QStringLiteral("terms"), row.run.terms},
            {QStringLiteral("source"), row.run.source},
            {QStringLiteral("phrases"), row.phrases},
            {QStringLiteral("pages"), row.run.pagesLoaded},
            {QStringLiteral("pagesFailed"), row.run.pagesFailed},
            {QStringLiteral("outcome"), row.run.outcome},
        });
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

} // namespace

QString format(const QList<Row>& rows, CliOptions::History::Format format)
{
    using Format = CliOptions::History::Format;
    if (format == Format::Json)
        return json(rows);
    QList<QStringList> lines{header};
    for (const Row& row : rows)
        lines.append(cells(row));
    if (format == Format::Table)
        return table(lines);
    QString text;
    for (const QStringList& line : lines) {
        QStringList out;
        for (const QString& cell : line)
            out.append(format == Format::Csv ? csvCell(cell) : guarded(tsvCell(cell), false));
        text += out.join(format == Format::Csv ? u',' : u'\t') + u'\n';
    }
    return text;
}

} // namespace CliHistoryList
