#include "core/results/TableRows.h"

#include <csv.h>

#include <algorithm>

namespace TableRows
{

namespace
{

struct Reading {
    Sink* sink;
    int column = 0;
    bool rowEnded = false;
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
    reading->rowEnded = true;
}

// Blanks around a cell are part of the phrase.
int noBlanks(unsigned char)
{
    return 0;
}

// One line, without its line break, split at every delimiter; a blank line is no row.
void splitLine(QByteArrayView line, char delimiter, Sink& sink)
{
    if (line.isEmpty())
        return;
    const char* const data = line.data();
    int column = 0;
    qsizetype cellStart = 0;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i < line.size() && data[i] != delimiter)
            continue;
        sink.cell(column++, QByteArrayView(data + cellStart, i - cellStart));
        cellStart = i + 1;
    }
    sink.rowEnd();
}

// Debian's libcsv, fed a piece at a time; it keeps a row begun across pieces.
class Library
{
public:
    Library(char delimiter, Sink& sink) : m_reading{&sink}
    {
        m_ready = csv_init(&m_parser, 0) == 0;
        if (!m_ready)
            return;
        csv_set_delim(&m_parser, static_cast<unsigned char>(delimiter));
        csv_set_space_func(&m_parser, noBlanks);
    }
    ~Library()
    {
        if (m_ready)
            csv_free(&m_parser);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // False, with `problem` set, when memory ran out.
    bool parse(QByteArrayView bytes, QString* problem)
    {
        if (m_ready && csv_parse(&m_parser, bytes.data(), size_t(bytes.size()), onCell, onRowEnd,
                                 &m_reading) == size_t(bytes.size()))
            return true;
        *problem = QString::fromUtf8(csv_strerror(m_ready ? csv_error(&m_parser) : CSV_ENOMEM));
        return false;
    }
    bool finish(QString* problem)
    {
        if (m_ready && csv_fini(&m_parser, onCell, onRowEnd, &m_reading) == 0)
            return true;
        *problem = QString::fromUtf8(csv_strerror(CSV_ENOMEM));
        return false;
    }
    // Whether the last bytes given ended a row, so the library holds none begun.
    bool endedRow() const { return m_reading.rowEnded; }
    void startLine() { m_reading.rowEnded = false; }

private:
    csv_parser m_parser{};
    Reading m_reading;
    bool m_ready = false;
};

template <typename EachLine> void forEachLine(QByteArrayView text, EachLine&& eachLine)
{
    const char* const data = text.data();
    const qsizetype end = text.size();
    qsizetype from = 0;
    while (from < end) {
        qsizetype lineEnd = from;
        while (lineEnd < end && data[lineEnd] != '\r' && data[lineEnd] != '\n')
            ++lineEnd;
        qsizetype next = lineEnd + 1;
        if (lineEnd + 1 < end && data[lineEnd] == '\r' && data[lineEnd + 1] == '\n')
            ++next;
        if (!eachLine(text.sliced(from, lineEnd - from),
                      text.sliced(from, std::min(next, end) - from)))
            return;
        from = next;
    }
}

} // namespace

bool readWithLibraryOnly(QByteArrayView text, char delimiter, Sink& sink, QString* problem)
{
    Library library(delimiter, sink);
    return library.parse(text, problem) && library.finish(problem);
}

bool read(QByteArrayView text, char delimiter, bool quoted, Sink& sink, QString* problem)
{
    if (!quoted) {
        forEachLine(text, [&](QByteArrayView line, QByteArrayView) {
            splitLine(line, delimiter, sink);
            return true;
        });
        return true;
    }
    // A line without a quote reads the same split at its delimiters, and most
    // lines have none; the library reads from a line with a quote on, line by
    // line, until a row ends there.
    Library library(delimiter, sink);
    bool inLibrary = false;
    bool parsed = true;
    forEachLine(text, [&](QByteArrayView line, QByteArrayView withBreak) {
        if (!inLibrary && !line.contains('"')) {
            splitLine(line, delimiter, sink);
            return true;
        }
        library.startLine();
        parsed = library.parse(withBreak, problem);
        inLibrary = !library.endedRow();
        return parsed;
    });
    return parsed && library.finish(problem);
}

} // namespace TableRows
