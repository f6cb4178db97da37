#include "core/platform/HugePages.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// Holds what GLIBC_TUNABLES was before the new start ("-" for unset), so the
// new start knows it is one and can put the environment back.
constexpr char restoreName[] = "PELIKARD_TUNABLES_BEFORE";
constexpr char tunable[] = "glibc.malloc.hugetlb=1";

bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// "never" switches transparent huge pages off for every process; then there
// is nothing to win.
bool hugePagesOffered()
{
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    return std::getline(file, modes) && modes.find("[never]") == std::string::npos;
}
} // namespace

void HugePages::useForHeap(char** argv)
{
#if defined(__GLIBC__) && defined(__linux__)
    if (const char* before = std::getenv(restoreName)) {
        if (std::strcmp(before, "-") == 0)
            ::unsetenv("GLIBC_TUNABLES");
        else
            ::setenv("GLIBC_TUNABLES", before, 1);
        ::unsetenv(restoreName);
        return;
    }
    // Sanitizers bring their own allocator; a user's own choice of the tunable stands.
    const char* current = std::getenv("GLIBC_TUNABLES");
    if (sanitized() || (current && std::strstr(current, "glibc.malloc.hugetlb")) ||
        !hugePagesOffered() || std::getenv("PELIKARD_NO_HUGE_PAGES"))
        return;
    const std::string tunables =
        current && *current ? std::string(current) + ':' + tunable : std::string(tunable);
    if (::setenv(restoreName, current ? current : "-", 1) != 0)
        return;
    if (::setenv("GLIBC_TUNABLES", tunables.c_str(), 1) == 0)
        ::execv("/proc/self/exe", argv);
    // No new start: run on as before, with the environment as it was.
    if (current)
        ::setenv("GLIBC_TUNABLES", current, 1);
    else
        ::unsetenv("GLIBC_TUNABLES");
    ::unsetenv(restoreName);
#else
    (void)argv;
#endif
}
