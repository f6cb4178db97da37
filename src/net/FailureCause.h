#pragma once

#include "core/research/PageSource.h"

#include <QNetworkReply>

// What kind of failure a finished reply is, from its error and status and what
// the loader itself cut short.
PageFailure::Cause failureCause(QNetworkReply::NetworkError error, int status, bool tooLarge,
                                bool redirectRefused);
