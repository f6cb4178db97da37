#include "core/ErrorTrap.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcErrorTrap, "pelikard.errortrap")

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
        // The user is shown nothing; the trace is for whoever runs the program.
        if (error)
            qCWarning(lcErrorTrap, "An event handler stopped at a failure: %s", error->what());
        else
            qCWarning(lcErrorTrap, "An event handler stopped at a failure of unknown kind");
        if (installedHandler())
            installedHandler()(error);
    } catch (...) {
    }
}
