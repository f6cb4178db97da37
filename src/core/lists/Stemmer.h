#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct sb_stemmer;

// A Snowball stemmer for one language: "shoes" and "shoe" both give "shoe".
class Stemmer
{
public:
    // Not valid when the language is not one of languages().
    explicit Stemmer(const QString& language);
    ~Stemmer();
    Stemmer(const Stemmer&) = delete;
    Stemmer& operator=(const Stemmer&) = delete;

    bool isValid() const { return m_stemmer != nullptr; }
    // The stem of a folded word; the word itself when the stemmer fails.
    QString stem(QStringView word);

    // The languages the stemmer library knows, by their English names, sorted.
    static QStringList languages();
    static QString defaultLanguage();

private:
    sb_stemmer* m_stemmer = nullptr;
    QByteArray m_utf8;
};
