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
        // A cell grows by this much at a time, each time copied: by the
        // default 128 bytes, a quotation mark left open over a megabyte took
        // tens of thousands of copies.
        csv_set_blk_size(&m_parser, 64 << 10);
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
    enum class End { Closed, QuoteOpen, Failed };
    End finish(QString* problem)
    {
        // The library's own states (libcsv.c): 2 is FIELD_BEGUN, inside a
        // field; with `quoted` set, its quotation mark is still open. Its
        // strict end would also refuse every stray mark on the way.
        constexpr int fieldBegun = 2;
        if (m_ready && m_parser.pstate == fieldBegun && m_parser.quoted)
            return End::QuoteOpen;
        if (m_ready && csv_fini(&m_parser, onCell, onRowEnd, &m_reading) == 0)
            return End::Closed;
        *problem = QString::fromUtf8(csv_strerror(CSV_ENOMEM));
        return End::Failed;
    }
    // Whether the last bytes given ended a row, so the library holds none begun.
    bool endedRow() const { return m_reading.rowEnded; }
    void startLine() { m_reading.rowEnded = false; }

private:
    csv_parser m_parser{};
    Reading m_reading;
    bool m_ready = false;
};

// The end of the line at `at`, its line break included.
qsizetype nextLine(QByteArrayView text, qsizetype at)
{
    while (at < text.size() && text[at] != '\r' && text[at] != '\n')
        ++at;
    if (at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n')
        ++at;
    return std::min(at + 1, text.size());
}

// Rows as the reader counts them: lines that are not blank.
qsizetype rowsIn(QByteArrayView text)
{
    qsizetype rows = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype next = nextLine(text, at);
        if (text[at] != '\r' && text[at] != '\n')
            ++rows;
        at = next;
    }
    return rows;
}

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

// Quoted text, with lines that hold no quotation mark split at their
// delimiters (`splitPlain`) or every line given to the library. A row whose
// quotation mark is still open at the end is refused and the text after its
// first line read again; once that has cost four times the text (a file of
// many stray marks), the rest is refused at once.
bool readQuoted(QByteArrayView text, char delimiter, bool splitPlain, Sink& sink, QString* problem)
{
    qsizetype rereadable = text.size() * 4 + (1 << 20);
    qsizetype from = 0;
    for (;;) {
        Library library(delimiter, sink);
        bool inLibrary = false;
        bool parsed = true;
        qsizetype rowStart = from;
        forEachLine(text.sliced(from), [&](QByteArrayView line, QByteArrayView withBreak) {
            if (!inLibrary) {
                // A blank line is no row, and no row begins on it.
                if (line.isEmpty())
                    return true;
                if (splitPlain && !line.contains('"')) {
                    splitLine(line, delimiter, sink);
                    return true;
                }
                rowStart = withBreak.data() - text.data();
            }
            library.startLine();
            parsed = library.parse(withBreak, problem);
            inLibrary = !library.endedRow();
            return parsed;
        });
        if (!parsed)
            return false;
        switch (library.finish(problem)) {
        case Library::End::Closed:
            return true;
        case Library::End::Failed:
            return false;
        case Library::End::QuoteOpen:
            break;
        }
        from = nextLine(text, rowStart);
        rereadable -= text.size() - from;
        if (rereadable < 0) {
            sink.rowsRefused(rowStart, rowsIn(text.sliced(rowStart)));
            return true;
        }
        sink.rowsRefused(rowStart, 1);
    }
}

} // namespace

bool readWithLibraryOnly(QByteArrayView text, char delimiter, Sink& sink, QString* problem)
{
    return readQuoted(text, delimiter, false, sink, problem);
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
    return readQuoted(text, delimiter, true, sink, problem);
}

} // namespace TableRows
