#pragma once

#include "core/files/WriteResult.h"
#include "core/results/GridRows.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

struct lxw_worksheet;

// Excel workbooks (.xlsx) of one sheet, written with libxlsxwriter: a bold
// header row, frozen, with an autofilter over it and the rows below. Text
// always goes in as text, never as a formula, so a phrase such as "=1+1"
// stays the phrase it is; weights go in as numbers where they read as one.
namespace XlsxFile
{

struct Sheet {
    // The tab's name: at most 31 characters, none of []:*?/\ .
    QString name;
    QStringList header;
    // Each column's width in characters, from the left; the rest keep the default.
    QList<double> widths;
};

// The sheet's rows below the header, a cell at a time from the left. The
// first cell that cannot be written stops the rest; save() gives its reason.
class Rows
{
public:
    void text(QStringView text);
    void number(double value);
    // A number where the text reads as a weight (see Weight.h), else text.
    void weight(QStringView text);
    // Leaves the cell empty.
    void skip() { ++m_column; }
    void endRow();
    bool failed() const { return !m_reason.isEmpty(); }

private:
    friend WriteResult build(const QString&, const QString&, const Sheet&,
                             const std::function<void(Rows&)>&);
    explicit Rows(lxw_worksheet* sheet) : m_sheet(sheet) {}
    void check(int error);

    lxw_worksheet* m_sheet;
    // The header is row 0.
    quint32 m_row = 1;
    quint16 m_column = 0;
    QByteArray m_utf8;
    QString m_reason;
};

// The workbook made at `book`, libxlsxwriter's scratch files in `folder`.
WriteResult build(const QString& book, const QString& folder, const Sheet& sheet,
                  const std::function<void(Rows&)>& fill);

// Whole or not at all (SafeFile puts the finished workbook in place): on
// failure the old file stays as it was and the result gives the reason.
WriteResult save(const QString& path, const Sheet& sheet, const std::function<void(Rows&)>& fill);

// The grid's lines ("weight=phrase") in the columns weight and phrase, the
// header of the CSV export; the error names the file and gives the reason.
bool write(const QString& path, const QStringList& lines, QString* error);
bool write(const QString& path, const GridRows& rows, QString* error);

} // namespace XlsxFile
