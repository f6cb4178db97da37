#pragma once

#include <QByteArray>

// Turns a page's bytes into UTF-8, the way a browser picks the encoding: a
// byte-order mark, then the charset of the Content-Type header, then a
// <meta> charset near the top, else UTF-8 when the bytes are valid UTF-8,
// else windows-1252.
namespace PageDecoding
{

QByteArray toUtf8(const QByteArray& body, const QByteArray& contentType);

// The charset parameter of a Content-Type value, lower-cased; empty if none.
QByteArray charsetOf(const QByteArray& contentType);
// The charset a <meta> element declares in the first 1024 bytes; empty if none.
QByteArray metaCharset(const QByteArray& body);

} // namespace PageDecoding
