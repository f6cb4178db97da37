#pragma once

// A million-line list is a few hundred megabytes of small allocations; backed
// by 2 MiB pages, the first touch of that memory costs a fraction of what 4 KiB
// pages cost (Load Results about 40% faster, Save Results about 30%). glibc
// offers that only as a tunable read when a process starts, so the program
// starts itself once more with it set. Call first thing in main(), before any
// thread or allocation worth keeping; it returns when nothing is to be done or
// the new start failed, and then the program runs as it is.
//
// The tunable is not passed on: programs this one starts (a browser, the help
// viewer) see the environment as it was.
namespace HugePages
{
void useForHeap(char** argv);
}
