#pragma once

#include "core/http/ResponseReader.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkCookieJar;
class QTcpSocket;

// Asks for plain-HTTP pages one at a time over a connection of its own, kept
// open between pages to the same server. It reads what arrives in whole
// pieces: Qt's own reader takes the head of every answer a byte per system
// call, which on a research of hundreds of small pages costs more than
// reading the pages.
//
// Cookies go to and come from the jar it is given, shared with the loader's
// other requests. Nothing here is bounded by time: the loader times it.
class HttpConnection : public QObject
{
    Q_OBJECT
public:
    HttpConnection(QNetworkCookieJar* cookies, qint64 readAheadBytes, QObject* parent = nullptr);
    ~HttpConnection() override;

    // Asks for the page; the answer comes through the signals, never from inside get.
    void get(const QUrl& url);
    // Forgets the request in flight, and the connection with it.
    void abort();
    bool busy() const { return m_busy; }
    // The answer so far: its head once headReceived came.
    const ResponseReader& answer() const { return m_answer; }

signals:
    // Bytes came in; the connection is alive.
    void bytesArrived();
    void headReceived();
    // A piece of the body, as framed but still in its content coding.
    void bodyReceived(QByteArrayView piece);
    void finished();
    void failed(QNetworkReply::NetworkError error, const QString& text);

private:
    void connectTo(const QUrl& url);
    void send();
    void onReadyRead();
    void onClosed();
    void onError();
    void dropSocket();
    // Ends the request with a failure; true when a reused connection had gone
    // stale before answering and the request was sent again on a new one.
    bool retriedStale();
    void fail(QNetworkReply::NetworkError error, const QString& text);

    QPointer<QNetworkCookieJar> m_cookies;
    qint64 m_readAhead;
    QTcpSocket* m_socket = nullptr;
    QString m_host;
    quint16 m_port = 0;
    QUrl m_url;
    ResponseReader m_answer;
    QByteArray m_body;
    bool m_busy = false;
    // Whether this request went out on a connection that had carried another.
    bool m_reused = false;
    bool m_anyByte = false;
    // Tells a handler that the request it serves was replaced or abandoned meanwhile.
    quint64 m_request = 0;
};
