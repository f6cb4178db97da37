#pragma once

#include "core/research/PageFailure.h"

#include <QNetworkReply>

// What kind of failure a reply the network ended is, from its error and status
// (what the loader cuts short itself it names on its own). Through a proxy, a
// refused or unknown host is the proxy.
PageFailure::Kind failureKind(QNetworkReply::NetworkError error, int status, bool viaProxy);
// Whether a request for the address goes through a proxy; this machine's own never does.
bool goesThroughProxy(const QUrl& url);
