#include "core/ErrorTrap.h"

namespace
{
ErrorTrap::Handler& installedHandler()
{
    static ErrorTrap::Handler handler;
    return handler;
}
} // namespace

void ErrorTrap::setHandler(Handler handler)
{
    installedHandler() = std::move(handler);
}

void ErrorTrap::report(const std::exception* error) noexcept
{
    // The trap itself must never throw: a failure here is swallowed too.
    try {
        if (installedHandler())
            installedHandler()(error);
    } catch (...) {
    }
}
