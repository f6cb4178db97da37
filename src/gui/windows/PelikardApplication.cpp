/*
 * Wraps every event delivery in a try block; a thrown std::exception, or null for any other throw,
 * goes to ErrorTrap::report and the event counts as unhandled.
 */
#include "gui/windows/PelikardApplication.h"

#include "core/ErrorTrap.h"

PelikardApplication::PelikardApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool PelikardApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ErrorTrap::report(&error);
    } catch (...) {
        ErrorTrap::report(nullptr);
    }
    return false;
}
