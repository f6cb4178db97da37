#pragma once

#include <exception>
#include <functional>

// The one place where a failure that escapes an event handler ends up. The
// handler stops where it failed; the program goes on with the next event. The
// user is shown nothing; a warning in the "pelikard.errortrap" logging category
// leaves a trace on stderr.
class ErrorTrap
{
public:
    using Handler = std::function<void(const std::exception* error)>;

    // The window that owns the busy indicators installs itself here.
    static void setHandler(Handler handler);
    static void report(const std::exception* error) noexcept;

    // Runs a handler; whatever it throws goes to the trap instead of unwinding
    // through the toolkit.
    template <typename F> static void guard(F&& handler) noexcept
    {
        try {
            handler();
        } catch (const std::exception& error) {
            report(&error);
        } catch (...) {
            report(nullptr);
        }
    }
};
