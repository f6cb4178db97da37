// Starts as the programs start, then says how it was started: whether the
// environment it was started with asked for huge pages, and what the
// environment holds now.
#include "core/platform/HugePages.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

int main(int, char** argv)
{
    HugePages::useForHeap(argv);
    std::ifstream file("/proc/self/environ", std::ios::binary);
    const std::string environ((std::istreambuf_iterator<char>(file)), {});
    const char* now = std::getenv("GLIBC_TUNABLES");
    std::printf("started_with_huge_pages=%d\n",
                environ.find("glibc.malloc.hugetlb=1") != std::string::npos ? 1 : 0);
    std::printf("tunables_now=%s\n", now ? now : "(unset)");
    std::printf("marker_left=%d\n", std::getenv("PELIKARD_TUNABLES_BEFORE") ? 1 : 0);
    return 0;
}
