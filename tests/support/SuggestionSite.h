#pragma once

#include "support/ScriptedServer.h"

#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

// A keyword-suggestion service scripted by term: the result page of each term
// known, a redirect for each term moved, any other term not found (404), every
// other page by its path.
struct SuggestionSite : ScriptedServer {
    static constexpr char resultPath[] = "/d/searchinventory/suggestion/";

    QHash<QString, QByteArray> results;
    // The Location each moved term's result page redirects to.
    QHash<QString, QByteArray> moved;
    QStringList terms;

    SuggestionSite()
    {
        on(resultPath, [this](QTcpSocket* socket, const QByteArray& request) {
            const QByteArray target = request.split(' ').value(1);
            const QString term = QUrlQuery(QUrl(QString::fromLatin1(target)).query())
                                     .queryItemValue(QStringLiteral("term"), QUrl::FullyDecoded);
            terms.append(term);
            if (moved.contains(term)) {
                socket->write("HTTP/1.1 302 Found\r\nLocation: " + moved.value(term) +
                              "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            const bool known = results.contains(term);
            const QByteArray body = results.value(term, QByteArrayLiteral("<p>no such term</p>"));
            socket->write(QByteArray(known ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                          "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }

    void page(const QByteArray& path, const QByteArray& html)
    {
        answer(path, 200, QByteArrayLiteral("Content-Type: text/html; charset=utf-8\r\n"), html);
    }

    // A table of cells in reading order (a caption cell, then weight and
    // phrase pairs), then the links.
    static QByteArray cellsPage(const QStringList& cells, const QStringList& links = {})
    {
        QByteArray html = QByteArrayLiteral("<html><body><table><tr>");
        for (const QString& cell : cells)
            html += "<td>" + cell.toUtf8() + "</td>";
        html += "</tr></table>";
        for (const QString& link : links)
            html += "<a href='" + link.toUtf8() + "'>x</a>";
        return html + "</body></html>";
    }
};
