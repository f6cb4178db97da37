#include "core/lists/Stemmer.h"

#include <libstemmer.h>

using namespace Qt::StringLiterals;

Stemmer::Stemmer(const QString& language)
{
    // Only a listed name: the library also takes codes such as "en", which
    // the choice the user sees does not offer.
    if (languages().contains(language))
        m_stemmer = sb_stemmer_new(language.toUtf8().constData(), "UTF_8");
}

Stemmer::~Stemmer()
{
    sb_stemmer_delete(m_stemmer);
}

QString Stemmer::stem(QStringView word)
{
    if (!m_stemmer || word.isEmpty())
        return word.toString();
    // Most words are ASCII: those go over without an allocation.
    m_utf8.resize(word.size());
    bool ascii = true;
    for (qsizetype i = 0; i < word.size() && ascii; ++i) {
        ascii = word[i].unicode() < 0x80;
        m_utf8[i] = char(word[i].unicode());
    }
    if (!ascii)
        m_utf8 = word.toUtf8();
    const sb_symbol* stem = sb_stemmer_stem(
        m_stemmer, reinterpret_cast<const sb_symbol*>(m_utf8.constData()), int(m_utf8.size()));
    if (!stem)
        return word.toString();
    return QString::fromUtf8(reinterpret_cast<const char*>(stem), sb_stemmer_length(m_stemmer));
}

QStringList Stemmer::languages()
{
    QStringList names;
    for (const char** name = sb_stemmer_list(); name && *name; ++name)
        names.append(QString::fromUtf8(*name));
    names.sort();
    return names;
}

QString Stemmer::defaultLanguage()
{
    return u"english"_s;
}
