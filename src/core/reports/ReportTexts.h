#pragma once

#include <QString>
#include <QStringList>

class ProgressSink;

// The texts of the text and HTML reports. The credit wording lives here alone.
namespace ReportTexts
{

inline const QString creditName = QStringLiteral("Orvelle Keyword Pelikard");
inline const QString creditLine =
    QStringLiteral("Orvelle Keyword Pelikard - keyword research by Orvelle Software, 2026");
inline const QString creditTitle = QStringLiteral("Report made with Orvelle Keyword Pelikard");
inline const QString creditLinkText =
    QStringLiteral("(c) 2026 Orvelle Software - visit our home page");

// The service's short name in capitals, from its host: the name before the
// top-level domain, or the project's own server for an address.
QString serviceShortName(const QString& serviceHost);
// Four lines; the dialog offers them at every opening.
QStringList defaultDescription(const QString& serviceHost);
// A description typed into a field: its lines, an empty last line after a
// final line break not counted.
QStringList descriptionLines(const QString& text);

// Lines 1 to 3 + D of the text report.
QStringList textReportHead(const QString& name, const QStringList& description);
// The rest, from the grid's data rows as (weight, phrase) cells.
QStringList textReportBody(const QList<std::pair<QString, QString>>& rows);

struct HtmlReport {
    QStringList lines;
    // Set when a weight is not a whole number: the report stops after the rows.
    QString badWeight;
    bool complete = false;
};
// The HTML document, every line as it stands; the name, the description and
// the cells go in as text ("<", ">" and "&" escaped), so they show as typed.
// The progress sink moves at rows 51, 102, ... The grid has `entries` real
// lines; rows may hold one blank row more.
HtmlReport htmlReport(const QString& name, const QStringList& description,
                      const QList<std::pair<QString, QString>>& rows, int entries,
                      const QString& homePage, ProgressSink* progress = nullptr);

} // namespace ReportTexts
