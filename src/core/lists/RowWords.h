#pragma once

#include "core/lists/WordSplitter.h"
#include "core/results/GridRows.h"

#include <QString>

// A grid row's phrase cell cut into words, read from the row's own UTF-8
// bytes: no string is made for it. The rare row that holds its cell
// otherwise (a weight holding "=", a text kept aside) has the cell made as a
// string, held here while the splitter's words point into it.
class RowWords
{
public:
    explicit RowWords(WordSplitter& splitter) : m_splitter(splitter) {}

    void split(const GridRows& rows, qsizetype row)
    {
        QByteArrayView cell;
        if (rows.phraseCellUtf8(row, &cell)) {
            m_splitter.split(cell);
            return;
        }
        m_held = rows.phraseCell(row);
        m_splitter.split(QStringView(m_held));
    }

private:
    WordSplitter& m_splitter;
    QString m_held;
};
