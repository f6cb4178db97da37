#pragma once

#include <QString>
#include <QStringView>

// The address of the keyword-suggestion service as a person gives it:
// HOST[:PORT], where HOST is a host name, an IPv4 address or an IPv6 address
// in brackets, and PORT is 1 to 65535. Nothing else: no scheme, no path, no
// blanks, so a mistyped value is refused rather than asked for.
namespace ServiceAddress
{

// True when `value` is such an address; otherwise `problem` says what is wrong.
bool check(QStringView value, QString* problem);

} // namespace ServiceAddress
