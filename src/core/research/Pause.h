#pragma once

#include <QtGlobal>

// The system's monotonic clock, in nanoseconds: the pauses count from it.
qint64 monotonicNs();

// The pause between two sub-pages: a plain sleep of the calling thread until
// `ms` after `fromNs` (monotonicNs()), as close to it as the system allows.
// It counts from when the page was read, so reading it is part of the pause.
void sleepMilliseconds(quint32 ms, qint64 fromNs);
