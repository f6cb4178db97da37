#pragma once

#include <QString>
#include <cstdio>

// What pelikard-cli writes to its streams, in the system's encoding.
void printTo(FILE* stream, const QString& text);
// One line on standard error.
void printLine(const QString& line);
// A problem on standard error: one line led by the program's name, whatever
// the problem's text holds.
void printProblem(const QString& problem);
