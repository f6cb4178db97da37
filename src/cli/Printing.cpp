/*
 * Converts text to the local 8-bit encoding and writes it raw with fwrite; lines and problems go
 * to standard error.
 */
#include "cli/Printing.h"

void printTo(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void printLine(const QString& line)
{
    printTo(stderr, line + u'\n');
}

void printProblem(const QString& problem)
{
    QString line = problem;
    // Line breaks inside the problem become blanks, so it always takes exactly one line.
    line.replace(u'\n', u' ');
    printLine(QStringLiteral("pelikard-cli: ") + line);
}
