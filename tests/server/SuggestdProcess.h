#pragma once

// A pelikard-suggestd of a test's own on a free port, and plain connections to it
// that send exactly the bytes a test gives.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_set>

class SuggestdProcess
{
public:
    ~SuggestdProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }

    // Starts the server and waits for its "listening on" line.
    bool start(const QStringList& arguments = {})
    {
        m_process.setProgram(QStringLiteral(SUGGESTD_PATH));
        m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0")} +
                               arguments);
        m_process.start();
        if (!m_process.waitForStarted())
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!m_process.canReadLine() && waited.elapsed() < 10000)
            m_process.waitForReadyRead(100);
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("listening on http://"))
            return false;
        const qsizetype colon = line.lastIndexOf(':');
        m_port = quint16(line.mid(colon + 1).chopped(1).toUInt());
        return m_port != 0;
    }

    quint16 port() const { return m_port; }
    QProcess& process() { return m_process; }

    // Peak resident memory so far, from /proc.
    qint64 peakMegabytes() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
        }
        return -1;
    }

    QTcpSocket* connect(QObject* parent = nullptr) const
    {
        auto* socket = new QTcpSocket(parent);
        socket->connectToHost(QStringLiteral("127.0.0.1"), m_port);
        return socket;
    }

    // Sends bytes on a new connection and reads until the server closes it or
    // the time is up.
    QByteArray exchange(const QByteArray& bytes, int milliseconds = 5000) const
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
        if (!socket.waitForConnected(5000))
            return QByteArrayLiteral("<no connection>");
        socket.write(bytes);
        QByteArray reply;
        QElapsedTimer waited;
        waited.start();
        while (socket.state() == QAbstractSocket::ConnectedState &&
               waited.elapsed() < milliseconds) {
            socket.waitForReadyRead(int(qMax<qint64>(1, milliseconds - waited.elapsed())));
            reply += socket.readAll();
        }
        return reply + socket.readAll();
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// Crowds of plain sockets to a server, opened without Qt so that thousands cost
// little, left unread unless a test reads them.
class RawConnections
{
public:
    explicit RawConnections(quint16 port) : m_port(port), m_epoll(epoll_create1(EPOLL_CLOEXEC)) {}
    ~RawConnections()
    {
        for (int fd : m_fds)
            ::close(fd);
        ::close(m_epoll);
    }
    RawConnections(const RawConnections&) = delete;
    RawConnections& operator=(const RawConnections&) = delete;

    // Raises this process's limit of open files to at least count, if allowed.
    static bool allowFiles(rlim_t count)
    {
        rlimit files{};
        if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_max < count)
            return false;
        files.rlim_cur = std::max(files.rlim_cur, count);
        return setrlimit(RLIMIT_NOFILE, &files) == 0;
    }

    bool open(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (!openOne())
                return false;
        }
        return true;
    }

    // Sends what fits to each without waiting.
    void sendToEach(const QByteArray& bytes)
    {
        for (int fd : m_fds)
            ::send(fd, bytes.constData(), std::size_t(bytes.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    }

    // Opens a new connection for each one the server has closed, up to 256 at a
    // time so that a server closing them as fast leaves the caller time; how many.
    int reopenClosed()
    {
        int reopened = 0;
        epoll_event events[256];
        const int count = epoll_wait(m_epoll, events, 256, 0);
        for (int i = 0; i < count; ++i) {
            const int fd = events[i].data.fd;
            m_fds.erase(fd);
            ::close(fd);
            reopened += openOne();
        }
        return reopened;
    }

    // Whether the server has sent anything on any of them yet.
    bool anyAnswered() const
    {
        char byte = 0;
        return std::any_of(m_fds.begin(), m_fds.end(), [&byte](int fd) {
            return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
        });
    }

private:
    // Connects blocking (the listen queue is long), then watches for the server's close.
    bool openOne()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        epoll_event event{};
        event.events = EPOLLRDHUP;
        event.data.fd = fd;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
            ::close(fd);
            return false;
        }
        m_fds.insert(fd);
        return true;
    }

    quint16 m_port;
    int m_epoll;
    std::unordered_set<int> m_fds;
};

// The answers in a stream of replies, in order: status and body of each.
struct HttpReply {
    int status = 0;
    QByteArray head;
    QByteArray body;
};

inline QList<HttpReply> splitReplies(QByteArray stream)
{
    QList<HttpReply> replies;
    while (stream.startsWith("HTTP/1.")) {
        const qsizetype end = stream.indexOf("\r\n\r\n");
        if (end < 0)
            break;
        HttpReply reply;
        reply.head = stream.left(end + 2);
        reply.status = reply.head.mid(9, 3).toInt();
        qsizetype length = 0;
        for (const QByteArray& line : reply.head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        reply.body = stream.mid(end + 4, length);
        stream.remove(0, end + 4 + length);
        replies.append(reply);
    }
    return replies;
}

inline QList<int> statusesOf(const QByteArray& stream)
{
    QList<int> statuses;
    for (const HttpReply& reply : splitReplies(stream))
        statuses.append(reply.status);
    return statuses;
}
