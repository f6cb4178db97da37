#pragma once

#include "HostileCases.h"

#include <QString>
#include <QTcpServer>

class QTcpSocket;

// Serves one hostile body on 127.0.0.1 as a real server would send it, to every
// request: a file with its Content-Length (marked deflate-encoded for
// LoadDeflated), or a chunked body of <td> tags without end. It writes only as
// fast as the connection takes the bytes, so what it holds stays small and the
// memory measured is the loader's.
class HostileServer
{
public:
    HostileServer(HostileCases::Way way, QString file);
    bool listening() const { return m_server.isListening(); }
    QString url() const;

private:
    void answer(QTcpSocket* socket);

    QTcpServer m_server;
    HostileCases::Way m_way;
    QString m_file;
};
