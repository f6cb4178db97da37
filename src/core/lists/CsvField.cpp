#include "core/lists/CsvField.h"

#include "core/files/PieceWriter.h"

namespace CsvField
{

void append(PieceWriter& out, QStringView field)
{
    bool quote = false;
    for (const QChar c : field) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\r' || u == u'\n') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        out.appendUtf8(field);
        return;
    }
    out.append("\"");
    qsizetype from = 0;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == u'"') {
            out.appendUtf8(field.mid(from, i + 1 - from));
            out.append("\"");
            from = i + 1;
        }
    }
    out.appendUtf8(field.mid(from));
    out.append("\"");
}

void appendRow(PieceWriter& out, std::initializer_list<QStringView> fields)
{
    bool first = true;
    for (const QStringView field : fields) {
        if (!first)
            out.append(",");
        first = false;
        append(out, field);
    }
    out.append("\r\n");
}

} // namespace CsvField
