/*
 * Builds the text history list prints from the rows CliHistory gathers. JSON output is an indented
 * array of objects built directly, carrying ended and pagesFailed besides the seven columns of the
 * other formats. Every other format passes header and cells to ListText::format.
 */
#include "cli/CliHistoryList.h"

#include "cli/ListText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace CliHistoryList
{

namespace
{

// Its order must match the cells cells gives, one heading per cell.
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
    // Terms, source and outcome go in as stored; times are local ISO 8601, as in the other history
    // output.
    return {QString::number(row.run.id),
            localTime(row.run.started),
            row.run.terms,
            row.run.source,
            QString::number(row.phrases),
            QString::number(row.run.pagesLoaded),
            row.run.outcome};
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
    // JSON leaves the header and cells aside entirely.
    if (format == CliOptions::ListFormat::Json)
        return json(rows);
    QList<QStringList> lines;
    for (const Row& row : rows)
        lines.append(cells(row));
    return ListText::format(header, lines, format);
}

} // namespace CliHistoryList
