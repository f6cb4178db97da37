#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>
#include <optional>

// The page a user names to find a site's suggestion feed: a full http or https
// address, or just a host ("example.org", "127.0.0.1:8080"), which means its
// home page over http.
namespace SiteAddress
{

// Empty, with the reason in whyNot, when the text names no web page.
std::optional<QUrl> fromTyped(QStringView typed, QString* whyNot = nullptr);

} // namespace SiteAddress
