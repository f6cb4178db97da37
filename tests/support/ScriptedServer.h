#pragma once

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

// A tiny HTTP server on 127.0.0.1 whose answers the test writes by hand, down
// to the bytes: wrong statuses, silence, endless bodies, redirect loops.
class ScriptedServer : public QTcpServer
{
    Q_OBJECT
public:
    using Handler = std::function<void(QTcpSocket*, const QByteArray& request)>;

    ScriptedServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                if (!greeting.isEmpty()) {
                    socket->write(greeting);
                    socket->disconnectFromHost();
                    continue;
                }
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { take(socket); });
            }
        });
    }

    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

    void on(const QByteArray& path, Handler handler) { m_routes.insert(path, std::move(handler)); }

    // A whole answer, then the connection closes.
    void answer(const QByteArray& path, int status, const QByteArray& headers,
                const QByteArray& body)
    {
        on(path, [status, headers, body](QTcpSocket* socket, const QByteArray&) {
            socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\n" + headers +
                          "Content-Length: " + QByteArray::number(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }

    // The head, then the same piece again and again, as fast as the client takes it.
    void endless(const QByteArray& path, const QByteArray& head, const QByteArray& piece)
    {
        on(path, [head, piece](QTcpSocket* socket, const QByteArray&) {
            socket->write(head);
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, piece] {
                if (socket->bytesToWrite() < 4 * piece.size())
                    socket->write(piece);
            });
            socket->write(piece);
        });
    }

    // The head, then one byte of body every intervalMs, without end.
    void trickle(const QByteArray& path, const QByteArray& head, int intervalMs)
    {
        on(path, [head, intervalMs](QTcpSocket* socket, const QByteArray&) {
            socket->write(head);
            auto* timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            timer->start(intervalMs);
        });
    }

    // A whole answer on a connection that stays open for the next request.
    void keepOpen(const QByteArray& path, const QByteArray& headers, const QByteArray& body)
    {
        on(path, [headers, body](QTcpSocket* socket, const QByteArray&) {
            socket->write("HTTP/1.1 200 OK\r\n" + headers +
                          "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        });
    }

    // When set, written to each connection as it opens, which then closes
    // without reading: a plain server as a client that speaks first sees it.
    QByteArray greeting;

    int connections = 0;
    int requests = 0;
    QList<QByteArray> received;

signals:
    void requested(const QByteArray& path);

private:
    void take(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray request = buffer.left(end);
        buffer.clear();
        ++requests;
        received.append(request);
        const QByteArray path = request.split(' ').value(1);
        const QByteArray route = path.split('?').first();
        emit requested(path);
        if (auto handler = m_routes.find(route); handler != m_routes.end())
            (*handler)(socket, request);
        else {
            socket->write(
                "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        }
    }

    QHash<QByteArray, Handler> m_routes;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
