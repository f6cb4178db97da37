/*
 * Listens on loopback and answers the first request head on each connection with one hostile body.
 * Each accepted socket gathers bytes in a shared Asked until the blank line that ends the head.
 * answer then writes the status and headers and hands the body to keepWriting, which refills the
 * socket from a generator each time bytesWritten fires. Each socket is deleted after its peer
 * disconnects, and its file goes with it.
 */
#include "HostileServer.h"

#include <QFile>
#include <QTcpSocket>

#include <functional>
#include <memory>

namespace
{

// Room the server lets the socket hold beyond what the kernel took.
constexpr qint64 backlogBytes = 256 << 10;
// 64 KiB per write; a chunked piece holds 16,384 "<td>" tags.
constexpr qint64 pieceBytes = 64 << 10;

struct Asked {
    QByteArray head;
    bool answered = false;
};

// Writes the next pieces whenever the socket has taken the last ones, until
// next returns an empty piece.
void keepWriting(QTcpSocket* socket, std::function<QByteArray()> next)
{
    // Writing stops once 256 KiB is queued or next gives an empty piece; bytesWritten runs the
    // lambda again as the queue drains.
    const auto write = [socket, next = std::move(next)] {
        while (socket->bytesToWrite() < backlogBytes) {
            const QByteArray piece = next();
            if (piece.isEmpty())
                return;
            socket->write(piece);
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, write);
    // The first call starts the flow, because no bytesWritten can arrive before anything is
    // written.
    write();
}

} // namespace

HostileServer::HostileServer(HostileCases::Way way, QString file)
    : m_way(way), m_file(std::move(file))
{
    // Port 0 lets the system choose; url() reads the chosen port back, and listening() is false if
    // listen failed.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // Shared so that every readyRead call on this connection sees the same gathered head
            // and answered flag.
            auto asked = std::make_shared<Asked>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, asked] {
                // The loader asks once a connection; what may follow is not read.
                const QByteArray got = socket->readAll();
                if (asked->answered)
                    return;
                asked->head += got;
                // A request head may arrive split across several readyRead calls, so the check
                // runs on all bytes gathered so far.
                if (asked->head.contains("\r\n\r\n")) {
                    asked->answered = true;
                    answer(socket);
                }
            });
        }
    });
}

QString HostileServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/page").arg(m_server.serverPort());
}

void HostileServer::answer(QTcpSocket* socket)
{
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
    if (m_way == HostileCases::Way::LoadEndlessChunked) {
        socket->write(head + "Transfer-Encoding: chunked\r\n\r\n");
        const QByteArray cells = QByteArrayLiteral("<td>").repeated(pieceBytes / 4);
        // The chunk-size line is hex: 65,536 bytes gives "10000".
        const QByteArray chunk = QByteArray::number(cells.size(), 16) + "\r\n" + cells + "\r\n";
        // The generator never returns empty, so this body has no end.
        keepWriting(socket, [chunk] { return chunk; });
        return;
    }
    // Parented to the socket, so the file is freed along with it.
    auto* file = new QFile(m_file, socket);
    if (!file->open(QIODevice::ReadOnly)) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        return;
    }
    // Only the header changes; the file's bytes are sent exactly as read.
    if (m_way == HostileCases::Way::LoadDeflated)
        head += "Content-Encoding: deflate\r\n";
    socket->write(head + "Content-Length: " + QByteArray::number(file->size()) + "\r\n\r\n");
    // At the end of the file, read gives an empty piece, which stops keepWriting after exactly
    // Content-Length bytes.
    keepWriting(socket, [file] { return file->read(pieceBytes); });
}
