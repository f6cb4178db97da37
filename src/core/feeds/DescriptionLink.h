#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// Where a page announces its OpenSearch description:
// <link rel="search" type="application/opensearchdescription+xml" href="...">.
namespace DescriptionLink
{

// The address of the first such link with an http or https address, resolved
// against the page's address and its <base>. Empty, with the reason in whyNot,
// when there is none (noFeedAnnounced) or the page cannot be read safely.
std::optional<QUrl> find(const QByteArray& utf8Html, const QUrl& pageAddress,
                         QString* whyNot = nullptr);

// What the user is told when a page has no such link.
QString noFeedAnnounced(const QString& address);

} // namespace DescriptionLink
