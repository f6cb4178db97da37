#pragma once

#include <QString>
#include <utility>

// What a write came to in one value: done, or failed with the reason to show
// (the system's own words, such as "No space left on device"). A failure
// always carries a reason.
class [[nodiscard]] WriteResult
{
public:
    static WriteResult done() { return WriteResult(); }
    static WriteResult failed(QString reason);
    // The system's text for an errno value; 0 counts as an input/output error.
    static WriteResult fromErrno(int error);

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const QString& reason() const { return m_reason; }

private:
    WriteResult() = default;

    bool m_ok = true;
    QString m_reason;
};
