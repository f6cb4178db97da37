#include "core/files/WriteResult.h"

#include <cerrno>

WriteResult WriteResult::failed(QString reason)
{
    WriteResult result;
    result.m_ok = false;
    result.m_reason = reason.isEmpty() ? qt_error_string(EIO) : std::move(reason);
    return result;
}

WriteResult WriteResult::fromErrno(int error)
{
    // errno 0 would read "Success"; a failure that left it unset is still a failure.
    return failed(qt_error_string(error != 0 ? error : EIO));
}
