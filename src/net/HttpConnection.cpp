#include "net/HttpConnection.h"

#include <QLocale>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <cerrno>
#include <sys/socket.h>

namespace
{

QByteArray hostField(const QUrl& url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port(80) != 80)
        host += ':' + QByteArray::number(url.port());
    return host;
}

// The languages asked for, as Qt's own requests ask, so a server sees the same
// request whichever way a page is loaded.
QByteArray acceptLanguage()
{
    const QString locale = QLocale::system().name().replace(u'_', u'-');
    if (locale == u"C")
        return "en,*";
    if (locale.startsWith(u"en-"))
        return locale.toLatin1() + ",*";
    return locale.toLatin1() + ",en,*";
}

// Whether an idle connection is fit to carry the next request: the server sent
// nothing since the last answer and has not closed it. Qt's buffer is not
// enough: what came in while the event loop did not run (a pause between pages)
// is still in the system's. Anything there is an answer to no question.
// A request of a few hundred bytes goes straight into the connection's empty
// send buffer: a write through the socket's own buffer turns its write
// notifier on and then off, and glib's main loop wakes itself for each of
// those, two idle turns for every page. Gives how many bytes went; the rest,
// and any failure, is the socket's to send and report.
qint64 sendStraight(QTcpSocket& socket, QByteArrayView bytes)
{
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0 || socket.bytesToWrite() > 0)
        return 0;
    qint64 sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(int(fd), bytes.data() + sent, size_t(bytes.size() - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return sent;
}

bool quietSinceLastAnswer(QTcpSocket& socket)
{
    if (socket.state() != QAbstractSocket::ConnectedState || socket.bytesAvailable() > 0)
        return false;
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0)
        return false;
    char byte = 0;
    ssize_t got = 0;
    do {
        got = ::recv(int(fd), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    // 0 is the server's end; an error other than "nothing yet" is a broken connection.
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

QByteArray target(const QUrl& url)
{
    QByteArray path =
        url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (path.isEmpty() || path.front() != '/')
        path.prepend('/');
    return path;
}

} // namespace

HttpConnection::HttpConnection(QNetworkCookieJar* cookies, qint64 readAheadBytes, QObject* parent)
    : QObject(parent), m_cookies(cookies), m_readAhead(readAheadBytes)
{
}

HttpConnection::~HttpConnection()
{
    dropSocket();
}

void HttpConnection::dropSocket()
{
    if (!m_socket)
        return;
    QTcpSocket* socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void HttpConnection::abort()
{
    ++m_request;
    if (m_busy)
        dropSocket();
    m_busy = false;
}

void HttpConnection::get(const QUrl& url)
{
    abort();
    m_url = url;
    m_answer = ResponseReader();
    m_busy = true;
    m_anyByte = false;
    const QString host = url.host();
    const quint16 port = quint16(url.port(80));
    // A connection the server has closed while idle is found out only when the
    // request goes out; then it is sent once more on a new one.
    m_reused = m_socket && host == m_host && port == m_port && quietSinceLastAnswer(*m_socket);
    if (m_reused) {
        send();
        return;
    }
    dropSocket();
    m_host = host;
    m_port = port;
    connectTo(url);
}

void HttpConnection::connectTo(const QUrl& url)
{
    m_socket = new QTcpSocket(this);
    m_socket->setReadBufferSize(m_readAhead);
    m_socket->setProxy(QNetworkProxy::NoProxy);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        send();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpConnection::onClosed);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HttpConnection::onError);
    m_socket->connectToHost(url.host(), quint16(url.port(80)));
}

void HttpConnection::send()
{
    QByteArray request = "GET " + target(m_url) + " HTTP/1.1\r\nHost: " + hostField(m_url) +
                         "\r\nUser-Agent: OrvelleKeywordPelikard/1.0"
                         "\r\nAccept: text/html,application/xhtml+xml,*/*;q=0.8"
                         "\r\nAccept-Encoding: gzip, deflate"
                         "\r\nAccept-Language: " +
                         acceptLanguage() + "\r\nConnection: keep-alive\r\n";
    if (m_cookies) {
        const QList<QNetworkCookie> cookies = m_cookies->cookiesForUrl(m_url);
        if (!cookies.isEmpty()) {
            request += "Cookie: ";
            for (qsizetype i = 0; i < cookies.size(); ++i)
                request += (i ? "; " : "") + cookies[i].toRawForm(QNetworkCookie::NameAndValueOnly);
            request += "\r\n";
        }
    }
    request += "\r\n";
    const qint64 sent = sendStraight(*m_socket, request);
    if (sent < request.size())
        m_socket->write(request.constData() + sent, request.size() - sent);
}

void HttpConnection::onReadyRead()
{
    if (!m_busy) {
        // Nothing was asked: a server that talks out of turn loses the connection.
        dropSocket();
        return;
    }
    const quint64 request = m_request;
    const QByteArray data = m_socket->readAll();
    if (data.isEmpty())
        return;
    m_anyByte = true;
    emit bytesArrived();
    if (request != m_request)
        return;
    QByteArrayView input = data;
    while (true) {
        m_body.resize(0);
        const ResponseReader::Step step = m_answer.feed(input, m_body);
        if (!m_body.isEmpty()) {
            emit bodyReceived(m_body);
            if (request != m_request)
                return;
        }
        switch (step) {
        case ResponseReader::Step::NeedMore:
            return;
        case ResponseReader::Step::HeadDone:
            if (m_cookies) {
                for (const QByteArray& line : m_answer.fields("Set-Cookie"))
                    m_cookies->setCookiesFromUrl(QNetworkCookie::parseCookies(line), m_url);
            }
            emit headReceived();
            if (request != m_request)
                return;
            continue;
        case ResponseReader::Step::Done:
            m_busy = false;
            // Bytes past the answer were never asked for: the connection is not trusted again.
            if (!input.isEmpty() || !m_answer.keepAlive())
                dropSocket();
            emit finished();
            return;
        case ResponseReader::Step::Failed:
            return fail(QNetworkReply::ProtocolFailure,
                        tr("The answer from %1 could not be read: %2")
                            .arg(m_host, QString::fromLatin1(m_answer.whyNot())));
        }
    }
}

void HttpConnection::onClosed()
{
    if (!m_busy) {
        dropSocket();
        return;
    }
    // What came just before the end is read first.
    const quint64 request = m_request;
    if (m_socket && m_socket->bytesAvailable() > 0)
        onReadyRead();
    if (request != m_request || !m_busy)
        return;
    if (m_answer.endOfStream() == ResponseReader::Step::Done) {
        m_busy = false;
        dropSocket();
        emit finished();
        return;
    }
    if (retriedStale())
        return;
    fail(QNetworkReply::RemoteHostClosedError,
         m_anyByte
             ? tr("The server %1 closed the connection before the whole page came.").arg(m_host)
             : tr("The server %1 closed the connection without answering.").arg(m_host));
}

void HttpConnection::onError()
{
    if (!m_socket)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    if (error == QAbstractSocket::RemoteHostClosedError)
        return onClosed();
    if (!m_busy) {
        dropSocket();
        return;
    }
    if (retriedStale())
        return;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return fail(QNetworkReply::ConnectionRefusedError, m_socket->errorString());
    case QAbstractSocket::HostNotFoundError:
        return fail(QNetworkReply::HostNotFoundError, m_socket->errorString());
    case QAbstractSocket::SocketTimeoutError:
        return fail(QNetworkReply::TimeoutError, m_socket->errorString());
    default:
        return fail(QNetworkReply::UnknownNetworkError, m_socket->errorString());
    }
}

bool HttpConnection::retriedStale()
{
    if (!m_reused || m_anyByte)
        return false;
    m_reused = false;
    m_answer = ResponseReader();
    dropSocket();
    connectTo(m_url);
    return true;
}

void HttpConnection::fail(QNetworkReply::NetworkError error, const QString& text)
{
    m_busy = false;
    ++m_request;
    dropSocket();
    emit failed(error, text);
}
