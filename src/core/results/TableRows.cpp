#include "core/results/TableRows.h"

#include <csv.h>

namespace TableRows
{

namespace
{

struct Reading {
    Sink* sink;
    int column = 0;
};

void onCell(void* bytes, size_t size, void* data)
{
    auto* reading = static_cast<Reading*>(data);
    reading->sink->cell(reading->column++,
                        QByteArrayView(static_cast<const char*>(bytes), qsizetype(size)));
}

void onRowEnd(int, void* data)
{
    auto* reading = static_cast<Reading*>(data);
    reading->sink->rowEnd();
    reading->column = 0;
}

// Blanks around a cell are part of the phrase.
int noBlanks(unsigned char)
{
    return 0;
}

bool readQuoted(QByteArrayView text, char delimiter, Sink& sink, QString* problem)
{
    csv_parser parser;
    if (csv_init(&parser, 0) != 0) {
        *problem = QString::fromUtf8(csv_strerror(CSV_ENOMEM));
        return false;
    }
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&parser, noBlanks);
    Reading reading{&sink};
    const size_t size = size_t(text.size());
    const bool parsed = csv_parse(&parser, text.data(), size, onCell, onRowEnd, &reading) == size;
    const int error = csv_error(&parser);
    if (parsed)
        csv_fini(&parser, onCell, onRowEnd, &reading);
    csv_free(&parser);
    if (!parsed)
        *problem = QString::fromUtf8(csv_strerror(error));
    return parsed;
}

void readUnquoted(QByteArrayView text, char delimiter, Sink& sink)
{
    const char* const data = text.data();
    const qsizetype end = text.size();
    qsizetype from = 0;
    while (from < end) {
        qsizetype lineEnd = from;
        while (lineEnd < end && data[lineEnd] != '\r' && data[lineEnd] != '\n')
            ++lineEnd;
        if (lineEnd > from) {
            int column = 0;
            qsizetype cellStart = from;
            for (qsizetype i = from; i <= lineEnd; ++i) {
                if (i < lineEnd && data[i] != delimiter)
                    continue;
                sink.cell(column++, QByteArrayView(data + cellStart, i - cellStart));
                cellStart = i + 1;
            }
            sink.rowEnd();
        }
        from = lineEnd + 1;
    }
}

} // namespace

bool read(QByteArrayView text, char delimiter, bool quoted, Sink& sink, QString* problem)
{
    if (quoted)
        return readQuoted(text, delimiter, sink, problem);
    readUnquoted(text, delimiter, sink);
    return true;
}

} // namespace TableRows
