#pragma once

#include <QByteArray>
#include <QString>

// Bytes to an open file descriptor (standard output), every byte of them:
// short writes are continued, interruptions retried. False, with the
// system's reason, when the stream refused them.
bool writeAll(int fd, const QByteArray& bytes, QString* reason);
