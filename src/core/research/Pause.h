#pragma once

#include <QtGlobal>

// The pause between two sub-pages: a plain sleep of the calling thread, as
// close to the asked length as the system allows.
void sleepMilliseconds(quint32 ms);
