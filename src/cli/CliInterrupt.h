#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// SIGINT and SIGTERM during a research. The handler only notes the signal;
// the program acts on it where every file it writes is whole: in the event
// loop, and in the pause between two sub-pages, which a signal cuts short.
// It then prints the hint, if any, and exits with 128 + the signal's number
// (130, 143), leaving the journal for --resume.
namespace CliInterrupt
{

// Catches both signals from now on.
void install();
// What to print on leaving: an empty text prints nothing.
void setHint(std::function<QString()> hint);
// The pause between two sub-pages, cut short by a signal.
void pause(quint32 ms, qint64 fromNs);
// Leaves now if a signal came while the program was not listening (writing its
// output); the hint is not asked for then.
void leaveIfInterrupted();

// The command line to run, each argument quoted for a POSIX shell where it needs it.
QString shellCommand(const QStringList& arguments);

} // namespace CliInterrupt
