#pragma once

#include "core/feeds/FeedTemplate.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// What the program takes from an OpenSearch description document
// (application/opensearchdescription+xml): its short name and the template of
// its suggestion feed, a <Url> of type application/x-suggestions+json, or of
// type application/json with rel "suggestions".
struct OpenSearchDescription {
    // A description is a few kilobytes; the standard allows no more than this.
    static constexpr qsizetype maxBytes = 256 << 10;

    QString shortName;
    FeedTemplate suggestions;

    // Reads the document found at `address`, against which a relative
    // template is resolved. The first suggestion <Url> that can be used is
    // taken. Empty, with the reason in whyNot, when the document is too large,
    // not well-formed, carries a document type declaration (whose entities
    // could swell it beyond any bound), is not an OpenSearch description, or
    // has no suggestion template that can be used (then the reason is the
    // first one's fault).
    static std::optional<OpenSearchDescription> read(const QByteArray& bytes, const QUrl& address,
                                                     QString* whyNot = nullptr);
};
