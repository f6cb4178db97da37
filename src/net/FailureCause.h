#pragma once

#include "core/research/PageSource.h"

#include <QNetworkReply>

// What kind of failure a finished reply is, from its error and status and what
// the loader itself cut short. Through a proxy, a refused or unknown host is the proxy.
PageFailure::Cause failureCause(QNetworkReply::NetworkError error, int status, bool tooLarge,
                                bool redirectRefused, bool viaProxy);
// Whether a request for the address goes through a proxy; this machine's own never does.
bool goesThroughProxy(const QUrl& url);
