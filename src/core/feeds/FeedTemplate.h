#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <optional>

// What a request asks of a feed besides the terms.
struct FeedTemplateValues {
    // Suggestions wanted; 0 for no preference, which leaves {count?} empty and
    // gives a required {count} FeedTemplate::defaultCount.
    int count = 0;
    // An xml:lang value; empty leaves {language?} empty and gives a required
    // {language} "*" (any language).
    QString language;
};

// An OpenSearch 1.1 URL template: an http or https address holding
// {searchTerms}, and perhaps other parameters ({count?}, {startIndex}, ...),
// each filled in for one request. A parameter with "?" is optional; one the
// program does not know is left empty when optional and refuses the template
// when required, as the standard asks of clients.
class FeedTemplate
{
public:
    using Values = FeedTemplateValues;
    static constexpr int defaultCount = 10;

    // The template in `text`, relative ones resolved against `base` (the
    // description's address). `openSearchPrefixes` are the namespace prefixes
    // that the description binds to OpenSearch itself ({os:count} is {count}).
    // Empty, with the reason in whyNot, when it cannot be used.
    static std::optional<FeedTemplate> parse(QStringView text, const QUrl& base = {},
                                             QString* whyNot = nullptr,
                                             const QStringList& openSearchPrefixes = {});

    // The first index and page a request means by {startIndex} and
    // {startPage}: the Url element's indexOffset and pageOffset, 1 unless given.
    void setOffsets(int indexOffset, int pageOffset);
    int indexOffset() const { return m_indexOffset; }
    int pageOffset() const { return m_pageOffset; }

    // The resolved template with its parameters as written (a known one
    // without a namespace prefix): what is shown and stored, and what parse()
    // takes back.
    const QString& text() const { return m_text; }

    // The address that asks for `terms`: UTF-8, every byte but the unreserved
    // ones (letters, digits, "-", ".", "_", "~") percent-encoded, a blank as %20.
    QString fill(QStringView terms, const Values& values = {}) const;

    // Fills and checks the address: empty when it is not an http or https
    // address with a host (a parameter filled into the host can break it).
    std::optional<QUrl> address(QStringView terms, const Values& values = {}) const;

private:
    enum class Name {
        SearchTerms,
        Count,
        StartIndex,
        StartPage,
        Language,
        InputEncoding,
        OutputEncoding,
        Unknown,
    };
    struct Piece {
        // Already in the address's encoded form.
        QString literal;
        // After the literal; none for the last piece.
        std::optional<Name> parameter;
        bool optional = false;
    };

    QString value(const Piece& piece, QStringView terms, const Values& values) const;

    QString m_text;
    QList<Piece> m_pieces;
    int m_indexOffset = 1;
    int m_pageOffset = 1;
};
