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
        const qsizetype colon = line.lastIndexOf(':');
        m_port = quint16(line.mid(colon + 1).chopped(1).toUInt());
        return line.startsWith("listening on http://") && m_port != 0;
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
